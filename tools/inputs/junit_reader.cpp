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

bool JUnitReader::read(LineReader& in, ResultTally& tally) {
  XmlReader xml;
  xml.open(in);
  Narrow narrow;
  // The texts go to the tally as read, in UTF-8, which keeps what the code
  // page lacks (where texts are not UTF-8 already); the names are matched
  // in the code page.
  const bool keepsRead = UnicodeText::keepsExactTexts();
  tally.takeUtf8(false, keepsRead);
  const ResultStore& store = tally.store();
  // A result goes to the tally as its testcase ends: the tally's column is
  // filled only once the whole document has been read.  The messages of
  // names that no item bears wait as long (a tally that collects the names
  // of a run without an item list gives none).
  std::vector<Unknown> unknown;
  std::string texts;
  std::string converted, convertedClass, fullName;
  bool headed = false;
  size_t depth = 0;
  // The names of the testsuites around the node at hand, outermost first.
  std::vector<std::string> suites;
  // The testcase being read, its item (-1 for none) or the name that no
  // item bears, and the child that gives its outcome.
  Unknown current{};
  int32_t item = -1;
  std::string text, status, result;
  size_t caseDepth = 0;
  bool inChild = false;
  Rank childRank = Rank::Passed;
  const char* childWord = "";
  // The child's message and text, squeezed and cut where a cell would cut
  // them.
  Squeezed childMessage(kKeptMessage), childText(kKeptMessage);
  // The testcase's output, and whether its worst child gave no reason.
  bool inOutput = false;
  std::string output;
  bool wantsReason = false;
  const char* caseWord = "";
  size_t retries = 0;
  XmlNode node;
  while (xml.next(&node)) {
    if (node.kind == XmlNode::Kind::Text) {
      if (inChild)
        childText.add(node.text);
      else if (inOutput)
        output += node.text;
      continue;
    }
    if (node.kind == XmlNode::Kind::Start) {
      ++depth;
      // Visual Studio's TRX is read by a reader of its own.
      if (depth == 1 && TrxReader::isRun(node.name)) {
        const bool read = TrxReader::readRun(xml, tally);
        if (xml.fault() != XmlFault::None) {
          reportFault(xml, tally.file());
          return false;
        }
        return read;
      }
      if (depth == 1 && !isSuite(node.name)) {
        reportNotTestResults(tally.file(), node.line, narrow(node.name));
        return false;
      }
      if (caseDepth == 0 && isSuite(node.name)) {
        const std::string_view name = node.attribute("name");
        suites.emplace_back(trimmed(narrow(name, converted)));
        if (!headed && !name.empty()) {
          tally.setHeading(keepsRead ? squeezed(name) : narrow(squeezed(name)));
          headed = true;
        }
      } else if (caseDepth == 0 && node.name == "testcase") {
        caseDepth = depth;
        std::string_view name =
            trimmed(narrow(node.attribute("name"), converted));
        const std::string_view classname =
            trimmed(narrow(node.attribute("classname"), convertedClass));
        std::string_view full = name;
        if (!classname.empty() && classname != name) {
          fullName.assign(classname.data(), classname.size());
          fullName += '.';
          fullName += name;
          full = fullName;
        }
        // A testcase of no name, or outside every test, is its suite's:
        // a failure there is never lost.
        const std::string_view suite =
            suites.empty() ? std::string_view() : suites.back();
        if (name.empty() || suite == kNonTestSuite) {
          name = suite.empty() ? kNoName : suite;
          full = name;
        }
        // The item is looked for by "classname.name", then by the name.
        item = store.itemPosition(full);
        if (item < 0 && full != name)
          item = store.itemPosition(name);
        current.nameAt = texts.size();
        current.nameSize = item < 0 ? full.size() : 0;
        texts.append(full.data(), current.nameSize);
        current.rank = Rank::Passed;
        text = "passed";
        current.line = node.line;
        status = node.attribute("status");
        result = node.attribute("result");
        output.clear();
        wantsReason = false;
        retries = 0;
      } else if (caseDepth != 0 && depth == caseDepth + 1) {
        if (resultOf(node.name, &childRank, &childWord)) {
          inChild = true;
          // pytest writes an expected failure as a skip of its own type.
          if (childRank == Rank::Skipped &&
              node.attribute("type") == "pytest.xfail")
            childRank = Rank::ExpectedFailure;
          childMessage.clear();
          childMessage.add(node.attribute("message"));
          childText.clear();
        } else if (isRetry(node.name)) {
          ++retries;
        } else if (isOutput(node.name)) {
          inOutput = true;
          if (!output.empty())
            output += '\n';
        }
      }
      continue;
    }
    // The end of an element.
    if (inChild && depth == caseDepth + 1) {
      inChild = false;
      if (childRank < current.rank) {
        // A message that says only that the test failed gives way to the
        // child's text, and where that says nothing either, to the test's
        // output.
        std::string& message = childMessage.text();
        if (saysNothing(message) && !childText.text().empty())
          message.swap(childText.text());
        current.rank = childRank;
        text = childWord;
        if (!message.empty()) {
          text += ": ";
          text += keepsRead ? message : narrow(message, converted);
        }
        wantsReason = childRank < Rank::ExpectedFailure && saysNothing(message);
        caseWord = childWord;
      }
    } else if (inOutput && depth == caseDepth + 1) {
      inOutput = false;
    } else if (caseDepth != 0 && depth == caseDepth) {
      caseDepth = 0;
      const char* skip = skipOf(status, result);
      if (current.rank == Rank::Passed && skip) {
        current.rank = Rank::Skipped;
        text = skip;
      }
      if (wantsReason) {
        const std::string reason = lastLines(output);
        if (!reason.empty()) {
          text = caseWord;
          text += ": ";
          text +=
              keepsRead ? std::string_view(reason) : narrow(reason, converted);
        }
      }
      if (retries > 0)
        text += " (retried: " + std::to_string(retries) + " failed)";
      if (item >= 0) {
        tally.addAt(static_cast<size_t>(item), text,
                    static_cast<int>(current.rank));
      } else if (tally.collects()) {
        tally.setSection(suites.empty() ? std::string_view() : suites.back());
        tally.add(
            std::string_view(texts.data() + current.nameAt, current.nameSize),
            text, static_cast<int>(current.rank), current.line);
      } else {
        current.textAt = texts.size();
        current.textSize = text.size();
        texts += text;
        unknown.push_back(current);
      }
    } else if (caseDepth == 0 && isSuite(node.name) && !suites.empty()) {
      suites.pop_back();
    }
    --depth;
  }
  if (xml.fault() != XmlFault::None) {
    reportFault(xml, tally.file());
    return false;
  }
  for (const Unknown& u : unknown)
    tally.add(std::string_view(texts.data() + u.nameAt, u.nameSize),
              std::string_view(texts.data() + u.textAt, u.textSize),
              static_cast<int>(u.rank), u.line);
  return true;
}
