// The XML reader and the JUnit reader: any bytes give well-nested nodes of
// UTF-8 text, never deeper than the limit, or a fault with its line; the
// JUnit column is the same held whole and read as a pipe, each cell a
// testcase's outcome as a field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "inputs/junit_reader.h"
#include "inputs/xml_reader.h"

namespace {

const ResultFormat kJUnit = {&JUnitReader::recognises, &JUnitReader::read,
                             &JUnitReader::outcomeOf};

void checkNodes(std::string_view input) {
  XmlReader xml;
  xml.open(input);
  std::vector<std::string> open;
  bool root = false;
  XmlNode node;
  while (xml.next(&node)) {
    require(isValidUtf8(node.name) && isValidUtf8(node.text));
    for (const auto& a : node.attributes)
      require(isValidUtf8(a.first) && isValidUtf8(a.second));
    if (node.kind == XmlNode::Kind::Start) {
      require(node.line >= 1);
      open.emplace_back(node.name);
      root = true;
      require(open.size() <= XmlReader::kMaxDepth);
    } else if (node.kind == XmlNode::Kind::End) {
      require(!open.empty() && open.back() == node.name);
      open.pop_back();
    } else {
      require(!open.empty());
    }
  }
  if (xml.fault() == XmlFault::None)
    require(root && open.empty());
  else
    require(xml.faultLine() >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkNodes(input);
  const std::string_view items = "[t],d\na,1\nb,2\nk.a,3\nc d,4\n";
  bool read[2];
  const auto whole = formatColumn(kJUnit, items, input, false, &read[0]);
  const auto piped = formatColumn(kJUnit, items, input, true, &read[1]);
  require(read[0] == read[1] && whole == piped);
  for (size_t n = 1; n < whole.size(); ++n) {
    std::string_view text;
    require(isWholeText(whole[n]));
    dropCount(whole[n], &text);
    require(text.empty() || text == "passed" || text.substr(0, 6) == "failed" ||
            text.substr(0, 5) == "error" || text.substr(0, 7) == "skipped");
  }
  return 0;
}
