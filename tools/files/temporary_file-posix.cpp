/*
 * Makes the temporary file in an open directory and holds it on one descriptor through writing,
 * flushing and reading back. create tries fresh names until one is free and, with the ending
 * signals held, notes the file's name and identity in made_, by which it is removed later. finish
 * closes the writing descriptor but keeps a duplicate, so readBack has nothing to open. handle_ is
 * kNone while no descriptor is owned.
 */
#include "files/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "files/file_util.h"

namespace {

/// A name that no other run is likely to take at the same moment.
void fillUnique(char* x, size_t n) {
  static const char kLetters[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Two calls in one process differ even when the clock reads the same.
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
  // Base 62, lowest digit first: a v of 125 gives '1' (125 % 62), then '2' (125 / 62), then zeros,
  // so "120000".
  for (size_t i = 0; i < n; ++i) {
    x[i] = kLetters[v % 62];
    v /= 62;
  }
}

}  // namespace

bool TemporaryFile::create(intptr_t directory, const std::string&,
                           MadeFile::Allows created, std::string*) {
  if (directory == kNone)
    return false;
  static const char kPattern[] = "gridweave-XXXXXX.tmp";
  std::string name = kPattern;
  char* x = &name[10];
  // The new file and its entry among the pending files come and go
  // together.
  PendingFiles::Hold held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fillUnique(x, 6);
    int fd = openat(
        static_cast<int>(directory), name.c_str(),
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      // O_EXCL fails with EEXIST on a taken name, a link included; only then is another name
      // tried.
      if (errno == EEXIST)
        continue;
      return false;
    }
    const MadeFile::Made made = MadeFile::madeOf(fd, false);
    created(name);
    fd = aboveStandard(fd);
    if (fd < 0) {
      MadeFile::removeIfMade(directory, name.c_str(), made);
      return false;
    }
    // Its name moves into the note, which takes no memory.
    if (!made_.note(directory, std::move(name), made)) {
      ::close(fd);
      // The name was moved away, so it is read from made_, before keep lets the file go.
      MadeFile::removeIfMade(directory, made_.name().c_str(), made);
      made_.keep();
      return false;
    }
    handle_ = fd;
    return true;
  }
  return false;
}

std::string TemporaryFile::path(const std::string& directoryPath) const {
  return directoryPath + (directoryPath == "/" ? "" : "/") + name();
}

bool TemporaryFile::flush() {
  return fdatasync(static_cast<int>(handle_)) == 0;
}

bool TemporaryFile::size(int64_t* size) const {
  struct stat st;
  if (fstat(static_cast<int>(handle_), &st) != 0)
    return false;
  *size = static_cast<int64_t>(st.st_size);
  return true;
}

bool TemporaryFile::finish() {
  // Duplicated before the close, as the name is not opened again; the duplicate shares the file
  // offset, which stands where the writing left it.
  const int keep = fcntl(static_cast<int>(handle_), F_DUPFD_CLOEXEC, 3);
  if (keep < 0 || !close()) {
    if (keep >= 0)
      ::close(keep);
    return false;
  }
  handle_ = keep;
  return true;
}

bool TemporaryFile::readBack() { return handle_ != kNone; }

bool TemporaryFile::close() {
  const bool ok = handle_ == kNone || ::close(static_cast<int>(handle_)) == 0;
  handle_ = kNone;
  return ok;
}
