/*
 * Validates the UTF-8 character starting at p and returns its byte length, or 0 if it is malformed
 * or cut short.
 */
#include "utf8_converter.h"

size_t utf8SequenceLength(const unsigned char* p, size_t n) {
  if (n == 0)
    return 0;
  unsigned char c = p[0];
  if (c < 0x80)
    return 1;
  size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0)
      lo = 0xA0;  // overlong
    else if (c == 0xED)
      hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0)
      lo = 0x90;  // overlong
    else if (c == 0xF4)
      hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // Checking n first keeps p[1] within the input; E0 80 80 fails as 80 is below A0.
  if (n < len || p[1] < lo || p[1] > hi)
    return 0;
  // Only the second byte's range depends on the lead.
  for (size_t i = 2; i < len; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF)
      return 0;
  return len;
}
