// Writing the history file with the run added.
#ifndef GRIDWEAVE_HISTORY_WRITER_H_
#define GRIDWEAVE_HISTORY_WRITER_H_

#include <string>

#include "files/output_file.h"
#include "platform/text_buffer.h"

class RunHistory;

/// Writes a RunHistory to its file in the form that HistoryReader reads,
/// through OutputFile as the table and the page are written: the file is
/// put in place only by commit, once every output has been written.
class HistoryWriter {
 public:
  /// Writes \a history to the file \a name; false after its message.
  bool write(const RunHistory& history, const std::string& name);
  /// Puts the file written in place; false after its message.
  bool commit();
  /// Drops the file written, the old one kept.
  void abandon();

 private:
  /// Writes the lines of \a history to file_; false when a write failed.
  bool writeTo(const RunHistory& history);
  /// Writes out_ once it holds a block, or with \a all whatever it holds.
  bool flush(bool all);

  std::string name_;
  OutputFile file_;
  TextBuffer out_;
};

#endif  // GRIDWEAVE_HISTORY_WRITER_H_
