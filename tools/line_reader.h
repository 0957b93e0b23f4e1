// Byte-exact line input, the same on every platform.
#ifndef GRIDWEAVE_LINE_READER_H_
#define GRIDWEAVE_LINE_READER_H_

#include <memory>
#include <string>
#include <string_view>

#include "file_bytes.h"
#include "file_util.h"

class Utf16Converter;

/// Reads a file, or bytes in memory, one line at a time.  A line feed ends a
/// line and a carriage return directly before it is dropped; a last line
/// without a line feed is still a line.  Every other byte, zero and Ctrl-Z
/// included, belongs to the line.
///
/// A regular file is read whole into memory of its own, at once, and its
/// lines are views into those bytes.  Anything else (a pipe, a device) is read
/// in large blocks, and its lines are views into the block.
///
/// An input that begins with a UTF-16 byte-order mark is UTF-16 text: its
/// lines, and the bytes held, are that text without the mark, converted to
/// the narrow code page (a file whole, a pipe block by block).
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens the file \a name; false when it cannot be opened or is a
  /// directory.  A regular file costs four calls to the system: open, a
  /// look at it, one read and close; with \a lookFirst, a name that is
  /// often missing, the look comes first (see openInputFile).  \a found,
  /// when given, tells what opening found, and \a id where the file that
  /// opened is.
  bool open(const std::string& name, Opening* found = nullptr,
            FileId* id = nullptr, bool lookFirst = false);

  /// Reads from a copy of \a bytes instead of a file: held whole, as a
  /// regular file is, when \a whole, else as a pipe is read.
  void openBytes(std::string_view bytes, bool whole = false);

  /// Makes a UTF-8 byte-order mark at the very start of the input no part of
  /// the first line.  To be called before the first line is read.
  void skipByteOrderMark() { skipByteOrderMark_ = true; }

  /// Gives the next line in \a line, valid until the next call (for an input
  /// held whole, as long as the reader reads it); false at the end of the
  /// input or after a read error.
  bool next(std::string_view* line);

  /// Gives in \a block the next run of whole lines, each with its line feed
  /// (the last line of the input may lack it), valid as next's lines are;
  /// false at the end of the input or after a read error.  Not to be mixed
  /// with next on one input.
  bool nextBlock(std::string_view* block);

  /// True when the input is UTF-16 text, read converted.
  bool isUtf16() const { return utf16_ != nullptr; }

  /// True when reading stopped at a read error rather than at the end.
  bool failed() const { return failed_; }

  // The input as the file holds it, for the reader of result files, which
  // tells a file's format by its first bytes and reads XML whole.

  /// Gives in \a head the first \a n bytes of the input as the file holds
  /// them, a byte-order mark included (all of them when it is shorter),
  /// however few each read of a pipe gives; the lines still begin at the
  /// first byte.  False after a read error.  Only before the first line.
  bool peek(size_t n, std::string* head);
  /// Instead of lines: gives in \a bytes the whole input as the file holds
  /// it, a byte-order mark included, valid as long as the reader reads it;
  /// the input is at its end then.  False after a read error.  Only before
  /// the first line.
  bool readWhole(std::string_view* bytes);

 private:
  /// Reads more bytes behind those still unread; false when none came.
  bool fill();
  /// At the end of the input: gives the bytes left after the last line feed
  /// as a last line; false when there are none or reading failed.
  bool takeRest(std::string_view* rest);
  /// Drops the byte-order mark that skipByteOrderMark asked for, if the
  /// input begins with one.
  void dropByteOrderMark();
  /// Starts reading \a bytes, held whole.
  void holdWhole(FileBytes bytes);
  /// Goes on converting from raw_ when the first block of an input read in
  /// blocks, in buffer_, begins with a UTF-16 byte-order mark.
  void startUtf16Blocks();
  /// fill for UTF-16 input: converts the next piece of raw_, read from the
  /// file as it is used up, behind the bytes still unread.
  bool fillUtf16();
  /// Reads UTF-16 input into raw_ until it holds \a n bytes or the input
  /// ends.
  void readRaw(size_t n);
  void close();

  /// The input read in blocks, while it is open.
  InputFile file_;
  /// The bytes of an input held whole.
  FileBytes bytes_;
  /// The file's own bytes when bytes_ holds its UTF-16 text converted, for
  /// peek and readWhole.
  FileBytes own_;
  /// The block buffer of an input read in blocks.
  std::string buffer_;
  /// The bytes being read: those of bytes_, or buffer_'s.  Bytes read and
  /// not yet handed out lie in [begin_, end_).
  const char* base_;
  size_t begin_;
  size_t end_;
  /// Where the search for the next line feed goes on.
  size_t scan_;
  bool atEnd_;
  bool failed_;
  bool skipByteOrderMark_;
  /// The converter of UTF-16 input; null for any other.
  std::unique_ptr<Utf16Converter> utf16_;
  /// UTF-16 input read in blocks: the bytes read and not yet converted lie
  /// in raw_ from rawBegin_ on, behind the mark until the first line.
  std::string raw_;
  size_t rawBegin_;
};

#endif  // GRIDWEAVE_LINE_READER_H_
