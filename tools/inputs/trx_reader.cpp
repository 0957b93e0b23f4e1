#include "inputs/trx_reader.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "inputs/result_tally.h"
#include "inputs/xml_reader.h"
#include "model/keyed_hash.h"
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

/// The results of a TRX run as its nodes are read, given to the tally
/// once the definitions that name their tests have been read too.
class TrxRun {
 public:
  void addText(std::string_view text) {
    if (inMessage_)
      message_ += text;
  }
  void start(const XmlNode& node);
  void end(const XmlNode& node);
  /// Gives \a tally each result that is not a data-driven test's own.
  void giveResults(ResultTally& tally);

 private:
  /// The start of a <UnitTestResult>, which may be inside another.
  void startResult(const XmlNode& node);
  /// The name "className.name" of the <TestMethod> \a node of the
  /// <UnitTest> open.
  void nameTest(const XmlNode& node);
  /// \a text in the narrow code page.
  std::string narrow(std::string_view text) {
    std::string out;
    utf8_.convert(text, out);
    return out;
  }

  Utf8Converter utf8_;
  std::vector<Result> results_;
  // A <UnitTest>'s id to "className.name" of its <TestMethod>.
  std::unordered_map<std::string, std::string, KeyedHash> names_;
  std::string unitTest_;
  // The elements open, the root's first, and the results open in them,
  // each with how many results it holds.
  std::vector<std::string> elements_{"TestRun"};
  struct Open {
    size_t result;
    size_t inner;
    size_t depth;
  };
  std::vector<Open> open_;
  bool inMessage_ = false;
  std::string message_;
};

void TrxRun::start(const XmlNode& node) {
  const bool inErrorInfo = elements_.back() == "ErrorInfo";
  elements_.emplace_back(node.name);
  if (node.name == "UnitTestResult") {
    startResult(node);
  } else if (node.name == "Message" && inErrorInfo && !open_.empty()) {
    inMessage_ = true;
    message_.clear();
  } else if (node.name == "UnitTest") {
    unitTest_ = node.attribute("id");
  } else if (node.name == "TestMethod" && !unitTest_.empty()) {
    nameTest(node);
  }
}

void TrxRun::startResult(const XmlNode& node) {
  const std::string word(node.attribute("outcome"));
  results_.push_back(Result{std::string(node.attribute("testId")),
                            std::string(node.attribute("testName")), word,
                            rankOf(word), std::string(), node.line, false});
  if (!open_.empty())
    ++open_.back().inner;
  open_.push_back(Open{results_.size() - 1, 0, elements_.size()});
}

void TrxRun::nameTest(const XmlNode& node) {
  // A class may be named with its assembly: "A.B, A, Version=1.0".
  std::string_view className = node.attribute("className");
  className = className.substr(0, className.find(','));
  const std::string_view name = node.attribute("name");
  names_[unitTest_] = className.empty()
                          ? std::string(name)
                          : std::string(className) + "." + std::string(name);
}

void TrxRun::end(const XmlNode& node) {
  if (inMessage_ && node.name == "Message") {
    inMessage_ = false;
    results_[open_.back().result].message = JUnitReader::squeezed(message_);
  } else if (node.name == "UnitTestResult" && !open_.empty() &&
             open_.back().depth == elements_.size()) {
    results_[open_.back().result].outer = open_.back().inner > 0;
    open_.pop_back();
  } else if (node.name == "UnitTest") {
    unitTest_.clear();
  }
  elements_.pop_back();
}

void TrxRun::giveResults(ResultTally& tally) {
  for (const Result& result : results_) {
    if (result.outer)
      continue;
    const auto named = names_.find(result.testId);
    const std::string name =
        narrow(named != names_.end() ? named->second : result.testName);
    std::string text =
        result.rank == kOther ? narrow(result.word) : kWords[result.rank].text;
    if (result.rank != kPassed && !result.message.empty())
      text += ": " + narrow(result.message);
    tally.add(name, text, result.rank, result.line);
  }
}

}  // namespace

Outcome TrxReader::outcomeOf(int rank) { return kWords[rank].outcome; }

bool TrxReader::readRun(XmlReader& xml, ResultTally& tally) {
  tally.setOutcomes(&TrxReader::outcomeOf);
  TrxRun run;
  XmlNode node;
  while (xml.next(&node)) {
    switch (node.kind) {
      case XmlNode::Kind::Text:
        run.addText(node.text);
        break;
      case XmlNode::Kind::Start:
        run.start(node);
        break;
      case XmlNode::Kind::End:
        run.end(node);
        break;
    }
  }
  if (xml.fault() != XmlFault::None)
    return false;
  run.giveResults(tally);
  return true;
}
