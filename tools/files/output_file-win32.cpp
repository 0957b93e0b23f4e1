/*
 * Windows part of OutputFile: standard output and error become Direct destinations, and whole
 * buffers are written to handles that the class keeps as intptr_t.
 */
#include "files/output_file.h"

#include <windows.h>

#include "platform/console.h"

namespace {

HANDLE asHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool writeBytes(HANDLE handle, const char* p, size_t left) {
  while (left > 0) {
    // WriteFile counts in a 32-bit DWORD, so 2.5 GiB is offered as pieces of 1, 1 and 0.5 GiB.
    DWORD piece = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    // Success with nothing written counts as failure, or the loop might never end.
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
  // This also clears owned_, so close leaves the standard handle set below open.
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

bool OutputFile::writeAll(intptr_t handle, const char* p, size_t n) {
  return writeBytes(asHandle(handle), p, n);
}

bool OutputFile::closeHandle(intptr_t handle) {
  return CloseHandle(asHandle(handle)) != 0;
}
