#include "inputs/input_reader.h"

#include <algorithm>
#include <new>

#include "files/message.h"
#include "inputs/line_reader.h"
#include "inputs/outcome_rules.h"
#include "inputs/result_format.h"
#include "model/result_store.h"

namespace {

/// Opens \a name into \a in; reports a file that cannot be opened.
bool openInput(LineReader& in, const std::string& name) {
  if (in.open(name))
    return true;
  reportCannotOpen(name, Dots::Input);
  return false;
}

/// A read error after the open loses the rest of the file, so it fails the
/// run like a file that cannot be opened.
bool reportReadError(const LineReader& in, const std::string& name) {
  if (!in.failed())
    return true;
  reportCannotRead(name, Dots::Input);
  return false;
}

/// Runs \a read, the reading of the file \a name; memory that runs out
/// while it reads is reported as the file's failure.
template <typename Read>
bool guarded(const std::string& name, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
  }
  reportOutOfMemoryReading(name);
  return false;
}

}  // namespace

InputReader::InputReader(ResultStore& store) : store_(store) {}

void InputReader::split(std::string_view line,
                        std::vector<std::string_view>& clms, size_t maxFields) {
  clms.clear();
  const char* start = line.data();
  const char* end = line.data() + line.size();
  while (clms.size() < maxFields) {
    const char* comma = static_cast<const char*>(
        start < end ? std::memchr(start, ',', end - start) : nullptr);
    if (!comma)
      break;
    clms.push_back(trim(start, comma));
    start = comma + 1;
  }
  if (start < end && clms.size() < maxFields)
    clms.push_back(trim(start, end));
}

bool InputReader::readItemBriefs(const std::string& name) {
  return guarded(name, [&] {
    LineReader in;
    return openInput(in, name) && readItemBriefLines(in, name);
  });
}

bool InputReader::readItemBriefLines(LineReader& in, const std::string& name) {
  std::vector<std::string_view> clms;
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    if (line.empty())
      continue;
    split(line, clms, 3);
    if (clms.size() < 2 || clms[0].empty())
      continue;
    const std::string_view remark =
        clms.size() > 2 ? clms[2] : std::string_view();
    if (!store_.addItemBrief(clms[0], clms[1], remark))
      reportRepeatedItem(name, lineNo, clms[0],
                         ItemBrief::isSectionName(clms[0]));
  }
  store_.fixItemBriefs();
  return reportReadError(in, name);
}

bool InputReader::readResult(const std::string& name) {
  return guarded(name, [&] {
    LineReader in;
    return openInput(in, name) && readResultInput(in, name);
  });
}

bool InputReader::readResultInput(LineReader& in, const std::string& name) {
  // The file's first bytes tell its format.
  std::string head;
  if (!in.peek(ResultFormat::kHeadSize, &head))
    return reportReadError(in, name);
  if (const ResultFormat* format = ResultFormat::of(head))
    return ResultFormat::readResult(*format, in, name, store_);
  if (!readResultLines(in, name))
    return false;
  if (rules_)
    giveOutcomes(*rules_);
  return true;
}

void InputReader::giveOutcomes(const OutcomeRules& rules) {
  const size_t column = store_.resultCount() - 1;
  store_.keepOutcomes();
  for (size_t n = 1; n < store_.itemCount(); ++n)
    if (store_.hasResult(n, column))
      store_.setOutcome(n, rules.outcomeOf(store_.result(n, column)));
}

bool InputReader::readResultLines(LineReader& in, const std::string& name) {
  store_.addResult(name);
  // The lines of a block are handed over in groups, each line with its
  // number for a message.
  const size_t kGroup = 32;
  ResultLine lines[kGroup];
  size_t lineNos[kGroup];
  std::string_view block;
  size_t lineNo = 0;
  while (in.nextBlock(&block)) {
    const char* p = block.data();
    const char* end = p + block.size();
    FieldScan scan(p, end);
    while (p < end) {
      size_t count = 0;
      while (count < kGroup && p < end) {
        ++lineNo;
        if (cutResultLine(scan, p, &lines[count].item, &lines[count].text))
          lineNos[count++] = lineNo;
      }
      store_.setResults(lines, count);
      for (size_t i = 0; i < count; ++i)
        if (!lines[i].found)
          reportNotFound(name, lineNos[i], lines[i].item);
    }
  }
  store_.finishResult();
  return reportReadError(in, name);
}
