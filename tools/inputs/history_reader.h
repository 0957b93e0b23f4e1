// Reading a history file into a RunHistory.
#ifndef GRIDWEAVE_HISTORY_READER_H_
#define GRIDWEAVE_HISTORY_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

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
  /// Where the lines read leave the file: the runs and columns named,
  /// whether the last column has its heading, and the test whose letters
  /// come next.
  struct Place {
    size_t runs = 0;
    size_t columns = 0;
    bool headed = true;
    bool inTest = false;
    std::string test;
  };
  /// Checks the first line, \a line, which names the format and its
  /// version; false after its message for another line or a later
  /// version.
  bool readVersion(std::string_view line, const std::string& name);
  /// Reads a line after the first at \a place; false where it is not one
  /// of a history there.
  bool readLine(std::string_view line, Place& place);
  /// Adds the run of a "run" line whose words after "run" are \a rest;
  /// false where they are not a run's, or the window is full.
  bool readRun(std::string_view rest, Place& place);
  /// Adds the test named last with \a line, its letters; false where they
  /// are not a word per column of a letter per run.
  bool readLetters(std::string_view line, const Place& place);

  RunHistory& history_;
};

#endif  // GRIDWEAVE_HISTORY_READER_H_
