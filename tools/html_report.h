// Writing the merged table as an HTML report.
#ifndef GRIDWEAVE_HTML_REPORT_H_
#define GRIDWEAVE_HTML_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"
#include "output_file.h"
#include "output_guard.h"
#include "row_model.h"
#include "text_buffer.h"
#include "utf8_converter.h"

/// Writes the -html report: one standalone HTML document (no script,
/// nothing fetched) with a summary of the rows whose results differ, the
/// table with the odd cells of each such row marked (see RowModel), and
/// with -s the listings of the source page below it.
class HtmlReport {
 public:
  /// A report of \a store as \a options say; the files that it lists are
  /// checked by \a guard, where there is one.
  HtmlReport(const ResultStore& store, const TableOptions& options,
             OutputGuard* guard);
  HtmlReport(const HtmlReport&) = delete;
  HtmlReport& operator=(const HtmlReport&) = delete;

  /// Writes the report to \a out; false when a write failed.  A listed
  /// file that is an output ends the listings, and the guard tells so.
  /// Reports nothing; memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

 private:
  /// How text marks the control bytes of a text: in a span of the class ctl
  /// (Cell) or plainly, where no element may stand (Title), or in a span
  /// but for the tabs, which a listing keeps (Listing).
  enum class TextMode { Cell, Title, Listing };
  /// Writes the document's head, the heading and the summary.
  bool writeHead();
  bool writeSummary();
  /// Writes the table, a line per row.
  bool writeTable();
  /// Writes \a row.
  bool writeRow(const TableRow& row);
  /// Writes a collapsible block per source with its header and source
  /// listed, as the page lists them.
  bool writeSources();
  /// Lists the file \a name in the block of a source; \a missing says what
  /// the block shows when it cannot be opened (nothing when empty).
  bool listFile(const std::string& name, bool missing);
  /// True once a listed file turned out to be an output.
  bool refused() const { return guard_ && guard_->refused(); }

  /// Adds \a text to the line, every character that HTML gives a meaning
  /// (& < > " ') written as a reference, and every run of control bytes
  /// (below 0x20, and 0x7F) as visible marks: \t, \r, or \x and two hex
  /// digits.
  void text(std::string_view text, TextMode mode = TextMode::Cell);
  /// Adds \a n in decimal.
  void number(size_t n);
  /// Writes the line built so far, \a tail and a line end in one call.
  bool line(std::string_view tail = {});

  /// The report's style sheet, a rule per line (html_style.cpp).
  static const char kStyle[];

  const ResultStore& store_;
  const TableOptions& options_;
  OutputGuard* guard_;
  /// The rows, surveyed.
  RowModel rows_;
  /// Where line writes to.
  OutputFile* out_;
  /// The line being built, written whole by line.
  TextBuffer line_;
  /// Converts the lines of utf listings.
  Utf8Converter converter_;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_HTML_REPORT_H_
