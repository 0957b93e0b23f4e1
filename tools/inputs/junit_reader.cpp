#include "inputs/junit_reader.h"

#include <cstdint>
#include <vector>

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "inputs/xml_reader.h"
#include "model/result_store.h"
#include "platform/code_page.h"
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

/// The outcome that a child element of a testcase gives; false for any
/// other child.
bool resultOf(std::string_view element, JUnitReader::Rank* rank,
              const char** word) {
  if (element == "error") {
    *rank = JUnitReader::Error;
    *word = "error";
  } else if (element == "failure") {
    *rank = JUnitReader::Failed;
    *word = "failed";
  } else if (element == "skipped") {
    *rank = JUnitReader::Skipped;
    *word = "skipped";
  } else {
    return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  return InputReader::trim(text.data(), text.data() + text.size());
}

/// The texts of the document, UTF-8, in the narrow code page: as they are
/// where texts are UTF-8 (the parser gives only well-formed UTF-8), else
/// converted into a buffer of the caller's.
class Narrow {
 public:
  Narrow() : same_(textsAreUtf8()) {}
  std::string_view operator()(std::string_view text, std::string& to) {
    if (same_)
      return text;
    utf8_.convert(text, to);
    return to;
  }

 private:
  const bool same_;
  Utf8Converter utf8_;
};

/// The longest message whose buffer is kept for the next.
const size_t kLongMessage = size_t(64) << 10;

/// Appends \a text to \a out with each run of white space made one blank,
/// and none at its ends.
void appendSqueezed(std::string_view text, std::string& out) {
  const size_t at = out.size();
  out.reserve(at + text.size());
  bool blank = false;
  for (char c : text) {
    if (InputReader::isSpace(c)) {
      blank = out.size() > at;
      continue;
    }
    if (blank)
      out += ' ';
    blank = false;
    out += c;
  }
}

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
      reportMalformedXml(file, line);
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
  std::string out;
  appendSqueezed(text, out);
  return out;
}

bool JUnitReader::recognises(const ResultHead& head) {
  const std::string_view line = head.first;
  const auto tagged = [&](std::string_view tag, bool orEnd) {
    if (!startsWith(line, tag))
      return false;
    if (line.size() == tag.size())
      return true;
    const char c = line[tag.size()];
    return InputReader::isSpace(c) || (orEnd && (c == '>' || c == '/'));
  };
  return tagged("<?xml", false) || tagged("<testsuites", true) ||
         tagged("<testsuite", true);
}

bool JUnitReader::read(LineReader& in, ResultTally& tally) {
  XmlReader xml;
  xml.open(in);
  Narrow narrow;
  const ResultStore& store = tally.store();
  // A result goes to the tally as its testcase ends: the tally's column is
  // filled only once the whole document has been read.  The messages of
  // names that no item bears wait as long.
  std::vector<Unknown> unknown;
  std::string texts;
  std::string converted, convertedClass, fullName;
  bool headed = false;
  size_t depth = 0;
  // The testcase being read, its item (-1 for none) or the name that no
  // item bears, and the child that gives its outcome.
  Unknown current{};
  int32_t item = -1;
  std::string text, status;
  bool skippedResult = false;
  size_t caseDepth = 0;
  bool inChild = false;
  Rank childRank = Passed;
  const char* childWord = "";
  std::string childMessage, childText;
  XmlNode node;
  while (xml.next(&node)) {
    if (node.kind == XmlNode::Kind::Text) {
      if (inChild)
        childText += node.text;
      continue;
    }
    if (node.kind == XmlNode::Kind::Start) {
      ++depth;
      if (depth == 1 && !isSuite(node.name)) {
        reportNotJUnit(tally.file(), node.line);
        return false;
      }
      if (caseDepth == 0 && isSuite(node.name) && !headed) {
        const std::string_view name = node.attribute("name");
        if (!name.empty()) {
          tally.setHeading(narrow(squeezed(name), converted));
          headed = true;
        }
      } else if (caseDepth == 0 && node.name == "testcase") {
        caseDepth = depth;
        // The item is looked for by "classname.name", then by the name.
        const std::string_view name =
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
        item = full.empty() ? -1 : store.itemPosition(full);
        if (item < 0 && full != name && !name.empty())
          item = store.itemPosition(name);
        // An empty name gives no result.
        current.nameAt = texts.size();
        current.nameSize = item < 0 ? full.size() : 0;
        texts.append(full.data(), current.nameSize);
        current.rank = Passed;
        text = "passed";
        current.line = node.line;
        status = node.attribute("status");
        skippedResult = node.attribute("result") == "skipped";
      } else if (caseDepth != 0 && depth == caseDepth + 1 &&
                 resultOf(node.name, &childRank, &childWord)) {
        inChild = true;
        // pytest writes an expected failure as a skip of its own type.
        if (childRank == Skipped && node.attribute("type") == "pytest.xfail")
          childRank = ExpectedFailure;
        childText.clear();
        childMessage.clear();
        appendSqueezed(node.attribute("message"), childMessage);
      }
      continue;
    }
    // The end of an element.
    if (inChild && depth == caseDepth + 1) {
      inChild = false;
      if (childRank < current.rank) {
        if (childMessage.empty())
          appendSqueezed(childText, childMessage);
        current.rank = childRank;
        text = childWord;
        if (!childMessage.empty()) {
          text += ": ";
          text += narrow(childMessage, converted);
        }
        // A long message is not kept twice.
        if (childMessage.capacity() > kLongMessage)
          std::string().swap(childMessage);
      }
    } else if (caseDepth != 0 && depth == caseDepth) {
      caseDepth = 0;
      if (current.rank == Passed &&
          (status == "notrun" || status == "disabled")) {
        current.rank = Skipped;
        text = "skipped: " + status;
      } else if (current.rank == Passed && skippedResult) {
        current.rank = Skipped;
        text = "skipped";
      }
      if (item >= 0) {
        tally.addAt(static_cast<size_t>(item), text, current.rank);
      } else if (current.nameSize > 0) {
        current.textAt = texts.size();
        current.textSize = text.size();
        texts += text;
        unknown.push_back(current);
      }
    }
    --depth;
  }
  if (xml.fault() != XmlFault::None) {
    reportFault(xml, tally.file());
    return false;
  }
  for (const Unknown& u : unknown)
    tally.add(std::string_view(texts.data() + u.nameAt, u.nameSize),
              std::string_view(texts.data() + u.textAt, u.textSize), u.rank,
              u.line);
  return true;
}
