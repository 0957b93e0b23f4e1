#include "input_reader.h"

#include <cstring>

#include "line_reader.h"
#include "message.h"
#include "result_store.h"

namespace {

void reportCannotOpen(const std::string& name) {
  writeMessage("'" + name + "' cannot be opened.");
}

/// A read error after the open loses the rest of the file, so it fails the
/// run like a file that cannot be opened.
bool reportReadError(const LineReader& in, const std::string& name) {
  if (!in.failed())
    return true;
  writeMessage("'" + name + "' cannot be read.");
  return false;
}

std::string located(const std::string& name, size_t lineNo) {
  return name + " (" + std::to_string(lineNo) + "): ";
}

}  // namespace

InputReader::InputReader(ResultStore& store) : store_(store) {}

std::string_view InputReader::trim(const char* begin, const char* end) {
  while (begin < end && isSpace(*begin))
    ++begin;
  while (end > begin && isSpace(end[-1]))
    --end;
  return std::string_view(begin, end - begin);
}

void InputReader::split(std::string_view line,
                        std::vector<std::string_view>& clms) {
  clms.clear();
  const char* start = line.data();
  const char* end = line.data() + line.size();
  for (;;) {
    const char* comma = static_cast<const char*>(
        start < end ? std::memchr(start, ',', end - start) : nullptr);
    if (!comma)
      break;
    clms.push_back(trim(start, comma));
    start = comma + 1;
  }
  if (start < end)
    clms.push_back(trim(start, end));
}

bool InputReader::readItemBriefs(const std::string& name) {
  LineReader in;
  if (!in.open(name)) {
    reportCannotOpen(name);
    return false;
  }
  return readItemBriefLines(in, name);
}

bool InputReader::readItemBriefLines(LineReader& in, const std::string& name) {
  std::vector<std::string_view> clms;
  std::string_view line;
  const std::string_view empstr;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    if (line.empty())
      continue;
    split(line, clms);
    if (clms.size() < 2 || clms[0].empty())
      continue;
    std::string_view remark = clms.size() > 2 ? clms[2] : empstr;
    if (!store_.addItemBrief(clms[0], clms[1], remark)) {
      writeMessage(located(name, lineNo) +
                   (clms[0][0] == '[' ? "warning" : "error") +
                   ": already regist '" + std::string(clms[0]) + "'");
    }
  }
  store_.fixItemBriefs();
  return reportReadError(in, name);
}

bool InputReader::readResult(const std::string& name) {
  LineReader in;
  if (!in.open(name)) {
    reportCannotOpen(name);
    return false;
  }
  return readResultLines(in, name);
}

bool InputReader::readResultLines(LineReader& in, const std::string& name) {
  store_.addResult(name);
  std::vector<std::string_view> clms;
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    if (line.empty())
      continue;
    split(line, clms);
    if (clms.size() < 2 || clms[0].empty())
      continue;
    if (!store_.setResult(clms[0], clms[1])) {
      writeMessage(located(name, lineNo) + "error: not found '" +
                   std::string(clms[0]) + "'");
    }
  }
  return reportReadError(in, name);
}
