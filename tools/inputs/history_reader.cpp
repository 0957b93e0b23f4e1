/*
 * Fills a RunHistory from a file's lines and stops at the first that does not fit. read opens the
 * file and passes it to readLines, which checks the version line and then gives each further line
 * to readLine along with one Place, the state carried between lines. Which words are accepted
 * depends on that state: runs come before columns, each column is followed at once by its heading,
 * and tests come last. Nothing here takes back what was added before a failure.
 */
#include "inputs/history_reader.h"

#include <string_view>

#include "files/file_util.h"
#include "files/message.h"
#include "inputs/line_reader.h"
#include "model/run_history.h"

namespace {

/// The rest of \a line after \a word and a blank, in \a rest; false where
/// it does not begin so.  A line that is \a word alone has an empty rest.
bool after(std::string_view line, std::string_view word,
           std::string_view* rest) {
  // substr stops at the line's end, so a line shorter than the word compares unequal.
  if (line.substr(0, word.size()) != word)
    return false;
  if (line.size() == word.size()) {
    *rest = std::string_view();
    return true;
  }
  if (line[word.size()] != ' ')
    return false;
  *rest = line.substr(word.size() + 1);
  return true;
}

/// The decimal number \a text, in \a value; false for anything else.
bool number(std::string_view text, uint64_t* value) {
  // Eighteen digits stay below 10^18, which fits 64 bits, so the loop needs no overflow check.
  if (text.empty() || text.size() > 18)
    return false;
  uint64_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = n;
  return true;
}

}  // namespace

bool HistoryReader::read(const std::string& name) {
  history_.setName(name);
  LineReader in;
  in.keepBytes(true);
  Opening found = Opening::Failed;
  if (!in.open(name, &found)) {
    if (found == Opening::Missing)
      return true;
    reportCannotOpen(name, Dots::Input);
    return false;
  }
  return readLines(in, name);
}

bool HistoryReader::readLines(LineReader& in, const std::string& name) {
  history_.setName(name);
  std::string_view line;
  // next gives false both at the end and on a read error; failed tells them apart.
  if (!in.next(&line)) {
    if (in.failed()) {
      reportCannotRead(name, Dots::Input);
      return false;
    }
    // An empty file is an empty history.
    return true;
  }
  if (!readVersion(line, name))
    return false;
  Place place;
  size_t lineNo = 1;
  while (in.next(&line)) {
    ++lineNo;
    if (!readLine(line, place)) {
      reportNotHistoryLine(name, lineNo);
      return false;
    }
  }
  if (in.failed()) {
    reportCannotRead(name, Dots::Input);
    return false;
  }
  // The file may not end between a column and its heading or a test and its letters. A version
  // line alone passes, as headed starts true.
  if (place.inTest || !place.headed) {
    reportNotHistoryLine(name, lineNo);
    return false;
  }
  return true;
}

bool HistoryReader::readVersion(std::string_view line,
                                const std::string& name) {
  std::string_view rest;
  uint64_t version = 0;
  if (!after(line, "gridweave history", &rest) || !number(rest, &version) ||
      version == 0) {
    reportNotHistoryLine(name, 1);
    return false;
  }
  if (version > static_cast<uint64_t>(RunHistory::kVersion)) {
    reportLaterHistory(name, version, RunHistory::kVersion);
    return false;
  }
  return true;
}

bool HistoryReader::readLine(std::string_view line, Place& place) {
  std::string_view rest;
  // Tested before the words, so the line after a test is taken as letters whatever it begins with.
  if (place.inTest) {
    place.inTest = false;
    return readLetters(line, place);
  }
  if (after(line, "run", &rest) && place.columns == 0)
    return readRun(rest, place);
  if (after(line, "column", &rest) && place.headed &&
      history_.testCount() == 0) {
    history_.addColumn({std::string(), std::string(rest)});
    place.headed = false;
    ++place.columns;
    return true;
  }
  if (after(line, "heading", &rest) && !place.headed) {
    history_.setLastHeading(std::string(rest));
    place.headed = true;
    return true;
  }
  if (after(line, "test", &rest) && place.headed && place.runs > 0 &&
      place.columns > 0) {
    place.test = std::string(rest);
    place.inTest = true;
    return true;
  }
  return false;
}

bool HistoryReader::readRun(std::string_view rest, Place& place) {
  // Without a blank, as in "run 7", the line is refused before blank + 1 could wrap to 0. Numbers
  // must rise strictly from run to run.
  const size_t blank = rest.find(' ');
  uint64_t runNumber = 0;
  if (!number(rest.substr(0, blank), &runNumber) ||
      blank == std::string_view::npos ||
      (!history_.runs().empty() &&
       runNumber <= history_.runs().back().number) ||
      place.runs == RunHistory::kMaxRuns)
    return false;
  rest.remove_prefix(blank + 1);
  const size_t end = rest.find(' ');
  const std::string_view time = rest.substr(0, end);
  const std::string_view label =
      end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  // Two blanks after the number leave the time empty.
  if (time.empty())
    return false;
  history_.addRun({runNumber, time == "-" ? std::string() : std::string(time),
                   std::string(label)});
  ++place.runs;
  return true;
}

bool HistoryReader::readLetters(std::string_view line, const Place& place) {
  // A word per column, a letter per run, a blank between them.
  const size_t runs = place.runs;
  // With 2 columns and 3 runs the line has 2 * 4 - 1 = 7 bytes: words at 0 and 4, a blank at 3.
  // readLine accepts a test only after a run and a column, so the product is never 0.
  if (line.size() != place.columns * (runs + 1) - 1)
    return false;
  for (size_t c = 0; c < place.columns; ++c) {
    const size_t at = c * (runs + 1);
    if ((c > 0 && line[at - 1] != ' ') ||
        !RunHistory::areLetters(line.substr(at, runs)))
      return false;
  }
  return history_.addTest(place.test, line);
}
