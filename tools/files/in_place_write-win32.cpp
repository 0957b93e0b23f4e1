#include "files/in_place_write.h"

#include <windows.h>

#include "platform/file_name.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

using Allows = InPlaceWrite::Allows;

/// Writes the bytes [\a begin, \a end) of the new content, the file
/// \a from's (at the same places) or else \a bytes, into \a to at the same
/// places; \a allows is asked before each block.  False when that failed,
/// \a wrote telling whether a byte of \a to may have changed.
bool copyRange(HANDLE to, HANDLE from, std::string_view bytes, LONGLONG begin,
               LONGLONG end, Allows allows, bool* wrote) {
  *wrote = false;
  LARGE_INTEGER start;
  start.QuadPart = begin;
  if (!SetFilePointerEx(to, start, nullptr, FILE_BEGIN) ||
      (from && !SetFilePointerEx(from, start, nullptr, FILE_BEGIN)))
    return false;
  char block[1 << 16];
  for (LONGLONG at = begin; at < end;) {
    const char* p = bytes.data() + at;
    LONGLONG left = end - at;
    DWORD n = left > LONGLONG(sizeof block) ? DWORD(sizeof block) : DWORD(left);
    if (from) {
      if (!ReadFile(from, block, n, &n, nullptr) || n == 0)
        return false;
      p = block;
    }
    if (!allows())
      return false;
    DWORD written = 0;
    const bool ok = WriteFile(to, p, n, &written, nullptr) && written == n;
    *wrote = *wrote || written != 0 || !ok;
    if (!ok)
      return false;
    at += n;
  }
  return true;
}

}  // namespace

/// True when the file open as \a file keeps its bytes in clusters of its
/// own (neither sparse nor compressed), so that overwriting them takes no
/// room.
bool InPlaceWrite::holdsItsBytes(intptr_t handle, int64_t) {
  HANDLE file = asHandle(handle);
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes &
           (FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_COMPRESSED));
}

/// Whether room for \a length bytes of the file open as \a file, in the
/// folder \a folder, is there: reserved (FileAllocationInfo, or the old
/// clusters), or known to be missing, or (a drive that cannot reserve:
/// Wine's, some network ones; a sparse or compressed file) not known, when
/// the free space would hold the growth.
InPlaceRoom InPlaceWrite::reserve(intptr_t handle, const std::string& folder,
                                  int64_t length) {
  HANDLE file = asHandle(handle);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size))
    return InPlaceRoom::Full;
  // The old bytes of a sparse or compressed file need room where they are
  // overwritten, which no allocation promises.
  const bool holds = holdsItsBytes(handle, length);
  // An allocation below the size would cut the file.
  if (length <= size.QuadPart) {
    if (holds)
      return InPlaceRoom::Reserved;
  } else {
    FILE_ALLOCATION_INFO room;
    room.AllocationSize.QuadPart = length;
    if (SetFileInformationByHandle(file, FileAllocationInfo, &room,
                                   sizeof room)) {
      if (holds)
        return InPlaceRoom::Reserved;
    } else if (GetLastError() == ERROR_DISK_FULL ||
               GetLastError() == ERROR_HANDLE_DISK_FULL) {
      return InPlaceRoom::Full;
    }
  }
  ULARGE_INTEGER free;
  if (GetDiskFreeSpaceExW(systemName(folder).c_str(), &free, nullptr,
                          nullptr) &&
      length > size.QuadPart &&
      free.QuadPart < static_cast<ULONGLONG>(length - size.QuadPart))
    return InPlaceRoom::Full;
  return InPlaceRoom::Unknown;
}

/// Makes the file open as \a to hold the \a length bytes of the file open
/// as \a source (from its start), or else \a bytes when \a source is -1, so
/// that a full disk fails before any old byte changes.  Where the room was
/// reserved (\a room), the file is written from its start; where it is not
/// known, the part beyond the old length is written first and flushed, so
/// that a full disk fails there (and the file is cut back to its old
/// length), and the old bytes are then overwritten where they are; a file
/// that is sparse or compressed only with a whole copy of the new content
/// beside it (\a copied).  The file is cut to its new length last.
/// \a allows is asked before each block.
InPlace InPlaceWrite::rewrite(intptr_t file, intptr_t source,
                              std::string_view bytes, int64_t length,
                              InPlaceRoom room, bool copied, Allows allows) {
  HANDLE to = asHandle(file);
  HANDLE from = source == -1 ? nullptr : asHandle(source);
  LARGE_INTEGER size;
  if (room == InPlaceRoom::Full || !GetFileSizeEx(to, &size))
    return InPlace::Untouched;
  const LONGLONG old = size.QuadPart;
  LONGLONG head = length;
  bool wrote = false;
  // Cuts the file back to its old length, where only its growth was
  // written.
  auto untouched = [&] {
    return SetFilePointerEx(to, size, nullptr, FILE_BEGIN) && SetEndOfFile(to)
               ? InPlace::Untouched
               : InPlace::Broken;
  };
  if (room == InPlaceRoom::Unknown) {
    if (!copied && !holdsItsBytes(file, length))
      return InPlace::Untouched;
    if (length > old) {
      if (!copyRange(to, from, bytes, old, length, allows, &wrote) ||
          !FlushFileBuffers(to))
        return untouched();
      head = old;
    }
  }
  if (!copyRange(to, from, bytes, 0, head, allows, &wrote))
    return wrote            ? InPlace::Broken
           : head == length ? InPlace::Untouched
                            : untouched();
  LARGE_INTEGER end;
  end.QuadPart = length;
  return SetFilePointerEx(to, end, nullptr, FILE_BEGIN) && SetEndOfFile(to)
             ? InPlace::Written
             : InPlace::Broken;
}
