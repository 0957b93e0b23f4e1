#include "files/output_file.h"

#include <windows.h>

#include "files/file_util.h"
#include "platform/console.h"
#include "platform/file_name.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Every name is handed to the system in UTF-16 (systemName): a name that
// the code page lacks, a current folder named so, a long path.

/// How removing a file that the run made ended.
enum class Removal {
  Done,     ///< it was removed, or its name leads nowhere now
  Other,    ///< the name leads to another file, which is left alone
  Unknown,  ///< the name could not be checked, and the file is left
};

/// Removes the file \a name where it is still the file \a made (and, for a
/// destination that open made, still empty), through a handle opened on
/// the name itself, never through a link, that is checked before it
/// deletes: another job's file moved into place meanwhile is left alone.
Removal removeIfMade(const char* name, const PendingFiles::Made& made) {
  if (made.index == 0)
    return Removal::Unknown;
  HANDLE file = CreateFileW(
      systemName(name).c_str(), DELETE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
      nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? Removal::Done
               : Removal::Unknown;
  }
  BY_HANDLE_FILE_INFORMATION info;
  Removal removal = Removal::Unknown;
  if (GetFileInformationByHandle(file, &info)) {
    const uint64_t index =
        static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    removal = Removal::Other;
    if (info.dwVolumeSerialNumber == made.volume && index == made.index &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
        (!made.empty || (info.nFileSizeHigh == 0 && info.nFileSizeLow == 0))) {
      FILE_DISPOSITION_INFO gone;
      gone.DeleteFile = TRUE;
      removal = SetFileInformationByHandle(file, FileDispositionInfo, &gone,
                                           sizeof gone)
                    ? Removal::Done
                    : Removal::Unknown;
    }
  }
  CloseHandle(file);
  return removal;
}

void removeFileNamed(intptr_t, const char* name,
                     const PendingFiles::Made& made) {
  removeIfMade(name, made);
}

bool writeBytes(HANDLE handle, const char* p, size_t left) {
  while (left > 0) {
    DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(handle, p, piece, &written, nullptr) || written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}

/// The volume and index of the file open as \a handle, in \a id; false
/// when they cannot be had.
bool identify(HANDLE handle, uint64_t id[2]) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info))
    return false;
  id[0] = info.dwVolumeSerialNumber;
  id[1] = static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

/// What tells the file open as \a handle from any other put under its name
/// later; \a empty as OutputFile::Made says.  Index 0 where it cannot be
/// had, which removeIfMade never finds.
OutputFile::Made madeOf(HANDLE handle, bool empty) {
  uint64_t id[2] = {0, 0};
  identify(handle, id);
  return OutputFile::Made{id[0], id[1], empty};
}

}  // namespace

std::string_view OutputFile::lineEnd() { return "\r\n"; }

void OutputFile::openStandardOutput() {
  abandon();
  kind_ = Kind::Direct;
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_OUTPUT_HANDLE));
  console_ = isConsole(handle_);
}

bool OutputFile::standardErrorIsTerminal() {
  // A console, or another character device (NUL, a serial line).
  return GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
}

void OutputFile::openStandardError() {
  abandon();
  kind_ = Kind::Direct;
  handle_ = reinterpret_cast<intptr_t>(GetStdHandle(STD_ERROR_HANDLE));
  console_ = isConsole(handle_);
}

bool OutputFile::open(const std::string& name) {
  abandon();
  if (!isUsableFileName(name) || !allows(Step::Open, name))
    return false;
  // ReplaceFile and the new file beside the destination take a full path:
  // a bare name, or one without a drive, is resolved as every open would.
  std::string full = fullPathOf(name);
  if (full.empty())
    return false;
  PendingFiles::install(removeFileNamed);
  // The destination stays open, for writing in place, shared so that
  // ReplaceFile can still put a new file in its place.
  HANDLE file =
      CreateFileW(systemName(full).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info)) {
    // A device (CON, NUL) is written directly.
    kind_ = Kind::Direct;
    handle_ = reinterpret_cast<intptr_t>(file);
    owned_ = true;
    console_ = isConsole(handle_);
    return true;
  }
  destination_ = reinterpret_cast<intptr_t>(file);
  target_ = std::move(full);
  madeTarget_ = made;
  if (made) {
    targetMade_ = madeOf(file, true);
    pendingTarget_ = PendingFiles::add(kNone, target_, targetMade_);
  }
  // A file of several names is written in place, so that every name still
  // shows the same file; its content is held until then.
  inPlace_ = info.nNumberOfLinks > 1;
  kind_ = !inPlace_ && createTemporary(0) ? Kind::Replace : Kind::Held;
  return true;
}

bool OutputFile::createTemporary(unsigned) {
  // A full path in UTF-8, in which no character holds a backslash.
  const size_t slash = target_.find_last_of("\\/");
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char unique[16];
    wsprintfA(unique, "%06lx",
              (GetCurrentProcessId() * 40503ul + GetTickCount() + attempt) &
                  0xFFFFFFul);
    std::string name = target_.substr(0, leaf) + "gridweave-" + unique + ".tmp";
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
    const Made made = madeOf(file, false);
    const int slot = PendingFiles::add(kNone, name, made);
    if (slot < 0) {
      CloseHandle(file);
      if (removeIfMade(name.c_str(), made) == Removal::Unknown)
        left_ = name;
      return false;
    }
    handle_ = reinterpret_cast<intptr_t>(file);
    owned_ = true;
    temporary_ = std::move(name);
    temporaryMade_ = made;
    pendingTemporary_ = slot;
    return true;
  }
  return false;
}

void OutputFile::removeTemporary() {
  if (temporary_.empty())
    return;
  if (!allows(Step::Remove, temporary_) ||
      removeIfMade(temporary_.c_str(), temporaryMade_) == Removal::Unknown)
    left_ = temporary_;
  PendingFiles::drop(pendingTemporary_);
  pendingTemporary_ = -1;
  temporary_.clear();
}

void OutputFile::removeMadeTarget() {
  if (destination_ != kNone)
    closeHandle(destination_);
  destination_ = kNone;
  if (!allows(Step::Remove, target_) ||
      removeIfMade(target_.c_str(), targetMade_) == Removal::Unknown)
    left_ = target_;
  PendingFiles::drop(pendingTarget_);
  pendingTarget_ = -1;
}

void OutputFile::closeDirectory() {}

bool OutputFile::commitFile() {
  if (kind_ == Kind::Replace) {
    uint64_t made[2];
    if (!identify(asHandle(handle_), made) || !close())
      return false;
    // ReplaceFile keeps the old file's attributes, security, streams and
    // creation time; it needs the new file closed.
    if (!inPlace_ && allows(Step::Rename, target_) &&
        ReplaceFileW(systemName(target_).c_str(),
                     systemName(temporary_).c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      PendingFiles::drop(pendingTemporary_);
      PendingFiles::drop(pendingTarget_);
      pendingTemporary_ = pendingTarget_ = -1;
      temporary_.clear();
      madeTarget_ = false;
      return true;
    }
    // Written in place from the new file, opened again only when it is
    // still the file that was made: never one put in its place, nor a link.
    HANDLE from = CreateFileW(
        systemName(temporary_).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    uint64_t now[2];
    if (from == INVALID_HANDLE_VALUE)
      return false;
    handle_ = reinterpret_cast<intptr_t>(from);
    owned_ = true;
    if (!identify(from, now) || now[0] != made[0] || now[1] != made[1])
      return false;
  }
  HANDLE from = kind_ == Kind::Replace ? asHandle(handle_) : nullptr;
  LARGE_INTEGER length;
  length.QuadPart = static_cast<LONGLONG>(held_.size());
  if (from && !GetFileSizeEx(from, &length))
    return false;
  const size_t slash = target_.find_last_of("\\/");
  const InPlaceRoom room = InPlaceWrite::reserve(
      destination_,
      target_.substr(0, slash == std::string::npos ? 0 : slash + 1),
      length.QuadPart);
  // Where the room is not known and the old file is sparse or compressed,
  // the content held in memory gets a whole copy beside the file first
  // (the new file has it already), which a failure halfway keeps.
  if (room == InPlaceRoom::Unknown && kind_ == Kind::Held &&
      !InPlaceWrite::holdsItsBytes(destination_, length.QuadPart) &&
      createTemporary(0) &&
      (!writeAll(handle_, held_.data(), held_.size()) ||
       !FlushFileBuffers(asHandle(handle_))))
    removeTemporary();
  InPlace result = InPlace::Untouched;
  {
    PendingFiles::Hold held;
    result = InPlaceWrite::rewrite(
        destination_, reinterpret_cast<intptr_t>(from), held_, length.QuadPart,
        room, !temporary_.empty(),
        [] { return allows(Step::WriteInPlace, std::string()); });
    // A destination that open made holds the new content now.
    if (result == InPlace::Written) {
      PendingFiles::drop(pendingTarget_);
      pendingTarget_ = -1;
    }
  }
  const bool closed = closeHandle(destination_);
  destination_ = kNone;
  if (result == InPlace::Written)
    return closed;
  if (result == InPlace::Broken) {
    // The only whole copy of the new content is kept in a new file.
    if (kind_ == Kind::Held && temporary_.empty()) {
      close();
      if (createTemporary(0) && !writeAll(handle_, held_.data(), held_.size()))
        removeTemporary();
    }
    if (!temporary_.empty()) {
      kept_ = temporary_;
      PendingFiles::drop(pendingTemporary_);
      pendingTemporary_ = -1;
      temporary_.clear();
    }
  }
  return false;
}

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(asHandle(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  return CloseHandle(asHandle(handle)) != 0;
}
