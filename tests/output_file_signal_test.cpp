// Every signal that ends a process by default (POSIX): one that comes while
// a file is written in place waits for the writing to end, so that the
// file is then the new one, whole; one that comes while a new file waits,
// or as it is made, removes it, and the destination that the run made, but
// never a file put under their names since.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "files/output_file.h"

namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The new files left in \a dir.
int newFilesIn(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().filename().string().rfind("gridweave-", 0) == 0;
  return n;
}

/// The signals that have a handler of their own (a sanitizer's) from the
/// start, which the run leaves to it.
struct OwnHandlers {
  sigset_t set;
  OwnHandlers() {
    sigemptyset(&set);
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
      struct sigaction old;
      if (sigaction(sig, nullptr, &old) == 0 &&
          ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL))
        sigaddset(&set, sig);
    }
  }
} ownHandlers;

/// True when \a sig, sent to a child that holds it and then lets it go to a
/// handler that raises it again with its default action, as the run does,
/// ends the child as itself: an emulator (qemu) keeps some signals for its
/// own use, and takes a fault's (SIGILL, SIGFPE) for a fault of its own.
bool delivered(int sig) {
  int set[2];
  if (pipe(set) != 0)
    return false;
  const pid_t child = fork();
  if (child == 0) {
    signal(sig, [](int caught) {
      signal(caught, SIG_DFL);
      raise(caught);
    });
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Held, and let go once it waits, as a write in place holds it.
    sigset_t held, pending;
    sigemptyset(&held);
    sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    if (::write(set[1], "s", 1) != 1)
      _exit(4);
    for (int wait = 0; wait < 2000; ++wait) {
      if (sigpending(&pending) == 0 && sigismember(&pending, sig) == 1)
        break;
      usleep(1000);
    }
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
    for (;;)
      pause();
  }
  ::close(set[1]);
  char byte;
  int status = 0;
  const bool ready = child > 0 && ::read(set[0], &byte, 1) == 1;
  ::close(set[0]);
  if (child <= 0)
    return false;
  kill(child, ready ? sig : SIGKILL);
  // A signal that the emulator keeps never comes: the child is ended after
  // two seconds.
  pid_t ended = 0;
  for (int wait = 0; wait < 2000 && ended == 0; ++wait) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0)
      usleep(1000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
  }
  return ended == child && ready && WIFSIGNALED(status) &&
         WTERMSIG(status) == sig;
}

/// True when \a sig is delivered (as delivered says) every time of many: an
/// emulator may mishandle a signal only now and then (qemu ends a child
/// that lets a held SIGILL or SIGFPE go with SIGSEGV more often than not,
/// and less often on a busy machine), so a single probe that passes says
/// too little.  Each signal is probed once per process.
bool alwaysDelivered(int sig) {
  static std::map<int, bool> known;
  const auto found = known.find(sig);
  if (found != known.end())
    return found->second;
  bool every = true;
  for (int probe = 0; probe < 16 && every; ++probe)
    every = delivered(sig);
  known.emplace(sig, every);
  return every;
}

/// The child's ends of the pipes: it tells the parent that it waits
/// (ready), and waits until the parent has sent the signal (go closed).
int ready = -1;
int go = -1;

void waitForTheSignal() {
  char byte = 'r';
  if (::write(ready, &byte, 1) != 1)
    _exit(4);
  // Returns once the parent closes its end, or at once on EOF.
  while (::read(go, &byte, 1) > 0) {
  }
}

/// At the first block written in place, waits there for the signal.
bool waitInPlace(OutputFile::Step step, const std::string&) {
  static bool waited = false;
  if (step == OutputFile::Step::WriteInPlace && !waited) {
    waited = true;
    waitForTheSignal();
  }
  return true;
}

/// The moment the new file has been made, before it is among the pending
/// files, waits there for the signal.
bool waitAtCreate(OutputFile::Step step, const std::string&) {
  if (step == OutputFile::Step::Create)
    waitForTheSignal();
  return true;
}

/// How the run meets the signal.
enum class When {
  InPlace,   ///< while a file of two names is written in place
  NewFile,   ///< while the new file of a file that the run made waits
  Moved,     ///< the same, once another job's table is under the name
  Creating,  ///< as the new file is made, before it is recorded
};

/// Runs a child that writes dir/table.txt and meets \a sig sent by this
/// process as \a when says; its wait status, or -1 where the signal has a
/// handler of its own.
int runSignalled(const std::filesystem::path& dir, int sig, When when) {
  if (sigismember(&ownHandlers.set, sig) == 1 || !alwaysDelivered(sig))
    return -1;
  int toParent[2], toChild[2];
  if (pipe(toParent) != 0 || pipe(toChild) != 0)
    return -2;
  const std::string table = (dir / "table.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    ::close(toParent[0]);
    ::close(toChild[1]);
    ready = toParent[1];
    go = toChild[0];
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (when == When::InPlace)
      OutputFile::setTestHook(waitInPlace);
    if (when == When::Creating)
      OutputFile::setTestHook(waitAtCreate);
    OutputFile out;
    if (!out.open(table) || !out.write(std::string(2000000, 'n')))
      _exit(2);
    if (when == When::NewFile || when == When::Moved)
      waitForTheSignal();
    out.commit();
    _exit(3);  // the signal ends the child before it gets here
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  char byte;
  if (child > 0 && ::read(toParent[0], &byte, 1) == 1) {
    if (when == When::Moved) {
      std::ofstream(dir / "finished", std::ios::binary) << "finished\n";
      std::filesystem::rename(dir / "finished", table);
    }
    kill(child, sig);
  }
  ::close(toChild[1]);
  ::close(toParent[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child)
    return -2;
  return status;
}

}  // namespace

TEST(OutputFileSignalTest, EveryEndingSignalLeavesTheOldFileOrTheNew) {
  const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,       SIGTRAP,
                         SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1,      SIGSEGV,
                         SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,      SIGSTKFLT,
                         SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,      SIGPOLL,
                         SIGPWR,  SIGSYS,  SIGRTMIN,  SIGRTMIN + 5, SIGRTMAX};
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) /
      ("output_file_signal." + std::to_string(getpid()));
  const std::string old(100000, 'o');
  for (int sig : signals) {
    for (When when :
         {When::InPlace, When::NewFile, When::Moved, When::Creating}) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      if (when == When::InPlace) {
        std::ofstream(dir / "table.txt", std::ios::binary) << old;
        std::filesystem::create_hard_link(dir / "table.txt", dir / "other");
      }
      const int status = runSignalled(dir, sig, when);
      if (status == -1)
        continue;  // a handler of its own, or an emulator's, has it here
      const std::string what = std::string(strsignal(sig)) + " " +
                               std::to_string(static_cast<int>(when));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig)
          << what << ": status " << status;
      EXPECT_EQ(0, newFilesIn(dir)) << what;
      switch (when) {
        case When::InPlace:
          EXPECT_TRUE(contentOf(dir / "table.txt") == std::string(2000000, 'n'))
              << what;
          break;
        case When::NewFile:
        case When::Creating:
          EXPECT_FALSE(std::filesystem::exists(dir / "table.txt")) << what;
          break;
        case When::Moved:
          EXPECT_EQ("finished\n", contentOf(dir / "table.txt")) << what;
          break;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

// The file size limit, which the system signals with SIGXFSZ, fails the
// write that passes it: the run reports it, and the old file stays.
TEST(OutputFileSignalTest, TheFileSizeLimitFailsTheWrite) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) /
      ("output_file_limit." + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "table.txt", std::ios::binary) << "old\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit = {1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    OutputFile out;
    if (!out.open((dir / "table.txt").string()))
      _exit(2);
    const bool written = out.write(std::string(3 << 20, 'n')) && out.commit();
    if (!written)
      out.abandon();
    _exit(written ? 3 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ("old\n", contentOf(dir / "table.txt"));
  EXPECT_EQ(0, newFilesIn(dir));
  std::filesystem::remove_all(dir);
}
