/*
 * Backs OutputFile with POSIX descriptors: both standard streams become Direct handles, and
 * writing loops until all bytes are taken or an error comes.
 */
#include "files/output_file.h"

#include <unistd.h>

#include <cerrno>

namespace {

/// Writes all of \a bytes to \a fd; false when that failed.
bool writeBytes(int fd, const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    // A write may be partial: after 4 of 10 bytes, 6 are left.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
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

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(static_cast<int>(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  // Not retried on EINTR: Linux has already freed the descriptor, whose number may be in use
  // again.
  return ::close(static_cast<int>(handle)) == 0;
}
