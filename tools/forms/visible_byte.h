// How the report and -md show a character that cannot be seen.
#ifndef GRIDWEAVE_VISIBLE_BYTE_H_
#define GRIDWEAVE_VISIBLE_BYTE_H_

#include <cstdint>
#include <string_view>

#include "platform/text_buffer.h"

/// Appends the control byte, or byte of no character, \a b as the report
/// and -md show it: "\t", "\r", else "\x" and two hex digits.
inline void appendVisibleByte(TextBuffer& out, unsigned char b) {
  if (b == '\t') {
    out.append("\\t");
  } else if (b == '\r') {
    out.append("\\r");
  } else {
    out.append("\\x");
    out.append("0123456789ABCDEF"[b >> 4]);
    out.append("0123456789ABCDEF"[b & 15]);
  }
}

/// Appends each byte of \a bytes, a control character or a byte of no
/// character, as appendVisibleByte does.
inline void appendVisibleBytes(TextBuffer& out, std::string_view bytes) {
  for (char b : bytes)
    appendVisibleByte(out, static_cast<unsigned char>(b));
}

/// Appends the code point \a point of an invisible character or a
/// noncharacter as the report and -md show it: "U+" and four hex digits at
/// least, as many as the point needs.
inline void appendCodePoint(TextBuffer& out, uint32_t point) {
  out.append("U+");
  int digits = 4;
  while (digits < 6 && point >> (4 * digits))
    ++digits;
  while (digits-- > 0)
    out.append("0123456789ABCDEF"[point >> (4 * digits) & 15]);
}

#endif  // GRIDWEAVE_VISIBLE_BYTE_H_
