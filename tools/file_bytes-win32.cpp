#include "file_bytes.h"

#include <io.h>
#include <windows.h>

namespace {

HANDLE handleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

bool FileBytes::map(std::FILE* file, uint64_t size) {
  release();
  if (size == 0 || size > SIZE_MAX)
    return false;
  HANDLE mapping =
      CreateFileMappingA(handleOf(file), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping)
    return false;
  void* p =
      MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
  // The view keeps the mapping alive.
  CloseHandle(mapping);
  if (!p)
    return false;
  data_ = static_cast<char*>(p);
  size_ = static_cast<size_t>(size);
  mapped_ = true;
  return true;
}

void FileBytes::unmap(char* data, size_t) { UnmapViewOfFile(data); }

bool regularFileSize(std::FILE* file, uint64_t* size) {
  HANDLE handle = handleOf(file);
  LARGE_INTEGER length;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length))
    return false;
  *size = static_cast<uint64_t>(length.QuadPart);
  return true;
}
