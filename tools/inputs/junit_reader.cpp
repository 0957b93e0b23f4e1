#include "inputs/junit_reader.h"

#include <cstdint>
#include <vector>

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "inputs/trx_reader.h"
#include "inputs/xml_reader.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/unicode_text.h"
#include "platform/utf8_converter.h"

namespace {

/// A testcase whose name no item bears, kept until the whole document has
/// been read, for its message: its name and text in the buffer of such
/// texts.
struct Unknown {
  JUnitReader::Rank rank;
  size_t line;
  size_t nameAt, nameSize;
  size_t textAt, textSize;
};

/// The words of a testcase's children and attributes, and what each means:
/// the one place where the dialects' words are read.
///
/// The outcome that a child element of a testcase gives; false for any
/// other child.
bool resultOf(std::string_view element, JUnitReader::Rank* rank,
              const char** word) {
  if (element == "error") {
    *rank = JUnitReader::Rank::Error;
    *word = "error";
  } else if (element == "failure") {
    *rank = JUnitReader::Rank::Failed;
    *word = "failed";
  } else if (element == "skipped") {
    *rank = JUnitReader::Rank::Skipped;
    *word = "skipped";
  } else {
    return false;
  }
  return true;
}

/// True for a child that tells of a run of the test that failed before the
/// one whose result counts (Surefire's retries).
bool isRetry(std::string_view element) {
  return element == "flakyFailure" || element == "flakyError" ||
         element == "rerunFailure" || element == "rerunError";
}

/// True for a child that holds what the test wrote.
bool isOutput(std::string_view element) {
  return element == "system-out" || element == "system-err";
}

/// The text of a testcase with no child that gives its outcome, from its
/// status (CTest, GoogleTest: "notrun", "disabled") or result attribute
/// (GoogleTest 1.10 and 1.11: "skipped", "suppressed"); null for a test
/// that passed.
const char* skipOf(std::string_view status, std::string_view result) {
  if (status == "notrun")
    return "skipped: notrun";
  if (status == "disabled")
    return "skipped: disabled";
  if (result == "skipped")
    return "skipped";
  if (result == "suppressed")
    return "skipped: suppressed";
  return nullptr;
}

/// True for a message that says no more than that the test failed (CTest
/// writes "Failed", or nothing): the test's output is then its reason.
bool saysNothing(std::string_view message) {
  static const std::string_view kWords[] = {"failed", "failure", "fail",
                                            "error"};
  for (std::string_view word : kWords) {
    if (message.size() != word.size())
      continue;
    size_t i = 0;
    while (i < word.size() && (message[i] | 0x20) == word[i])
      ++i;
    if (i == word.size())
      return true;
  }
  return message.empty();
}

/// The name of a testcase that has none, in a suite that has none.
constexpr std::string_view kNoName = "(no name)";

/// The suite whose testcases are no tests: GoogleTest's failures outside
/// any test (a global environment's SetUp).
constexpr std::string_view kNonTestSuite = "NonTestSuiteFailure";

/// The last three lines of \a output that are not blank, each squeezed,
/// joined by " / "; empty when there are none.
std::string lastLines(std::string_view output) {
  std::string lines[3];
  size_t count = 0;
  size_t end = output.size();
  while (end > 0 && count < 3) {
    const size_t lf = output.rfind('\n', end - 1);
    const size_t from = lf == std::string_view::npos ? 0 : lf + 1;
    std::string line = JUnitReader::squeezed(output.substr(from, end - from));
    if (!line.empty())
      lines[count++] = std::move(line);
    end = lf == std::string_view::npos ? 0 : lf;
  }
  std::string joined;
  while (count > 0) {
    joined += lines[--count];
    if (count > 0)
      joined += " / ";
  }
  return joined;
}

std::string_view trimmed(std::string_view text) {
  return InputReader::trim(text.data(), text.data() + text.size());
}

/// The texts of the document, UTF-8, in the narrow code page: as they are
/// where texts are UTF-8 (the parser gives only well-formed UTF-8), else
/// converted into a buffer of the caller's.
class Narrow {
 public:
  Narrow() : same_(textsAreUtf8()), utf8_(Utf8Converter::Lacking::Mark) {}
  std::string_view operator()(std::string_view text, std::string& to) {
    if (same_)
      return text;
    utf8_.convert(text, to);
    return to;
  }
  /// \a text converted, a string of its own.
  std::string operator()(std::string_view text) {
    std::string to;
    return std::string((*this)(text, to));
  }

 private:
  const bool same_;
  Utf8Converter utf8_;
};

/// The most bytes of a message, UTF-8, that a testcase keeps: enough for
/// the most that a cell keeps of it in any code page (a character of four
/// bytes may be one there), so that a message of any length costs no
/// more memory.
const size_t kKeptMessage = 4 * (ResultTally::kMaxText + 16);

/// A text squeezed as it comes, in pieces: each run of white space one
/// blank, none at its ends; kept up to the first whole character past
/// \a limit bytes, where it is cut.
class Squeezed {
 public:
  explicit Squeezed(size_t limit = std::string::npos) : limit_(limit) {}
  void clear() {
    text_.clear();
    blank_ = full_ = false;
  }
  void add(std::string_view piece) {
    for (char c : piece) {
      full_ = full_ || (text_.size() >= limit_ &&
                        (static_cast<unsigned char>(c) & 0xC0) != 0x80);
      if (full_)
        return;
      if (InputReader::isSpace(c)) {
        blank_ = !text_.empty();
        continue;
      }
      if (blank_)
        text_ += ' ';
      blank_ = false;
      text_ += c;
    }
  }
  std::string& text() { return text_; }

 private:
  const size_t limit_;
  std::string text_;
  bool blank_ = false;
  /// True once the text is cut.
  bool full_ = false;
};

bool isSuite(std::string_view element) {
  return element == "testsuites" || element == "testsuite";
}

/// Writes the message for the fault that ended reading \a xml.
void reportFault(const XmlReader& xml, const std::string& file) {
  const size_t line = xml.faultLine();
  switch (xml.fault()) {
    case XmlFault::None:
      break;
    case XmlFault::Malformed:
      reportMalformedXml(file, line, XmlReader::reasonText(xml.reason()));
      break;
    case XmlFault::Doctype:
      reportXmlDoctype(file, line);
      break;
    case XmlFault::Encoding:
      reportXmlEncoding(file, line);
      break;
    case XmlFault::Depth:
      reportXmlTooDeep(file, line, XmlReader::kMaxDepth);
      break;
    case XmlFault::NoParser:
      reportNoXmlParser(file);
      break;
    case XmlFault::Unread:
      // The file's reader says that it could not be read.
      break;
  }
}

}  // namespace

Outcome JUnitReader::outcomeOf(int rank) {
  // By Rank: <error>, <failure>, pytest's xfail, <skipped> (or a status
  // of notrun, disabled or a result of skipped), none of them.
  static const Outcome kOutcomes[] = {Outcome::Error, Outcome::Fail,
                                      Outcome::Xfail, Outcome::Skip,
                                      Outcome::Pass};
  return kOutcomes[rank];
}

std::string JUnitReader::squeezed(std::string_view text) {
  Squeezed out;
  out.add(text);
  return std::move(out.text());
}

bool JUnitReader::recognises(const ResultHead& head) {
  const std::string_view line = head.first;
  if (line.size() < 2 || line[0] != '<')
    return false;
  // An element, a declaration or another processing instruction, a
  // comment, a document type declaration (which the reader refuses).
  const unsigned char c = static_cast<unsigned char>(line[1]);
  const bool nameStart = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return nameStart || c == '_' || c == ':' || c >= 0x80 || c == '?' ||
         startsWith(line, "<!--") || startsWith(line, "<!DOCTYPE");
}

namespace {

/// One JUnit document read into a tally: what the walk through its nodes
/// holds, and a step for each node that matters.
class JUnitDocument {
 public:
  JUnitDocument(XmlReader& xml, ResultTally& tally);
  /// Reads the document whole; false, reported, where it is refused.
  bool read();

 private:
  /// Reads a document whose root, \a root, is no testsuite: a TRX run by
  /// its own reader; any other is refused.
  bool readOtherRoot(const XmlNode& root);
  void startElement(const XmlNode& node);
  void endElement(const XmlNode& node);
  /// A testsuite's start: its name for the testcases inside it, and the
  /// first that has one for the column's heading.
  void startSuite(const XmlNode& node);
  /// A testcase's start: its name, its item, its status.
  void startCase(const XmlNode& node);
  /// Sets \a name to the testcase \a node's name and \a full to
  /// "classname.name" where it has a class, the suite's name for a testcase
  /// of none or outside every test.
  void nameCase(const XmlNode& node, std::string_view* name,
                std::string_view* full);
  /// A child of the testcase: one that gives an outcome, a retry or the
  /// output.
  void startChild(const XmlNode& node);
  /// The end of a child that gives an outcome: the testcase's result
  /// where it is the worst yet.
  void endChild();
  /// The end of the testcase: its result completed and given.
  void endCase();
  /// Gives the testcase's result to the tally, or keeps it where its name
  /// is no item's.
  void giveResult();
  /// Gives the tally the results kept for names that no item bears.
  void giveUnknown();
  /// \a text as the tally takes it: as read where it keeps texts as read,
  /// else in the code page.
  std::string_view taken(std::string_view text) {
    return keepsRead_ ? text : narrow_(text, converted_);
  }

  XmlReader& xml_;
  ResultTally& tally_;
  Narrow narrow_;
  // The texts go to the tally as read, in UTF-8, which keeps what the code
  // page lacks (where texts are not UTF-8 already); the names are matched
  // in the code page.
  const bool keepsRead_;
  const ResultStore& store_;
  // A result goes to the tally as its testcase ends: the tally's column is
  // filled only once the whole document has been read.  The messages of
  // names that no item bears wait as long (a tally that collects the names
  // of a run without an item list gives none).
  std::vector<Unknown> unknown_;
  std::string texts_;
  std::string converted_, convertedClass_, fullName_;
  bool headed_ = false;
  size_t depth_ = 0;
  // The names of the testsuites around the node at hand, outermost first.
  std::vector<std::string> suites_;
  // The testcase being read, its item (-1 for none) or the name that no
  // item bears, and the child that gives its outcome.
  Unknown current_{};
  int32_t item_ = -1;
  std::string text_, status_, result_;
  size_t caseDepth_ = 0;
  bool inChild_ = false;
  JUnitReader::Rank childRank_ = JUnitReader::Rank::Passed;
  const char* childWord_ = "";
  // The child's message and text, squeezed and cut where a cell would cut
  // them.
  Squeezed childMessage_{kKeptMessage}, childText_{kKeptMessage};
  // The testcase's output, and whether its worst child gave no reason.
  bool inOutput_ = false;
  std::string output_;
  bool wantsReason_ = false;
  const char* caseWord_ = "";
  size_t retries_ = 0;
};

JUnitDocument::JUnitDocument(XmlReader& xml, ResultTally& tally)
    : xml_(xml), tally_(tally), keepsRead_(UnicodeText::keepsExactTexts()),
      store_(tally.store()) {
  tally_.takeUtf8(false, keepsRead_);
}

bool JUnitDocument::read() {
  XmlNode node;
  while (xml_.next(&node)) {
    switch (node.kind) {
      case XmlNode::Kind::Text:
        if (inChild_)
          childText_.add(node.text);
        else if (inOutput_)
          output_ += node.text;
        break;
      case XmlNode::Kind::Start:
        ++depth_;
        if (depth_ == 1 && !isSuite(node.name))
          return readOtherRoot(node);
        startElement(node);
        break;
      case XmlNode::Kind::End:
        endElement(node);
        --depth_;
        break;
    }
  }
  if (xml_.fault() != XmlFault::None) {
    reportFault(xml_, tally_.file());
    return false;
  }
  giveUnknown();
  return true;
}

bool JUnitDocument::readOtherRoot(const XmlNode& root) {
  // Visual Studio's TRX is read by a reader of its own.
  if (TrxReader::isRun(root.name)) {
    const bool read = TrxReader::readRun(xml_, tally_);
    if (xml_.fault() != XmlFault::None) {
      reportFault(xml_, tally_.file());
      return false;
    }
    return read;
  }
  reportNotTestResults(tally_.file(), root.line, narrow_(root.name));
  return false;
}

void JUnitDocument::startElement(const XmlNode& node) {
  if (caseDepth_ == 0 && isSuite(node.name))
    startSuite(node);
  else if (caseDepth_ == 0 && node.name == "testcase")
    startCase(node);
  else if (caseDepth_ != 0 && depth_ == caseDepth_ + 1)
    startChild(node);
}

void JUnitDocument::endElement(const XmlNode& node) {
  if (inChild_ && depth_ == caseDepth_ + 1)
    endChild();
  else if (inOutput_ && depth_ == caseDepth_ + 1)
    inOutput_ = false;
  else if (caseDepth_ != 0 && depth_ == caseDepth_)
    endCase();
  else if (caseDepth_ == 0 && isSuite(node.name) && !suites_.empty())
    suites_.pop_back();
}

void JUnitDocument::startSuite(const XmlNode& node) {
  const std::string_view name = node.attribute("name");
  suites_.emplace_back(trimmed(narrow_(name, converted_)));
  if (!headed_ && !name.empty()) {
    tally_.setHeading(keepsRead_ ? JUnitReader::squeezed(name)
                                 : narrow_(JUnitReader::squeezed(name)));
    headed_ = true;
  }
}

void JUnitDocument::startCase(const XmlNode& node) {
  caseDepth_ = depth_;
  std::string_view name, full;
  nameCase(node, &name, &full);
  // The item is looked for by "classname.name", then by the name.
  item_ = store_.itemPosition(full);
  if (item_ < 0 && full != name)
    item_ = store_.itemPosition(name);
  current_.nameAt = texts_.size();
  current_.nameSize = item_ < 0 ? full.size() : 0;
  texts_.append(full.data(), current_.nameSize);
  current_.rank = JUnitReader::Rank::Passed;
  text_ = "passed";
  current_.line = node.line;
  status_ = node.attribute("status");
  result_ = node.attribute("result");
  output_.clear();
  wantsReason_ = false;
  retries_ = 0;
}

void JUnitDocument::nameCase(const XmlNode& node, std::string_view* name,
                             std::string_view* full) {
  *name = trimmed(narrow_(node.attribute("name"), converted_));
  const std::string_view classname =
      trimmed(narrow_(node.attribute("classname"), convertedClass_));
  *full = *name;
  if (!classname.empty() && classname != *name) {
    fullName_.assign(classname.data(), classname.size());
    fullName_ += '.';
    fullName_ += *name;
    *full = fullName_;
  }
  // A testcase of no name, or outside every test, is its suite's: a
  // failure there is never lost.
  const std::string_view suite =
      suites_.empty() ? std::string_view() : suites_.back();
  if (name->empty() || suite == kNonTestSuite) {
    *name = suite.empty() ? kNoName : suite;
    *full = *name;
  }
}

void JUnitDocument::startChild(const XmlNode& node) {
  if (resultOf(node.name, &childRank_, &childWord_)) {
    inChild_ = true;
    // pytest writes an expected failure as a skip of its own type.
    if (childRank_ == JUnitReader::Rank::Skipped &&
        node.attribute("type") == "pytest.xfail")
      childRank_ = JUnitReader::Rank::ExpectedFailure;
    childMessage_.clear();
    childMessage_.add(node.attribute("message"));
    childText_.clear();
  } else if (isRetry(node.name)) {
    ++retries_;
  } else if (isOutput(node.name)) {
    inOutput_ = true;
    if (!output_.empty())
      output_ += '\n';
  }
}

void JUnitDocument::endChild() {
  inChild_ = false;
  if (childRank_ >= current_.rank)
    return;
  // A message that says only that the test failed gives way to the
  // child's text, and where that says nothing either, to the test's
  // output.
  std::string& message = childMessage_.text();
  if (saysNothing(message) && !childText_.text().empty())
    message.swap(childText_.text());
  current_.rank = childRank_;
  text_ = childWord_;
  if (!message.empty()) {
    text_ += ": ";
    text_ += taken(message);
  }
  wantsReason_ =
      childRank_ < JUnitReader::Rank::ExpectedFailure && saysNothing(message);
  caseWord_ = childWord_;
}

void JUnitDocument::endCase() {
  caseDepth_ = 0;
  const char* skip = skipOf(status_, result_);
  if (current_.rank == JUnitReader::Rank::Passed && skip) {
    current_.rank = JUnitReader::Rank::Skipped;
    text_ = skip;
  }
  if (wantsReason_) {
    const std::string reason = lastLines(output_);
    if (!reason.empty()) {
      text_ = caseWord_;
      text_ += ": ";
      text_ += taken(reason);
    }
  }
  if (retries_ > 0)
    text_ += " (retried: " + std::to_string(retries_) + " failed)";
  giveResult();
}

void JUnitDocument::giveResult() {
  if (item_ >= 0) {
    tally_.addAt(static_cast<size_t>(item_), text_,
                 static_cast<int>(current_.rank));
  } else if (tally_.collects()) {
    tally_.setSection(suites_.empty() ? std::string_view() : suites_.back());
    tally_.add(
        std::string_view(texts_.data() + current_.nameAt, current_.nameSize),
        text_, static_cast<int>(current_.rank), current_.line);
  } else {
    current_.textAt = texts_.size();
    current_.textSize = text_.size();
    texts_ += text_;
    unknown_.push_back(current_);
  }
}

void JUnitDocument::giveUnknown() {
  for (const Unknown& u : unknown_)
    tally_.add(std::string_view(texts_.data() + u.nameAt, u.nameSize),
               std::string_view(texts_.data() + u.textAt, u.textSize),
               static_cast<int>(u.rank), u.line);
}

}  // namespace

bool JUnitReader::read(LineReader& in, ResultTally& tally) {
  XmlReader xml;
  xml.open(in);
  JUnitDocument document(xml, tally);
  return document.read();
}
