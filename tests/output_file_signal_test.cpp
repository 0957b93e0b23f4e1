// A signal that comes while a file is written in place waits for the
// writing to end (POSIX): the file is then the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/output_file.h"

namespace {

int signalled = 0;

/// Sends the signal at the first block written in place.
bool signalInPlace(OutputFile::Step step, const std::string&) {
  if (step == OutputFile::Step::WriteInPlace && signalled == 0) {
    signalled = 1;
    kill(getpid(), SIGTERM);
  }
  return true;
}

}  // namespace

TEST(OutputFileSignalTest, ASignalWaitsForTheWriteInPlace) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "output_file_signal";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string table = (dir / "table.txt").string();
  std::ofstream(table, std::ios::binary) << std::string(100000, 'o');
  std::filesystem::create_hard_link(table, dir / "other");
  const std::string content(2000000, 'n');
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGTERM, SIG_DFL);
    OutputFile::setTestHook(signalInPlace);
    OutputFile out;
    if (!out.open(table) || !out.write(content))
      _exit(2);
    out.commit();
    _exit(3);  // the signal ends the child before it gets here
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::ifstream in(table, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == content);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(0u, entry.path().filename().string().rfind("gridweave-", 0));
}
