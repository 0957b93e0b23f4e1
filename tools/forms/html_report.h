// Writing the merged table as an HTML report.
#ifndef GRIDWEAVE_HTML_REPORT_H_
#define GRIDWEAVE_HTML_REPORT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/directory_names.h"
#include "files/message.h"
#include "files/output_file.h"
#include "files/output_guard.h"
#include "forms/table_options.h"
#include "model/row_model.h"
#include "platform/text_buffer.h"
#include "platform/unicode_text.h"
#include "platform/utf8_converter.h"

/// Writes the -html report: one standalone HTML document (nothing fetched,
/// and a script that nothing needs, html_script.cpp) with a summary of the
/// rows whose results differ, the table with the odd cells of each such row
/// marked (see RowModel, which tells a missing result from an empty text
/// here), and with -s the listings of the source page below it.
///
/// The document grows with the differences: a test row whose results agree
/// has one cell across the result columns; a row that differs has a cell
/// per column or per run of neighbours of one result, says which columns
/// are odd, links to the previous and the next such row, and marks in each
/// odd cell the part of its text that differs from the row's most common
/// text.  Every test row is a stop of the tab key.  The
/// body's rows come in groups (tbody) that the browser lays out only near
/// the window.  With a baseline the report also shows what changed since
/// it (html_baseline.cpp); without one, not a byte of that.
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
  /// Where text writes: a table cell or other element, where marks are
  /// spans of the class ctl (Cell); plainly, where no element may stand
  /// (Title); or a listing, which keeps its tabs and shows no invisible
  /// characters (Listing).
  enum class TextMode { Cell, Title, Listing };
  /// text for \a value, the cell of item \a n in result \a j; where the
  /// code page could not hold it, every character as read, one that the
  /// code page lacks as a decimal character reference.
  void cell(size_t n, size_t j, std::string_view value);
  /// text for \a value, or for its text as read (\a exact, null for none)
  /// as cell writes it.
  void readText(const std::string* exact, std::string_view value);
  /// Writes the document's head, the heading and the summary.
  bool writeHead();
  /// Writes the summary: the counts, the boxes, the parts that link to
  /// the rows, the legend.
  bool writeSummary();
  /// Writes the summary's counts of rows.
  bool writeCounts();
  /// Writes the boxes and the choice of a column that narrow the rows
  /// shown, the first focused as the page opens.
  bool writeBoxes();
  /// Writes the summary's part of each column's odd and tied cells;
  /// nothing for no columns.
  bool writeColumnCounts();
  /// Writes the summary's part that links to the rows whose results
  /// differ, those whose outcomes differ first; nothing for none.
  bool writeDifferingPart();
  /// Writes the legend of the marks, below the summary's parts.
  bool writeLegend();
  /// Writes, below the counts, the tests that the result files name and the
  /// item list lacks: how many, and the first kUnlistedShown names.
  bool writeUnlisted();
  static constexpr size_t kUnlistedShown = 20;
  /// Writes the table, a line per row.
  bool writeTable();
  /// Writes \a row; \a group is the opening of the group of rows that it
  /// begins, if any.
  bool writeRow(const TableRow& row, std::string_view group);
  /// Writes the heading or section row \a row, or the table's head: header
  /// cells.
  bool writeHeadingRow(const TableRow& row);
  /// Adds the label cell of the test row \a row: its name, linked to its
  /// listing where it has one, its brief, and where it differs its odd
  /// columns and the moves to the next and previous such row.
  void testLabel(const TableRow& row);
  /// Adds the classes col1, col2... of the columns where the test row \a row
  /// is odd or changed, which the choice of a column keeps.
  void columnClasses(const TableRow& row);
  /// Adds the links of the differing row at movesAt_ to the previous and
  /// the next differing row.
  void moves();
  /// Writes the choice of a column whose odd (or changed) rows alone are
  /// shown, and the rules that it sets, one per column; nothing for fewer
  /// than two columns.
  bool writeColumnChoice();
  bool writeColumnRules();
  /// Adds the cells of a test row \a row; testCellsOf, with \a kBaseline
  /// for a row compared with a baseline.
  void testCells(const TableRow& row);
  template <bool kBaseline>
  void testCellsOf(const TableRow& row);
  /// The columns from \a j on that share the cell of column \a j in a row
  /// of a cell per column: its neighbours of the same result, none of them
  /// odd or changed (which stand alone), all of one outcome and one exact
  /// text, up to the end of a printed line.
  template <bool kBaseline>
  size_t runFrom(const TableRow& row, size_t j) const;
  /// True when cells \a j and \a k of item \a n show one text as it was
  /// read: neither keeps an exact text, or both keep the same.
  bool sameExactText(size_t n, size_t j, size_t k) const;
  /// Adds the text of cell \a j of \a row: a note for an empty text and a
  /// missing result, and in an odd cell its differing part marked.
  void cellText(const TableRow& row, size_t j);
  /// Adds which columns of the differing \a row are odd or tied.
  void oddColumns(const TableRow& row);
  /// Adds the summary's list item of the test row of item \a i, up to its
  /// link, and a blank.
  void linkItem(size_t i);
  /// Adds the names of the columns of \a row whose cells are odd, or with
  /// \a changed those that changed: the first few, then how many more.
  void columnNames(const TableRow& row, bool changed);
  /// Adds the name of column \a j, as RowModel::columnName gives it.
  void columnName(size_t j);
  /// Builds the opening tag of the group of body rows that begins at item
  /// \a i, into group_, and where it ends, into groupEnd_.
  void openGroup(size_t i);
  /// Writes the style sheet \a style, a rule per line (or the script, a
  /// line of it per line).
  bool writeStyle(std::string_view style);

  // What changed since the baseline, where there is one (html_baseline.cpp);
  // each writes or adds nothing without one.

  /// Writes the counts of what changed and the legend of its marks.
  bool writeBaselineCounts();
  /// Writes the box that shows only the rows that changed.
  bool writeChangedBox();
  /// Writes the summary's part that links to the rows that changed or are
  /// new, and names those that are gone.
  bool writeChangedPart();
  /// Adds the classes of \a row: changed or new, or unchanged (for a
  /// heading or section row: one that holds no such test row).
  void changeClasses(const TableRow& row);
  /// Adds the note of the name cell of the test row \a row: the columns
  /// whose cells changed, or that it is new.
  void changeNote(const TableRow& row);
  /// Adds the mark of a new column after the heading of column \a j.
  void newColumnNote(size_t j);
  /// Adds the baseline's text of cell \a j of \a row, which changed.
  void wasText(const TableRow& row, size_t j);
  /// Adds the baseline's text \a utf8 (or the note of a missing result, or
  /// of an empty text), converted to the report's code page.
  void baselineText(std::string_view utf8, bool present);

  // The outcomes, where a column keeps them (html_outcomes.cpp); each
  // writes or adds nothing where none does.

  /// True when a column keeps outcomes.
  bool showsOutcomes() const;
  /// Writes the table of each column's totals of outcomes and its pass
  /// rate.
  bool writeTotals();
  /// Writes the cells whose outcomes regressed and were fixed since the
  /// baseline, where it gives outcomes.
  bool writeOutcomeChanges();
  /// Adds the mark of the outcome of cell \a j of the test row \a row
  /// (in a row shown once across the columns, the first one's): the
  /// outcome's word, in its colour, where it is known and the cell has a
  /// result.
  void outcomeMark(const TableRow& row, size_t j);
  /// Adds the mark of the first known cell of the \a span cells from \a j
  /// of \a row, with its entry's note (html_known.cpp); a known cell stands
  /// alone but in a row shown once across the columns.
  void knownMark(const TableRow& row, size_t j, size_t span);
  /// Writes the known list's counts and lists, with --known.
  bool writeKnown();
  /// Writes the known list's name, day and counts.
  bool writeKnownCounts(const KnownFailures& known);
  /// Writes the list of \a known's cells \a list under \a title, of the
  /// class \a kind, each with its entry's note; nothing for none.
  bool writeKnownCells(const KnownFailures& known, const char* title,
                       const char* kind,
                       const std::vector<KnownFailures::Cell>& list);
  /// Writes the list of \a known's entries \a list under \a title, of the
  /// class \a kind, each by its line; nothing for none.
  bool writeKnownEntries(const KnownFailures& known, const char* title,
                         const char* kind, const std::vector<size_t>& list);
  /// Adds ": " and the note of \a entry, where it has one.
  void knownNote(const KnownEntry& entry);
  /// Writes the \a title of a list of the summary and opens it, of the
  /// classes \a list and \a kind (html_known.cpp).
  bool openList(std::string_view title, std::string_view list,
                std::string_view kind);
  /// Adds the strip of the last outcomes of cell \a j of \a row, a cell
  /// of its own (\a span 1), with --history (html_history.cpp).
  void historyStrip(const TableRow& row, size_t j, size_t span);
  /// Writes what the history tells in the summary, with --history.
  bool writeHistory();
  /// Writes the history's name, its last run and its counts, and the key
  /// of the strips.
  bool writeHistoryCounts(const RunHistory& history);
  /// Writes the list of \a cells, one of the history's summaries, under
  /// \a title, of the class \a kind, at most RunHistory::kListed of them:
  /// each with the run since which it is as now where \a since, else its
  /// flips; nothing for none.
  bool writeHistoryCells(const RunHistory& history, const char* title,
                         const char* kind,
                         const std::vector<RunHistory::Cell>& cells,
                         bool since);
  /// Adds the figures of \a cell that its list shows (as \a since says).
  void historyFigures(const RunHistory& history, const RunHistory::Cell& cell,
                      bool since);
  /// Adds the counts of the rows whose outcomes differ and of those that
  /// fail everywhere to the summary's counts.
  void outcomeCounts();
  /// Writes the box that shows only the rows whose outcomes differ.
  bool writeOutcomesBox();
  /// Adds the classes of the test row \a row: its outcomes differ, or it
  /// fails everywhere.
  void outcomeClasses(const TableRow& row);

  /// Writes a collapsible block per source with its header and source
  /// listed, as the page lists them.
  bool writeSources();
  /// Lists the file \a name in the block of a source; \a missing says what
  /// the block shows when it cannot be opened (nothing when empty).
  bool listFile(const std::string& name, const std::string& file, bool missing);
  /// True once a listed file turned out to be an output.
  bool refused() const { return guard_ && guard_->refused(); }

  /// Adds \a text to the line, every character that HTML gives a meaning
  /// (& < > " ') written as a reference, and what a reader could not see
  /// as visible marks, a run of them in one: a control character (C0, DEL,
  /// and C1: \t, \r, or \x and two hex digits a byte), a byte that is no
  /// part of a character in a report in UTF-8 (\xE9), and under UTF-8 a
  /// noncharacter and, but in a listing, an invisible or format character
  /// (U+200B).
  void text(std::string_view text, TextMode mode = TextMode::Cell);
  /// Adds \a n in decimal.
  void number(size_t n);
  /// Writes the line built so far, \a tail and a line end in one call.
  bool line(std::string_view tail = {});

  /// The report's style sheet, a rule per line (html_style.cpp), and the
  /// rules that only a report with a baseline has.
  static const char kStyle[];
  /// The rules of the known list's marks, with --known.
  static const char kKnownStyle[];
  /// The rules of the history's strips, with --history.
  static const char kHistoryStyle[];
  static const char kBaselineStyle[];
  /// The rules of the outcomes' marks and totals, written where a column
  /// keeps outcomes.
  static const char kOutcomeStyle[];
  /// The report's script (html_script.cpp): the view kept in the address,
  /// jumps landed and focused, the keys.
  static const char kScript[];
  /// The most rows of a group, and the most cells that a group takes more
  /// rows while it holds fewer.
  static constexpr size_t kGroupRows = 256;
  static constexpr size_t kGroupCells = 4096;
  /// The most columns that a differing row names; it counts the others.
  static constexpr size_t kNamedColumns = 10;
  /// The most result columns of a printed line: on paper a row's columns
  /// wrap onto as few lines as that allows, as many columns on each.
  static constexpr size_t kPrintColumns = 10;

  const ResultStore& store_;
  const TableOptions& options_;
  OutputGuard* guard_;
  /// The rows, surveyed, a missing result apart from an empty text.
  RowModel rows_;
  /// Where line writes to.
  OutputFile* out_;
  /// The line being built, written whole by line.
  TextBuffer line_;
  /// Converts the lines of utf listings.
  Utf8Converter converter_;
  /// The directories of the listed files, each read once.
  DirectoryNames directories_;
  /// For the texts that the code page could not hold; made when one is met.
  std::unique_ptr<UnicodeText> unicode_;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
  /// The result columns of a printed line.
  size_t printColumns_;
  /// The next of rows_.differing() that a group has not counted.
  size_t nextDiffering_;
  /// The position in rows_.differing() of the next differing row written.
  size_t movesAt_;
  /// The item after the last row of the group being written; the opening
  /// tag of the next group.
  size_t groupEnd_;
  std::string group_;
  /// A text of the baseline, converted.
  std::string converted_;
};

#endif  // GRIDWEAVE_HTML_REPORT_H_
