// The table that a run is compared with: one that gridweave wrote earlier
// with -json.
#ifndef GRIDWEAVE_BASELINE_H_
#define GRIDWEAVE_BASELINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

/// The baseline (--baseline): a table that gridweave wrote earlier with
/// -json, the state that a project accepted.  Holds what the comparison
/// needs, its columns (file and heading) and its test rows (name and
/// results), each text in UTF-8 as the JSON holds it, or none where the
/// JSON holds null, and their outcomes.  BaselineReader fills it as it
/// reads the document, through the operations at the end.
class Baseline {
 public:
  /// A text kept in the table's bytes: where it starts and its length,
  /// kNull for a null.
  struct Span {
    size_t at;
    size_t size;
  };
  static constexpr size_t kNull = static_cast<size_t>(-1);
  /// Where the cells, outcomes and bytes kept so far end, to drop a row
  /// read in part (dropTo).
  struct Mark {
    size_t cells;
    size_t outcomes;
    size_t bytes;
  };

  Baseline();
  Baseline(const Baseline&) = delete;
  Baseline& operator=(const Baseline&) = delete;

  /// The name of the file that it was read from.
  const std::string& name() const { return name_; }
  size_t columnCount() const { return files_.size(); }
  /// The result file of column \a b, as the JSON names it.
  std::string_view file(size_t b) const { return text(files_[b]); }
  /// The heading of column \a b; hasHeading is false where it is null.
  bool hasHeading(size_t b) const { return headings_[b].size != kNull; }
  std::string_view heading(size_t b) const { return text(headings_[b]); }
  /// The number of test rows, and the name of test row \a r.
  size_t rowCount() const { return names_.size(); }
  std::string_view rowName(size_t r) const { return text(names_[r]); }
  /// The result of test row \a r in column \a b; hasResult is false where
  /// it is null.
  bool hasResult(size_t r, size_t b) const {
    return cells_[r * files_.size() + b].size != kNull;
  }
  std::string_view result(size_t r, size_t b) const {
    return text(cells_[r * files_.size() + b]);
  }
  /// The format version that the document gives.
  uint64_t format() const { return format_; }
  /// True when every test row gives its outcomes, as a document of format
  /// 2 does; a document of format 1 holds none.
  bool hasOutcomes() const { return format_ >= 2 && !lacksOutcomes_; }
  /// The outcome of test row \a r in column \a b; Unknown where the
  /// document gives none.
  Outcome outcome(size_t r, size_t b) const {
    return outcomes_[r * files_.size() + b];
  }

  // Filling, as the reader reads.

  /// Empties the table, to be read from the file \a name.
  void clear(const std::string& name);
  /// Sets the format version that the document gives.
  void setFormat(uint64_t format) { format_ = format; }
  /// Keeps \a text; gives where it was kept.
  Span keep(std::string_view text);
  /// Adds a column of the file \a file and the heading \a heading.
  void addColumn(Span file, Span heading) {
    files_.push_back(file);
    headings_.push_back(heading);
  }
  /// Adds the next result of the row being read, and the next outcome.
  void addCell(Span result) { cells_.push_back(result); }
  void addOutcome(Outcome outcome) { outcomes_.push_back(outcome); }
  /// Where the row being read begins.
  Mark mark() const { return {cells_.size(), outcomes_.size(), bytes_.size()}; }
  /// The results and the outcomes added since \a mark.
  size_t cellsSince(Mark mark) const { return cells_.size() - mark.cells; }
  size_t outcomesSince(Mark mark) const {
    return outcomes_.size() - mark.outcomes;
  }
  /// Drops what was added since \a mark: a row that is no test row.
  void dropTo(Mark mark);
  /// Ends a test row named \a name; \a withOutcomes false when it gave
  /// none, whose outcomes are then Unknown.
  void addRow(Span name, bool withOutcomes);

 private:
  /// The text of \a span; empty for a null.
  std::string_view text(Span span) const {
    return span.size == kNull
               ? std::string_view()
               : std::string_view(bytes_).substr(span.at, span.size);
  }

  std::string name_;
  /// Every text kept, one after the other.
  std::string bytes_;
  /// Per column its file and heading; per test row its name; the results,
  /// row by row.
  std::vector<Span> files_;
  std::vector<Span> headings_;
  std::vector<Span> names_;
  std::vector<Span> cells_;
  /// The outcomes, cell for cell of cells_.
  std::vector<Outcome> outcomes_;
  uint64_t format_ = 0;
  /// True when a test row gave no outcomes.
  bool lacksOutcomes_ = false;
};

#endif  // GRIDWEAVE_BASELINE_H_
