// Reading the item-brief file and the result files into the store.
#ifndef GRIDWEAVE_INPUT_READER_H_
#define GRIDWEAVE_INPUT_READER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class LineReader;
class ResultStore;

/// Cuts the lines of the two input files into fields and hands them to the
/// store, reporting problems of the input on standard error.
class InputReader {
 public:
  explicit InputReader(ResultStore& store);

  /// Reads the item-brief file \a name and fixes the item list; false when
  /// the file cannot be opened or read.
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
  /// The bytes of [\a begin, \a end) without white space at both ends.
  static std::string_view trim(const char* begin, const char* end);
  /// True for the six white-space bytes: blank, tab, LF, VT, FF and CR.
  static bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
  }

 private:
  ResultStore& store_;
};

// split and trim run for every line and field, so they are inline.

inline std::string_view InputReader::trim(const char* begin, const char* end) {
  while (begin < end && isSpace(*begin))
    ++begin;
  while (end > begin && isSpace(end[-1]))
    --end;
  return std::string_view(begin, end - begin);
}

inline void InputReader::split(std::string_view line,
                               std::vector<std::string_view>& clms,
                               size_t maxFields) {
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

#endif  // GRIDWEAVE_INPUT_READER_H_
