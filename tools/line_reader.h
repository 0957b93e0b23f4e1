// Byte-exact line input, the same on every platform.
#ifndef GRIDWEAVE_LINE_READER_H_
#define GRIDWEAVE_LINE_READER_H_

#include <cstdio>
#include <string>
#include <string_view>

/// Reads a file, or bytes in memory, one line at a time.  A line feed ends a
/// line and a carriage return directly before it is dropped; a last line
/// without a line feed is still a line.  Every other byte, zero and Ctrl-Z
/// included, belongs to the line.  The file is read in large blocks and
/// lines are handed out as views into the block.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens the file \a name; false when it cannot be opened or is a
  /// directory.
  bool open(const std::string& name);

  /// Reads from a copy of \a bytes instead of a file.
  void openBytes(std::string_view bytes);

  /// Makes a UTF-8 byte-order mark at the very start of the input no part of
  /// the first line.  To be called before the first line is read.
  void skipByteOrderMark() { skipByteOrderMark_ = true; }

  /// Gives the next line in \a line, valid until the next call; false at the
  /// end of the input or after a read error.
  bool next(std::string_view* line);

  /// Gives in \a block the next run of whole lines, each with its line feed
  /// (the last line of the input may lack it), valid until the next call;
  /// false at the end of the input or after a read error.  Not to be mixed
  /// with next on one input.
  bool nextBlock(std::string_view* block);

  /// True when reading stopped at a read error rather than at the end.
  bool failed() const { return failed_; }

 private:
  /// Reads more bytes behind those still unread; false when none came.
  bool fill();
  /// At the end of the input: gives the bytes left after the last line feed
  /// as a last line; false when there are none or reading failed.
  bool takeRest(std::string_view* rest);
  /// Drops the byte-order mark that skipByteOrderMark asked for, if the
  /// input begins with one.
  void dropByteOrderMark();
  void close();

  std::FILE* file_;
  /// Bytes read and not yet handed out lie in [begin_, end_) of buffer_.
  std::string buffer_;
  size_t begin_;
  size_t end_;
  /// Where the search for the next line feed goes on.
  size_t scan_;
  bool atEnd_;
  bool failed_;
  bool skipByteOrderMark_;
};

#endif  // GRIDWEAVE_LINE_READER_H_
