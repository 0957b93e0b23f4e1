// The known list: results already known, each with its note, and where the
// run's table meets them.
#ifndef GRIDWEAVE_KNOWN_FAILURES_H_
#define GRIDWEAVE_KNOWN_FAILURES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/outcome.h"

/// One entry of a known list (--known): which cells it is about and what
/// they are expected to show.
struct KnownEntry {
  /// The line of its "test:" field, for the messages and listings.
  size_t line = 0;
  /// The test's name, or a pattern of "*" and "?" as a rules file takes.
  std::string test;
  /// The column's heading or result file (a pattern too); empty for every
  /// column.
  std::string column;
  /// The outcome expected (hasOutcome), or a pattern of the text expected
  /// (hasText); with neither, any failure (Outcomes::isFailure).
  bool hasOutcome = false;
  Outcome outcome = Outcome::Fail;
  bool hasText = false;
  std::string text;
  /// The note, free text shown as it is.
  std::string note;
  /// True when either outcome is fine: the expected one or a pass.
  bool either = false;
  /// The last day it counts (days after 1970-01-01), where hasUntil.
  bool hasUntil = false;
  int64_t until = 0;
};

/// The entries of a known list, filled by KnownListReader, and what the
/// run's table made of them: the cells known (a cell's first entry that
/// names its test and column and has not expired, where the cell shows what
/// it expects), the cells that entry expected to fail and that now pass, the
/// entries past their end date, and those that name no test of the table.
class KnownFailures {
 public:
  /// A cell of the table and its entry (an index into entries()).
  struct Cell {
    size_t item;
    size_t column;
    size_t entry;
  };

  /// The file's name, for the listings.
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }
  /// Adds an entry, in the file's order.
  void add(KnownEntry entry) { entries_.push_back(std::move(entry)); }
  const std::vector<KnownEntry>& entries() const { return entries_; }

  /// What matching found, in the table's order (row by row); added by
  /// KnownListReader::match.
  void addKnown(const Cell& cell) { known_.push_back(cell); }
  void addNoLongerFailing(const Cell& cell) {
    noLongerFailing_.push_back(cell);
  }
  void addExpired(size_t entry) { expired_.push_back(entry); }
  void addUnmatched(size_t entry) { unmatched_.push_back(entry); }
  /// The day the end dates were judged at, and whether --run-time gave
  /// it (the forms show it only then, so that their bytes do not change
  /// from day to day).
  void setDay(int64_t day, bool given) {
    day_ = day;
    dayGiven_ = given;
  }
  int64_t day() const { return day_; }
  bool dayGiven() const { return dayGiven_; }

  /// The cells known, those no longer failing, and the entries expired and
  /// unmatched, each in order.
  const std::vector<Cell>& known() const { return known_; }
  const std::vector<Cell>& noLongerFailing() const { return noLongerFailing_; }
  const std::vector<size_t>& expired() const { return expired_; }
  const std::vector<size_t>& unmatched() const { return unmatched_; }
  /// The entry that makes cell \a j of item \a i known; null where none
  /// does.
  const KnownEntry* knownAt(size_t i, size_t j) const;

 private:
  std::string name_;
  std::vector<KnownEntry> entries_;
  std::vector<Cell> known_;
  std::vector<Cell> noLongerFailing_;
  std::vector<size_t> expired_;
  std::vector<size_t> unmatched_;
  int64_t day_ = 0;
  bool dayGiven_ = false;
};

#endif  // GRIDWEAVE_KNOWN_FAILURES_H_
