// The new file beside a destination, and a file that the run made: each is
// removed only while its name still leads to it, on either platform.
#include "files/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool yes(const std::string&) { return true; }

/// A directory of its own, open as a new file's is (POSIX: a descriptor;
/// Windows: none, the new file is made by the destination's full path).
struct Folder {
  explicit Folder(const char* name)
      : path(std::filesystem::path(testing::TempDir()) / name) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
#ifndef _WIN32
    handle = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
  }
  ~Folder() {
#ifndef _WIN32
    close(static_cast<int>(handle));
#endif
  }
  /// Where a name of the new file leads from here.
  std::filesystem::path at(const std::string& name) const {
    return path / std::filesystem::path(name).filename();
  }
  /// The entries left.
  long entries() const {
    return std::distance(std::filesystem::directory_iterator(path),
                         std::filesystem::directory_iterator());
  }
  std::filesystem::path path;
  intptr_t handle = -1;
};

}  // namespace

// What comes under the new file's name before it is removed: only the file
// made goes, never another file moved over it, nor a link (where links can
// be made); a file kept stays.
TEST(TemporaryFileTest, RemovesOnlyTheFileItMade) {
  enum class Then { Nothing, MovedOver, Gone, Link, Kept };
  for (Then then :
       {Then::Nothing, Then::MovedOver, Then::Gone, Then::Link, Then::Kept}) {
    SCOPED_TRACE(static_cast<int>(then));
    Folder folder("temporary_file_remove");
    const std::string target = (folder.path / "table.txt").string();
    TemporaryFile file;
    ASSERT_TRUE(file.create(folder.handle, target, yes, nullptr));
    ASSERT_TRUE(file.isMade());
    const std::filesystem::path made = folder.at(file.name());
    EXPECT_EQ(0, made.filename().string().rfind("gridweave-", 0));
    ASSERT_TRUE(std::filesystem::exists(made));
    ASSERT_TRUE(file.close());
    long left = 0;
    switch (then) {
      case Then::Nothing:
        break;
      case Then::MovedOver:
        std::ofstream(folder.path / "other", std::ios::binary)
            << "another job's table\n";
        std::filesystem::rename(folder.path / "other", made);
        left = 1;
        break;
      case Then::Gone:
        std::filesystem::remove(made);
        break;
      case Then::Link: {
        std::ofstream(folder.path / "other", std::ios::binary)
            << "another job's table\n";
        std::filesystem::remove(made);
        std::error_code error;
        std::filesystem::create_symlink("other", made, error);
        left = error ? 1 : 2;
        break;
      }
      case Then::Kept:
        file.keep();
        EXPECT_FALSE(file.isMade());
        left = 1;
        break;
    }
    std::string unchecked;
    file.remove(yes, &unchecked);
    EXPECT_EQ("", unchecked);
    EXPECT_FALSE(file.isMade());
    EXPECT_EQ(left, folder.entries());
    if (then == Then::MovedOver) {
      EXPECT_EQ("another job's table\n", contentOf(made));
    }
  }
}

// A file noted as made empty (a destination that open made) goes only while
// it is still empty: once it holds the new content, it stays.
TEST(TemporaryFileTest, AFileMadeEmptyGoesOnlyWhileEmpty) {
  for (bool filled : {false, true}) {
    Folder folder("temporary_file_empty");
    TemporaryFile file;
    ASSERT_TRUE(
        file.create(folder.handle, (folder.path / "t").string(), yes, nullptr));
    const std::filesystem::path made = folder.at(file.name());
    MadeFile destination;
    EXPECT_TRUE(destination.note(folder.handle, file.name(),
                                 MadeFile::madeOf(file.handle(), true)));
    file.keep();
    ASSERT_TRUE(file.close());
    if (filled)
      std::ofstream(made, std::ios::binary) << "new\n";
    std::string unchecked;
    destination.remove(yes, &unchecked);
    EXPECT_EQ("", unchecked);
    EXPECT_EQ(filled, std::filesystem::exists(made)) << filled;
  }
}
