// Result files in the Test Anything Protocol.
#ifndef GRIDWEAVE_TAP_READER_H_
#define GRIDWEAVE_TAP_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

class LineReader;
class ResultTally;
struct ResultHead;

/// Reads TAP: each test line ("ok 1 - name", "not ok 2 - name # TODO why")
/// gives its test, named by its description (by its number where it has
/// none), the result "ok" or "not ok" with a SKIP or TODO directive kept
/// (" # SKIP why").  After "Bail out! REASON", every test that the plan
/// counts and no line gave a result gets "bail out: REASON".  Other lines
/// (the version, comments, indented subtests and YAML blocks) are passed
/// over.
class TapReader {
 public:
  /// The ranks of results, worst first.
  enum class Rank { BailOut, NotOk, NotOkTodo, OkTodo, Skip, Ok };
  /// The outcome of a result of rank \a rank.
  static Outcome outcomeOf(int rank);

  /// A test line, cut into its parts.
  struct Test {
    bool ok = false;
    /// The test's number, or 0 where the line gives none.
    uint64_t number = 0;
    /// The description, its escapes (\#, \\) undone: a view into the line,
    /// or into unescaped where it had escapes; valid as long as both.
    std::string_view description;
    std::string unescaped;
    /// True where the description is in unescaped, not in the line.
    bool escaped = false;
    /// The directive from its word on ("SKIP no network"); empty for none.
    std::string_view directive;
    Rank rank = Rank::Ok;
    /// "ok" or "not ok", then " # " and the directive where there is one.
    std::string text() const;
    /// text, in \a scratch where it is more than "ok" or "not ok".
    std::string_view text(std::string& scratch) const;
  };

  /// True for a file whose first line is "TAP version N", a plan ("1..N")
  /// or a test line.
  static bool recognises(const ResultHead& head);
  /// Reads the file into \a tally.
  static bool read(LineReader& in, ResultTally& tally);

  /// Cuts \a line into \a test; false when it is no test line.
  static bool parseTest(std::string_view line, Test* test);
  /// Gives in \a count the number of tests of the plan \a line ("1..N",
  /// maybe with a directive); false when it is no plan.
  static bool parsePlan(std::string_view line, uint64_t* count);

 private:
  /// After a bail out, gives \a tally the result \a bailOut, of the line
  /// \a bailOutLine, for each item that a number of the \a plan names
  /// and no test line of \a done (sorted here) gave a result.
  static void addUnrun(ResultTally& tally, uint64_t plan,
                       std::vector<uint64_t>& done, const std::string& bailOut,
                       size_t bailOutLine);
};

#endif  // GRIDWEAVE_TAP_READER_H_
