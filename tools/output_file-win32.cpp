#include "output_file.h"

#include <windows.h>

#include "file_util.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::string_view OutputFile::lineEnd() { return "\r\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
}

void OutputFile::openStandardError() {
  abandon();
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_ERROR_HANDLE));
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name))
    return false;
  bool replace = false;
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    replace = error == ERROR_FILE_NOT_FOUND;
  } else if (!(attributes &
               (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    // What may not be written may not be replaced either; a device (CON,
    // NUL) or a file of several names is written in place.
    HANDLE probe = CreateFileA(name.c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
      return false;
    BY_HANDLE_FILE_INFORMATION info;
    replace = GetFileType(probe) == FILE_TYPE_DISK &&
              GetFileInformationByHandle(probe, &info) &&
              info.nNumberOfLinks == 1;
    CloseHandle(probe);
  }
  if (replace) {
    std::string target = name;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      char suffix[40];
      wsprintfA(suffix, ".gridweave-%lx-%u", GetCurrentProcessId(), attempt);
      std::string temporary = name + suffix;
      HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        handle_ = reinterpret_cast<intptr_t>(file);
        owned_ = true;
        // Moves allocate nothing, so no failure can forget the new file.
        target_ = std::move(target);
        temporary_ = std::move(temporary);
        return true;
      }
      if (GetLastError() != ERROR_FILE_EXISTS)
        break;
    }
  }
  HANDLE file =
      CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  handle_ = reinterpret_cast<intptr_t>(file);
  owned_ = true;
  return true;
}

bool OutputFile::writeAll(const char* p, size_t left) {
  while (left > 0) {
    DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(asHandle(handle_), p, piece, &written, nullptr) ||
        written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}

bool OutputFile::closeHandle() { return CloseHandle(asHandle(handle_)) != 0; }

bool OutputFile::moveOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void OutputFile::removeFile(const std::string& name) {
  DeleteFileA(name.c_str());
}
