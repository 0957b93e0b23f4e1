#include "inputs/trx_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "inputs/result_tally.h"
#include "inputs/xml_reader.h"
#include "platform/utf8_converter.h"

namespace {

/// An outcome's word in TRX, the text that a cell shows for it, and its
/// outcome.
struct Word {
  std::string_view word;
  const char* text;
  Outcome outcome;
};

/// TRX's outcomes, worst first: a result's rank is its word's place here.
/// The one place where TRX's words are read; kOther stands for any word
/// that is none of them, shown as it is written.
const Word kWords[] = {
    {"Error", "error", Outcome::Error},
    {"Failed", "failed", Outcome::Fail},
    {"Timeout", "timeout", Outcome::Timeout},
    {"Aborted", "aborted", Outcome::Error},
    {"Disconnected", "disconnected", Outcome::Error},
    {"NotRunnable", "not runnable", Outcome::Skip},
    {"", "", Outcome::Unknown},
    {"Warning", "warning", Outcome::Unknown},
    {"Inconclusive", "inconclusive", Outcome::Unknown},
    {"PassedButRunAborted", "passed but run aborted", Outcome::Pass},
    {"NotExecuted", "not executed", Outcome::Skip},
    {"Pending", "pending", Outcome::Unknown},
    {"InProgress", "in progress", Outcome::Unknown},
    {"Completed", "completed", Outcome::Pass},
    {"Passed", "passed", Outcome::Pass},
};
constexpr int kOther = 6;
constexpr int kPassed = sizeof kWords / sizeof kWords[0] - 1;

int rankOf(std::string_view word) {
  for (int rank = 0; rank <= kPassed; ++rank)
    if (rank != kOther && kWords[rank].word == word)
      return rank;
  return kOther;
}

/// One <UnitTestResult>, kept until the definitions have been read.
struct Result {
  std::string testId;
  std::string testName;
  /// Its outcome's word as written, and its rank.
  std::string word;
  int rank;
  std::string message;
  size_t line;
  /// True for a data-driven test's own result, whose inner results are
  /// its results.
  bool outer;
};

}  // namespace

Outcome TrxReader::outcomeOf(int rank) { return kWords[rank].outcome; }

bool TrxReader::readRun(XmlReader& xml, ResultTally& tally) {
  tally.setOutcomes(&TrxReader::outcomeOf);
  Utf8Converter utf8;
  const auto narrow = [&](std::string_view text) {
    std::string out;
    utf8.convert(text, out);
    return out;
  };
  std::vector<Result> results;
  // A <UnitTest>'s id to "className.name" of its <TestMethod>.
  std::unordered_map<std::string, std::string> names;
  std::string unitTest;
  // The elements open, the root's first, and the results open in them,
  // each with how many results it holds.
  std::vector<std::string> elements{"TestRun"};
  struct Open {
    size_t result;
    size_t inner;
    size_t depth;
  };
  std::vector<Open> open;
  bool inMessage = false;
  std::string message;
  XmlNode node;
  while (xml.next(&node)) {
    if (node.kind == XmlNode::Kind::Text) {
      if (inMessage)
        message += node.text;
      continue;
    }
    if (node.kind == XmlNode::Kind::Start) {
      const bool inErrorInfo = elements.back() == "ErrorInfo";
      elements.emplace_back(node.name);
      if (node.name == "UnitTestResult") {
        const std::string word(node.attribute("outcome"));
        results.push_back(Result{std::string(node.attribute("testId")),
                                 std::string(node.attribute("testName")), word,
                                 rankOf(word), std::string(), node.line,
                                 false});
        if (!open.empty())
          ++open.back().inner;
        open.push_back(Open{results.size() - 1, 0, elements.size()});
      } else if (node.name == "Message" && inErrorInfo && !open.empty()) {
        inMessage = true;
        message.clear();
      } else if (node.name == "UnitTest") {
        unitTest = node.attribute("id");
      } else if (node.name == "TestMethod" && !unitTest.empty()) {
        // A class may be named with its assembly: "A.B, A, Version=1.0".
        std::string_view className = node.attribute("className");
        className = className.substr(0, className.find(','));
        const std::string_view name = node.attribute("name");
        names[unitTest] = className.empty() ? std::string(name)
                                            : std::string(className) + "." +
                                                  std::string(name);
      }
      continue;
    }
    // The end of an element.
    if (inMessage && node.name == "Message") {
      inMessage = false;
      results[open.back().result].message = JUnitReader::squeezed(message);
    } else if (node.name == "UnitTestResult" && !open.empty() &&
               open.back().depth == elements.size()) {
      results[open.back().result].outer = open.back().inner > 0;
      open.pop_back();
    } else if (node.name == "UnitTest") {
      unitTest.clear();
    }
    elements.pop_back();
  }
  if (xml.fault() != XmlFault::None)
    return false;
  for (const Result& result : results) {
    if (result.outer)
      continue;
    const auto named = names.find(result.testId);
    const std::string name =
        narrow(named != names.end() ? named->second : result.testName);
    std::string text =
        result.rank == kOther ? narrow(result.word) : kWords[result.rank].text;
    if (result.rank != kPassed && !result.message.empty())
      text += ": " + narrow(result.message);
    tally.add(name, text, result.rank, result.line);
  }
  return true;
}
