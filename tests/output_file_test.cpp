#include "files/output_file.h"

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

namespace {

/// The directory of a case of its own, empty.
std::filesystem::path freshDirectory(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// The new files that a run left in \a dir.
int newFilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().filename().string().rfind("gridweave-", 0) == 0;
  return n;
}

std::filesystem::path swapDirectory;

/// At the move into place: puts a file of secrets where the new file was
/// (a link to it where links can be made) and refuses the move, so that
/// the content is written in place.
bool swapNewFile(OutputFile::Step step, const std::string&) {
  if (step != OutputFile::Step::Rename)
    return true;
  for (const auto& entry : std::filesystem::directory_iterator(swapDirectory)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf.rfind("gridweave-", 0) != 0)
      continue;
    std::filesystem::rename(entry.path(), swapDirectory / "moved");
    std::error_code error;
    std::filesystem::create_symlink("secret", entry.path(), error);
    if (error)
      std::filesystem::copy_file(swapDirectory / "secret", entry.path());
  }
  return false;
}

}  // namespace

// The new file is read back only through the descriptor that made it: one
// that another user puts in its place between the steps (a link to a file
// of secrets) is never copied into the table.
TEST(OutputFileTest, ANewFileSwappedBeforeTheMoveIsNeverRead) {
  swapDirectory = freshDirectory("output_file_swap");
  const std::string table = (swapDirectory / "table.txt").string();
  writeFile(table, "old\n");
  writeFile((swapDirectory / "secret").string(), "secret\n");
  OutputFile::setTestHook(swapNewFile);
  OutputFile out;
  ASSERT_TRUE(out.open(table));
  EXPECT_TRUE(out.write("new\n"));
  const bool committed = out.commit();
  OutputFile::setTestHook(nullptr);
  // Written in place from the new file, or (Windows, where the new file is
  // opened again and found to be another) not at all.
  EXPECT_EQ(committed ? "new\n" : "old\n", contentOf(table));
  EXPECT_EQ("secret\n", contentOf((swapDirectory / "secret").string()));
}

namespace {

/// At the move into place: the file opened is given a second name,
/// "opened", another job's finished table is moved over the destination's
/// name, and the move is let go on.
bool moveOverDestination(OutputFile::Step step, const std::string&) {
  if (step != OutputFile::Step::Rename)
    return true;
  std::filesystem::create_hard_link(swapDirectory / "table.txt",
                                    swapDirectory / "opened");
  writeFile((swapDirectory / "finished").string(), "finished\n");
  std::filesystem::rename(swapDirectory / "finished",
                          swapDirectory / "table.txt");
  return true;
}

}  // namespace

// The new file is moved only over the file that was opened, still under
// its name: another job's table put there meanwhile stays, and the file
// opened takes the new content in place (POSIX; ReplaceFile replaces
// whatever has the name).
TEST(OutputFileTest, TheMoveLeavesAnotherFileUnderTheName) {
#ifdef _WIN32
  GTEST_SKIP() << "ReplaceFile replaces the file that has the name";
#endif
  swapDirectory = freshDirectory("output_file_moved_over");
  const std::string table = (swapDirectory / "table.txt").string();
  writeFile(table, "old\n");
  OutputFile::setTestHook(moveOverDestination);
  OutputFile out;
  ASSERT_TRUE(out.open(table));
  EXPECT_TRUE(out.write("new\n"));
  EXPECT_TRUE(out.commit());
  OutputFile::setTestHook(nullptr);
  EXPECT_EQ("finished\n", contentOf(table));
  EXPECT_EQ("new\n", contentOf((swapDirectory / "opened").string()));
  EXPECT_EQ(0, newFilesIn(swapDirectory));
}

namespace {

bool refuseOpen(OutputFile::Step step, const std::string&) {
  return step != OutputFile::Step::Open;
}

int blocksLeft = 0;

/// Fails the write in place after blocksLeft blocks, as EIO would.
bool failInPlace(OutputFile::Step step, const std::string&) {
  if (step == OutputFile::Step::Rename)
    return false;
  return step != OutputFile::Step::WriteInPlace || blocksLeft-- > 0;
}

}  // namespace

// A name that the system refuses to open (a link that protected_symlinks
// keeps it from following) cannot be opened: nothing else is tried, and
// nothing is made.
TEST(OutputFileTest, ANameThatTheSystemRefusesIsNotOpened) {
  const std::filesystem::path dir = freshDirectory("output_file_refused");
  OutputFile::setTestHook(refuseOpen);
  OutputFile out;
  EXPECT_FALSE(out.open((dir / "table.txt").string()));
  OutputFile::setTestHook(nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Writing in place that fails halfway keeps the new content in a new file
// that keptFile names, from the new file or from memory (a file of several
// names); one that fails at its first block leaves the old file whole.
// The old file is the longer, so that every block overwrites old bytes
// wherever the room is (reserved, or written beyond the old length first).
TEST(OutputFileTest, WritingInPlaceThatFailsKeepsTheNewContent) {
  const std::filesystem::path dir = freshDirectory("output_file_in_place");
  const std::string table = (dir / "table.txt").string();
  const std::string content(300000, 'n');
  const std::string old(400000, 'o');
  for (bool twoNames : {false, true}) {
    for (int blocks : {0, 2}) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      writeFile(table, old);
      if (twoNames)
        std::filesystem::create_hard_link(table, dir / "other");
      blocksLeft = blocks;
      OutputFile::setTestHook(failInPlace);
      OutputFile out;
      ASSERT_TRUE(out.open(table));
      EXPECT_TRUE(out.write(content));
      EXPECT_FALSE(out.commit());
      OutputFile::setTestHook(nullptr);
      if (blocks == 0) {
        EXPECT_TRUE(old == contentOf(table)) << twoNames;
        EXPECT_EQ("", out.keptFile());
        EXPECT_EQ(0, newFilesIn(dir));
      } else {
        ASSERT_NE("", out.keptFile()) << twoNames;
        EXPECT_EQ(content, contentOf(out.keptFile()));
        EXPECT_EQ(1, newFilesIn(dir));
      }
    }
  }
}

namespace {

std::filesystem::path movedOver;
bool refuseLook = false;

/// Before a removal: another job's finished table is moved over the name
/// of the file that the run made (\a movedOver, when that is it), or the
/// system refuses to look (refuseLook).
bool moveBeforeRemoval(OutputFile::Step step, const std::string& name) {
  if (step != OutputFile::Step::Remove)
    return true;
  if (std::filesystem::path(name).filename() == movedOver.filename()) {
    writeFile((movedOver.parent_path() / "finished").string(), "finished\n");
    std::filesystem::rename(movedOver.parent_path() / "finished", movedOver);
  }
  return !refuseLook;
}

}  // namespace

// A run that is refused removes the destination and the new file that it
// made, but never another job's finished table moved under either name
// since; where it cannot look, it leaves the file and says which.
TEST(OutputFileTest, AnAbandonedRunRemovesOnlyTheFilesItMade) {
  for (bool temporary : {false, true}) {
    for (bool refused : {false, true}) {
      const std::filesystem::path dir = freshDirectory("output_file_made");
      const std::filesystem::path table = dir / "table.txt";
      OutputFile out;
      ASSERT_TRUE(out.open(table.string()));
      ASSERT_TRUE(out.write("new\n"));
      movedOver = table;
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (temporary &&
            entry.path().filename().string().rfind("gridweave-", 0) == 0)
          movedOver = entry.path();
      ASSERT_NE(temporary, movedOver == table);
      refuseLook = refused;
      OutputFile::setTestHook(moveBeforeRemoval);
      out.abandon();
      OutputFile::setTestHook(nullptr);
      EXPECT_EQ("finished\n", contentOf(movedOver.string())) << temporary;
      // The other file that the run made goes, unless the look is refused
      // (Windows), which leaves it with the message.
      if (out.leftFile().empty()) {
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir),
                                   std::filesystem::directory_iterator()));
      } else {
        EXPECT_TRUE(refused);
        EXPECT_TRUE(std::filesystem::exists(out.leftFile()));
      }
    }
  }
}
