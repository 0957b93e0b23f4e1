// The forms of the table, in one table: what the command line, the help
// text, the run and the writer know of each.
#ifndef GRIDWEAVE_OUTPUT_MODE_H_
#define GRIDWEAVE_OUTPUT_MODE_H_

#include <cstddef>
#include <string_view>

class OutputFile;
class TableWriter;

/// One form of the table, as its entry in kOutputModes describes it.
struct OutputMode {
  /// The option that chooses it, without its '-': "csv" for -csv.
  std::string_view option;
  /// Its line of the help text.
  std::string_view helpLine;
  /// True when the usage text (-?) shows the line too; --help shows every
  /// form's.
  bool inUsage;
  /// True when it shows what changed since the --baseline (the comparison
  /// is made for it).
  bool showsBaseline;
  /// True when it lists the -s page's files while it writes, so that a
  /// reader of a watched output could see a listing before the guard has
  /// checked it: every listed file is then checked before a byte is
  /// written.
  bool listsWhileWriting;
  /// True when it writes its texts in UTF-8, whatever the code page; the
  /// others write the code page's bytes.
  bool writesUtf8;
  /// Writes the table of \a writer in the form to \a out; false when a
  /// write failed.  Reports nothing; memory running out is the caller's to
  /// catch.
  bool (*write)(TableWriter& writer, OutputFile& out);
};

/// Every form, in the order of the help text; the first, CSV, is the one
/// written when no option chooses.
extern const OutputMode kOutputModes[];
extern const size_t kOutputModeCount;

/// The form that the option \a option (without its '-') chooses; null for
/// none.
const OutputMode* findOutputMode(std::string_view option);

#endif  // GRIDWEAVE_OUTPUT_MODE_H_
