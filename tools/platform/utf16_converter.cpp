/*
 * Splits UTF-16 bytes into whole characters, gathers them in units_ and has flush append them,
 * converted, to the output. Nothing of a cut character is kept between calls, so the caller must
 * begin the next piece with the bytes past the returned count.
 */
#include "platform/utf16_converter.h"

namespace {

/// Characters converted in one call of the platform's converter, which
/// keeps what a conversion holds at once small.
const size_t kRun = 1 << 13;

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool Utf16Converter::hasByteOrderMark(std::string_view bytes,
                                      ByteOrder* order) {
  if (bytes.size() < 2)
    return false;
  if (bytes[0] == '\xFF' && bytes[1] == '\xFE')
    *order = ByteOrder::LittleEndian;
  else if (bytes[0] == '\xFE' && bytes[1] == '\xFF')
    *order = ByteOrder::BigEndian;
  else
    return false;
  return true;
}

size_t Utf16Converter::convert(std::string_view in, bool last,
                               std::string& out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
  const size_t n = in.size();
  // The offset of the more significant byte in a unit: little-endian 41 00 has it at 1 and gives
  // 0x0041.
  const size_t high = order_ == ByteOrder::BigEndian ? 0 : 1;
  auto unitAt = [&](size_t i) {
    return static_cast<char16_t>(p[i + high] << 8 | p[i + 1 - high]);
  };
  units_.clear();
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const char16_t unit = unitAt(i);
    if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
      units_ += unit;
    } else if (isHighSurrogate(unit) && i + 4 <= n &&
               isLowSurrogate(unitAt(i + 2))) {
      units_ += unit;
      units_ += unitAt(i + 2);
      i += 2;
    } else if (isHighSurrogate(unit) && i + 4 > n && !last) {
      break;  // its low surrogate may begin the next piece
    } else {
      // The gathered characters go out first, or the "?" would land before them.
      flush(out);
      out += '?';
    }
    // Tested only after a whole character, so a flush never parts a surrogate pair.
    if (units_.size() >= kRun)
      flush(out);
  }
  flush(out);
  if (i < n && last) {
    out += '?';  // an odd last byte
    i = n;
  }
  return i;
}
