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

/// The lines of one known list, read one by one into its entries.
class KnownLines {
 public:
  explicit KnownLines(const std::string& name) : name_(name) {}
  /// Reads \a line, trimmed, the line \a lineNo of the list; false after
  /// its message where it is no field of an entry.
  bool read(std::string_view line, size_t lineNo);
  std::vector<KnownEntry>& entries() { return entries_; }

 private:
  /// The field that \a line gives, and its value in \a value; false after
  /// its message for a line that names no field.
  bool fieldOf(std::string_view line, Field* field, std::string_view* value);
  /// The entry that \a field, given on \a line, belongs to: a new one for
  /// a test, else the last; null after its message where there is none, or
  /// the entry has the field or its rival already.
  KnownEntry* entryFor(Field field, std::string_view line);
  /// Sets \a field of \a entry to \a value, given on \a line; false after
  /// its message for a value that the field cannot take.
  bool set(KnownEntry& entry, Field field, std::string_view value,
           std::string_view line);
  bool error(std::string_view reason, std::string_view text) {
    reportKnownListError(name_, lineNo_, reason, text);
    return false;
  }

  const std::string& name_;
  size_t lineNo_ = 0;
  std::vector<KnownEntry> entries_;
  /// The fields of the last entry given so far.
  unsigned given_ = 0;
};

bool KnownLines::read(std::string_view line, size_t lineNo) {
  lineNo_ = lineNo;
  if (line.empty() || line[0] == '#')
    return true;
  Field field = kEither;
  std::string_view value;
  if (line != "either outcome" && !fieldOf(line, &field, &value))
    return false;
  KnownEntry* entry = entryFor(field, line);
  return entry && set(*entry, field, value, line);
}

bool KnownLines::fieldOf(std::string_view line, Field* field,
                         std::string_view* value) {
  const size_t colon = line.find(':');
  const std::string_view word = trimmed(
      line.substr(0, colon == std::string_view::npos ? line.size() : colon));
  *field = static_cast<Field>(0);
  for (const FieldName& known : kFields)
    if (colon != std::string_view::npos && known.name == word)
      *field = known.field;
  if (*field == 0)
    return error("no field", word);
  *value = trimmed(line.substr(colon + 1));
  return true;
}

KnownEntry* KnownLines::entryFor(Field field, std::string_view line) {
  if (field == kTest) {
    entries_.emplace_back();
    entries_.back().line = lineNo_;
    given_ = 0;
  } else if (entries_.empty()) {
    error("no test before", line);
    return nullptr;
  }
  if (given_ & field) {
    error("given twice", line);
    return nullptr;
  }
  if ((field & (kOutcome | kText)) && (given_ & (kOutcome | kText))) {
    error("outcome or text, not both", line);
    return nullptr;
  }
  given_ |= field;
  return &entries_.back();
}

bool KnownLines::set(KnownEntry& entry, Field field, std::string_view value,
                     std::string_view line) {
  switch (field) {
    case kTest:
      entry.test = value;
      if (value.empty())
        return error("no test", line);
      break;
    case kColumn:
      entry.column = value;
      break;
    case kOutcome:
      entry.hasOutcome = true;
      if (!Outcomes::parse(value, &entry.outcome)) {
        reportNoOutcome(name_, lineNo_, value);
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
      if (!RunTime::parseDate(value, &entry.until))
        return error("not a date", value);
      break;
  }
  return true;
}

/// Which columns of \a store \a entry names: every one where it names
/// none, else each whose heading, file or file's name without its
/// directories its pattern matches.
std::vector<bool> columnsNamed(const KnownEntry& entry,
                               const ResultStore& store) {
  const size_t width = store.resultCount();
  std::vector<bool> columns(width, entry.column.empty());
  if (entry.column.empty())
    return columns;
  for (size_t j = 0; j < width; ++j) {
    const std::string& file = store.resultName(j);
    columns[j] = (store.itemCount() > 1 && store.hasResult(1, j) &&
                  OutcomeRules::matches(entry.column, store.result(1, j))) ||
                 OutcomeRules::matches(entry.column, file) ||
                 OutcomeRules::matches(entry.column, withoutDirectories(file));
  }
  return columns;
}

/// Adds \a cell, which \a entry names, to \a known as what it is: known
/// where its outcome or text is the one expected (a pass too, for either
/// outcome), else no longer failing where it passes.
void addCell(const ResultStore& store, const KnownEntry& entry,
             const KnownFailures::Cell& cell, KnownFailures& known) {
  const Outcome outcome = store.outcome(cell.item, cell.column);
  const bool expected =
      entry.hasOutcome ? outcome == entry.outcome
      : entry.hasText
          ? store.hasResult(cell.item, cell.column) &&
                OutcomeRules::matches(entry.text,
                                      store.result(cell.item, cell.column))
          : Outcomes::isFailure(outcome);
  if (expected || (entry.either && outcome == Outcome::Pass))
    known.addKnown(cell);
  else if (outcome == Outcome::Pass)
    known.addNoLongerFailing(cell);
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
  KnownLines lines(name);
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line))
    if (!lines.read(trimmed(line), ++lineNo))
      return false;
  if (in.failed()) {
    reportCannotRead(name, Dots::Input);
    return false;
  }
  for (KnownEntry& entry : lines.entries())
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
    if (entries[e].hasUntil && entries[e].until < day) {
      known.addExpired(e);
      continue;
    }
    live.push_back(e);
    columns[e] = columnsNamed(entries[e], store);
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
    // Each cell by the first entry that names its column.
    for (size_t j = 0; j < width && !named.empty(); ++j) {
      for (size_t e : named) {
        if (!columns[e][j])
          continue;
        matched[e] = true;
        addCell(store, entries[e], {i, j, e}, known);
        break;
      }
    }
  }
  for (size_t e : live)
    if (!matched[e])
      known.addUnmatched(e);
}
