#include "files/file_util.h"

#include <windows.h>

#include <vector>

#include "platform/file_name.h"

namespace {

/// Finds the volume and index of the existing file or directory \a name.
bool identify(const std::string& name, FileId* id) {
  HANDLE file =
      CreateFileW(systemName(name).c_str(), 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool found = GetFileInformationByHandle(file, &info) != 0;
  if (found) {
    id->regular = GetFileType(file) == FILE_TYPE_DISK &&
                  !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    id->device = info.dwVolumeSerialNumber;
    id->index =
        static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  }
  CloseHandle(file);
  return found;
}

/// The position after the last path separator of \a path (UTF-8, in which
/// no character holds a backslash), 0 for none.
size_t leafStart(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? 0 : slash + 1;
}

/// True when \a a and \a b are one name to the file system: equal but for
/// letter case.
bool equalNames(const std::string& a, const std::string& b) {
  std::wstring wa = wideOf(a);
  std::wstring wb = wideOf(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                              static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::string fullPathOf(const std::string& name) {
  // Made in UTF-16, so that a current folder named with a character that the
  // code page lacks is kept as it is.
  const std::wstring wide = wideOf(name);
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return std::string();
  std::vector<wchar_t> path(size);
  DWORD length = GetFullPathNameW(wide.c_str(), size, path.data(), nullptr);
  if (length == 0 || length >= size)
    return std::string();
  return utf8OfWide(std::wstring_view(path.data(), length));
}

Opening openInputFile(const std::string& name, InputFile* file, bool) {
  if (!isUsableFileName(name))
    return Opening::Failed;
  // A directory does not open without backup semantics.
  HANDLE handle =
      CreateFileW(systemName(name).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? Opening::Missing
               : Opening::Failed;
  }
  file->handle = reinterpret_cast<intptr_t>(handle);
  file->regular = false;
  file->size = 0;
  file->id = FileId();
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(handle, &info)) {
    file->regular = !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    file->size =
        static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    file->id.exists = true;
    file->id.regular = file->regular;
    file->id.device = info.dwVolumeSerialNumber;
    file->id.index =
        static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  }
  return Opening::Opened;
}

int64_t readInputFile(const InputFile& file, char* to, size_t n) {
  // ReadFile takes at most a DWORD of bytes at a time.
  n = inputReadSize(n);
  const DWORD ask = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(file.handle), to, ask, &got,
                nullptr)) {
    // The writer of a pipe closed it: that is its end.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return got;
}

void closeInputFile(InputFile* file) {
  if (file->handle != InputFile::kNone)
    CloseHandle(reinterpret_cast<HANDLE>(file->handle));
  file->handle = InputFile::kNone;
}

bool readLink(const std::string&, std::string*) {
  // Links are rare on Windows, and the system follows them where it opens
  // a file.
  return false;
}

bool existingFileIdOf(const std::string& name, FileId* id) {
  if (!isUsableFileName(name) || !identify(name, id))
    return false;
  id->exists = true;
  id->leaf.clear();
  return true;
}

bool splitNewFileName(const std::string& name, std::string* directory,
                      std::string* leaf) {
  std::string path = fullPathOf(name);
  size_t start = leafStart(path);
  if (start == 0)
    return false;
  *directory = path.substr(0, start);
  *leaf = path.substr(start);
  return true;
}

bool isSameFile(const FileId& a, const FileId& b) {
  return a.exists == b.exists && a.device == b.device && a.index == b.index &&
         (a.exists || equalNames(a.leaf, b.leaf));
}

bool mayBeSameNewFile(const std::string&, const FileId&) {
  // Windows resolves the last part of a name (letter case, trailing dots
  // and blanks) in ways that only fileIdOf follows.
  return true;
}
