#include "files/made_file.h"

#include <windows.h>

#include "platform/file_name.h"

MadeFile::Made MadeFile::madeOf(intptr_t handle, bool empty) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &info))
    return Made{0, 0, empty};
  return Made{
      info.dwVolumeSerialNumber,
      static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
      empty};
}

// Through a handle opened on the name itself, never through a link, that is
// checked before it deletes.
bool MadeFile::removeIfMade(intptr_t, const char* name, const Made& made) {
  if (made.index == 0)
    return false;
  HANDLE file = CreateFileW(
      systemName(name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
      nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // A name that leads nowhere now has nothing to remove.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool checked = false;
  if (GetFileInformationByHandle(file, &info)) {
    const uint64_t index =
        static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    // Another file under the name is left alone.
    checked = true;
    if (info.dwVolumeSerialNumber == made.volume && index == made.index &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (!made.empty || (info.nFileSizeHigh == 0 && info.nFileSizeLow == 0))) {
      FILE_DISPOSITION_INFO gone;
      gone.DeleteFile = TRUE;
      checked = SetFileInformationByHandle(file, FileDispositionInfo, &gone,
                                           sizeof gone) != 0;
    }
  }
  CloseHandle(file);
  return checked;
}

void MadeFile::remove(Allows removing, std::string* left) {
  if (name_.empty())
    return;
  if (!removing(name_) || !removeIfMade(directory_, name_.c_str(), made_))
    *left = name_;
  unlist();
  name_.clear();
}
