// The UTF-16 converter: text converted in two pieces, cut anywhere, is the
// text converted whole; every line feed stays one line feed and no other
// byte becomes one; in a UTF-8 locale, and in the C locale, which converts
// to UTF-8, the output is UTF-8, and ASCII text passes unchanged.  The input is
// a flags byte (the byte order, and where to cut) and the text's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/utf16_converter.h"

namespace {

using Order = Utf16Converter::ByteOrder;

/// Converters per byte order, in a UTF-8 locale and in the C locale.
Utf16Converter* utf8Locale[2];
Utf16Converter* cLocale[2];

size_t lineFeeds(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    n += c == '\n';
  return n;
}

/// Each converter takes its locale at its first conversion.
void start(Utf16Converter** converters) {
  std::string out;
  for (int big = 0; big < 2; ++big) {
    converters[big] =
        new Utf16Converter(big ? Order::BigEndian : Order::LittleEndian);
    converters[big]->convert(std::string_view(big ? "\0\xE9" : "\xE9\0", 2),
                             true, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("LC_ALL", "C.UTF-8", 1);
  start(utf8Locale);
  setenv("LC_ALL", "C", 1);
  start(cLocale);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const int big = data[0] & 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1,
                               size - 1);
  const size_t cut = bytes.size() * (data[0] >> 1) / 127;
  // The units' line feeds, and whether every unit is ASCII.
  size_t feeds = 0;
  bool ascii = bytes.size() % 2 == 0;
  std::string low;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned char hi = bytes[i + 1 - big], lo = bytes[i + big];
    feeds += hi == 0 && lo == '\n';
    ascii = ascii && hi == 0 && lo < 0x80;
    low += static_cast<char>(lo);
  }
  for (Utf16Converter** converters : {utf8Locale, cLocale}) {
    Utf16Converter& converter = *converters[big];
    std::string whole;
    require(converter.convert(bytes, true, whole) == bytes.size());
    std::string pieces;
    const size_t taken = converter.convert(bytes.substr(0, cut), false, pieces);
    require(taken <= cut && cut - taken <= 3);
    require(converter.convert(bytes.substr(taken), true, pieces) ==
            bytes.size() - taken);
    require(pieces == whole);
    require(lineFeeds(whole) == feeds);
    if (ascii)
      require(whole == low);
    require(isValidUtf8(whole));
  }
  return 0;
}
