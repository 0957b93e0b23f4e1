/*
 * Makes the temporary file in the target's folder under a full path, and goes by that path and the
 * file's identity from then on. create notes both in made_; finish really closes the handle, so
 * that the file can be moved, and readBack opens the path again and compares volume and index with
 * the note. So finish has to come before readBack, and handle_ is kNone between them.
 */
#include "files/temporary_file.h"

#include <windows.h>

#include <utility>

#include "platform/file_name.h"

bool TemporaryFile::create(intptr_t, const std::string& target,
                           MadeFile::Allows, std::string* left) {
  // A full path in UTF-8, in which no character holds a backslash.
  const size_t slash = target.find_last_of("\\/");
  // For "C:\out\t.html" the last separator is at 6 and leaf is 7, so the new name starts with
  // "C:\out\"; without a separator the prefix is empty.
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char unique[16];
    // The mask keeps 24 bits, which are six hex digits at most, and adding attempt gives each try
    // a different name.
    wsprintfA(unique, "%06lx",
              (GetCurrentProcessId() * 40503ul + GetTickCount() + attempt) &
                  0xFFFFFFul);
    std::string name = target.substr(0, leaf) + "gridweave-" + unique + ".tmp";
    // Open for deleting too, so that Ctrl+C can remove it; read back only
    // through this handle, or one checked to be this file.
    HANDLE file =
        CreateFileW(systemName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS)
        continue;
      return false;
    }
    const MadeFile::Made made =
        MadeFile::madeOf(reinterpret_cast<intptr_t>(file), false);
    // Its name moves into the note, which takes no memory.
    if (!made_.note(kNone, std::move(name), made)) {
      CloseHandle(file);
      // The handle is closed first; a file that could not be removed is reported through left,
      // before keep gives it up.
      if (!MadeFile::removeIfMade(kNone, made_.name().c_str(), made))
        *left = made_.name();
      made_.keep();
      return false;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    return true;
  }
  return false;
}

std::string TemporaryFile::path(const std::string&) const { return name(); }

bool TemporaryFile::flush() {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != 0;
}

bool TemporaryFile::size(int64_t* size) const {
  LARGE_INTEGER length;
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &length))
    return false;
  *size = length.QuadPart;
  return true;
}

bool TemporaryFile::finish() { return close(); }

bool TemporaryFile::readBack() {
  // Writing is not shared, so this fails while a handle that can write is still open. A link put
  // under the name is opened itself, not followed, and then fails the comparison below.
  HANDLE from = CreateFileW(
      systemName(name()).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (from == INVALID_HANDLE_VALUE)
    return false;
  // Stored before the check, so that close also releases a handle that turns out to be another
  // file's.
  handle_ = reinterpret_cast<intptr_t>(from);
  const MadeFile::Made now = MadeFile::madeOf(handle_, false);
  return now.index != 0 && now.volume == made_.made().volume &&
         now.index == made_.made().index;
}

bool TemporaryFile::close() {
  const bool ok =
      handle_ == kNone || CloseHandle(reinterpret_cast<HANDLE>(handle_)) != 0;
  handle_ = kNone;
  return ok;
}
