// Which listed names their directory shows to be missing: only those that
// no entry can be, on either platform.
#include "files/directory_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

#ifdef _WIN32
const bool kWindows = true;
#else
const bool kWindows = false;
#endif

}  // namespace

TEST(DirectoryNamesTest, OnlyANameThatNoEntryCanBeIsMissing) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "directory_names";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  for (const char* name : {"a.c", "B.h", "sub/c.cpp"})
    std::ofstream(dir / name) << "x\n";
  const std::string d = dir.generic_string() + "/";
  const struct {
    std::string name;
    bool mayExist;
  } cases[] = {
      {d + "a.c", true},
      {d + "B.h", true},
      {d + "sub/c.cpp", true},
      // Missing, in a directory that exists and in one that does not.
      {d + "a.h", false},
      {d + "sub/c.hpp", false},
      {d + "none/a.c", false},
      // Another letter case is looked up: a file system may fold it.
      {d + "A.C", true},
      {d + "b.h", true},
      // Beyond ASCII, folding is the file system's own.
      {d + "\xC3\xA4.c", true},
      {d + "sub", true},
      {d + "sub/", true},
      {d + ".", true},
      {d + "sub/..", true},
  };
  DirectoryNames names;
  for (const auto& c : cases)
    EXPECT_EQ(c.mayExist, names.mayExist(c.name)) << c.name;
  // Read once: a file made later is not seen (the page is made from what
  // the directory held).
  std::ofstream(dir / "late.c") << "x\n";
  EXPECT_FALSE(names.mayExist(d + "late.c"));
  EXPECT_TRUE(DirectoryNames().mayExist(d + "late.c"));
  if (kWindows) {
    // Devices, a last dot or blank, streams and names on a drive's own
    // directory are the system's to find.
    for (const std::string& name :
         {d + "nul.h", d + "COM1.c", d + "a.h.", d + "a.h ", d + "a.c:s",
          std::string("C:a.h"), d + "sub\\c.cpp"})
      EXPECT_TRUE(names.mayExist(name)) << name;
    EXPECT_FALSE(names.mayExist(d + "sub\\c.hpp"));
  }
  std::filesystem::remove_all(dir);
}
