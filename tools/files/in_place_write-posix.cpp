#include "files/in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Allows = InPlaceWrite::Allows;

/// Writes the bytes [\a from, \a to) of the new content, the file
/// \a source's (at the same places) or else \a bytes, into \a fd at the
/// same places; \a allows is asked before each block.  False when that
/// failed, \a wrote telling whether a byte of \a fd may have changed.
bool copyRange(int fd, int source, std::string_view bytes, off_t from, off_t to,
               Allows allows, bool* wrote) {
  *wrote = false;
  char block[1 << 16];
  off_t at = from;
  while (at < to) {
    const char* p = bytes.data() + at;
    size_t n = static_cast<size_t>(to - at);
    if (source >= 0) {
      const ssize_t got =
          pread(source, block, n < sizeof block ? n : sizeof block, at);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        return false;
      p = block;
      n = static_cast<size_t>(got);
    } else if (n > sizeof block) {
      n = sizeof block;
    }
    if (!allows())
      return false;
    for (size_t done = 0; done < n;) {
      const ssize_t put = pwrite(fd, p + done, n - done, at);
      if (put < 0 && errno == EINTR)
        continue;
      if (put != 0)
        *wrote = true;
      if (put <= 0)
        return false;
      done += static_cast<size_t>(put);
      at += put;
    }
  }
  return true;
}

}  // namespace

/// Whether room for \a length bytes of the file \a fd is there: reserved
/// (fallocate), or known to be missing, or (a file system that cannot
/// reserve: ext2, NFSv3, CIFS) not known, when the free space would hold
/// the growth.
InPlaceRoom InPlaceWrite::reserve(intptr_t file, const std::string&,
                                  int64_t length) {
  const int fd = static_cast<int>(file);
  if (length == 0 || fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
    return InPlaceRoom::Reserved;
  if (errno == ENOSPC || errno == EDQUOT)
    return InPlaceRoom::Full;
  struct stat st;
  struct statvfs fs;
  if (fstat(fd, &st) == 0 && fstatvfs(fd, &fs) == 0) {
    const uint64_t held = static_cast<uint64_t>(st.st_blocks) * 512;
    const uint64_t growth = static_cast<uint64_t>(length) > held
                                ? static_cast<uint64_t>(length) - held
                                : 0;
    const uint64_t blocks = geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    if (blocks * fs.f_frsize < growth)
      return InPlaceRoom::Full;
  }
  return InPlaceRoom::Unknown;
}

/// True when the bytes of the file \a fd that the first \a length bytes of
/// a new content overwrite lie in blocks of its own (no hole), so that
/// overwriting them takes no room.
bool InPlaceWrite::holdsItsBytes(intptr_t file, int64_t length) {
  const int fd = static_cast<int>(file);
  struct stat st;
  if (fstat(fd, &st) != 0)
    return false;
  const off_t old = st.st_size < length ? st.st_size : length;
  return static_cast<uint64_t>(st.st_blocks) * 512 >=
         static_cast<uint64_t>(old);
}

/// Makes \a fd, a regular file, hold the \a length bytes of the file
/// \a source (from its start), or else \a bytes when \a source is -1, so
/// that a full disk or the size limit fails before any old byte changes.
/// Where the room was reserved (\a room), the file is written from its
/// start; where it is not known, the part beyond the old length is written
/// first and made durable, so that a full disk fails there (and the file
/// is cut back to its old length), and the old bytes are then overwritten
/// in the blocks that hold them, which needs no room; where they do not
/// hold them all (a sparse file), only with a whole copy of the new content
/// beside the file (\a copied).  The file is cut to its new length last.
/// \a allows is asked before each block.
InPlace InPlaceWrite::rewrite(intptr_t file, intptr_t from,
                              std::string_view bytes, int64_t length,
                              InPlaceRoom room, bool copied, Allows allows) {
  const int fd = static_cast<int>(file);
  const int source = static_cast<int>(from);
  struct rlimit limit;
  struct stat st;
  if (room == InPlaceRoom::Full || fstat(fd, &st) != 0 ||
      (getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
       limit.rlim_cur != RLIM_INFINITY &&
       static_cast<rlim_t>(length) > limit.rlim_cur))
    return InPlace::Untouched;
  const off_t old = st.st_size;
  off_t head = length;
  bool wrote = false;
  if (room == InPlaceRoom::Unknown) {
    if (!copied && !holdsItsBytes(file, length))
      return InPlace::Untouched;
    if (length > old) {
      if (!copyRange(fd, source, bytes, old, length, allows, &wrote) ||
          fdatasync(fd) != 0)
        return ftruncate(fd, old) == 0 ? InPlace::Untouched : InPlace::Broken;
      head = old;
    }
  }
  if (!copyRange(fd, source, bytes, 0, head, allows, &wrote))
    return wrote                     ? InPlace::Broken
           : head == length          ? InPlace::Untouched
           : ftruncate(fd, old) == 0 ? InPlace::Untouched
                                     : InPlace::Broken;
  return ftruncate(fd, length) == 0 ? InPlace::Written : InPlace::Broken;
}
