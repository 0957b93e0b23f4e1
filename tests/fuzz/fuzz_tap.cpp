// The TAP reader: any bytes give the same column held whole and read as a
// pipe, each cell a test line's result ("ok", "not ok", a directive kept)
// or "bail out", as a field; and a test line's parts agree with its text.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "inputs/tap_reader.h"

namespace {

const ResultFormat kTap = {&TapReader::recognises, &TapReader::read,
                           &TapReader::outcomeOf};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view items = "[t],d\na,1\na.c,2\n1,3\n2,4\n3,5\nb c,6\n";
  bool read[2];
  const auto whole = formatColumn(kTap, items, input, false, &read[0]);
  const auto piped = formatColumn(kTap, items, input, true, &read[1]);
  require(read[0] && read[1] && whole == piped);
  for (size_t n = 1; n < whole.size(); ++n) {
    std::string_view text;
    require(isWholeText(whole[n]));
    dropCount(whole[n], &text);
    require(text.empty() || text.substr(0, 2) == "ok" ||
            text.substr(0, 6) == "not ok" || text.substr(0, 8) == "bail out");
  }
  // Each line that is a test line.
  std::string_view rest = input;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    rest =
        lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    TapReader::Test test;
    if (!TapReader::parseTest(line, &test))
      continue;
    const std::string text = test.text();
    require(test.ok ? text.substr(0, 2) == "ok"
                    : text.substr(0, 6) == "not ok");
    require(test.directive.empty() == (test.rank == TapReader::Rank::Ok ||
                                       test.rank == TapReader::Rank::NotOk));
    require(test.description.empty() ||
            !InputReader::isSpace(test.description.back()));
  }
  return 0;
}
