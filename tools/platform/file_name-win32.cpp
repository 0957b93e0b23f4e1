#include "platform/file_name.h"

#include <windows.h>

namespace {

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

bool startsWith(const std::wstring& text, const wchar_t* start) {
  return text.compare(0, wcslen(start), start) == 0;
}

}  // namespace

bool namesAreUtf8() { return true; }

std::wstring wideOf(std::string_view name) {
  const int size = static_cast<int>(name.size());
  const int n = size == 0 ? 0
                          : MultiByteToWideChar(CP_UTF8, 0, name.data(), size,
                                                nullptr, 0);
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, name.data(), size, &wide[0], n);
  return wide;
}

std::string utf8OfWide(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int n = size == 0 ? 0
                          : WideCharToMultiByte(CP_UTF8, 0, wide.data(), size,
                                                nullptr, 0, nullptr, nullptr);
  std::string name(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &name[0], n, nullptr,
                        nullptr);
  return name;
}

std::string nameFromNarrow(std::string_view text) {
  if (isAscii(text) || GetACP() == CP_UTF8)
    return std::string(text);
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], n);
  return utf8OfWide(wide);
}

std::string narrowFromName(std::string_view name) {
  if (isAscii(name) || GetACP() == CP_UTF8)
    return std::string(name);
  // A character at a time, so that one that the code page lacks is one "?"
  // whatever its length, and no near letter stands for it.
  const std::wstring wide = wideOf(name);
  std::string text;
  text.reserve(name.size());
  for (size_t at = 0; at < wide.size();) {
    const bool pair = at + 1 < wide.size() && IS_HIGH_SURROGATE(wide[at]) &&
                      IS_LOW_SURROGATE(wide[at + 1]);
    const int units = pair ? 2 : 1;
    char bytes[8];
    BOOL lacked = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide[at],
                                      units, bytes, sizeof bytes, "?", &lacked);
    if (n <= 0 || lacked)
      text += '?';
    else
      text.append(bytes, n);
    at += units;
  }
  return text;
}

bool nameFitsCodePage(std::string_view name) {
  return isAscii(name) || GetACP() == CP_UTF8 ||
         nameFromNarrow(narrowFromName(name)) == name;
}

std::wstring systemName(const std::string& name) {
  std::wstring wide = wideOf(name);
  if (startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\"))
    return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // The plain API takes paths of fewer than MAX_PATH characters, a
  // directory of fewer than MAX_PATH - 12.
  if (size == 0 || size < MAX_PATH - 12)
    return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size)
    return wide;
  full.resize(length);
  if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\"))
    return full;
  if (startsWith(full, L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
