// The outcomes of each column counted, for the forms that show them before
// the rows.
#ifndef GRIDWEAVE_OUTCOME_TOTALS_H_
#define GRIDWEAVE_OUTCOME_TOTALS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "model/outcome.h"

class ResultStore;

/// Per result column, how many of its test rows have each outcome, and
/// its pass rate: the passes among the tests that passed or failed in any
/// way (fail, error, crash, timeout, xpass); skips, expected failures,
/// tests without a result and unknown texts are not rated.
class OutcomeTotals {
 public:
  /// Counts the test rows of every column of \a store.
  explicit OutcomeTotals(const ResultStore& store);

  size_t columnCount() const { return known_.size(); }
  /// How many test rows of column \a j have the outcome \a outcome.
  size_t count(size_t j, Outcome outcome) const {
    return counts_[j * kOutcomeCount + static_cast<size_t>(outcome)];
  }
  /// True when column \a j keeps outcomes (a test runner's file, or one
  /// read with rules): where it does not, every cell is unknown.
  bool known(size_t j) const { return known_[j]; }
  /// The tests of column \a j that its pass rate counts.
  size_t rated(size_t j) const;
  /// The pass rate of column \a j as a fraction with up to four decimals
  /// ("0.75", "1", "0"); empty where no test is rated.
  std::string passRate(size_t j) const;
  /// The pass rate of column \a j as a percentage with one decimal
  /// ("75.0%"); empty where no test is rated.
  std::string passPercent(size_t j) const;

 private:
  std::vector<size_t> counts_;
  std::vector<bool> known_;
};

#endif  // GRIDWEAVE_OUTCOME_TOTALS_H_
