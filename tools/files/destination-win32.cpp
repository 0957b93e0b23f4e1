#include "files/destination.h"

#include <windows.h>

#include "files/file_util.h"
#include "files/pending_files.h"
#include "platform/file_name.h"

// Every name is handed to the system in UTF-16 (systemName): a name that
// the code page lacks, a current folder named so, a long path.

Opened Destination::open(const std::string& name, Allows opening,
                         intptr_t* stream, bool* owned) {
  if (!isUsableFileName(name) || !opening(name))
    return Opened::Refused;
  // ReplaceFile and the new file beside the destination take a full path:
  // a bare name, or one without a drive, is resolved as every open would.
  std::string full = fullPathOf(name);
  if (full.empty())
    return Opened::Refused;
  PendingFiles::install(MadeFile::removePending);
  // The destination stays open, for writing in place, shared so that
  // ReplaceFile can still put a new file in its place.
  HANDLE file =
      CreateFileW(systemName(full).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Opened::Refused;
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info)) {
    // A device (CON, NUL) is written directly.
    *stream = reinterpret_cast<intptr_t>(file);
    *owned = true;
    return Opened::Stream;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  name_ = std::move(full);
  // A full path in UTF-8, in which no character holds a backslash.
  const size_t slash = name_.find_last_of("\\/");
  directoryPath_ = name_.substr(0, slash == std::string::npos ? 0 : slash + 1);
  if (made)
    made_.note(kNone, name_, MadeFile::madeOf(handle_, true));
  severalNames_ = info.nNumberOfLinks > 1;
  return Opened::File;
}

bool Destination::located() const { return true; }

void Destination::closeDirectory() {}

bool Destination::closeHandle(intptr_t handle) {
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}
