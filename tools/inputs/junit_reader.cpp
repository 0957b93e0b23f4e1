#include "inputs/junit_reader.h"

#include <vector>

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "inputs/xml_reader.h"
#include "model/result_store.h"
#include "platform/utf8_converter.h"

namespace {

/// A testcase read, kept until the whole document has been read.
struct Case {
  /// "classname.name", and the name alone; both converted.
  std::string fullName;
  std::string name;
  std::string text;
  JUnitReader::Rank rank;
  size_t line;
};

/// The outcome that a child element of a testcase gives; false for any
/// other child.
bool outcomeOf(std::string_view element, JUnitReader::Rank* rank,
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

std::string trimmed(const std::string& text) {
  return std::string(InputReader::trim(text.data(), text.data() + text.size()));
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

std::string JUnitReader::squeezed(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (char c : text) {
    if (InputReader::isSpace(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank)
      out += ' ';
    blank = false;
    out += c;
  }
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
  Utf8Converter utf8;
  const auto narrow = [&](std::string_view text) {
    std::string out;
    utf8.convert(text, out);
    return out;
  };
  std::vector<Case> cases;
  bool headed = false;
  size_t depth = 0;
  // The testcase being read, and the child that gives its outcome.
  Case current;
  std::string status;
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
          tally.setHeading(narrow(squeezed(name)));
          headed = true;
        }
      } else if (caseDepth == 0 && node.name == "testcase") {
        caseDepth = depth;
        current.name = trimmed(narrow(node.attribute("name")));
        const std::string classname =
            trimmed(narrow(node.attribute("classname")));
        current.fullName = classname.empty() || classname == current.name
                               ? current.name
                               : classname + "." + current.name;
        current.rank = Passed;
        current.text = "passed";
        current.line = node.line;
        status = node.attribute("status");
      } else if (caseDepth != 0 && depth == caseDepth + 1 &&
                 outcomeOf(node.name, &childRank, &childWord)) {
        inChild = true;
        childMessage = squeezed(node.attribute("message"));
        childText.clear();
      }
      continue;
    }
    // The end of an element.
    if (inChild && depth == caseDepth + 1) {
      inChild = false;
      if (childRank < current.rank) {
        const std::string message =
            childMessage.empty() ? squeezed(childText) : childMessage;
        current.rank = childRank;
        current.text = childWord;
        if (!message.empty())
          current.text += ": " + narrow(message);
      }
    } else if (caseDepth != 0 && depth == caseDepth) {
      caseDepth = 0;
      if (current.rank == Passed &&
          (status == "notrun" || status == "disabled")) {
        current.rank = Skipped;
        current.text = "skipped: " + status;
      }
      cases.push_back(std::move(current));
    }
    --depth;
  }
  if (xml.fault() != XmlFault::None) {
    reportFault(xml, tally.file());
    return false;
  }
  const ResultStore& store = tally.store();
  for (const Case& c : cases) {
    const bool byName = !store.hasItem(c.fullName) && store.hasItem(c.name);
    tally.add(byName ? c.name : c.fullName, c.text, c.rank, c.line);
  }
  return true;
}
