/*
 * Gives the size of an open disk file; a pipe or console fails the type test before its size is
 * asked.
 */
#include "file_bytes.h"

#include <io.h>
#include <windows.h>

bool regularFileSize(std::FILE* file, uint64_t* size) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  LARGE_INTEGER length;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length))
    return false;
  *size = static_cast<uint64_t>(length.QuadPart);
  return true;
}
