#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "file_util.h"

namespace {

// New files that exist only until commit, removed by the signals that end
// the program: their names lie in fixed storage, so that the handler needs
// nothing but unlink.

/// The longest name of a new file, with its zero byte.
const size_t kPendingName = 4160;
/// New files that may exist at once.
const int kPendingFiles = 4;
char pendingNames[kPendingFiles][kPendingName];
volatile sig_atomic_t pendingArmed[kPendingFiles];
/// The signals that end a run and would leave a new file behind.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
bool handlersInstalled = false;

extern "C" void removePendingAndEnd(int sig) {
  for (int i = 0; i < kPendingFiles; ++i)
    if (pendingArmed[i])
      unlink(pendingNames[i]);
  // The signal is blocked while the handler runs; it ends the program with
  // its own status as soon as the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

/// Installs the handler for every ending signal that is not ignored (a
/// signal that the caller ignores stays ignored).
void installHandlers() {
  if (handlersInstalled)
    return;
  handlersInstalled = true;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removePendingAndEnd;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals)
    sigaddset(&action.sa_mask, sig);
  for (int sig : kEndingSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
      sigaction(sig, &action, nullptr);
  }
}

/// Holds the ending signals back while it lives, so that a new file and
/// its entry among the pending names come and go together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kEndingSignals)
      sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

/// Enters \a name among the pending names; false when there is no room.
bool addPending(const std::string& name) {
  if (name.size() >= kPendingName)
    return false;
  for (int i = 0; i < kPendingFiles; ++i) {
    if (!pendingArmed[i]) {
      std::memcpy(pendingNames[i], name.c_str(), name.size() + 1);
      pendingArmed[i] = 1;
      return true;
    }
  }
  return false;
}

void dropPending(const std::string& name) {
  for (int i = 0; i < kPendingFiles; ++i)
    if (pendingArmed[i] && name == pendingNames[i])
      pendingArmed[i] = 0;
}

/// Moves \a fd above the three standard descriptors, so that a program
/// started with one of them closed never writes a message or the table of
/// standard output into the file.
int aboveStandard(int fd) {
  if (fd < 0 || fd > 2)
    return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

/// The descriptor that \a path names itself, rather than a file: 0 to 2
/// for /dev/stdin, /dev/stdout and /dev/stderr, N for /dev/fd/N and for N
/// in the process's own descriptor directory of /proc.
bool namesDescriptor(const std::string& path, int* fd) {
  static const char* const kStreams[] = {"/dev/stdin", "/dev/stdout",
                                         "/dev/stderr"};
  for (int i = 0; i < 3; ++i) {
    if (path == kStreams[i]) {
      *fd = i;
      return true;
    }
  }
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size() ||
      path.size() - slash > 10)
    return false;
  int n = 0;
  for (size_t i = slash + 1; i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9')
      return false;
    n = 10 * n + (path[i] - '0');
  }
  const std::string directory = path.substr(0, slash);
  bool found = directory == "/dev/fd" || directory == "/proc/self/fd" ||
               directory == "/proc/thread-self/fd" ||
               directory == "/proc/" + std::to_string(getpid()) + "/fd";
  if (!found) {
    // Any other way of naming that directory.
    struct stat own, named;
    found = stat("/proc/self/fd", &own) == 0 &&
            stat(directory.c_str(), &named) == 0 &&
            own.st_dev == named.st_dev && own.st_ino == named.st_ino;
  }
  if (found)
    *fd = n;
  return found;
}

/// True, with the descriptor in \a fd, when \a name leads to a descriptor
/// that the process has, through any symbolic links.
bool descriptorNamed(const std::string& name, int* fd) {
  std::string path = name;
  for (int hop = 0; hop < 40; ++hop) {
    if (namesDescriptor(path, fd))
      return true;
    std::string next;
    if (!readLink(path, &next))
      return false;
    path = std::move(next);
  }
  return false;
}

/// The names of the extended attributes of \a fd, each ended by a zero
/// byte, in \a names; false when they cannot be listed.  A file system
/// without extended attributes lists none.
bool listAttributes(int fd, std::string* names) {
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names->clear();
      return errno == ENOTSUP;
    }
    names->resize(static_cast<size_t>(size));
    if (size == 0)
      return true;
    ssize_t got = flistxattr(fd, &(*names)[0], names->size());
    if (got >= 0) {
      names->resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE)
      return false;
  }
}

/// True when the list \a names, as listAttributes gives it, holds \a name.
bool listHolds(const std::string& names, const char* name) {
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1)
    if (names.compare(at, std::strlen(name) + 1, name, std::strlen(name) + 1) ==
        0)
      return true;
  return false;
}

/// Gives \a to every extended attribute of \a from (a POSIX ACL is one)
/// and no other; false when one cannot be given or taken.
bool copyAttributes(int from, int to) {
  std::string names, own, value;
  if (!listAttributes(from, &names) || !listAttributes(to, &own))
    return false;
  // Those that the new file was given by its directory (a default ACL).
  for (size_t at = 0; at < own.size(); at = own.find('\0', at) + 1) {
    const char* name = own.c_str() + at;
    if (!listHolds(names, name) && fremovexattr(to, name) != 0)
      return false;
  }
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    for (;;) {
      ssize_t size = fgetxattr(from, name, nullptr, 0);
      if (size < 0)
        return false;
      value.resize(static_cast<size_t>(size));
      ssize_t got = fgetxattr(from, name, &value[0], value.size());
      if (got >= 0) {
        value.resize(static_cast<size_t>(got));
        break;
      }
      if (errno != ERANGE)
        return false;
    }
    if (fsetxattr(to, name, value.data(), value.size(), 0) != 0)
      return false;
  }
  return true;
}

/// Gives the new file \a to the owner, group, mode and extended attributes
/// of the old file \a from; false when any of them cannot be kept.
bool keepAttributes(int from, int to) {
  struct stat old, now;
  if (fstat(from, &old) != 0 || fstat(to, &now) != 0)
    return false;
  // The owner first: a change of owner clears the set-user-ID and
  // set-group-ID bits and a file's capabilities.
  if ((old.st_uid != now.st_uid || old.st_gid != now.st_gid) &&
      fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  try {
    if (!copyAttributes(from, to))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The mode last, since an ACL sets the group bits.  The system may drop
  // a set-group-ID bit that the runner may not set: that is not keeping.
  const mode_t mode = old.st_mode & 07777;
  return fchmod(to, mode) == 0 && fstat(to, &now) == 0 &&
         now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == mode;
}

/// Writes all of \a bytes to \a fd; false when that failed.
bool writeBytes(int fd, const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

/// Makes \a fd, a regular file, hold the bytes of the file \a source (from
/// its start), or else \a bytes when \a source is -1; false when that
/// failed.
bool rewrite(int fd, int source, std::string_view bytes) {
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
    return false;
  if (source < 0)
    return writeBytes(fd, bytes.data(), bytes.size());
  char block[1 << 16];
  off_t at = 0;
  for (;;) {
    ssize_t n = pread(source, block, sizeof block, at);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n == 0;
    if (!writeBytes(fd, block, static_cast<size_t>(n)))
      return false;
    at += n;
  }
}

/// A name that no other run is likely to take at the same moment.
void fillUnique(char* x, size_t n) {
  static const char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  static uint64_t counter = 0;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t v = static_cast<uint64_t>(now.tv_nsec) ^
               static_cast<uint64_t>(now.tv_sec) << 30 ^
               static_cast<uint64_t>(getpid()) << 20 ^
               ++counter * 0x9E3779B97F4A7C15ull;
  v ^= v >> 31;
  v *= 0xBF58476D1CE4E5B9ull;
  v ^= v >> 29;
  for (size_t i = 0; i < n; ++i) {
    x[i] = kLetters[v % 62];
    v /= 62;
  }
}

}  // namespace

std::string_view OutputFile::lineEnd() { return "\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  kind_ = Direct;
  handle_ = STDOUT_FILENO;
}

void OutputFile::openStandardError() {
  abandon();
  kind_ = Direct;
  handle_ = STDERR_FILENO;
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name))
    return false;
  int fd;
  if (descriptorNamed(name, &fd)) {
    // The stream as the process has it: a log that is appended to stays
    // appended to, and nothing takes its place.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
      return false;
    kind_ = Direct;
    handle_ = fd;
    return true;
  }
  // A symbolic link stays; the file it leads to is replaced, or made.
  std::string target = finalTarget(name);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno == ENOENT) {
    // A new file, made with 0666 through the umask and the directory's
    // default ACL, as the shell's > makes it.
    if (createTemporary(target, 0666)) {
      kind_ = Replace;
      target_ = std::move(target);
      return true;
    }
    fd = aboveStandard(
        ::open(target.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd < 0)
      return false;
    kind_ = Held;
    destination_ = fd;
    target_ = std::move(target);
    madeTarget_ = true;
    return true;
  }
  if (exists && S_ISREG(st.st_mode)) {
    // What may not be written may not be replaced either; and a file that
    // can be written can always be written in place.
    fd = aboveStandard(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (fd < 0)
      return false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      destination_ = fd;
      // A file of several names is written in place, so that every name
      // still shows the same file.
      inPlace_ = st.st_nlink > 1;
      // Nobody reads the new content before it has the old file's mode.
      kind_ = createTemporary(target, 0600) ? Replace : Held;
      target_ = std::move(target);
      return true;
    }
    ::close(fd);
  }
  // A terminal, a FIFO, a device: written as it is.
  fd = aboveStandard(::open(
      name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd < 0)
    return false;
  kind_ = Direct;
  handle_ = fd;
  owned_ = true;
  return true;
}

bool OutputFile::createTemporary(const std::string& target, unsigned mode) {
  static const char kPattern[] = "gridweave-XXXXXX.tmp";
  const size_t leaf = target.rfind('/') + 1;  // 0 when there is no slash
  std::string name = target.substr(0, leaf) + kPattern;
  char* x = &name[leaf + 10];
  installHandlers();
  SignalsHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fillUnique(x, 6);
    int fd =
        ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
               static_cast<mode_t>(mode));
    if (fd < 0) {
      if (errno == EEXIST)
        continue;
      return false;
    }
    fd = aboveStandard(fd);
    if (fd < 0 || !addPending(name)) {
      if (fd >= 0)
        ::close(fd);
      unlink(name.c_str());
      return false;
    }
    handle_ = fd;
    owned_ = true;
    temporary_ = std::move(name);
    return true;
  }
  return false;
}

void OutputFile::removeTemporary() {
  if (temporary_.empty())
    return;
  {
    SignalsHeld held;
    unlink(temporary_.c_str());
    dropPending(temporary_);
  }
  temporary_.clear();
}

void OutputFile::removeFile(const std::string& name) { unlink(name.c_str()); }

bool OutputFile::commitFile() {
  if (kind_ == Held) {
    const bool written = rewrite(static_cast<int>(destination_), -1, held_);
    const bool closed = closeHandle(destination_);
    destination_ = kNone;
    return written && closed;
  }
  const int old = static_cast<int>(destination_);
  if (!inPlace_ &&
      (old < 0 || keepAttributes(old, static_cast<int>(handle_)))) {
    // A write error that the file system reports only at close fails the
    // run here, before anything has been moved.
    if (!close())
      return false;
    bool moved;
    {
      SignalsHeld held;
      moved = std::rename(temporary_.c_str(), target_.c_str()) == 0;
      if (moved)
        dropPending(temporary_);
    }
    if (moved) {
      temporary_.clear();
      return true;
    }
    // The move was refused (a mount point, a sticky directory, another
    // file system): the content is read back from the new file.
    int fd = aboveStandard(
        ::open(temporary_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (fd < 0)
      return false;
    handle_ = fd;
    owned_ = true;
  }
  int to = old;
  if (to < 0) {
    to = aboveStandard(
        ::open(target_.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
    if (to < 0)
      return false;
    destination_ = to;
  }
  const bool written = rewrite(to, static_cast<int>(handle_), {});
  const bool closed = closeHandle(destination_);
  destination_ = kNone;
  return written && closed;
}

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(static_cast<int>(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  return ::close(static_cast<int>(handle)) == 0;
}
