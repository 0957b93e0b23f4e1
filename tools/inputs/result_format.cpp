/*
 * Tells a result file's format from its first bytes and runs the reader for it. The bytes become
 * text, whose first two non-blank lines go to each recogniser in turn until one accepts; with no
 * such line, or no taker, the answer is null. Reading goes through a tally made for the store,
 * which is finished only when the reader succeeded and the input had no read error.
 */
#include "inputs/result_format.h"

#include "files/message.h"
#include "inputs/dejagnu_reader.h"
#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_tally.h"
#include "inputs/tap_reader.h"
#include "platform/utf16_converter.h"

namespace {

/// The formats, each told by its recognises in this order; a file that
/// none of them takes is in gridweave's own format.
const ResultFormat kFormats[] = {
    {&JUnitReader::recognises, &JUnitReader::read, &JUnitReader::outcomeOf},
    {&TapReader::recognises, &TapReader::read, &TapReader::outcomeOf},
    {&DejaGnuReader::recognises, &DejaGnuReader::read,
     &DejaGnuReader::outcomeOf},
};

bool isBlank(std::string_view line) {
  for (char c : line)
    if (!InputReader::isSpace(c))
      return false;
  return true;
}

}  // namespace

ResultHead ResultFormat::headOf(std::string_view bytes, std::string* text) {
  // Fewer than 4096 bytes count as the whole input, so the converter is told that the text ends
  // there; at exactly 4096 more may follow.
  const bool whole = bytes.size() < kHeadSize;
  bytes = bytes.substr(0, kHeadSize);
  Utf16Converter::ByteOrder order;
  if (Utf16Converter::hasByteOrderMark(bytes, &order)) {
    Utf16Converter utf16(order);
    text->clear();
    utf16.convert(bytes.substr(2), whole, *text);
  } else {
    bytes.remove_prefix(LineReader::utf8MarkLength(bytes));
    text->assign(bytes.data(), bytes.size());
  }
  ResultHead head;
  std::string_view rest = *text;
  while (!rest.empty() && head.second.empty()) {
    const size_t lf = rest.find('\n');
    const std::string_view line = LineReader::withoutCr(rest.substr(0, lf));
    rest =
        lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    // A line that is kept is never empty, so an empty first still means none was found:
    // "\n\nA\r\nB\n" gives A and B.
    if (isBlank(line))
      continue;
    (head.first.empty() ? head.first : head.second) = line;
  }
  return head;
}

const ResultFormat* ResultFormat::of(std::string_view bytes) {
  std::string text;
  const ResultHead head = headOf(bytes, &text);
  if (head.first.empty())
    return nullptr;
  for (const ResultFormat& format : kFormats)
    if (format.recognises(head))
      return &format;
  return nullptr;
}

bool ResultFormat::readResult(const ResultFormat& format, LineReader& in,
                              const std::string& name, ResultStore& store,
                              const std::string* heading) {
  ResultTally tally(store, name, format.outcome);
  if (heading)
    tally.fixHeading(*heading);
  if (!readInto(format, in, tally))
    return false;
  tally.finish();
  return true;
}

bool ResultFormat::readInto(const ResultFormat& format, LineReader& in,
                            ResultTally& tally) {
  const bool read = format.read(in, tally);
  // Checked ahead of the reader's own result: lines stop at a read error just as at the end, so a
  // reader could accept a file cut short.
  if (in.failed()) {
    reportCannotRead(tally.file(), Dots::Input);
    return false;
  }
  return read;
}
