// Reading a history file into a RunHistory.
#ifndef GRIDWEAVE_HISTORY_READER_H_
#define GRIDWEAVE_HISTORY_READER_H_

#include <string>

class LineReader;
class RunHistory;

/// Reads a history file (--history), as HistoryWriter writes it, line by
/// line and as the bytes it holds: "gridweave history VERSION", then a
/// line "run NUMBER TIME LABEL" per run (TIME "-" for none, LABEL to the
/// line's end), "column FILE" and "heading HEADING" per column, and per
/// test "test NAME" and a line of a word per column, a letter per run
/// (RunHistory::outcomeLetter).  A file that does not exist is an empty
/// history; a later version is refused by its name.
class HistoryReader {
 public:
  explicit HistoryReader(RunHistory& history) : history_(history) {}
  /// Reads the file \a name; false after its message when it cannot be
  /// opened or read, is of a later version, or a line is not one of a
  /// history.
  bool read(const std::string& name);
  /// read on lines open already, which the messages call \a name.
  bool readLines(LineReader& in, const std::string& name);

 private:
  RunHistory& history_;
};

#endif  // GRIDWEAVE_HISTORY_READER_H_
