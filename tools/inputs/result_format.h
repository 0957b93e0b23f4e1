// The formats a result file may be written in, and where each is told.
#ifndef GRIDWEAVE_RESULT_FORMAT_H_
#define GRIDWEAVE_RESULT_FORMAT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "model/outcome.h"

class LineReader;
class ResultStore;
class ResultTally;

/// The start of a result file's text, which tells its format: its first
/// two lines that are not blank (all white space), each without its line
/// end, within the file's first ResultFormat::kHeadSize bytes; empty where
/// there are none.  A UTF-8 byte-order mark is no part of it, and UTF-16
/// text is converted, as the lines are.
struct ResultHead {
  std::string_view first;
  std::string_view second;
};

/// True when \a text begins with \a prefix.
inline bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// A format of the test runners that a result file may be in, besides
/// gridweave's own lines, and the one place where a file's format is told:
/// kFormats in result_format.cpp lists them, each with the reader of its
/// file.  Adding a format is its reader and a line there.
struct ResultFormat {
  /// How many of a file's first bytes tell its format.
  static constexpr size_t kHeadSize = 4096;

  /// True when a file that begins with \a head is in this format.
  bool (*recognises)(const ResultHead& head);
  /// Reads the file \a in, none of whose lines has been read, into \a
  /// tally; false when it is refused, the message written (a read error is
  /// the caller's to report).
  bool (*read)(LineReader& in, ResultTally& tally);
  /// The outcome of a result of the rank \a rank that read gave: the
  /// format's table of its own words.
  Outcome (*outcome)(int rank);

  /// The format of a file whose first bytes, as the file holds them, are \a
  /// head; null for gridweave's own format.
  static const ResultFormat* of(std::string_view head);
  /// Reads the result file \a in, named \a name, in the format \a format
  /// into a new column of \a store, headed \a heading where that is given;
  /// false when the file is refused or cannot be read, the message
  /// written.
  static bool readResult(const ResultFormat& format, LineReader& in,
                         const std::string& name, ResultStore& store,
                         const std::string* heading = nullptr);
  /// Reads the result file \a in in the format \a format into \a tally,
  /// which is not finished; false when the file is refused or cannot be
  /// read, the message written.
  static bool readInto(const ResultFormat& format, LineReader& in,
                       ResultTally& tally);
  /// The head of the text whose first bytes, as the file holds them, are \a
  /// bytes; \a text keeps what the head's lines are views of.
  static ResultHead headOf(std::string_view bytes, std::string* text);
};

#endif  // GRIDWEAVE_RESULT_FORMAT_H_
