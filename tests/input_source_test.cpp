#include "files/input_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

/// Every byte of \a source, read \a n at most at a time.
std::string readAll(InputSource& source, size_t n, int* reads) {
  std::string bytes;
  std::string piece(n, '\0');
  *reads = 0;
  while (source.isOpen()) {
    const int64_t got = source.read(&piece[0], n);
    EXPECT_GE(got, 0);
    if (got <= 0)
      break;
    ++*reads;
    bytes.append(piece.data(), static_cast<size_t>(got));
  }
  return bytes;
}

}  // namespace

// A file and bytes in memory give the same bytes, each read at most what
// was asked for or what short reads allow; the end closes the input.  A
// missing file and a directory do not open.
TEST(InputSourceTest, FilesAndMemoryReadAlike) {
  const std::string bytes =
      std::string("a\0b\r\n", 5) + std::string(70000, 'z');
  const std::string path = testing::TempDir() + "input_source_test.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  for (size_t limit : {0, 1000}) {
    limitInputReads(limit);
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      InputSource source;
      if (fromFile) {
        FileId id;
        ASSERT_EQ(Opening::Opened, source.open(path, false, &id));
      } else {
        source.openBytes(bytes);
      }
      int reads = 0;
      EXPECT_EQ(bytes, readAll(source, 4096, &reads)) << limit << fromFile;
      EXPECT_EQ(limit ? 71 : 18, reads) << limit << fromFile;
      EXPECT_FALSE(source.isOpen());
      char c;
      EXPECT_EQ(0, source.read(&c, 1));
    }
    limitInputReads(0);
  }
  std::remove(path.c_str());
  InputSource source;
  EXPECT_EQ(Opening::Missing, source.open(path, true, nullptr));
  EXPECT_FALSE(source.isOpen());
  EXPECT_EQ(Opening::Failed, source.open(testing::TempDir(), false, nullptr));
  EXPECT_FALSE(source.isOpen());
}
