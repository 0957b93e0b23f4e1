// Result files in JUnit's XML form, as CTest, GoogleTest, pytest and Maven
// write them.
#ifndef GRIDWEAVE_JUNIT_READER_H_
#define GRIDWEAVE_JUNIT_READER_H_

#include <string>
#include <string_view>

#include "model/outcome.h"

class LineReader;
class ResultTally;
struct ResultHead;

/// Reads JUnit XML: the root is a <testsuites> or a <testsuite>, and each
/// <testcase> anywhere in it gives a result of the test named by its name,
/// or by "classname.name" where an item bears that: "passed", or from its
/// worst child "error: MESSAGE", "failed: MESSAGE" or "skipped: MESSAGE",
/// MESSAGE the child's message attribute, else its text, with each run of
/// white space made one blank; where that says only that the test failed,
/// the last three lines of its output.  A testcase without such a child
/// whose status is "notrun" or "disabled" (CTest, GoogleTest), or whose
/// result is "skipped" or "suppressed" (GoogleTest 1.10, 1.11), is
/// skipped; Surefire's earlier runs that failed are counted after the
/// result; a testcase of no name, or outside every test, is its suite's.
/// The column's heading is the root's name, else the first testsuite's.
class JUnitReader {
 public:
  /// The ranks of results, worst first.
  enum class Rank { Error, Failed, ExpectedFailure, Skipped, Passed };
  /// The outcome of a result of rank \a rank.
  static Outcome outcomeOf(int rank);

  /// True for a file whose first content is XML: its first line that is
  /// not blank begins with an element's tag, a declaration or another
  /// processing instruction, a comment or a document type declaration.
  static bool recognises(const ResultHead& head);
  /// Reads the file, whole, into \a tally; false when it is not well-formed
  /// JUnit XML of an encoding read.
  static bool read(LineReader& in, ResultTally& tally);

  /// \a text with each run of white space made one blank, and none at its
  /// ends.
  static std::string squeezed(std::string_view text);
};

#endif  // GRIDWEAVE_JUNIT_READER_H_
