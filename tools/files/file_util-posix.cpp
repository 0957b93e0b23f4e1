/*
 * Opens, reads and identifies files through POSIX descriptors. An existing file is known by its
 * device and inode, taken from stat or fstat, so that different spellings of a name and links give
 * the same id. An InputFile filled by openInputFile serves readInputFile until closeInputFile
 * resets its handle, after which closing again does nothing.
 */
#include "files/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

/// The position after the last slash of \a name, 0 for none.
size_t leafStart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

int aboveStandard(int fd) {
  if (fd < 0 || fd > 2)
    return fd;
  // Takes the lowest free descriptor from 3 up, so 1 may become 3. The old one is closed even when
  // this fails, and the caller then gets -1.
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

bool entryIs(int directory, const std::string& leaf, int fd) {
  struct stat entry, open;
  // A symbolic link at the entry is compared as itself, so it does not match the file it leads to.
  return fstatat(directory, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(fd, &open) == 0 && entry.st_dev == open.st_dev &&
         entry.st_ino == open.st_ino;
}

Opening openInputFile(const std::string& name, InputFile* file,
                      bool lookFirst) {
  if (!isUsableFileName(name))
    return Opening::Failed;
  auto failure = [] {
    return errno == ENOENT || errno == ENOTDIR ? Opening::Missing
                                               : Opening::Failed;
  };
  // A directory opens for reading here, and reading it fails later.
  struct stat st;
  if (lookFirst) {
    // The file that then opens is taken to be the one looked at: one that
    // another process puts in its place meanwhile is read as it is.
    if (stat(name.c_str(), &st) != 0)
      return failure();
    if (S_ISDIR(st.st_mode))
      return Opening::Failed;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return failure();
  // With lookFirst, st is already filled by the stat above, which saves this call.
  if (!lookFirst && (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(fd);
    return Opening::Failed;
  }
  file->handle = fd;
  file->regular = S_ISREG(st.st_mode);
  file->size = static_cast<uint64_t>(st.st_size);
  file->id.exists = true;
  file->id.regular = file->regular;
  file->id.device = st.st_dev;
  file->id.index = st.st_ino;
  file->id.leaf.clear();
  return Opening::Opened;
}

int64_t readInputFile(const InputFile& file, char* to, size_t n) {
  n = inputReadSize(n);
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(file.handle), to, n);
    // A signal that arrives before any data ends the call with EINTR; the read is simply tried
    // again.
    if (got >= 0 || errno != EINTR)
      return got;
  }
}

void closeInputFile(InputFile* file) {
  if (file->handle != InputFile::kNone)
    ::close(static_cast<int>(file->handle));
  file->handle = InputFile::kNone;
}

bool readLink(const std::string& name, std::string* target) {
  if (!isUsableFileName(name))
    return false;
  char link[4096];
  const ssize_t n = readlink(name.c_str(), link, sizeof link);
  // A target that fills the buffer may have been cut short, so it counts as unreadable.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof link)
    return false;
  // A relative link is read from the directory that holds it.
  if (link[0] == '/')
    target->assign(link, static_cast<size_t>(n));
  else
    *target = name.substr(0, leafStart(name)) + std::string(link, n);
  // One link is followed, not a chain: a/b.h pointing to c.h gives a/c.h.
  return true;
}

std::string fullPathOf(const std::string& name) { return name; }

bool existingFileIdOf(const std::string& name, FileId* id) {
  struct stat st;
  if (!isUsableFileName(name) || stat(name.c_str(), &st) != 0)
    return false;
  id->exists = true;
  id->regular = S_ISREG(st.st_mode);
  id->device = st.st_dev;
  id->index = st.st_ino;
  id->leaf.clear();
  return true;
}

bool splitNewFileName(const std::string& name, std::string* directory,
                      std::string* leaf) {
  // The directory keeps its slash: a/x.c gives a/ and x.c, while x.c alone gives . and x.c.
  size_t start = leafStart(name);
  *directory = start == 0 ? "." : name.substr(0, start);
  *leaf = name.substr(start);
  return true;
}

bool isSameFile(const FileId& a, const FileId& b) {
  // Existing files have an empty leaf here, so for them device and inode decide.
  return a.exists == b.exists && a.device == b.device && a.index == b.index &&
         a.leaf == b.leaf;
}

bool mayBeSameNewFile(const std::string& name, const FileId& id) {
  return name.compare(leafStart(name), std::string::npos, id.leaf) == 0;
}
