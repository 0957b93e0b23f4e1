#include "model/outcome.h"

namespace {

const std::string_view kNames[kOutcomeCount] = {
    "pass", "fail",  "error", "crash", "timeout",
    "skip", "xfail", "xpass", "none",  "unknown",
};

/// A set of outcomes as bits.
constexpr unsigned bit(Outcome outcome) {
  return 1u << static_cast<unsigned>(outcome);
}
constexpr unsigned kAll = (1u << kOutcomeCount) - 1;
constexpr unsigned kFailures = bit(Outcome::Fail) | bit(Outcome::Error) |
                               bit(Outcome::Crash) | bit(Outcome::Timeout);

/// The rule of regressions, first match wins: a cell whose baseline
/// outcome is in was and whose run outcome is in now changed so.
struct ChangeRule {
  unsigned was;
  unsigned now;
  OutcomeChange change;
};
const ChangeRule kChanges[] = {
    // A cell that passed and now does anything else, a test or column gone
    // from the run among them.
    {bit(Outcome::Pass), kAll & ~bit(Outcome::Pass), OutcomeChange::Regressed},
    // A test that was skipped or expected to fail and now fails, or passes
    // against expectation.
    {bit(Outcome::Skip) | bit(Outcome::Xfail), kFailures | bit(Outcome::Xpass),
     OutcomeChange::Regressed},
    // A test new in the run that does not pass (one whose outcome is
    // unknown, a text that no rule names, tells nothing).
    {bit(Outcome::None),
     kAll & ~bit(Outcome::Pass) & ~bit(Outcome::None) & ~bit(Outcome::Unknown),
     OutcomeChange::Regressed},
    // A failure that now passes.
    {kFailures | bit(Outcome::Xpass), bit(Outcome::Pass), OutcomeChange::Fixed},
};

}  // namespace

std::string_view Outcomes::name(Outcome outcome) {
  return kNames[static_cast<size_t>(outcome)];
}

bool Outcomes::parse(std::string_view word, Outcome* outcome) {
  for (size_t k = 0; k < kOutcomeCount; ++k)
    if (kNames[k] == word) {
      *outcome = static_cast<Outcome>(k);
      return true;
    }
  return false;
}

OutcomeChange Outcomes::change(Outcome was, Outcome now) {
  for (const ChangeRule& rule : kChanges)
    if ((rule.was & bit(was)) && (rule.now & bit(now)))
      return rule.change;
  return OutcomeChange::Same;
}
