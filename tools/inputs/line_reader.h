// Byte-exact line input, the same on every platform.
#ifndef GRIDWEAVE_LINE_READER_H_
#define GRIDWEAVE_LINE_READER_H_

#include <string>
#include <string_view>

#include "files/file_util.h"
#include "files/input_source.h"
#include "inputs/line_cutter.h"
#include "inputs/text_decoder.h"
#include "platform/text_buffer.h"

/// Reads a file, or bytes in memory, one line at a time, in three parts:
/// the bytes come from a InputSource, a TextDecoder tells the input's
/// encoding by its mark and converts its text, and a LineCutter cuts the
/// text into lines (a line feed ends a line, a carriage return directly
/// before it is dropped, a last line without a line feed is still a line,
/// every other byte belongs to the line).
///
/// Every input, a regular file, a pipe or a device, is read the same way:
/// in blocks into the cutter's buffer, until the system gives no more
/// bytes, however large the file and however few bytes each read gives.
///
/// An input that begins with a UTF-16 byte-order mark is UTF-16 text, and
/// one that begins with a UTF-8 mark is UTF-8 text: its lines are that text
/// without the mark, converted to the narrow code page a block at a time.
/// Where texts are UTF-8 (textsAreUtf8) a UTF-8 mark is dropped and the
/// bytes stay as they are.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens the file \a name; false when it cannot be opened or is a
  /// directory.  A small regular file costs five calls to the system: open,
  /// a look at it, a read, the read that finds its end, and close; with
  /// \a lookFirst, a name that is often missing, the look comes first (see
  /// openInputFile).  \a found, when given, tells what opening found, and
  /// \a id where the file that opened is.
  bool open(const std::string& name, Opening* found = nullptr,
            FileId* id = nullptr, bool lookFirst = false);

  /// Reads from a copy of \a bytes instead of a file, as a file is read.
  void openBytes(std::string_view bytes);

  /// With \a on, the inputs opened next are read as the bytes they hold,
  /// a byte-order mark included and nothing converted: for a format that
  /// has an encoding of its own (JSON, in UTF-8).
  void keepBytes(bool on) { keepBytes_ = on; }
  /// With \a on, the Unicode inputs opened next (UTF-16, UTF-8 with a mark
  /// or taken for UTF-8) are read in UTF-8 rather than converted to the
  /// narrow code page: for words that are file names on Windows.
  void unicodeAsUtf8(bool on) { unicodeAsUtf8_ = on; }
  /// With \a on, every input of the run without a byte-order mark is UTF-8
  /// text, read as one with the mark is (--utf8); the inputs read with
  /// keepBytes are not concerned.
  static void setUnmarkedUtf8(bool on);
  /// Makes the readers of the calling thread hand no buffer on: for a
  /// worker thread, whose buffer would be an object of its own that it
  /// leaves behind when it ends (MinGW's winpthreads frees such objects
  /// wrongly).
  static void handOnNoBuffer() { handOnThrough(nullptr); }
  /// Makes the readers of the calling thread hand their buffer on through
  /// \a buffer, which its owner keeps (a worker's, of a work of many
  /// files); null for none (LineCutter::handOnThrough).
  static void handOnThrough(TextBuffer* buffer);

  /// The rules of an input's text that every reader of it shares, for the
  /// readers that look at its bytes themselves: TextDecoder's mark and
  /// LineCutter's CR before an LF.
  static size_t utf8MarkLength(std::string_view bytes) {
    return TextDecoder::utf8MarkLength(bytes);
  }
  static std::string_view withoutCr(std::string_view line) {
    return LineCutter::withoutCr(line);
  }

  /// True when the input is Unicode text (UTF-16, or UTF-8 with a mark or
  /// taken for UTF-8): in UTF-8 with unicodeAsUtf8, else converted.
  bool isUnicode() const { return decoder_.isUnicode(); }
  /// True when the input is Unicode text given in UTF-8 by unicodeAsUtf8.
  bool isUnicodeInUtf8() const { return isUnicode() && unicodeAsUtf8_; }

  /// Gives the next line in \a line, valid until the next call; false at the
  /// end of the input or after a read error.
  bool next(std::string_view* line);

  /// Gives in \a block the next run of whole lines, each with its line feed
  /// (the last line of the input may lack it), valid as next's lines are;
  /// false at the end of the input or after a read error.  Not to be mixed
  /// with next on one input.  A line longer than a block is a block of its
  /// own.
  bool nextBlock(std::string_view* block);
  /// Hands the memory of the block that nextBlock gave last to \a to,
  /// which then holds it, the block's views still valid, in place of its
  /// own; the reader goes on in memory of its own.  For a long line that is
  /// kept whole: it is not copied.
  void giveBlock(TextBuffer* to) { lines_.giveBlock(to); }

  /// True when the input is UTF-16 text, read converted.
  bool isUtf16() const { return decoder_.isUtf16(); }
  /// True when the input is text that is read converted: UTF-16, or UTF-8
  /// with a mark where texts are not UTF-8.
  bool isConverted() const { return decoder_.converts(); }

  /// True when reading stopped at a read error rather than at the end.
  bool failed() const { return failed_; }

  // The input as the file holds it, for the reader of result files, which
  // tells a file's format by its first bytes and hands XML to its parser.

  /// Gives in \a head the first \a n bytes of the input as the file holds
  /// them, a byte-order mark included (all of them when it is shorter),
  /// however few each read of a pipe gives; the lines still begin where
  /// they did.  False after a read error.  Only before the first line.
  bool peek(size_t n, std::string* head);
  /// Instead of lines: gives in \a block the next bytes of the input as the
  /// file holds it, a byte-order mark included, valid until the next call;
  /// false at its end or after a read error (failed tells which).  The
  /// blocks go through one buffer, so that an input of any size is read in
  /// the memory of a block.  Only before the first line, and not to be
  /// mixed with next on one input.
  bool nextRaw(std::string_view* block);

 private:
  /// Starts reading the input just opened: reads until the bytes that tell
  /// a byte-order mark are there, however few each read gives, drops a
  /// mark, and goes on converting where the text is to be converted.
  void start();
  /// Reads more bytes behind those still unread; false when none came.
  bool fill();
  /// fill for converted input: converts the next piece of raw_, read from
  /// the input as it is used up, behind the bytes still unread.
  bool fillConverted();
  /// Makes the reader ready for a new input: the cutter's memory kept,
  /// everything else reset.
  void reset();
  /// Converted input: reads the input into raw_, behind the bytes there,
  /// until raw_ holds \a n bytes or the input ends.
  void readRaw(size_t n);
  /// At the end of the input: the bytes after the last line feed as a last
  /// line; false when there are none or reading failed.
  bool takeRest(std::string_view* rest);

  InputSource source_;
  TextDecoder decoder_;
  LineCutter lines_;
  bool atEnd_;
  bool failed_;
  /// True when marks are not looked for (keepBytes).
  bool keepBytes_;
  /// True when Unicode input is given in UTF-8 (unicodeAsUtf8).
  bool unicodeAsUtf8_;
  /// Converted input: the bytes read and not yet converted lie in raw_ from
  /// rawBegin_ on, behind the mark until the first line.
  std::string raw_;
  size_t rawBegin_;
  /// Converted input: the text of the last piece converted.
  std::string converted_;
  /// True once nextRaw has given a block of the input.
  bool rawGiven_;
};

#endif  // GRIDWEAVE_LINE_READER_H_
