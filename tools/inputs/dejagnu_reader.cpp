#include "inputs/dejagnu_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "inputs/field_scan.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"

namespace {

/// The result words, worst first, and the outcome of each.
struct Word {
  std::string_view word;
  Outcome outcome;
};
const Word kWords[] = {
    {"ERROR", Outcome::Error},      {"FAIL", Outcome::Fail},
    {"UNRESOLVED", Outcome::Error}, {"XPASS", Outcome::Xpass},
    {"KPASS", Outcome::Xpass},      {"WARNING", Outcome::Unknown},
    {"KFAIL", Outcome::Xfail},      {"XFAIL", Outcome::Xfail},
    {"UNTESTED", Outcome::Skip},    {"UNSUPPORTED", Outcome::Skip},
    {"PASS", Outcome::Pass},
};

/// The places in kWords of the words that begin with each capital, A to Z,
/// in their order there; -1 ends a letter's list.
using WordsOfLetter = std::array<int8_t, 3>;
const std::array<WordsOfLetter, 26> kWordsByLetter = [] {
  std::array<WordsOfLetter, 26> byLetter;
  for (WordsOfLetter& words : byLetter)
    words.fill(-1);
  for (size_t i = 0; i < sizeof kWords / sizeof kWords[0]; ++i) {
    WordsOfLetter& words =
        byLetter[static_cast<size_t>(kWords[i].word[0] - 'A')];
    size_t n = 0;
    while (words[n] >= 0)
      ++n;
    words[n] = static_cast<int8_t>(i);
  }
  return byLetter;
}();

bool isBlank(char c) { return c == ' ' || c == '\t'; }

/// What a line of "=== ... ===" begins: the results of a tool, or its
/// summary.
enum class Heading { None, Tests, Summary };

/// The kind of the line \a line, and in \a tool the tool that a line of
/// Heading::Tests names ("gcc" in "=== gcc tests ===").
Heading headingOf(std::string_view line, std::string_view* tool) {
  // Most lines are results, which begin with a letter.
  if (!line.empty() && line[0] != '=' && !InputReader::isSpace(line[0]))
    return Heading::None;
  line = InputReader::trim(line.data(), line.data() + line.size());
  if (!startsWith(line, "=== ") || line.size() < 8 ||
      line.substr(line.size() - 4) != " ===")
    return Heading::None;
  line = line.substr(0, line.size() - 4);
  const auto endsWith = [&](std::string_view tail) {
    return line.size() >= tail.size() + 4 &&
           line.substr(line.size() - tail.size()) == tail;
  };
  if (endsWith(" tests")) {
    *tool = line.substr(4, line.size() - 10);
    return Heading::Tests;
  }
  // "=== gcc Summary ===", or "=== gcc Summary for unix/-m32 ===".
  if (endsWith(" Summary") ||
      line.find(" Summary for ") != std::string_view::npos)
    return Heading::Summary;
  return Heading::None;
}

}  // namespace

int DejaGnuReader::rankOf(std::string_view line, size_t* length) {
  // A word is capitals and no word begins another with a colon after it:
  // the words of the line's first letter are tried, each with its colon.
  if (line.empty() || line[0] < 'A' || line[0] > 'Z')
    return -1;
  for (const int8_t i : kWordsByLetter[static_cast<size_t>(line[0] - 'A')]) {
    if (i < 0)
      break;
    const std::string_view word = kWords[i].word;
    if (line.size() > word.size() && line[word.size()] == ':' &&
        std::memcmp(line.data(), word.data(), word.size()) == 0) {
      *length = word.size();
      return i;
    }
  }
  return -1;
}

Outcome DejaGnuReader::outcomeOf(int rank) { return kWords[rank].outcome; }

bool DejaGnuReader::recognises(const ResultHead& head) {
  return startsWith(head.first, "Test run by ") &&
         (startsWith(head.second, "Native configuration is ") ||
          startsWith(head.second, "Target is "));
}

bool DejaGnuReader::read(LineReader& in, ResultTally& tally) {
  tally.takeLinesOf(in);
  bool tests = false;
  size_t lineNo = 0;
  // The results of a block's lines go to the tally in groups.
  ResultTally::Group group(tally);
  const auto flush = [&] { group.flush(); };
  FieldScan::eachLine(
      in,
      [&](std::string_view line) {
        ++lineNo;
        std::string_view tool;
        const Heading heading = headingOf(line, &tool);
        if (heading != Heading::None) {
          flush();
          tests = heading == Heading::Tests;
          if (tests)
            tally.setSection(tool);
          return;
        }
        size_t length;
        const int rank = tests ? rankOf(line, &length) : -1;
        if (rank < 0)
          return;
        size_t from = length + 1;
        while (from < line.size() && isBlank(line[from]))
          ++from;
        size_t to = from;
        while (to < line.size() && !isBlank(line[to]))
          ++to;
        group.addWhole(line.substr(from, to - from), line.substr(0, length),
                       rank, lineNo);
      },
      flush);
  return true;
}
