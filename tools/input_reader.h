// Reading the item-brief file and the result files into the store.
#ifndef GRIDWEAVE_INPUT_READER_H_
#define GRIDWEAVE_INPUT_READER_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// The first comma or line feed in [p, end), or end.  Sixteen bytes (eight
/// without SSE2) are tested at a time, which spares a call or a mispredicted
/// loop exit per field.
inline const char* findCommaOrLineFeed(const char* p, const char* end) {
#if defined(__SSE2__) && defined(__GNUC__)
  const __m128i commas = _mm_set1_epi8(',');
  const __m128i feeds = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, commas), _mm_cmpeq_epi8(v, feeds)));
    if (hits)
      return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t highs = 0x8080808080808080ull;
  for (; end - p >= 8; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    uint64_t c = w ^ (ones * ',');
    uint64_t n = w ^ (ones * '\n');
    uint64_t hit = (((c - ones) & ~c) | ((n - ones) & ~n)) & highs;
    if (hit) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      // The lowest flag marks the first match; flags above it may be false.
      return p + (__builtin_ctzll(hit) >> 3);
#else
      break;
#endif
    }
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
