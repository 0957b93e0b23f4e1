#include "inputs/known_list_reader.h"

#include <string_view>
#include <vector>

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/outcome_rules.h"
#include "model/result_store.h"
#include "model/run_time.h"

namespace {

/// The fields of an entry, each a bit of the fields given.
enum Field : unsigned {
  kTest = 1,
  kColumn = 2,
  kOutcome = 4,
  kText = 8,
  kNote = 16,
  kEither = 32,
  kUntil = 64,
};

struct FieldName {
  std::string_view name;
  Field field;
};
const FieldName kFields[] = {
    {"test", kTest}, {"column", kColumn}, {"outcome", kOutcome},
    {"text", kText}, {"note", kNote},     {"until", kUntil},
};

/// \a text trimmed of blanks at both ends.
std::string_view trimmed(std::string_view text) {
  return InputReader::trim(text.data(), text.data() + text.size());
}

/// \a name without its directories.
std::string_view withoutDirectories(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool KnownListReader::read(const std::string& name) {
  LineReader in;
  if (!in.open(name)) {
    reportCannotOpen(name, Dots::Input);
    return false;
  }
  return readLines(in, name);
}

bool KnownListReader::readLines(LineReader& in, const std::string& name) {
  known_.setName(name);
  std::vector<KnownEntry> entries;
  unsigned given = 0;
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    line = trimmed(line);
    if (line.empty() || line[0] == '#')
      continue;
    Field field = kEither;
    std::string_view value;
    if (line != "either outcome") {
      const size_t colon = line.find(':');
      const std::string_view word = trimmed(line.substr(
          0, colon == std::string_view::npos ? line.size() : colon));
      field = static_cast<Field>(0);
      for (const FieldName& known : kFields)
        if (colon != std::string_view::npos && known.name == word)
          field = known.field;
      if (field == 0) {
        reportKnownListError(name, lineNo, "no field", word);
        return false;
      }
      value = trimmed(line.substr(colon + 1));
    }
    if (field == kTest) {
      entries.emplace_back();
      entries.back().line = lineNo;
      given = 0;
    } else if (entries.empty()) {
      reportKnownListError(name, lineNo, "no test before", line);
      return false;
    }
    KnownEntry& entry = entries.back();
    if (given & field) {
      reportKnownListError(name, lineNo, "given twice", line);
      return false;
    }
    if ((field & (kOutcome | kText)) && (given & (kOutcome | kText))) {
      reportKnownListError(name, lineNo, "outcome or text, not both", line);
      return false;
    }
    given |= field;
    switch (field) {
      case kTest:
        entry.test = value;
        if (value.empty()) {
          reportKnownListError(name, lineNo, "no test", line);
          return false;
        }
        break;
      case kColumn:
        entry.column = value;
        break;
      case kOutcome:
        entry.hasOutcome = true;
        if (!Outcomes::parse(value, &entry.outcome)) {
          reportNoOutcome(name, lineNo, value);
          return false;
        }
        break;
      case kText:
        entry.hasText = true;
        entry.text = value;
        break;
      case kNote:
        entry.note = value;
        break;
      case kEither:
        entry.either = true;
        break;
      case kUntil:
        entry.hasUntil = true;
        if (!RunTime::parseDate(value, &entry.until)) {
          reportKnownListError(name, lineNo, "not a date", value);
          return false;
        }
        break;
    }
  }
  if (in.failed()) {
    reportCannotRead(name, Dots::Input);
    return false;
  }
  for (KnownEntry& entry : entries)
    known_.add(std::move(entry));
  return true;
}

void KnownListReader::match(const ResultStore& store, const RunTime& time,
                            KnownFailures& known) {
  const std::vector<KnownEntry>& entries = known.entries();
  const size_t width = store.resultCount();
  const int64_t day = time.day();
  known.setDay(day, time.given());
  // The entries that count, and the columns each names.
  std::vector<size_t> live;
  std::vector<std::vector<bool>> columns(entries.size());
  for (size_t e = 0; e < entries.size(); ++e) {
    const KnownEntry& entry = entries[e];
    if (entry.hasUntil && entry.until < day) {
      known.addExpired(e);
      continue;
    }
    live.push_back(e);
    columns[e].assign(width, entry.column.empty());
    if (entry.column.empty())
      continue;
    for (size_t j = 0; j < width; ++j) {
      const std::string& file = store.resultName(j);
      columns[e][j] =
          (store.itemCount() > 1 && store.hasResult(1, j) &&
           OutcomeRules::matches(entry.column, store.result(1, j))) ||
          OutcomeRules::matches(entry.column, file) ||
          OutcomeRules::matches(entry.column, withoutDirectories(file));
    }
  }
  std::vector<bool> matched(entries.size(), false);
  std::vector<size_t> named;
  for (size_t i = 1; i < store.itemCount(); ++i) {
    const ItemBrief& item = store.itemBrief(i);
    if (item.rowKind() != RowKind::Plain)
      continue;
    named.clear();
    for (size_t e : live)
      if (OutcomeRules::matches(entries[e].test, item.item()))
        named.push_back(e);
    if (named.empty())
      continue;
    for (size_t j = 0; j < width; ++j) {
      for (size_t e : named) {
        if (!columns[e][j])
          continue;
        matched[e] = true;
        const KnownEntry& entry = entries[e];
        const Outcome outcome = store.outcome(i, j);
        const bool expected =
            entry.hasOutcome ? outcome == entry.outcome
            : entry.hasText
                ? store.hasResult(i, j) &&
                      OutcomeRules::matches(entry.text, store.result(i, j))
                : Outcomes::isFailure(outcome);
        if (expected || (entry.either && outcome == Outcome::Pass))
          known.addKnown({i, j, e});
        else if (outcome == Outcome::Pass)
          known.addNoLongerFailing({i, j, e});
        break;
      }
    }
  }
  for (size_t e : live)
    if (!matched[e])
      known.addUnmatched(e);
}
