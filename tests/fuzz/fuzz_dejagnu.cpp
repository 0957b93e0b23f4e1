// The DejaGnu reader: any bytes give the same column held whole and read as
// a pipe, each cell a result word, with its count where the test has
// several results.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "inputs/dejagnu_reader.h"

namespace {

const ResultFormat kDejaGnu = {&DejaGnuReader::recognises, &DejaGnuReader::read,
                               &DejaGnuReader::outcomeOf};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view items = "[t],d\na.c,1\nb.c,2\ngcc.dg/x.c,3\n";
  bool read[2];
  const auto whole = formatColumn(kDejaGnu, items, input, false, &read[0]);
  const auto piped = formatColumn(kDejaGnu, items, input, true, &read[1]);
  require(read[0] && read[1] && whole == piped);
  for (size_t n = 1; n < whole.size(); ++n) {
    std::string_view word;
    dropCount(whole[n], &word);
    size_t length = 0;
    const std::string probe = std::string(word) + ": ";
    require(word.empty() || (DejaGnuReader::rankOf(probe, &length) >= 0 &&
                             length == word.size()));
  }
  return 0;
}
