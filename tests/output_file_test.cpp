#include "output_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(OutputFileTest, TheOldFileStaysUntilCommit) {
  const std::string path = testing::TempDir() + "output_file_test.txt";
  const std::string other = testing::TempDir() + "output_file_test.other";
  // Replaced by a new file, and written in place (a file of two names).
  for (bool twoNames : {false, true}) {
    writeFile(path, "old\n");
    std::remove(other.c_str());
    if (twoNames)
      std::filesystem::create_hard_link(path, other);
    for (bool commit : {false, true}) {
      OutputFile out;
      ASSERT_TRUE(out.open(path));
      EXPECT_FALSE(out.canBeWatched());
      EXPECT_TRUE(out.write("new\n"));
      EXPECT_EQ("old\n", contentOf(path));
      if (commit) {
        EXPECT_TRUE(out.commit());
        EXPECT_EQ("new\n", contentOf(path));
      } else {
        out.abandon();
        EXPECT_EQ("old\n", contentOf(path));
      }
      if (twoNames) {
        EXPECT_EQ(contentOf(path), contentOf(other));
      }
    }
  }
  std::remove(path.c_str());
  std::remove(other.c_str());
}

TEST(OutputFileTest, OnlyStreamsAndDevicesCanBeWatched) {
  OutputFile out;
  EXPECT_FALSE(out.canBeWatched());
  out.openStandardError();
  EXPECT_TRUE(out.canBeWatched());
  std::string bytes;
  out.openMemory(&bytes);
  EXPECT_FALSE(out.canBeWatched());
  ASSERT_TRUE(out.open(testing::TempDir() + "output_file_test.new"));
  EXPECT_FALSE(out.canBeWatched());
  out.abandon();
  EXPECT_FALSE(std::ifstream(testing::TempDir() + "output_file_test.new"));
}

TEST(OutputFileTest, PiecesOfANewFileArriveWholeAndInOrder) {
  // A new file takes its pieces in blocks: small ones gathered, one larger
  // than a block after them, and the rest at commit.
  const std::string path = testing::TempDir() + "output_file_test.blocks";
  std::string expected;
  OutputFile out;
  ASSERT_TRUE(out.open(path));
  for (int i = 0; i < 30000; ++i) {
    const std::string piece =
        std::to_string(i) + std::string(i % 40, 'p') + "\n";
    ASSERT_TRUE(out.write(piece));
    expected += piece;
    if (i == 12345) {
      const std::string big(1 << 20, 'b');
      ASSERT_TRUE(out.write(big));
      expected += big;
    }
  }
  EXPECT_TRUE(out.commit());
  EXPECT_EQ(expected, contentOf(path));
  std::remove(path.c_str());
}
