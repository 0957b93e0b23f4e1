// The lines of a utf listing converted as the source page converts them: in
// a UTF-8 locale valid text passes unchanged and the output is always valid
// UTF-8; in the C locale the output is ASCII and ASCII lines pass unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "line_reader.h"
#include "utf8_converter.h"

namespace {

Utf8Converter* utf8Locale;
Utf8Converter* cLocale;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string out;
  setenv("LC_ALL", "C.UTF-8", 1);
  utf8Locale = new Utf8Converter;
  utf8Locale->convert("", out);
  setenv("LC_ALL", "C", 1);
  cLocale = new Utf8Converter;
  cLocale->convert("", out);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LineReader in;
  in.openBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string_view line;
  std::string out;
  while (in.next(&line)) {
    utf8Locale->convert(line, out);
    require(isValidUtf8(out));
    if (isValidUtf8(line))
      require(out == line);
    cLocale->convert(line, out);
    require(isAscii(out));
    if (isAscii(line))
      require(out == line);
  }
  return 0;
}
