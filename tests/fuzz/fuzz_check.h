// What the fuzz targets check with.
#ifndef GRIDWEAVE_FUZZ_CHECK_H_
#define GRIDWEAVE_FUZZ_CHECK_H_

#include <cstdlib>
#include <string>
#include <string_view>

#include "code_page.h"
#include "utf16_converter.h"
#include "utf8_converter.h"

/// Stops the target, which libFuzzer reports with the input, when an
/// oracle does not hold.
inline void require(bool condition) {
  if (!condition)
    std::abort();
}

/// True when \a s is well-formed UTF-8.
inline bool isValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t left = s.size();
  while (left > 0) {
    size_t len = utf8SequenceLength(p, left);
    if (len == 0)
      return false;
    p += len;
    left -= len;
  }
  return true;
}

/// True when every byte of \a s is ASCII.
inline bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

/// The text that a reader finds in \a bytes: that of UTF-16 input, and of
/// UTF-8 input with a mark (which \a converted tells), converted whole (a
/// mark dropped where texts are UTF-8), the bytes of any other.
inline std::string readerText(std::string_view bytes, bool* converted) {
  Utf16Converter::ByteOrder order;
  *converted = true;
  std::string text;
  if (Utf16Converter::hasByteOrderMark(bytes, &order)) {
    Utf16Converter(order).convert(bytes.substr(2), true, text);
    return text;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    if (textsAreUtf8())
      return std::string(bytes.substr(3));
    Utf8Converter().convert(bytes.substr(3), text);
    return text;
  }
  *converted = false;
  return std::string(bytes);
}

#endif  // GRIDWEAVE_FUZZ_CHECK_H_
