#include "files/output_file.h"

#include <windows.h>

#include "files/file_util.h"
#include "platform/console.h"
#include "platform/file_name.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Every name is handed to the system in UTF-16 (systemName): a name that
// the code page lacks, a current folder named so, a long path.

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
  PendingFiles::install(MadeFile::removePending);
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
  if (made)
    madeTarget_.note(kNone, target_, MadeFile::madeOf(destination_, true));
  // A file of several names is written in place, so that every name still
  // shows the same file; its content is held until then.
  inPlace_ = info.nNumberOfLinks > 1;
  kind_ = !inPlace_ && createTemporary() ? Kind::Replace : Kind::Held;
  return true;
}

void OutputFile::closeDirectory() {}

bool OutputFile::commitFile() {
  if (kind_ == Kind::Replace) {
    if (!temporary_.finish())
      return false;
    // ReplaceFile keeps the old file's attributes, security, streams and
    // creation time; it needs the new file closed.
    if (!inPlace_ && allows(Step::Rename, target_) &&
        ReplaceFileW(systemName(target_).c_str(),
                     systemName(temporary_.name()).c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      temporary_.keep();
      madeTarget_.keep();
      return true;
    }
    // Written in place from the new file, opened again only when it is
    // still the file that was made: never one put in its place, nor a link.
    if (!temporary_.readBack())
      return false;
  }
  const intptr_t from = kind_ == Kind::Replace ? temporary_.handle() : 0;
  int64_t length = static_cast<int64_t>(held_.size());
  if (from && !temporary_.size(&length))
    return false;
  const size_t slash = target_.find_last_of("\\/");
  const InPlaceRoom room = InPlaceWrite::reserve(
      destination_,
      target_.substr(0, slash == std::string::npos ? 0 : slash + 1), length);
  // Where the room is not known and the old file is sparse or compressed,
  // the content held in memory gets a whole copy beside the file first
  // (the new file has it already), which a failure halfway keeps.
  if (room == InPlaceRoom::Unknown && kind_ == Kind::Held &&
      !InPlaceWrite::holdsItsBytes(destination_, length) && createTemporary() &&
      (!writeAll(temporary_.handle(), held_.data(), held_.size()) ||
       !temporary_.flush()))
    temporary_.remove(removing, &left_);
  InPlace result = InPlace::Untouched;
  {
    PendingFiles::Hold held;
    result = InPlaceWrite::rewrite(
        destination_, from, held_, length, room, temporary_.isMade(),
        [] { return allows(Step::WriteInPlace, std::string()); });
    // A destination that open made holds the new content now.
    if (result == InPlace::Written)
      madeTarget_.unlist();
  }
  const bool closed = closeHandle(destination_);
  destination_ = kNone;
  if (result == InPlace::Written)
    return closed;
  if (result == InPlace::Broken) {
    // The only whole copy of the new content is kept in a new file.
    if (kind_ == Kind::Held && !temporary_.isMade() && createTemporary() &&
        !writeAll(temporary_.handle(), held_.data(), held_.size()))
      temporary_.remove(removing, &left_);
    if (temporary_.isMade()) {
      kept_ = temporary_.name();
      temporary_.keep();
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
