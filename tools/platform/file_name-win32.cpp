/*
 * Converts file names between the UTF-8 that the program holds, the UTF-16 of the wide API and the
 * ANSI code page of narrow texts. UTF-16 is the step between the other two, except that ASCII
 * text, and all text when the code page is UTF-8, passes through nameFromNarrow and narrowFromName
 * unchanged. Conversions call the API twice, first to measure and then to fill. systemName builds
 * on wideOf to make long paths acceptable to the system.
 */
#include "platform/file_name.h"

#include <windows.h>

namespace {

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

// A text shorter than start is unequal, since compare clips the range to what is there.
bool startsWith(const std::wstring& text, const wchar_t* start) {
  return text.compare(0, wcslen(start), start) == 0;
}

}  // namespace

bool namesAreUtf8() { return true; }

std::wstring wideOf(std::string_view name) {
  const int size = static_cast<int>(name.size());
  // The API reports a length of 0 as an error, so the empty name is settled without it.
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

void appendNarrowOfWide(std::wstring_view wide, std::string& out) {
  if (wide.empty())
    return;
  // No ANSI code page holds a character beyond U+FFFF: a pair is one "?".
  std::wstring units;
  units.reserve(wide.size());
  for (size_t at = 0; at < wide.size(); ++at) {
    if (at + 1 < wide.size() && IS_HIGH_SURROGATE(wide[at]) &&
        IS_LOW_SURROGATE(wide[at + 1])) {
      units += L'?';
      ++at;
    } else {
      units += wide[at];
    }
  }
  // Under 65001 every character converts, and the flags are refused.
  const bool utf8 = GetACP() == CP_UTF8;
  // Without this flag the API may put a similar letter for one that the code page lacks, and the
  // name would quietly become another.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* lacking = utf8 ? nullptr : "?";
  const int size = static_cast<int>(units.size());
  const int n = WideCharToMultiByte(CP_ACP, flags, units.data(), size, nullptr,
                                    0, lacking, nullptr);
  if (n <= 0)
    return;
  // The converted text goes behind what out already holds.
  const size_t at = out.size();
  out.resize(at + n);
  WideCharToMultiByte(CP_ACP, flags, units.data(), size, &out[at], n, lacking,
                      nullptr);
}

std::string narrowFromName(std::string_view name) {
  if (isAscii(name) || GetACP() == CP_UTF8)
    return std::string(name);
  std::string text;
  appendNarrowOfWide(wideOf(name), text);
  return text;
}

bool nameFitsCodePage(std::string_view name) {
  // A character that the code page lacks comes back from the round trip as "?", so the names
  // differ: under 1252 a Greek omega does not fit.
  return isAscii(name) || GetACP() == CP_UTF8 ||
         nameFromNarrow(narrowFromName(name)) == name;
}

std::wstring systemName(const std::string& name) {
  std::wstring wide = wideOf(name);
  // These names are already in the system's own form, and a second prefix would spoil them.
  if (startsWith(wide, L"\\\\?\\") || startsWith(wide, L"\\\\.\\"))
    return wide;
  // Asked with no buffer, the call gives the size with the ending null. As MAX_PATH is 260, a full
  // path of up to 246 characters (size 247) leaves the name as it is.
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // The plain API takes paths of fewer than MAX_PATH characters, a
  // directory of fewer than MAX_PATH - 12.
  if (size == 0 || size < MAX_PATH - 12)
    return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  // On success the length excludes the null and is below size; a larger one means that the path
  // grew in between, as when the current directory changed.
  if (length == 0 || length >= size)
    return wide;
  full.resize(length);
  if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\"))
    return full;
  // A share "\\server\share\x" becomes "\\?\UNC\server\share\x": its own two backslashes are
  // dropped. Behind the prefix the system no longer resolves "..", or "/" as a separator, hence
  // the full path.
  if (startsWith(full, L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}
