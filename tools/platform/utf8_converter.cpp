#include "platform/utf8_converter.h"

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
  if (n < len || p[1] < lo || p[1] > hi)
    return 0;
  for (size_t i = 2; i < len; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF)
      return 0;
  return len;
}

size_t Utf8Converter::convert(std::string_view in, bool last,
                              std::string& out) {
  size_t taken = in.size();
  if (!last) {
    // The last character begins at one of the last four bytes; it is left
    // for the next piece when more bytes of it are to come.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
    for (size_t back = 1; back <= 4 && back <= in.size(); ++back) {
      const unsigned char c = p[in.size() - back];
      if ((c & 0xC0) == 0x80)
        continue;
      const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (length > back)
        taken = in.size() - back;
      break;
    }
  }
  convert(in.substr(0, taken), piece_);
  out += piece_;
  return taken;
}
