#include "platform/utf8_encoder.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/code_page.h"

/// The ANSI code page, looked up once; UTF-8 (65001) texts are taken as
/// they are.
struct Utf8Encoder::State {
  UINT codePage = CP_ACP;
  std::vector<wchar_t> wide;
};

Utf8Encoder::Utf8Encoder() : state_(nullptr) {}

Utf8Encoder::~Utf8Encoder() { delete state_; }

namespace {

/// Appends [\a p, \a p + \a n) of \a codePage, if all of it converts, to
/// \a wide; false when some of it does not.
bool widen(UINT codePage, const char* p, int n, std::vector<wchar_t>& wide) {
  const int units =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, p, n, nullptr, 0);
  if (units <= 0)
    return false;
  const size_t at = wide.size();
  wide.resize(at + units);
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, p, n, wide.data() + at,
                      units);
  return true;
}

}  // namespace

std::string_view Utf8Encoder::convert(std::string_view text) {
  if (!state_) {
    state_ = new State;
    state_->codePage = GetACP();
  }
  converted_.clear();
  if (state_->codePage == CP_UTF8) {
    appendWellFormed(text);
    return converted_;
  }
  // The whole text at once where it converts (every text of a code page
  // whose bytes are all characters), else a character at a time, a lead
  // byte with the byte after it.
  std::vector<wchar_t>& wide = state_->wide;
  wide.clear();
  const UINT cp = state_->codePage;
  // The system converts a byte that an ANSI code page leaves undefined (0x81
  // of 1252) to the C1 control of its value: such a byte is no character,
  // and becomes U+FFFD as well.
  const CodePageCharacters& characters = codePageCharacters();
  if (text.size() > INT_MAX / 4 ||
      !widen(cp, text.data(), static_cast<int>(text.size()), wide) ||
      std::any_of(wide.begin(), wide.end(),
                  [](wchar_t c) { return c >= 0x80 && c < 0xA0; })) {
    wide.clear();
    size_t at = 0;
    while (at < text.size()) {
      const unsigned char b = static_cast<unsigned char>(text[at]);
      const size_t len =
          IsDBCSLeadByteEx(cp, b) && at + 1 < text.size() ? 2 : 1;
      if (!(len == 1 && characters.isNoCharacter(b)) &&
          widen(cp, text.data() + at, static_cast<int>(len), wide)) {
        at += len;
      } else {
        wide.push_back(0xFFFD);
        replaced_ = true;
        ++at;
      }
    }
  }
  if (wide.empty())
    return converted_;
  const int units = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr,
                                        0, nullptr, nullptr);
  if (bytes > 0) {
    converted_.resize(bytes);
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &converted_[0], bytes,
                        nullptr, nullptr);
  }
  return converted_;
}
