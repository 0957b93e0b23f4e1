// Finding the field ends of result lines, many bytes at a time.
#ifndef GRIDWEAVE_FIELD_SCAN_H_
#define GRIDWEAVE_FIELD_SCAN_H_

#include <cstddef>
#include <cstdint>

#include <string_view>

#include "inputs/line_reader.h"
#include "platform/machine.h"

/// Finds the commas and line feeds of a run of bytes by masks of 64 bytes
/// each, made 16 KiB of bytes ahead: what cutting a result line costs is
/// then a look at a mask per field rather than a test per byte.  Another
/// pair of bytes may be asked for: the line feed alone, to cut lines.
class FieldScan {
 public:
  /// A scan of [\a begin, \a end) for commas and line feeds.
  FieldScan(const char* begin, const char* end)
      : FieldScan(begin, end, ',', '\n') {}
  /// A scan of [\a begin, \a end) for the bytes \a a and \a b.
  FieldScan(const char* begin, const char* end, char a, char b)
      : begin_(begin), size_(static_cast<size_t>(end - begin)), a_(a), b_(b),
        first_(0), count_(0) {}
  FieldScan(const FieldScan&) = delete;
  FieldScan& operator=(const FieldScan&) = delete;

  /// The first byte asked for at or after \a p, or end(); \a p lies at or
  /// after the place asked for before.
  const char* next(const char* p);
  /// The end of the run.
  const char* end() const { return begin_ + size_; }

  /// Calls \a f with each line of \a in, as LineReader::next gives them,
  /// their ends found a block of whole lines at a time: for a reader that
  /// looks at every line of a long file, which then costs no search of its
  /// own.
  template <typename F>
  static void eachLine(LineReader& in, F&& f) {
    eachLine(in, f, [] {});
  }
  /// eachLine, calling \a blockDone after the lines of each block, while
  /// they are still valid.
  template <typename F, typename G>
  static void eachLine(LineReader& in, F&& f, G&& blockDone);

 private:
  /// The masks of a fill: 16 KiB of bytes.
  static constexpr size_t kWords = 256;
  /// Makes the masks of the words from \a word on.
  void fill(size_t word);

  const char* begin_;
  size_t size_;
  /// The bytes looked for.
  char a_;
  char b_;
  /// masks_ holds count_ masks, the first for the bytes of word first_
  /// (64 bytes a word, from begin_ on); a bit is set for a comma or a line
  /// feed.
  size_t first_;
  size_t count_;
  uint64_t masks_[kWords];
};

// Inline: next runs twice for every line of every result file.

inline const char* FieldScan::next(const char* p) {
  const size_t at = static_cast<size_t>(p - begin_);
  size_t word = at >> 6;
  if (word - first_ >= count_) {
    if (at >= size_)
      return end();
    fill(word);
  }
  uint64_t mask = masks_[word - first_] & (~uint64_t(0) << (at & 63));
  while (!mask) {
    ++word;
    if (word - first_ >= count_) {
      if ((word << 6) >= size_)
        return end();
      fill(word);
    }
    mask = masks_[word - first_];
  }
  return begin_ + (word << 6) + lowestSetBit(mask);
}

template <typename F, typename G>
void FieldScan::eachLine(LineReader& in, F&& f, G&& blockDone) {
  std::string_view block;
  while (in.nextBlock(&block)) {
    const char* p = block.data();
    const char* end = p + block.size();
    FieldScan scan(p, end, '\n', '\n');
    while (p < end) {
      const char* lf = scan.next(p);
      f(LineReader::withoutCr(
          std::string_view(p, static_cast<size_t>(lf - p))));
      p = lf == end ? end : lf + 1;
    }
    blockDone();
  }
}

#endif  // GRIDWEAVE_FIELD_SCAN_H_
