#include "inputs/tap_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "inputs/field_scan.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/machine.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(std::string_view line, size_t p) {
  while (p < line.size() && isBlank(line[p]))
    ++p;
  return p;
}

/// True when nothing but blanks follows \a p, or blanks and a comment.
bool endsOrComments(std::string_view line, size_t p) {
  p = skipBlanks(line, p);
  return p == line.size() || line[p] == '#';
}

/// The number that the \a n digits at \a p spell; UINT64_MAX for one too
/// large to tell.
uint64_t numberAt(std::string_view line, size_t p, size_t n) {
  // Eighteen digits stay below 10^18, which uint64_t holds, so the sum below cannot overflow.
  // Leading zeros count towards the limit.
  if (n > 18)
    return UINT64_MAX;
  uint64_t value = 0;
  for (size_t i = p; i < p + n; ++i)
    value = value * 10 + static_cast<uint64_t>(line[i] - '0');
  return value;
}

/// True when \a word begins with \a prefix, a word in small letters, in
/// any letter case.
bool beginsWithWord(std::string_view word, std::string_view prefix) {
  if (word.size() < prefix.size())
    return false;
  // Setting bit 0x20 turns a capital into its small letter ('S', 0x53, becomes 's', 0x73). Only
  // the beginning is compared, so "SKIPPED" matches "skip" too.
  for (size_t i = 0; i < prefix.size(); ++i)
    if ((word[i] | 0x20) != prefix[i])
      return false;
  return true;
}

/// Gives in \a number the test number that the item name \a name is: digits
/// without a leading zero.
bool isTestNumber(std::string_view name, uint64_t* number) {
  // read names a test without a description by std::to_string, which writes no leading zeros, so
  // "07" is not taken for a number. The length limit keeps numberAt from giving UINT64_MAX.
  if (name.empty() || name.size() > 18 || name[0] == '0')
    return false;
  for (char c : name)
    if (!isDigit(c))
      return false;
  *number = numberAt(name, 0, name.size());
  return true;
}

}  // namespace

Outcome TapReader::outcomeOf(int rank) {
  // By Rank: a bail out's unrun tests, not ok, not ok # TODO, ok # TODO,
  // # SKIP, ok.
  static const Outcome kOutcomes[] = {Outcome::Error, Outcome::Fail,
                                      Outcome::Xfail, Outcome::Xpass,
                                      Outcome::Skip,  Outcome::Pass};
  return kOutcomes[rank];
}

std::string TapReader::Test::text() const {
  std::string scratch;
  return std::string(text(scratch));
}

std::string_view TapReader::Test::text(std::string& scratch) const {
  const std::string_view word =
      ok ? std::string_view("ok", 2) : std::string_view("not ok", 6);
  if (directive.empty())
    return word;
  scratch.assign(word.data(), word.size());
  scratch += " # ";
  scratch.append(directive.data(), directive.size());
  return scratch;
}

namespace {

/// \a at past the blanks that follow it, up to \a end.
inline const char* skipBlanksFrom(const char* at, const char* end) {
  // Nearly always a single blank.
  if (end - at >= 2 && at[0] == ' ' && !isBlank(at[1]))
    return at + 1;
  while (at < end && isBlank(*at))
    ++at;
  return at;
}

/// The first "#" from \a from on that no backslash escapes, or \a end:
/// where the description that begins at \a from ends, in the line
/// [\a begin, \a end); \a escapes tells whether a backslash comes before
/// it.
inline const char* descriptionEnd(const char* begin, const char* from,
                                  const char* end, bool* escapes) {
  const char* hash = from;
  *escapes = false;
  // Eight bytes at a time up to a word that holds either.
  for (uint64_t word; end - hash >= 8; hash += 8) {
    std::memcpy(&word, hash, 8);
    if (bytesOf(word, '#') | bytesOf(word, '\\'))
      break;
  }
  // Fewer than eight bytes left: the line's last eight bytes hold them.
  if (end - hash < 8 && end - begin >= 8) {
    uint64_t word;
    std::memcpy(&word, end - 8, 8);
    if (!(bytesOf(word, '#') | bytesOf(word, '\\')))
      hash = end;
  }
  for (; hash < end && *hash != '#'; ++hash)
    *escapes |= *hash == '\\';
  return hash;
}

/// Undoes the escapes of the description that begins at \a p of \a line
/// into \a out, up to the first "#" that none escapes; gives where it
/// stopped.
size_t unescapeDescription(std::string_view line, size_t p, std::string& out) {
  out.clear();
  // A character of several bytes goes whole: its second byte may be a
  // backslash (932's 0x5C) that escapes nothing.
  while (p < line.size() && line[p] != '#') {
    if (static_cast<unsigned char>(line[p]) >= 0x80) {
      const size_t n = characterLength(line, p);
      out.append(line.data() + p, n);
      p += n;
      continue;
    }
    if (line[p] == '\\' && p + 1 < line.size() &&
        (line[p + 1] == '#' || line[p + 1] == '\\'))
      ++p;
    out += line[p++];
  }
  return p;
}

/// Sets the directive of \a test, and its rank, from the "#" at \a p of
/// its \a line where there is one.
inline void parseDirective(std::string_view line, size_t p,
                           TapReader::Test* test) {
  test->directive = std::string_view();
  test->rank = test->ok ? TapReader::Rank::Ok : TapReader::Rank::NotOk;
  if (p >= line.size())
    return;
  std::string_view word = line.substr(skipBlanks(line, p + 1));
  const bool skip = beginsWithWord(word, "skip");
  if (skip || beginsWithWord(word, "todo")) {
    test->directive = InputReader::trim(word.data(), word.data() + word.size());
    test->rank = skip       ? TapReader::Rank::Skip
                 : test->ok ? TapReader::Rank::OkTodo
                            : TapReader::Rank::NotOkTodo;
  }
}

}  // namespace

bool TapReader::parseTest(std::string_view line, Test* test) {
  // By pointers into the line: every line of a file is asked.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* q;
  if (startsWith(line, "ok")) {
    test->ok = true;
    q = begin + 2;
  } else if (startsWith(line, "not ok")) {
    test->ok = false;
    q = begin + 6;
  } else {
    return false;
  }
  if (q < end && !isBlank(*q))
    return false;
  q = skipBlanksFrom(q, end);
  const char* digits = q;
  uint64_t value = 0;
  while (digits < end && isDigit(*digits))
    value = value * 10 + static_cast<uint64_t>(*digits++ - '0');
  test->number = 0;
  if (digits > q && (digits == end || isBlank(*digits) || *digits == '#')) {
    // More digits than 18 make a number too large to tell.
    test->number = digits - q > 18 ? UINT64_MAX : value;
    q = skipBlanksFrom(digits, end);
  }
  if (q < end && *q == '-' && (q + 1 == end || isBlank(q[1])))
    q = skipBlanksFrom(q + 1, end);
  // The description runs to the first "#" that no backslash escapes: the
  // line itself up to a "#" where no backslash comes before it.
  bool escapes;
  const char* hash = descriptionEnd(begin, q, end, &escapes);
  size_t p = static_cast<size_t>(q - begin);
  test->escaped = escapes;
  if (!escapes) {
    test->description = std::string_view(q, static_cast<size_t>(hash - q));
    p = static_cast<size_t>(hash - begin);
  } else {
    p = unescapeDescription(line, p, test->unescaped);
    test->description = test->unescaped;
  }
  while (!test->description.empty() &&
         InputReader::isSpace(test->description.back()))
    test->description.remove_suffix(1);
  parseDirective(line, p, test);
  return true;
}

bool TapReader::parsePlan(std::string_view line, uint64_t* count) {
  if (!startsWith(line, "1.."))
    return false;
  size_t digits = 0;
  while (3 + digits < line.size() && isDigit(line[3 + digits]))
    ++digits;
  if (digits == 0 || !endsOrComments(line, 3 + digits))
    return false;
  *count = numberAt(line, 3, digits);
  return true;
}

bool TapReader::recognises(const ResultHead& head) {
  const std::string_view line = head.first;
  if (startsWith(line, "TAP version ")) {
    size_t digits = 0;
    while (12 + digits < line.size() && isDigit(line[12 + digits]))
      ++digits;
    if (digits > 0 && skipBlanks(line, 12 + digits) == line.size())
      return true;
  }
  uint64_t count;
  Test test;
  return parsePlan(line, &count) || parseTest(line, &test);
}

bool TapReader::read(LineReader& in, ResultTally& tally) {
  tally.takeLinesOf(in);
  uint64_t plan = 0;
  bool planned = false;
  uint64_t last = 0;
  // The numbers of the tests that have a result, in the order of their
  // lines; sorted only for a bail out, which asks for them.
  std::vector<uint64_t> done;
  std::string text, numberName;
  bool bailedOut = false;
  std::string bailOut;
  size_t bailOutLine = 0;
  size_t lineNo = 0;
  Test test;
  // The results of a block's lines go to the tally in groups: those whose
  // name and text are the line's own and a word.
  ResultTally::Group group(tally);
  const auto flush = [&] { group.flush(); };
  const auto take = [&](std::string_view line) {
    ++lineNo;
    uint64_t count;
    if (bailedOut) {
      return;
    } else if (parseTest(line, &test)) {
      last = test.number ? test.number : last + 1;
      done.push_back(last);
      if (!test.escaped && !test.description.empty() &&
          test.directive.empty()) {
        // Without a directive the text is the word alone.
        group.addWhole(
            test.description,
            test.ok ? std::string_view("ok", 2) : std::string_view("not ok", 6),
            static_cast<int>(test.rank), lineNo);
        return;
      }
      flush();
      if (test.description.empty()) {
        numberName = std::to_string(last);
        test.description = numberName;
      }
      tally.add(test.description, test.text(text), static_cast<int>(test.rank),
                lineNo);
    } else if (startsWith(line, "Bail out!")) {
      bailedOut = true;
      const std::string_view reason = line.substr(9);
      bailOut = InputReader::trim(reason.data(), reason.data() + reason.size());
      bailOut.insert(0, bailOut.empty() ? "bail out" : "bail out: ");
      bailOutLine = lineNo;
    } else if (parsePlan(line, &count)) {
      plan = count;
      planned = true;
      // Room for the numbers of the tests planned, within reason.
      if (done.empty())
        done.reserve(static_cast<size_t>(std::min<uint64_t>(plan, 1 << 16)));
    }
  };
  FieldScan::eachLine(in, take, flush);
  // The tests that did not run are known by their numbers alone.
  if (bailedOut && planned)
    addUnrun(tally, plan, done, bailOut, bailOutLine);
  return true;
}

void TapReader::addUnrun(ResultTally& tally, uint64_t plan,
                         std::vector<uint64_t>& done,
                         const std::string& bailOut, size_t bailOutLine) {
  std::sort(done.begin(), done.end());
  const ResultStore& store = tally.store();
  // The items named by a planned number without a result, by number and
  // place; of several items of one number the first gets the bail out.
  std::vector<std::pair<uint64_t, size_t>> unrun;
  for (size_t n = 1; n < store.itemCount(); ++n) {
    uint64_t number;
    if (isTestNumber(store.itemBrief(n).item(), &number) && number <= plan &&
        !std::binary_search(done.begin(), done.end(), number))
      unrun.emplace_back(number, n);
  }
  std::sort(unrun.begin(), unrun.end());
  std::vector<size_t> items;
  for (size_t i = 0; i < unrun.size(); ++i)
    if (i == 0 || unrun[i].first != unrun[i - 1].first)
      items.push_back(unrun[i].second);
  std::sort(items.begin(), items.end());
  for (size_t n : items)
    tally.add(store.itemBrief(n).item(), bailOut,
              static_cast<int>(Rank::BailOut), bailOutLine);
}
