// Reading a known list, and finding its entries in the run's table.
#ifndef GRIDWEAVE_KNOWN_LIST_READER_H_
#define GRIDWEAVE_KNOWN_LIST_READER_H_

#include <string>

#include "model/known_failures.h"

class LineReader;
class ResultStore;
class RunTime;

/// Reads a known list (--known) into a KnownFailures.  The file is a field
/// per line, "NAME: VALUE" (the value trimmed, to the line's end, so that
/// it may hold commas and blanks); an entry begins at its "test:" line,
/// which its other fields follow: "column:", "outcome:" or "text:",
/// "note:", "until:" (YYYY-MM-DD), and the line "either outcome".  Blank
/// lines and lines that begin with "#" give nothing.
class KnownListReader {
 public:
  explicit KnownListReader(KnownFailures& known) : known_(known) {}
  /// Reads the file \a name; false after its message when it cannot be
  /// opened or read, or a line is not a field of an entry.
  bool read(const std::string& name);
  /// read on lines open already, which the messages call \a name.
  bool readLines(LineReader& in, const std::string& name);

  /// Finds the entries of \a known in the table of \a store on the day of
  /// \a time: which cells are known, which no longer fail, which entries
  /// expired and which name no test; each cell by the first entry, in the
  /// file's order, that names its test and column and has not expired.
  static void match(const ResultStore& store, const RunTime& time,
                    KnownFailures& known);

 private:
  KnownFailures& known_;
};

#endif  // GRIDWEAVE_KNOWN_LIST_READER_H_
