// Result files in Visual Studio's TRX form, as vstest writes them
// (--logger trx): native C++ tests, the GoogleTest adapter, MSTest.
#ifndef GRIDWEAVE_TRX_READER_H_
#define GRIDWEAVE_TRX_READER_H_

#include <string_view>

#include "model/outcome.h"

class ResultTally;
class XmlReader;

/// Reads a TRX document, an XML file whose root is a <TestRun>: each
/// <UnitTestResult> gives a result to the test named "className.name" of the
/// <TestMethod> of the <UnitTest> in <TestDefinitions> that its testId
/// names, else by its testName.  The text is its outcome's word ("passed",
/// "failed", "not executed"...) and, but for a pass, ": " and the message of
/// its Output/ErrorInfo/Message.  A data-driven test's <InnerResults> are
/// several results of the test, of which the worst is kept with its count.
/// The column's heading is the file's name: a TestRun's name changes with
/// every run.
class TrxReader {
 public:
  /// True for the local name of a TRX document's root element.
  static bool isRun(std::string_view root) { return root == "TestRun"; }
  /// Reads the rest of the document \a xml, whose root start tag it has
  /// given, into \a tally; false when reading stops early (xml.fault() then
  /// tells why, for the caller to report).
  static bool readRun(XmlReader& xml, ResultTally& tally);
  /// The outcome of a result of rank \a rank.
  static Outcome outcomeOf(int rank);
};

#endif  // GRIDWEAVE_TRX_READER_H_
