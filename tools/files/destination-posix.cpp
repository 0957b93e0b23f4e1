#include "files/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_util.h"
#include "files/pending_files.h"

namespace {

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

/// True when the system, walking \a name as an open would (through the
/// links that it follows for this user), finds the file open as \a fd.
bool systemFinds(const std::string& name, int fd) {
  const int found = ::open(name.c_str(), O_PATH | O_CLOEXEC);
  if (found < 0)
    return false;
  struct stat a, b;
  const bool same = fstat(found, &a) == 0 && fstat(fd, &b) == 0 &&
                    a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  ::close(found);
  return same;
}

/// Opens \a name for writing as the shell's > does, through the links that
/// the system follows, without cutting the file; \a made tells whether
/// this made it.  -1 when the system refuses.
int openAsShell(const std::string& name, bool* made) {
  *made = false;
  const int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(name.c_str(), flags | O_EXCL, 0666);
  if (fd >= 0) {
    *made = true;
    return fd;
  }
  if (errno != EEXIST)
    return -1;
  // A file is there, or a link, which may lead nowhere yet: then the open
  // that follows it makes the file.
  struct stat st;
  const bool dangling = stat(name.c_str(), &st) != 0 && errno == ENOENT;
  fd = ::open(name.c_str(), flags, 0666);
  *made = fd >= 0 && dangling;
  return fd;
}

/// Finds the directory that holds the file open as \a fd, which opening
/// \a name gave: where the system says the descriptor leads, or else
/// where \a name leads.  Opens it into \a directory, with its path and the
/// file's name in it; false when it cannot be found, or its entry of that
/// name is not the file open as \a fd.
bool locate(int fd, const std::string& name, int* directory, std::string* path,
            std::string* leaf) {
  std::string where;
  if (!readLink("/proc/self/fd/" + std::to_string(fd), &where) ||
      where.empty() || where[0] != '/')
    where = finalTarget(name);
  const size_t slash = where.rfind('/');
  *path = slash == std::string::npos ? "."
          : slash == 0               ? "/"
                                     : where.substr(0, slash);
  *leaf = where.substr(slash == std::string::npos ? 0 : slash + 1);
  if (leaf->empty())
    return false;
  *directory =
      aboveStandard(::open(path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (*directory < 0)
    return false;
  if (entryIs(*directory, *leaf, fd))
    return true;
  ::close(*directory);
  *directory = -1;
  return false;
}

}  // namespace

Opened Destination::open(const std::string& name, Allows opening,
                         intptr_t* stream, bool* owned) {
  if (!isUsableFileName(name))
    return Opened::Refused;
  int fd;
  if (descriptorNamed(name, &fd)) {
    // The stream as the process has it: a log that is appended to stays
    // appended to, and nothing takes its place.  Only one that the process
    // was started with: every descriptor that it opens itself is closed on
    // exec, and one of them (a new file) is no stream to write into.
    const int fdFlags = fcntl(fd, F_GETFD);
    const int flags = fcntl(fd, F_GETFL);
    if (fdFlags < 0 || (fdFlags & FD_CLOEXEC) || flags < 0 ||
        (flags & O_ACCMODE) == O_RDONLY || !opening(name) ||
        !systemFinds(name, fd))
      return Opened::Refused;
    *stream = fd;
    *owned = false;
    return Opened::Stream;
  }
  // The system opens the name, following only the links that it follows
  // for the shell's >; the file that it opened is the one written.
  if (!opening(name))
    return Opened::Refused;
  PendingFiles::install(MadeFile::removePending);
  struct stat st;
  {
    // A file that this makes, and its entry among the pending files, come
    // and go together.
    PendingFiles::Hold held;
    bool made;
    fd = aboveStandard(openAsShell(name, &made));
    if (fd < 0)
      return Opened::Refused;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // A terminal, a FIFO, a device: written as it is.
      *stream = fd;
      *owned = true;
      return Opened::Stream;
    }
    handle_ = fd;
    int directory = -1;
    if (locate(fd, name, &directory, &directoryPath_, &name_)) {
      directory_ = directory;
      if (made)
        made_.note(directory_, name_, MadeFile::madeOf(fd, true));
    }
  }
  severalNames_ = st.st_nlink > 1;
  return Opened::File;
}

bool Destination::located() const { return directory_ != kNone; }

void Destination::closeDirectory() {
  if (directory_ != kNone)
    ::close(static_cast<int>(directory_));
  directory_ = kNone;
}

bool Destination::closeHandle(intptr_t handle) {
  return ::close(static_cast<int>(handle)) == 0;
}
