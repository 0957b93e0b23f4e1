// The line reader and the field splitter: lines rebuild the input (the text
// of UTF-16 input and of UTF-8 input with a mark, converted whole), fields hold
// no comma and no white space at their ends, and the result reader's own
// cutting of a run of lines agrees with split line by line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"

namespace {

size_t expectedFieldCount(std::string_view line) {
  size_t commas = 0;
  for (char c : line)
    commas += c == ',';
  size_t last = line.rfind(',');
  bool tail =
      last == std::string_view::npos ? !line.empty() : last + 1 < line.size();
  return commas + (tail ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Input with a byte-order mark is read as its text, converted.
  bool marked;
  const std::string converted = readerText(input, &marked);
  const std::string_view bytes = converted;
  // What the lines must rebuild: every CR directly before an LF dropped and
  // a line feed after a last line that lacks one.
  std::string expected;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    expected += bytes[i];
  }
  if (!expected.empty() && expected.back() != '\n')
    expected += '\n';

  LineReader in;
  in.openBytes(input);
  std::string rebuilt;
  std::string_view line;
  std::vector<std::string_view> clms;
  const char* cut = bytes.data();
  const char* cutEnd = bytes.data() + bytes.size();
  FieldScan scan(cut, cutEnd);
  while (in.next(&line)) {
    std::string_view item, text;
    require(cut < cutEnd);
    bool two = InputReader::cutResultLine(scan, cut, &item, &text);
    InputReader::split(line, clms, 2);
    require(two == (clms.size() == 2 && !clms[0].empty()));
    if (two)
      require(item == clms[0] && text == clms[1]);
    require(line.find('\n') == std::string_view::npos);
    rebuilt.append(line.data(), line.size());
    rebuilt += '\n';
    InputReader::split(line, clms);
    require(clms.size() == expectedFieldCount(line));
    for (std::string_view field : clms) {
      require(field.find(',') == std::string_view::npos);
      require(field.empty() || (!InputReader::isSpace(field.front()) &&
                                !InputReader::isSpace(field.back())));
    }
  }
  require(!in.failed());
  require(cut == cutEnd);
  require(rebuilt == expected);
  return 0;
}
