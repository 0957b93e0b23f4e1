/*
 * Opens input files, turning directories away by their attributes; a name whose attributes cannot
 * be had still goes to fopen.
 */
#include "file_util.h"

#include <windows.h>

std::FILE* openInputFile(const std::string& name) {
  if (!isUsableFileName(name))
    return nullptr;
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return nullptr;
  return std::fopen(name.c_str(), "rb");
}
