#include "files/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/file_util.h"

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

/// The extended attribute that holds a file's capabilities.
const char kCapabilities[] = "security.capability";

/// Gives \a to every extended attribute of \a from (a POSIX ACL is one)
/// but its capabilities, and no other; false when one cannot be given or
/// taken.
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
    // A file's capabilities belong to the content that they were given
    // with; the system drops them on every write, as the shell's > shows.
    if (std::strcmp(name, kCapabilities) == 0)
      continue;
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

/// True when the entry \a leaf of the directory \a directory is the file
/// open as \a fd, itself and no link to it.
bool entryIs(int directory, const std::string& leaf, int fd) {
  struct stat entry, open;
  return fstatat(directory, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &open) == 0 && entry.st_dev == open.st_dev &&
         entry.st_ino == open.st_ino;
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

std::string_view OutputFile::lineEnd() { return "\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  kind_ = Kind::Direct;
  handle_ = STDOUT_FILENO;
}

bool OutputFile::standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) == 1;
}

void OutputFile::openStandardError() {
  abandon();
  kind_ = Kind::Direct;
  handle_ = STDERR_FILENO;
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name))
    return false;
  int fd;
  if (descriptorNamed(name, &fd)) {
    // The stream as the process has it: a log that is appended to stays
    // appended to, and nothing takes its place.  Only one that the process
    // was started with: every descriptor that it opens itself is closed on
    // exec, and one of them (a new file) is no stream to write into.
    const int fdFlags = fcntl(fd, F_GETFD);
    const int flags = fcntl(fd, F_GETFL);
    if (fdFlags < 0 || (fdFlags & FD_CLOEXEC) || flags < 0 ||
        (flags & O_ACCMODE) == O_RDONLY || !allows(Step::Open, name) ||
        !systemFinds(name, fd))
      return false;
    kind_ = Kind::Direct;
    handle_ = fd;
    return true;
  }
  // The system opens the name, following only the links that it follows
  // for the shell's >; the file that it opened is the one written.
  if (!allows(Step::Open, name))
    return false;
  PendingFiles::install(MadeFile::removePending);
  struct stat st;
  {
    // A destination that this makes, and its entry among the pending
    // files, come and go together.
    PendingFiles::Hold held;
    bool made;
    fd = aboveStandard(openAsShell(name, &made));
    if (fd < 0)
      return false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      // A terminal, a FIFO, a device: written as it is.
      kind_ = Kind::Direct;
      handle_ = fd;
      owned_ = true;
      return true;
    }
    destination_ = fd;
    int directory = -1;
    if (locate(fd, name, &directory, &directoryPath_, &target_)) {
      directory_ = directory;
      if (made)
        madeTarget_.note(directory_, target_, MadeFile::madeOf(fd, true));
    }
  }
  // A file of several names is written in place, so that every name still
  // shows the same file; its content is held until then.  Nobody reads a
  // new file before it has the old file's mode.
  inPlace_ = st.st_nlink > 1;
  kind_ = !inPlace_ && directory_ != kNone && createTemporary() ? Kind::Replace
                                                                : Kind::Held;
  return true;
}

void OutputFile::closeDirectory() {
  if (directory_ != kNone)
    ::close(static_cast<int>(directory_));
  directory_ = kNone;
}

bool OutputFile::commitFile() {
  const int to = static_cast<int>(destination_);
  if (kind_ == Kind::Replace && !inPlace_ &&
      keepAttributes(to, static_cast<int>(temporary_.handle()))) {
    // A write error that the file system reports only at close fails the
    // run here, before anything has been moved; the new file stays open
    // for reading through a second descriptor.
    if (!temporary_.finish())
      return false;
    const int directory = static_cast<int>(directory_);
    bool moved = false;
    {
      PendingFiles::Hold held;
      // Only over the file that was opened, still under its name.
      moved = allows(Step::Rename, target_) &&
              entryIs(directory, target_, to) &&
              renameat(directory, temporary_.name().c_str(), directory,
                       target_.c_str()) == 0;
      if (moved) {
        temporary_.keep();
        madeTarget_.keep();
      }
    }
    if (moved)
      return true;
    // The move was refused (a mount point, a sticky directory, another
    // file system) or the name leads elsewhere now: the file that was
    // opened is written in place.
  }
  const intptr_t source = kind_ == Kind::Replace ? temporary_.handle() : -1;
  int64_t length = static_cast<int64_t>(held_.size());
  if (source >= 0 && !temporary_.size(&length))
    return false;
  const InPlaceRoom room = InPlaceWrite::reserve(to, std::string(), length);
  // Where the room is not known and the old bytes have holes, the content
  // held in memory gets a whole copy beside the file first (the new file
  // has it already), which a failure halfway keeps.
  if (room == InPlaceRoom::Unknown && kind_ == Kind::Held &&
      directory_ != kNone && !InPlaceWrite::holdsItsBytes(to, length) &&
      createTemporary() &&
      (!writeAll(temporary_.handle(), held_.data(), held_.size()) ||
       !temporary_.flush()))
    temporary_.remove(removing, &left_);
  InPlace result;
  {
    // The file is the old one or the new one whatever signal comes.
    PendingFiles::Hold held;
    result = InPlaceWrite::rewrite(
        to, source, held_, length, room, temporary_.isMade(),
        [] { return allows(Step::WriteInPlace, std::string()); });
    // A destination that open made holds the new content now.
    if (result == InPlace::Written)
      madeTarget_.unlist();
  }
  const bool closed = closeHandle(destination_);
  destination_ = kNone;
  if (result == InPlace::Written)
    return closed;
  if (result == InPlace::Broken && directory_ != kNone) {
    // The only whole copy of the new content is kept in a new file.
    if (kind_ == Kind::Held && !temporary_.isMade() && createTemporary() &&
        !writeAll(temporary_.handle(), held_.data(), held_.size()))
      temporary_.remove(removing, &left_);
    if (temporary_.isMade()) {
      kept_ = directoryPath_ + (directoryPath_ == "/" ? "" : "/") +
              temporary_.name();
      temporary_.keep();
    }
  }
  return false;
}

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(static_cast<int>(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  return ::close(static_cast<int>(handle)) == 0;
}
