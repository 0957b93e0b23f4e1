// What a result means: pass, fail, skip and the rest, and what a change
// from one to another is.
#ifndef GRIDWEAVE_OUTCOME_H_
#define GRIDWEAVE_OUTCOME_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

/// The outcome of a cell: one of a small fixed set, kept in a byte.  The
/// readers of the test runners' formats give it from their own words; a
/// rules file gives it to gridweave's own texts; without either it is
/// Unknown.
enum class Outcome : uint8_t {
  Pass,
  Fail,
  Error,
  Crash,
  Timeout,
  Skip,
  Xfail,    ///< an expected failure
  Xpass,    ///< an unexpected pass
  None,     ///< no result: the file has no line for the item
  Unknown,  ///< a text that no rule names
};

/// How many outcomes there are.
constexpr size_t kOutcomeCount = 10;

/// What a cell's outcome did from the baseline's to the run's.
enum class OutcomeChange : uint8_t { Same, Regressed, Fixed };

/// The questions asked of outcomes, in one place.
struct Outcomes {
  /// The outcome's word: "pass", "fail", ..., "unknown".
  static std::string_view name(Outcome outcome);
  /// Gives in \a outcome the outcome whose word is \a word; false for none.
  static bool parse(std::string_view word, Outcome* outcome);
  /// True for the outcomes that count as a failure of the test: fail,
  /// error, crash, timeout.
  static bool isFailure(Outcome outcome) {
    return outcome >= Outcome::Fail && outcome <= Outcome::Timeout;
  }
  /// True for an outcome that a pass rate counts: a pass, a failure, an
  /// unexpected pass.
  static bool isRated(Outcome outcome) {
    return outcome <= Outcome::Timeout || outcome == Outcome::Xpass;
  }
  /// True for an outcome a rules file or a reader decided: any but
  /// Unknown.
  static bool isKnown(Outcome outcome) { return outcome != Outcome::Unknown; }
  /// What \a was in the baseline becoming \a now in the run is, by the
  /// table of regressions (kChanges in outcome.cpp, which the manual page
  /// prints): a test or column new in the run was None, one gone from it
  /// is None.
  static OutcomeChange change(Outcome was, Outcome now);
};

#endif  // GRIDWEAVE_OUTCOME_H_
