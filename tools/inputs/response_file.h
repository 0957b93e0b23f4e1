// Response files: result file names and options kept in a text file.
#ifndef GRIDWEAVE_RESPONSE_FILE_H_
#define GRIDWEAVE_RESPONSE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "inputs/line_reader.h"
#include "platform/file_name.h"

/// One name or option of a response file.
struct ResponseToken {
  /// The token's bytes; for an option, those after its leading "-".
  std::string_view text;
  /// True for an option, false for a result file name.
  bool option;
};

/// Reads a response file token by token.  Each line is split at runs of
/// white space; a token that begins with "#" makes it and the rest of its
/// line a comment, one that begins with "-" is an option, and every other
/// token is a result file name.  There is no quoting; a --heading= option
/// takes the rest of its line, blanks included, as its value.  A byte-order
/// mark at the very start marks UTF-16 or UTF-8 text, which LineReader
/// converts.
class ResponseFile {
 public:
  ResponseFile();

  /// Opens the response file \a name; false, with its message, when it
  /// cannot be opened.
  bool open(const std::string& name);
  /// Reads \a bytes instead of a file; the messages name it \a name.
  void openBytes(std::string_view bytes, const std::string& name);

  /// Gives the next name or option in \a token, valid until the next call;
  /// false at the end of the file, or after a read error, which it reports.
  bool next(ResponseToken* token);
  /// True when its words are UTF-8 where names are (namesAreUtf8): the file
  /// is Unicode text; otherwise they are of the narrow code page.
  bool isUnicode() const { return in_.isUnicode() && namesAreUtf8(); }
  /// True when reading stopped at a read error.
  bool failed() const { return in_.failed(); }
  /// The number of the line that the last token stands on, from 1; every
  /// line counts, empty and comment lines included.
  size_t lineNumber() const { return lineNumber_; }

 private:
  /// The file's lines.
  LineReader in_;
  /// The name that the messages give, as the -r value was typed.
  std::string name_;
  /// The line being split.
  std::string_view line_;
  /// Where in line_ the next token is looked for.
  size_t at_;
  /// The number of line_, from 1; 0 before the first line.
  size_t lineNumber_;
};

#endif  // GRIDWEAVE_RESPONSE_FILE_H_
