/*
 * Recognises console handles and writes narrow or UTF-8 text to them as UTF-16. The text is
 * converted whole first, then handed over in as many calls as the console needs.
 */
#include "platform/console.h"

#include <windows.h>

#include <string>

bool isConsole(intptr_t handle) {
  DWORD mode;
  const HANDLE h = reinterpret_cast<HANDLE>(handle);
  // A character device need not be a console (NUL is one too); GetConsoleMode fails for those
  // others.
  return h != nullptr && h != INVALID_HANDLE_VALUE &&
         GetFileType(h) == FILE_TYPE_CHAR && GetConsoleMode(h, &mode) != 0;
}

bool standardErrorIsConsole() {
  static const bool console =
      isConsole(reinterpret_cast<intptr_t>(GetStdHandle(STD_ERROR_HANDLE)));
  return console;
}

bool writeConsole(intptr_t handle, std::string_view text, bool utf8) {
  // Converting no bytes gives 0, which would count as a failure below.
  if (text.empty())
    return true;
  const UINT from = utf8 ? CP_UTF8 : CP_ACP;
  // A piece is a row or a message line, well within an int.
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(from, 0, text.data(), size, nullptr, 0);
  if (n <= 0)
    return false;
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(from, 0, text.data(), size, &wide[0], n);
  const HANDLE h = reinterpret_cast<HANDLE>(handle);
  const wchar_t* p = wide.data();
  DWORD left = static_cast<DWORD>(wide.size());
  // The console may take fewer characters than offered, so the next call goes on behind them. A
  // call that takes none ends in failure, as the loop would otherwise never finish; what was
  // written before stays on the screen.
  while (left > 0) {
    DWORD written = 0;
    if (!WriteConsoleW(h, p, left, &written, nullptr) || written == 0)
      return false;
    p += written;
    left -= written;
  }
  return true;
}
