// Cutting bytes into lines, in one buffer.
#ifndef GRIDWEAVE_LINE_CUTTER_H_
#define GRIDWEAVE_LINE_CUTTER_H_

#include <cstddef>
#include <string_view>

#include "platform/text_buffer.h"

/// Holds the bytes of an input as they come, in one buffer, and cuts them
/// into lines.  A line feed ends a line and a carriage return directly
/// before it is dropped (withoutCr, the one place of that rule); the bytes
/// after the last line feed are a last line once the input has ended
/// (rest).  Every other byte, zero and Ctrl-Z included, belongs to the
/// line.  Lines are views into the buffer, valid until bytes are added.
///
/// Bytes come a block at a time (room, added, or append); the buffer grows
/// for a line longer than what is left of it, its room doubling by realloc
/// and a block more of it touched at a time, so that the memory of a long
/// line is that line and a block.  The buffer goes from cutter to cutter
/// (the last one to go gives it to the next one that needs one), so that a
/// run reads all its inputs into the same memory.
class LineCutter {
 public:
  LineCutter() = default;
  ~LineCutter();
  LineCutter(const LineCutter&) = delete;
  LineCutter& operator=(const LineCutter&) = delete;

  /// The bytes that room gives at most: a block.
  static constexpr size_t kBlockSize = 64 << 10;

  /// \a line without the CR that ends it, where one does.
  static std::string_view withoutCr(std::string_view line) {
    const char* begin = line.data();
    return std::string_view(
        begin,
        static_cast<size_t>(endWithoutCr(begin, begin + line.size()) - begin));
  }
  /// withoutCr for the bytes from \a begin to \a end: where they end.
  static const char* endWithoutCr(const char* begin, const char* end) {
    if (end > begin && end[-1] == '\r')
      --end;
    return end;
  }

  /// Makes the cutters of the calling thread hand their buffer on through
  /// \a buffer, which its owner keeps, or with null hand none on: for a
  /// worker thread, whose buffer must be no object of its own, which it
  /// would leave behind when it ends (MinGW's winpthreads frees such
  /// objects wrongly).
  static void handOnThrough(TextBuffer* buffer);

  /// Empties the cutter for a new input, its memory kept (or taken from the
  /// cutter before).
  void clear();
  /// Room for the next bytes, behind those not handed out (which move to
  /// the front): gives where, and in \a n how many, at most a block.
  char* room(size_t* n);
  /// Counts \a n bytes that were written into room.
  void added(size_t n);
  /// Adds \a bytes behind those not handed out.
  void append(std::string_view bytes);

  /// Gives the next whole line in \a line, without its line end; false when
  /// the bytes held hold none.
  bool next(std::string_view* line);
  /// Gives in \a block the next run of whole lines, each with its line
  /// feed; false when the bytes held hold none.  A line longer than a block
  /// is a block of its own (giveBlock).
  bool nextBlock(std::string_view* block);
  /// Gives the bytes after the last line feed, once the input has ended, as
  /// a last line (or the rest of a block); false when there are none.
  bool rest(std::string_view* line);
  /// Hands the memory of the block that nextBlock gave last to \a to,
  /// which then holds it, the block's views still valid; the cutter goes on
  /// in memory of its own with the bytes after the block.
  void giveBlock(TextBuffer* to);

  /// The bytes not handed out yet.
  std::string_view unread() const {
    return std::string_view(buffer_.data() + begin_, buffer_.size() - begin_);
  }
  /// Every byte held, from the first one of the buffer: those handed out
  /// (a mark dropped) included, since the bytes last moved.
  std::string_view held() const { return buffer_.view(); }
  /// Hands out the first \a n bytes not handed out without a line: a mark,
  /// or bytes given as they are.
  void drop(size_t n) { begin_ = scan_ = begin_ + n; }
  /// Where the bytes not handed out begin in held, and with setBegin(0),
  /// room keeps those before it in place, for a look at the input's first
  /// bytes; setBegin then puts the place back.
  size_t begin() const { return begin_; }
  void setBegin(size_t begin) { begin_ = begin; }

 private:
  /// The bytes; those not handed out lie from begin_ on.
  TextBuffer buffer_;
  size_t begin_ = 0;
  /// Where the search for the next line feed goes on.
  size_t scan_ = 0;
};

#endif  // GRIDWEAVE_LINE_CUTTER_H_
