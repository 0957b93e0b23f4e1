#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "file_util.h"

namespace {

/// The permission bits of a file that open makes with 0666.
mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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

}  // namespace

std::string_view OutputFile::lineEnd() { return "\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  handle_ = STDOUT_FILENO;
}

void OutputFile::openStandardError() {
  abandon();
  handle_ = STDERR_FILENO;
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name))
    return false;
  std::string target = name;
  mode_t mode = 0;
  bool replace = false;
  struct stat st;
  if (stat(name.c_str(), &st) == 0) {
    // A file of several names is written in place, so that every name
    // still shows the same file.
    if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
      // What may not be written may not be replaced either.
      int probe = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (probe < 0)
        return false;
      ::close(probe);
      // A symbolic link stays; the file it leads to is replaced.
      if (char* real = realpath(name.c_str(), nullptr)) {
        target = real;
        std::free(real);
        mode = st.st_mode & 07777;
        replace = true;
      }
    }
  } else if (errno == ENOENT && lstat(name.c_str(), &st) != 0) {
    mode = newFileMode();
    replace = true;
  }
  if (replace) {
    std::string temporary = target + ".gridweave-XXXXXX";
    int fd = aboveStandard(mkstemp(&temporary[0]));
    if (fd >= 0) {
      if (fchmod(fd, mode) != 0) {
        ::close(fd);
        unlink(temporary.c_str());
      } else {
        handle_ = fd;
        owned_ = true;
        // Moves allocate nothing, so no failure can forget the new file.
        target_ = std::move(target);
        temporary_ = std::move(temporary);
        return true;
      }
    }
    // A directory that takes no new file may still hold a file that can
    // be written: write it directly.
  }
  int fd = aboveStandard(::open(
      name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd < 0)
    return false;
  handle_ = fd;
  owned_ = true;
  return true;
}

bool OutputFile::writeAll(const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(static_cast<int>(handle_), p, left);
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

bool OutputFile::closeHandle() {
  return ::close(static_cast<int>(handle_)) == 0;
}

bool OutputFile::moveOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void OutputFile::removeFile(const std::string& name) { unlink(name.c_str()); }
