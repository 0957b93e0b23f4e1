// What the fuzz targets check with.
#ifndef GRIDWEAVE_FUZZ_CHECK_H_
#define GRIDWEAVE_FUZZ_CHECK_H_

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_util.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_format.h"
#include "inputs/result_tally.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/utf16_converter.h"
#include "platform/utf8_converter.h"

/// Stops the target, which libFuzzer reports with the input, when an
/// oracle does not hold.
inline void require(bool condition) {
  if (!condition)
    std::abort();
}

/// True when \a s is well-formed UTF-8.
inline bool isValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t left = s.size();
  while (left > 0) {
    size_t len = utf8SequenceLength(p, left);
    if (len == 0)
      return false;
    p += len;
    left -= len;
  }
  return true;
}

/// True when every byte of \a s is ASCII.
inline bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

/// The text that a reader finds in \a bytes: that of UTF-16 input, and of
/// UTF-8 input with a mark (which \a converted tells), converted whole (a
/// mark dropped where texts are UTF-8), the bytes of any other.
inline std::string readerText(std::string_view bytes, bool* converted) {
  Utf16Converter::ByteOrder order;
  *converted = true;
  std::string text;
  if (Utf16Converter::hasByteOrderMark(bytes, &order)) {
    Utf16Converter(order).convert(bytes.substr(2), true, text);
    return text;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    if (textsAreUtf8())
      return std::string(bytes.substr(3));
    Utf8Converter().convert(bytes.substr(3), text);
    return text;
  }
  *converted = false;
  return std::string(bytes);
}

/// The column that \a format's reader makes of the result file \a input,
/// read as it comes or, with \a shortReads, a few bytes a read as a pipe
/// may give it, for the items of the item-brief file \a items: its cells
/// from item 1 on.  \a read tells whether the file was read or refused.
inline std::vector<std::string> formatColumn(const ResultFormat& format,
                                             std::string_view items,
                                             std::string_view input,
                                             bool shortReads, bool* read) {
  ResultStore store;
  InputReader reader(store);
  LineReader in;
  in.openBytes(items);
  require(reader.readItemBriefLines(in, "items"));
  limitInputReads(shortReads ? 3 : 0);
  in.openBytes(input);
  *read = ResultFormat::readResult(format, in, "result", store);
  limitInputReads(0);
  std::vector<std::string> cells;
  // A test runner's column keeps an outcome per cell: none where it has
  // no result.
  require(!*read || store.hasOutcomes(0));
  for (size_t n = 1; *read && n < store.itemCount(); ++n) {
    cells.emplace_back(store.result(n, 0));
    require(n == 1 ||
            store.hasResult(n, 0) == (store.outcome(n, 0) != Outcome::None));
  }
  return cells;
}

/// True when \a cell is a text as a test runner's file gives it: white
/// space only as single blanks, none at its ends, and no longer than the
/// limit, its mark and a count " (K of N)".
inline bool isWholeText(std::string_view cell) {
  if (cell.size() > ResultTally::kMaxText + 64)
    return false;
  for (size_t i = 0; i < cell.size(); ++i)
    if (InputReader::isSpace(cell[i]) &&
        (cell[i] != ' ' || i == 0 || i + 1 == cell.size() ||
         cell[i + 1] == ' '))
      return false;
  return true;
}

/// Gives in \a word a cell's text without the count " (K of N)" that a
/// test of several results gets, checking that 1 <= K <= N.
inline void dropCount(std::string_view cell, std::string_view* word) {
  *word = cell;
  const size_t open = cell.rfind(" (");
  if (open == std::string_view::npos || cell.back() != ')')
    return;
  const std::string_view count = cell.substr(open + 2, cell.size() - open - 3);
  const size_t of = count.find(" of ");
  if (of == std::string_view::npos)
    return;
  const std::string k(count.substr(0, of)), n(count.substr(of + 4));
  if (k.empty() || n.empty() ||
      k.find_first_not_of("0123456789") != std::string::npos ||
      n.find_first_not_of("0123456789") != std::string::npos)
    return;
  require(std::stoul(k) >= 1 && std::stoul(k) <= std::stoul(n) &&
          std::stoul(n) >= 2);
  *word = cell.substr(0, open);
}

#endif  // GRIDWEAVE_FUZZ_CHECK_H_
