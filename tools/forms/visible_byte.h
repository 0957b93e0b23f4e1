// How the report and -md show a byte that cannot be shown as it is.
#ifndef GRIDWEAVE_VISIBLE_BYTE_H_
#define GRIDWEAVE_VISIBLE_BYTE_H_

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

#endif  // GRIDWEAVE_VISIBLE_BYTE_H_
