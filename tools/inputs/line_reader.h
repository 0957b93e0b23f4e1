// Byte-exact line input, the same on every platform.
#ifndef GRIDWEAVE_LINE_READER_H_
#define GRIDWEAVE_LINE_READER_H_

#include <memory>
#include <string>
#include <string_view>

#include "files/file_util.h"
#include "platform/text_buffer.h"

class Utf16Converter;
class Utf8Converter;

/// Reads a file, or bytes in memory, one line at a time.  A line feed ends a
/// line and a carriage return directly before it is dropped; a last line
/// without a line feed is still a line.  Every other byte, zero and Ctrl-Z
/// included, belongs to the line.
///
/// Every input, a regular file, a pipe or a device, is read the same way:
/// in blocks into one buffer, until the system gives no more bytes, however
/// large the file and however few bytes each read gives.  Its lines are
/// views into the buffer, which grows for a line longer than a block.  The
/// buffer goes from reader to reader (the last one closed gives it to the
/// next one opened), so that a run reads all its inputs into the same
/// memory.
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
  /// Makes the readers of the calling thread hand their buffer on through
  /// \a buffer (null: none), which its owner keeps: for a worker thread,
  /// whose buffer must be no object of the thread's own, which it would
  /// leave behind when it ends (MinGW's winpthreads frees such objects
  /// wrongly).
  static void handOnThrough(TextBuffer* buffer);

  /// The rules of an input's text that every reader of it shares (next,
  /// start, ResultFormat::headOf): the length of the UTF-8 byte-order mark
  /// at the start of \a bytes, 0 for none (a UTF-16 one is
  /// Utf16Converter::hasByteOrderMark's); and \a line, the bytes before an
  /// LF, without the CR that ends it, where one does.
  static size_t utf8MarkLength(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  }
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

  /// True when the input is Unicode text (UTF-16, or UTF-8 with a mark or
  /// taken for UTF-8): in UTF-8 with unicodeAsUtf8, else converted.
  bool isUnicode() const { return unicode_; }
  /// True when the input is Unicode text given in UTF-8 by unicodeAsUtf8.
  bool isUnicodeInUtf8() const { return unicode_ && unicodeAsUtf8_; }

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
  void giveBlock(TextBuffer* to);

  /// True when the input is UTF-16 text, read converted.
  bool isUtf16() const { return utf16_ != nullptr; }
  /// True when the input is text that is read converted: UTF-16, or UTF-8
  /// with a mark where texts are not UTF-8.
  bool isConverted() const { return utf16_ || utf8_; }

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
  /// mark, and goes on converting where the text is to be converted.  The
  /// one place where marks are told.
  void start();
  /// Reads up to \a n bytes of the input into \a to; gives how many, 0 at
  /// its end, -1 after a read error.
  int64_t readSome(char* to, size_t n);
  /// True while the input may give more bytes.
  bool sourceOpen() const {
    return file_.handle != InputFile::kNone || memoryOpen_;
  }
  /// Reads more bytes behind those still unread; false when none came.
  bool fill();
  /// At the end of the input: gives the bytes left after the last line feed
  /// as a last line; false when there are none or reading failed.
  bool takeRest(std::string_view* rest);
  /// Makes the reader ready for a new input: the buffer kept (or taken from
  /// the reader before), everything else reset.
  void reset();
  /// fill for converted input: converts the next piece of raw_, read from
  /// the input as it is used up, behind the bytes still unread.
  bool fillConverted();
  /// Ends reading from the input; the bytes read stay.
  void closeSource();
  /// Converted input: reads the input into raw_, behind the bytes there,
  /// until raw_ holds \a n bytes or the input ends.
  void readRaw(size_t n);

  /// The file being read, while it is open.
  InputFile file_;
  /// The bytes that openBytes gave, read from memoryAt_ on while
  /// memoryOpen_.
  std::string memory_;
  size_t memoryAt_;
  bool memoryOpen_;
  /// The block buffer.  Bytes read and not yet handed out lie in
  /// [begin_, end_); it holds end_ bytes.
  TextBuffer buffer_;
  size_t begin_;
  size_t end_;
  /// Where the search for the next line feed goes on.
  size_t scan_;
  bool atEnd_;
  bool failed_;
  /// True when marks are not looked for (keepBytes).
  bool keepBytes_;
  /// True when Unicode input is given in UTF-8 (unicodeAsUtf8).
  bool unicodeAsUtf8_;
  /// True when the input is Unicode text (isUnicode).
  bool unicode_;
  /// The converter of UTF-16 input; null for any other.
  std::unique_ptr<Utf16Converter> utf16_;
  /// The converter of UTF-8 input with a mark, where texts are not UTF-8;
  /// null for any other.
  std::unique_ptr<Utf8Converter> utf8_;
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
