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
#include "text_buffer.h"
#include "utf8_converter.h"

class ItemBrief;
class ResultStore;

/// Writes the -html report to standard output or to the -o file: one
/// standalone HTML document (no script, nothing fetched) with a summary of
/// the rows whose results differ, the table with the odd cells of each such
/// row marked, and with -s the listings of the source page below it.
///
/// A test row's most common text is the text that more of its cells hold
/// than any other; a cell with another text is odd.  In a row where two or
/// more texts share the top count no text is most common, and every cell of
/// the row is tied.  A missing result is the empty text.
class HtmlReport {
 public:
  explicit HtmlReport(const ResultStore& store);
  HtmlReport(const HtmlReport&) = delete;
  HtmlReport& operator=(const HtmlReport&) = delete;

  void setTestNameColumn(bool on) { testNameColumn_ = on; }
  void setBriefColumn(bool on) { briefColumn_ = on; }
  /// An empty name means standard output.
  void setOutputName(const std::string& name) { outputName_ = name; }
  /// Lists the sources of the -s page below the table, each test name
  /// linking to its listing.
  void setSourceListings(bool on) { sourceListings_ = on; }
  /// The check of the files listed against the outputs.
  void setGuard(OutputGuard* guard) { guard_ = guard; }

  /// Opens the destination and writes the report, which commit then puts
  /// in place; false after a failure has been reported.  A listed file that
  /// is an output ends the listings, and the guard tells so.
  bool write();
  /// Puts the report written in place; false after a failure has been
  /// reported.
  bool commit() { return commitOutput(file_, outputName_); }
  /// Drops the report written: a file that it would replace stays as it
  /// was.
  void abandon() { file_.abandon(); }
  /// Writes the report to \a out; false when a write failed.  Reports
  /// nothing; memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

 private:
  /// How text marks the control bytes of a text: in a span of the class ctl
  /// (Cell) or plainly, where no element may stand (Title), or in a span
  /// but for the tabs, which a listing keeps (Listing).
  enum class TextMode { Cell, Title, Listing };
  /// What the survey found for a row, kept in common_: for a test row that
  /// differs, the column of a cell that holds the most common text, or kTie;
  /// kAgrees for a test row whose cells agree and for a heading or section
  /// row below which, up to the next such row of its kind or above, no test
  /// row differs; kHolds for any other heading or section row.
  static constexpr int32_t kAgrees = -1;
  static constexpr int32_t kTie = -2;
  static constexpr int32_t kHolds = -3;

  /// Finds the rows that differ, their most common texts and the counts of
  /// the summary.
  void survey();
  /// The common_ entry of the test row of item \a i.
  int32_t commonColumn(size_t i);
  /// Writes the document's head, the heading and the summary.
  bool writeHead();
  bool writeSummary();
  /// Writes the table, a line per row.
  bool writeTable();
  /// Writes the row of item \a i, in the table's head when \a inHead.
  bool writeRow(size_t i, bool inHead);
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
  std::string outputName_;
  bool testNameColumn_;
  bool briefColumn_;
  bool sourceListings_;
  OutputGuard* guard_;
  /// The destination, opened by write.
  OutputFile file_;
  /// Where line writes to.
  OutputFile* out_;
  /// The line being built, written whole by line.
  TextBuffer line_;
  /// Per item, what the survey found (see kAgrees).
  std::vector<int32_t> common_;
  /// The positions of the test rows that differ, in order.
  std::vector<size_t> differing_;
  /// The number of test rows.
  size_t testRows_;
  /// Per column, its odd cells and its tied cells.
  std::vector<size_t> oddCells_;
  std::vector<size_t> tiedCells_;
  /// How many cells of a row hold the text of the cell \a column.
  struct Tally {
    uint32_t column;
    uint32_t count;
  };
  /// The most texts of a row that the survey counts one by one.
  static constexpr size_t kFewTexts = 16;
  /// For the survey of a row: its texts, their tallies, and its columns in
  /// the order of their texts.
  std::vector<std::string_view> texts_;
  std::vector<Tally> tally_;
  std::vector<uint32_t> order_;
  /// Converts the lines of utf listings.
  Utf8Converter converter_;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_HTML_REPORT_H_
