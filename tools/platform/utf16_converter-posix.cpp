#include "platform/utf16_converter.h"

#include "platform/utf8_converter.h"

namespace {

/// Appends the UTF-8 form of [u, u + n), whole characters, to \a out.
void appendUtf8(const char16_t* u, size_t n, std::string& out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

}  // namespace

/// The text goes to the locale's charset through UTF-8, as the lines of utf
/// listings do.
struct Utf16Converter::State {
  Utf8Converter toNarrow;
  /// The UTF-8 form of the characters being converted.
  std::string utf8;
  /// Their converted form.
  std::string narrow;
};

Utf16Converter::Utf16Converter(ByteOrder order, Target target)
    : order_(order), target_(target), state_(nullptr) {}

Utf16Converter::~Utf16Converter() { delete state_; }

void Utf16Converter::flush(std::string& out) {
  if (units_.empty())
    return;
  if (target_ == Target::Utf8) {
    appendUtf8(units_.data(), units_.size(), out);
    units_.clear();
    return;
  }
  if (!state_)
    state_ = new State;
  state_->utf8.clear();
  appendUtf8(units_.data(), units_.size(), state_->utf8);
  units_.clear();
  state_->toNarrow.convert(state_->utf8, state_->narrow);
  out += state_->narrow;
}
