// Byte-exact line input, the same on every platform.
#ifndef GRIDWEAVE_LINE_READER_H_
#define GRIDWEAVE_LINE_READER_H_

#include <memory>
#include <string>
#include <string_view>

#include "file_bytes.h"
#include "file_util.h"

class Utf16Converter;
class Utf8Converter;

/// Reads a file, or bytes in memory, one line at a time.  A line feed ends a
/// line and a carriage return directly before it is dropped; a last line
/// without a line feed is still a line.  Every other byte, zero and Ctrl-Z
/// included, belongs to the line.
///
/// A regular file is read whole into memory of its own, at once, and its
/// lines are views into those bytes.  Anything else (a pipe, a device) is read
/// in large blocks, and its lines are views into the block.
///
/// An input that begins with a UTF-16 byte-order mark is UTF-16 text, and
/// one that begins with a UTF-8 mark is UTF-8 text: its lines, and the
/// bytes held, are that text without the mark, converted to the narrow code
/// page (a file whole, a pipe block by block).  Where texts are UTF-8
/// (textsAreUtf8) a UTF-8 mark is dropped and the bytes stay as they are.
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

  /// True when the input is read converted: UTF-16 text, or UTF-8 text
  /// with a mark where texts are not UTF-8.
  bool isConverted() const { return utf16_ || utf8_; }

  /// True when reading stopped at a read error rather than at the end.
  bool failed() const { return failed_; }

 private:
  /// Reads more bytes behind those still unread; false when none came.
  bool fill();
  /// At the end of the input: gives the bytes left after the last line feed
  /// as a last line; false when there are none or reading failed.
  bool takeRest(std::string_view* rest);
  /// Starts reading \a bytes, held whole.
  void holdWhole(FileBytes bytes);
  /// Drops the mark when the first block of an input read in blocks, in
  /// buffer_, begins with a byte-order mark, and goes on converting from
  /// raw_ when the text is to be converted.
  void startBlocks();
  /// fill for converted input: converts the next piece of raw_, read from
  /// the file as it is used up, behind the bytes still unread.
  bool fillConverted();
  void close();

  /// The input read in blocks, while it is open.
  InputFile file_;
  /// The bytes of an input held whole.
  FileBytes bytes_;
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
  /// The converter of UTF-16 input; null for any other.
  std::unique_ptr<Utf16Converter> utf16_;
  /// The converter of UTF-8 input with a mark, where texts are not UTF-8;
  /// null for any other.
  std::unique_ptr<Utf8Converter> utf8_;
  /// Converted input read in blocks: the bytes read and not yet converted
  /// lie in raw_ from rawBegin_ on.
  std::string raw_;
  size_t rawBegin_;
};

#endif  // GRIDWEAVE_LINE_READER_H_
