// Reading the item-brief file and the result files into the store.
#ifndef GRIDWEAVE_INPUT_READER_H_
#define GRIDWEAVE_INPUT_READER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "machine.h"

class LineReader;
class ResultStore;

/// Cuts the lines of the two input files into fields and hands them to the
/// store, reporting problems of the input on standard error.
class InputReader {
 public:
  explicit InputReader(ResultStore& store);

  /// Reads the item-brief file \a name and fixes the item list; false when
  /// the file cannot be opened or read.  In both files a UTF-8 byte-order
  /// mark at the very start is no part of the first line.
  bool readItemBriefs(const std::string& name);
  /// Reads one result file into a new result column; false when the file
  /// cannot be opened or read.
  bool readResult(const std::string& name);

  /// readItemBriefs on lines that are open already; \a name is the name that
  /// the messages give.
  bool readItemBriefLines(LineReader& in, const std::string& name);
  /// readResult on lines that are open already.
  bool readResultLines(LineReader& in, const std::string& name);

  /// Cuts \a line at every comma into trimmed fields; a last field is kept
  /// only when it held at least one byte before trimming.  Fields after the
  /// first \a maxFields are not looked at.
  static void split(std::string_view line, std::vector<std::string_view>& clms,
                    size_t maxFields = SIZE_MAX);
  /// Cuts the line that starts at \a p, in the run of lines that ends at
  /// \a end, into its first two fields, as split would: gives true with them
  /// in \a item and \a text when the line has two fields and a name.  \a p
  /// is moved past the line and its line feed.  One scan finds the comma
  /// and the line end, which is what reading a result file costs per line.
  static bool cutResultLine(const char*& p, const char* end,
                            std::string_view* item, std::string_view* text);
  /// The bytes of [\a begin, \a end) without white space at both ends.
  static std::string_view trim(const char* begin, const char* end);
  /// True for the six white-space bytes: blank, tab, LF, VT, FF and CR.
  static bool isSpace(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Most bytes are above the blank, which one comparison tells.
    return u <= ' ' && (u == ' ' || (u >= '\t' && u <= '\r'));
  }

 private:
  ResultStore& store_;
};

// Inline implementations: cutResultLine and trim run for every line of
// every result file, and the profile wants them inline.

inline std::string_view InputReader::trim(const char* begin, const char* end) {
  while (begin < end && isSpace(*begin))
    ++begin;
  while (end > begin && isSpace(end[-1]))
    --end;
  return std::string_view(begin, end - begin);
}

namespace input_reader_detail {

/// The first comma or line feed in [p, end), or end.  Eight bytes are tested
/// at a time, which spares a mispredicted loop exit per byte.
inline const char* findCommaOrLineFeed(const char* p, const char* end) {
  const uint64_t lows = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t commas = 0x2C2C2C2C2C2C2C2Cull;
  const uint64_t feeds = 0x0A0A0A0A0A0A0A0Aull;
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    // The top bit of a byte of either term is clear exactly where the byte
    // matches; nothing carries from one byte to the next.
    const uint64_t c = w ^ commas;
    const uint64_t n = w ^ feeds;
    const uint64_t marks =
        ~((((c & lows) + lows) | c) & (((n & lows) + lows) | n)) & ~lows;
    if (marks)
      return p + firstMarkedByte(marks);
  }
  while (p < end && *p != ',' && *p != '\n')
    ++p;
  return p;
}

}  // namespace input_reader_detail

inline bool InputReader::cutResultLine(const char*& p, const char* end,
                                       std::string_view* item,
                                       std::string_view* text) {
  using input_reader_detail::findCommaOrLineFeed;
  const char* start = p;
  const char* comma = findCommaOrLineFeed(start, end);
  if (comma == end || *comma == '\n') {
    p = comma == end ? end : comma + 1;
    return false;
  }
  *item = trim(start, comma);
  const char* from = comma + 1;
  const char* stop = findCommaOrLineFeed(from, end);
  if (stop == end || *stop == '\n') {
    p = stop == end ? end : stop + 1;
    const char* last = stop;
    if (stop != end && last > from && last[-1] == '\r')
      --last;
    if (last == from)
      return false;
    *text = trim(from, last);
  } else {
    *text = trim(from, stop);
    const void* lf = std::memchr(stop, '\n', end - stop);
    p = lf ? static_cast<const char*>(lf) + 1 : end;
  }
  return !item->empty();
}

#endif  // GRIDWEAVE_INPUT_READER_H_
