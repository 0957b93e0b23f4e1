// What changed since the baseline: the run's table compared with it, cell
// by cell.
#ifndef GRIDWEAVE_BASELINE_COMPARISON_H_
#define GRIDWEAVE_BASELINE_COMPARISON_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/outcome.h"

class Baseline;
class ResultStore;

/// A cell of a test row against the baseline: as it was, changed, or new (a
/// row or a column that the baseline lacks).
enum class CellChange : uint8_t { Same, Changed, New };

/// A test row against the baseline: every cell as it was (Same; a new
/// column's cells aside), a cell that changed, or a row that the baseline
/// lacks.  A heading or section row is Changed when it holds such a row
/// (below it, up to the next such row of its kind or above).
enum class RowChange : uint8_t { Same, Changed, New };

/// The run's table against the baseline.  A column is matched by its
/// heading where that is unique among the columns left in both tables,
/// else by its result file's name as given (the whole path, "\\" taken
/// for "/") where that is, else by that name without directories, else
/// with the baseline's column at its position, where that is left; a test
/// row by its name, the k-th row of a name with the baseline's k-th.  A
/// cell of a matched row and column is changed when its text is not the
/// baseline's, both taken as the JSON holds them: in UTF-8, a missing
/// result (null) apart from the empty text.  What one table has and the
/// other lacks is new or gone.
class BaselineComparison {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  /// A cell whose outcome regressed or was fixed since the baseline (see
  /// Outcomes::change): the run's item and column, the baseline's row and
  /// column (kNone where the one table lacks it: a new or gone test or
  /// column), and both outcomes, None for a cell that a table lacks.
  struct OutcomeCell {
    size_t item;
    size_t column;
    size_t row;
    size_t baselineColumn;
    Outcome was;
    Outcome now;
  };

  BaselineComparison();
  BaselineComparison(const BaselineComparison&) = delete;
  BaselineComparison& operator=(const BaselineComparison&) = delete;

  /// Compares the table of \a store with \a baseline, which must outlive
  /// this.  Memory running out is the caller's to catch.
  void compare(const ResultStore& store, const Baseline& baseline);

  const Baseline& baseline() const { return *baseline_; }
  /// The baseline's column of the run's column \a j; kNone for a new one.
  size_t baselineColumn(size_t j) const { return columns_[j]; }
  /// The run's column of the baseline's column \a b; kNone for a gone one.
  size_t runColumn(size_t b) const { return runColumns_[b]; }
  /// The baseline's test row of item \a i; kNone for a new test row and any
  /// other row.
  size_t baselineRow(size_t i) const { return rows_[i]; }
  /// What changed in the row of item \a i.
  RowChange rowChange(size_t i) const { return rowChanges_[i]; }
  /// The cells of the row of item \a i, a change per column; null for a
  /// row that is not a test row.
  const CellChange* cells(size_t i) const {
    return rowChanges_.empty() || !isTest_[i] ? nullptr
                                              : cells_.data() + i * width_;
  }
  /// The baseline's result of cell \a j of the test row of item \a i, which
  /// changed; hadResult is false where it was null.
  bool hadResult(size_t i, size_t j) const;
  std::string_view was(size_t i, size_t j) const;

  /// The test rows whose cells changed (RowChange::Changed), and their
  /// cells that did.
  size_t changedRows() const { return changedRows_; }
  size_t changedCells() const { return changedCells_; }
  /// The items of the rows that changed or are new, in order.
  const std::vector<size_t>& changed() const { return changed_; }
  /// The test rows that are new.
  size_t newRows() const { return newRows_; }
  /// The baseline's test rows that the run lacks, in its order.
  const std::vector<size_t>& goneRows() const { return goneRows_; }
  /// The run's columns that are new, and the baseline's that are gone.
  const std::vector<size_t>& newColumns() const { return newColumns_; }
  const std::vector<size_t>& goneColumns() const { return goneColumns_; }
  /// True when the outcomes were compared: the baseline gives them (a
  /// document of -json format 2 or later).
  bool outcomesCompared() const { return outcomesCompared_; }
  /// The cells whose outcomes regressed, and those that were fixed, in the
  /// run's order (row by row), then those of gone rows and gone columns.
  const std::vector<OutcomeCell>& regressed() const { return regressed_; }
  const std::vector<OutcomeCell>& fixed() const { return fixed_; }
  /// Of the tests that the item list lacks (ResultStore::unlisted) and the
  /// baseline has no row of, the cells that regressed as a new test's do,
  /// and the tests that hold them.  The baseline keeps no outcomes of the
  /// tests its own item list lacked, so such a test counts in every run
  /// until the item list names it.
  size_t unlistedRegressedCells() const { return unlistedRegressedCells_; }
  size_t unlistedRegressedTests() const { return unlistedRegressedTests_; }
  /// True when anything changed: a cell, a new or gone row or column.
  bool anyChange() const {
    return changedCells_ > 0 || newRows_ > 0 || !goneRows_.empty() ||
           !newColumns_.empty() || !goneColumns_.empty();
  }

 private:
  /// The steps of compare, in this order.  Matches the run's columns with
  /// the baseline's.
  void matchColumns(const ResultStore& store);
  /// Matches the columns left in both tables by a key that one column
  /// alone of those left in each has: \a runKeys the run's, \a keys the
  /// baseline's.
  void matchColumnsBy(const std::vector<std::string>& runKeys,
                      const std::vector<std::string>& keys);
  /// Matches each test row of the run with the baseline's row of its name,
  /// the k-th with the k-th; the baseline's rows left are gone.
  void matchRows(const ResultStore& store);
  /// Compares the cells of each test row matched, and counts what changed;
  /// a row not matched is new.
  void compareCells(const ResultStore& store);
  /// Marks each heading or section row that holds a test row that changed
  /// or is new (SectionWalk).
  void markHolders(const ResultStore& store);
  /// Compares the outcomes of every cell, of both tables' test rows and
  /// columns, by the rule of regressions.
  void compareOutcomes(const ResultStore& store);
  /// Counts the cells of the tests that the item list lacks and the
  /// baseline has no row of, each against none.
  void compareUnlisted(const ResultStore& store);
  /// Keeps \a cell, its outcome's change from was to now, where it
  /// regressed or was fixed.
  void addOutcome(const OutcomeCell& cell);

  const Baseline* baseline_;
  size_t width_;
  std::vector<size_t> columns_;
  std::vector<size_t> runColumns_;
  std::vector<size_t> rows_;
  std::vector<RowChange> rowChanges_;
  std::vector<bool> isTest_;
  std::vector<CellChange> cells_;
  size_t changedRows_;
  size_t changedCells_;
  std::vector<size_t> changed_;
  size_t newRows_;
  std::vector<size_t> goneRows_;
  std::vector<size_t> newColumns_;
  std::vector<size_t> goneColumns_;
  bool outcomesCompared_ = false;
  std::vector<OutcomeCell> regressed_;
  std::vector<OutcomeCell> fixed_;
  size_t unlistedRegressedCells_ = 0;
  size_t unlistedRegressedTests_ = 0;
};

#endif  // GRIDWEAVE_BASELINE_COMPARISON_H_
