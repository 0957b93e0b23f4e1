#include "inputs/dejagnu_reader.h"

#include <array>
#include <cstdint>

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

/// The length of the longest of kWords ("UNSUPPORTED").
constexpr size_t kLongestWord = 11;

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
  // No word holds a colon: the line's first one ends the word, if any.  The
  // words are capitals of at most kLongestWord letters, so the look for the
  // colon ends at the first other byte, not at the end of the line.
  size_t colon = 0;
  while (colon < line.size() && colon <= kLongestWord && line[colon] >= 'A' &&
         line[colon] <= 'Z')
    ++colon;
  if (colon == 0 || colon > kLongestWord || colon == line.size() ||
      line[colon] != ':')
    return -1;
  for (const int8_t i : kWordsByLetter[static_cast<size_t>(line[0] - 'A')]) {
    if (i < 0)
      break;
    const std::string_view word = kWords[i].word;
    if (word.size() == colon && startsWith(line, word)) {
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
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    std::string_view tool;
    const Heading heading = headingOf(line, &tool);
    if (heading != Heading::None) {
      tests = heading == Heading::Tests;
      if (tests)
        tally.setSection(tool);
      continue;
    }
    size_t length;
    const int rank = tests ? rankOf(line, &length) : -1;
    if (rank < 0)
      continue;
    size_t from = length + 1;
    while (from < line.size() && isBlank(line[from]))
      ++from;
    size_t to = from;
    while (to < line.size() && !isBlank(line[to]))
      ++to;
    tally.add(line.substr(from, to - from), line.substr(0, length), rank,
              lineNo);
  }
  return true;
}
