// The lines of a utf listing converted as the source page converts them: in
// a UTF-8 locale, and in the C locale, which converts to UTF-8, valid text
// passes unchanged and the output is always valid UTF-8; in Latin-1 each
// character, and each byte of none, gives one byte at most, and ASCII lines
// pass unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "inputs/line_reader.h"
#include "platform/code_page.h"
#include "platform/utf8_converter.h"

namespace {

/// Converters set up under each locale; a missing Latin-1 locale leaves the
/// C locale's converter.
Utf8Converter* utf8Locale;
Utf8Converter* cLocale;
Utf8Converter* latin1Locale;
bool haveLatin1;

Utf8Converter* converterIn(const char* locale) {
  std::string out;
  setenv("LC_ALL", locale, 1);
  Utf8Converter* converter = new Utf8Converter;
  converter->convert("", out);
  return converter;
}

/// The number of characters of \a s, and of bytes that begin none.
size_t characterCount(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t count = 0;
  for (size_t at = 0; at < s.size(); ++count) {
    const size_t len = utf8SequenceLength(p + at, s.size() - at);
    at += len > 0 ? len : 1;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  utf8Locale = converterIn("C.UTF-8");
  cLocale = converterIn("C");
  latin1Locale = converterIn("en_US.ISO-8859-1");
  haveLatin1 = codePageName() == "ISO-8859-1";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LineReader in;
  in.openBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view line;
  std::string out;
  while (in.next(&line)) {
    for (Utf8Converter* toUtf8 : {utf8Locale, cLocale}) {
      toUtf8->convert(line, out);
      require(isValidUtf8(out));
      if (isValidUtf8(line))
        require(out == line);
    }
    latin1Locale->convert(line, out);
    if (isAscii(line))
      require(out == line);
    // glibc's converter drops a few ignorable characters (U+E0000...).
    require(!haveLatin1 || out.size() <= characterCount(line));
  }
  return 0;
}
