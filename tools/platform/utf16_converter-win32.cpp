#include "platform/utf16_converter.h"

#include <windows.h>

#include "platform/file_name.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t),
              "Windows' wide characters are UTF-16 units");

/// Windows converts with the system's services and keeps no state.
struct Utf16Converter::State {};

Utf16Converter::Utf16Converter(ByteOrder order, Target target)
    : order_(order), target_(target), state_(nullptr) {}

Utf16Converter::~Utf16Converter() {}

void Utf16Converter::flush(std::string& out) {
  // A flush holds at most a few thousand units, well within an int.
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(units_.data());
  const int units = static_cast<int>(units_.size());
  if (target_ == Target::Narrow) {
    // A character that the code page lacks is one "?".
    appendNarrowOfWide(std::wstring_view(wide, units), out);
    units_.clear();
    return;
  }
  const UINT codePage = CP_UTF8;
  int bytes = units == 0 ? 0
                         : WideCharToMultiByte(codePage, 0, wide, units,
                                               nullptr, 0, nullptr, nullptr);
  if (bytes > 0) {
    size_t at = out.size();
    out.resize(at + bytes);
    WideCharToMultiByte(codePage, 0, wide, units, &out[at], bytes, nullptr,
                        nullptr);
  }
  units_.clear();
}
