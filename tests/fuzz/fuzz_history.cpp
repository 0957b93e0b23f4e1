// The history and known-list readers: any bytes are read or refused; a
// history read holds at most 100 runs in order, each test a word of a
// letter per run in every column; a known list read has a test in every
// entry.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "inputs/history_reader.h"
#include "inputs/known_list_reader.h"
#include "inputs/line_reader.h"
#include "model/known_failures.h"
#include "model/run_history.h"

namespace {

/// The invariants of a history read.
void check(const RunHistory& history) {
  const size_t runs = history.runs().size();
  require(runs <= RunHistory::kMaxRuns);
  for (size_t r = 1; r < runs; ++r)
    require(history.runs()[r - 1].number < history.runs()[r].number);
  for (size_t t = 0; t < history.testCount(); ++t)
    for (size_t c = 0; c < history.columns().size(); ++c) {
      require(history.letters(t, c).size() == runs);
      require(RunHistory::areLetters(history.letters(t, c)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RunHistory history;
  LineReader in;
  in.keepBytes(true);
  in.openBytes(input);
  if (HistoryReader(history).readLines(in, "history"))
    check(history);
  KnownFailures known;
  LineReader list;
  list.openBytes(input);
  if (KnownListReader(known).readLines(list, "known"))
    for (const KnownEntry& entry : known.entries())
      require(!entry.test.empty() && entry.line > 0);
  return 0;
}
