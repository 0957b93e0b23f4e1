// The -json form: the table as data.
#ifndef GRIDWEAVE_JSON_FORM_H_
#define GRIDWEAVE_JSON_FORM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_file.h"
#include "forms/table_options.h"
#include "model/outcome_totals.h"
#include "model/row_model.h"
#include "model/run_history.h"
#include "platform/text_buffer.h"
#include "platform/utf8_encoder.h"

/// Writes the table as one JSON document (RFC 8259) in UTF-8, its texts
/// converted from the narrow code page: the format's version first, then
/// the columns, a row per line, and the counts of the survey.  Every key is
/// always written, in a fixed order, so that two runs' documents can be
/// compared line by line:
///
///     {"gridweave_format": 2,
///     "columns": [
///     {"file": "a.txt", "file_bytes": null, "heading": "compiler A",
///      "heading_bytes": null, "totals": {"pass": 1, "fail": 0, ...,
///      "unknown": 0}, "pass_rate": 1},
///     ...
///     ],
///     "rows": [
///     {"kind": "test", "name": "hello.c", "name_bytes": null, "brief":
///      "...", "brief_bytes": null, "remark": "", "remark_bytes": null,
///      "link": 1, "results": ["caf\uFFFD", null], "results_bytes":
///      ["caf\\xE9", null], "outcomes": ["pass", "none"], "common": null,
///      "common_bytes": null, "odd": [], "tied": [0, 1], "sources":
///      ["hello.h", "hello.c"]},
///     ...
///     ],
///     "counts": {"tests": 2, "differing": 1, "outcomes_differing": 0,
///      "fails_everywhere": 0, "odd": [0, 0], "tied": [1, 1]}
///     }
///
/// (each row on one line).  Beside each text its bytes where it is not well
/// formed in the code page, in JsonFormat's form of bytes, null where it is
/// (results_bytes null where every result is).  A result is null where the
/// result file has no
/// line for the item; a test row's outcomes are a word each (Outcomes::name),
/// null in any other row; a column's totals count its test rows' outcomes,
/// every outcome always, and its pass rate is null where no test is rated
/// (OutcomeTotals); a heading or section row holds item 1's results, as
/// every form shows them.  -notestname and -nobrief make the names and
/// briefs null; with -s each C or C++ source names the header and source
/// that the page lists.
///
/// With a baseline each row also tells what changed since it ("change":
/// "same", "changed", "new", null for a row that is no test row), which
/// cells changed, with the baseline's texts and bytes ("changed", "was",
/// "was_bytes"), and which
/// are new; and after the counts the baseline's own part tells its columns,
/// how the run's match them, the counts, and the rows that are gone, a
/// line each:
///
///     "baseline": {"file": "old.json", "columns": [...], "matched": [0,
///      null], "new_columns": [1], "gone_columns": [], "changed_rows": 1,
///      "changed_cells": 1, "new_rows": 0, "regressed": [
///     {"name": "b.c", "column": 0, "baseline_column": 0, "was": "pass",
///      "now": "fail"}
///     ], "fixed": [], "gone_rows": [
///     {"name": "gone.c", "results": ["ok"]}
///     ]}
///
/// The cells whose outcomes regressed or were fixed since the baseline
/// (Outcomes::change) are listed with the run's column and the
/// baseline's, null where one table lacks it; both keys are null where the
/// baseline gives no outcomes (format 1).
class JsonForm {
 public:
  JsonForm(const ResultStore& store, const TableOptions& options);
  JsonForm(const JsonForm&) = delete;
  JsonForm& operator=(const JsonForm&) = delete;

  /// Writes the document to \a out, a line per write; false when a write
  /// failed.  Memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

 private:
  /// Writes the columns, a line each, with their totals; false when a
  /// write failed.
  bool writeColumns();
  /// Writes the rows, a line each; false when a write failed.
  bool writeRows();
  /// Adds the counts of the rows and of each column's odd and tied cells,
  /// the list of tied cells left open.
  void addCounts();
  /// Adds the line of \a row.
  void addRow(const TableRow& row);
  /// Adds the kind of \a row and the texts of its item: its name, brief
  /// and remark, each as \a read where the code page could not hold it, and
  /// its link.
  void addItemTexts(const TableRow& row, const ResultStore::ExactItem* read);
  /// Adds the results of \a row and their outcomes (null for a row that is
  /// no test's).
  void addRowResults(const TableRow& row);
  /// Adds the most common result of \a row, null where it has none.
  void addCommon(const TableRow& row);
  /// Adds the odd cells of \a row and those of a tied row.
  void addOddAndTied(const TableRow& row);
  /// Adds the header and source that the page lists for \a row's item,
  /// their names as \a read where there are such texts.
  void addSources(const TableRow& row, const ResultStore::ExactItem* read);
  /// Adds what the baseline tells of \a row.
  void addChanges(const TableRow& row);
  /// Writes the tests that the result files name and the item list lacks,
  /// each with its texts per column; false when a write failed.
  bool writeUnlisted();
  /// Writes the known list's part, with --known (json_known.cpp).
  bool writeKnown();
  /// Adds the keys of \a cell, one of \a known's: the test, the column
  /// and its entry's.
  void addKnownCell(const KnownFailures& known,
                    const KnownFailures::Cell& cell);
  /// Adds the keys of \a entry as a list of entries names it: its test and
  /// the rest.
  void addListedEntry(const KnownEntry& entry);
  /// Adds the keys that every entry gives: its line, note, either outcome
  /// and end date.
  void addKnownEntry(const KnownEntry& entry);
  /// Writes the history's part, with --history (json_history.cpp).
  bool writeHistory();
  /// Writes the history's file and the runs of its window.
  bool writeHistoryRuns(const RunHistory& history);
  /// Writes, per test row of the run and column, its letters and figures.
  bool writeHistoryRows(const RunHistory& history);
  /// Writes the tests of the window that the run lacks, with their
  /// letters.
  bool writeHistoryGone(const RunHistory& history);
  /// Writes the summary \a cells under \a key, each with the run since
  /// which it is as now; \a last closes the history's part.
  bool writeHistoryCells(const RunHistory& history, std::string_view key,
                         const std::vector<RunHistory::Cell>& cells, bool last);
  /// Writes the baseline's part; false when a write failed.
  bool writeBaseline();
  /// Adds the baseline's columns and the one that each column matches.
  void addBaselineColumns(const BaselineComparison& compared);
  /// Writes the rows gone since the baseline, a line each, and ends the
  /// baseline's part.
  bool writeGoneRows(const BaselineComparison& compared);
  /// Adds the baseline's row \a r, gone: its name and results.
  void addGoneRow(const Baseline& baseline, size_t r);
  /// Adds the key \a name (one of JsonFormat's), its quotes and colon.
  void key(std::string_view name);
  /// Adds \a text as a JSON string: converted to UTF-8, '"', '\' and the
  /// control characters escaped.
  void string(std::string_view text);
  /// Adds ", ", the key \a name and the bytes of \a text, which string has
  /// just written, where it did not convert (JsonFormat::appendBytes); null
  /// where it did, and where \a present is false.
  void addBytes(std::string_view name, std::string_view text,
                bool present = true);
  /// Adds the results of cells_ (null where not present_) as a list, and
  /// their bytes (results_bytes).
  void addResults();
  /// Adds \a bytes in JsonFormat's form of bytes, as a JSON string.
  void bytesString(std::string_view bytes);
  /// bytesString, or null where \a present is false.
  void bytesOrNull(bool present, std::string_view bytes);
  /// Adds the baseline's bytes of the result that cell \a j of row \a i
  /// had, null where they are not held.
  void wasBytes(const BaselineComparison& compared, size_t i, size_t j);
  /// string for a text in UTF-8 already; null when \a present is false.
  void utf8String(std::string_view utf8, bool present = true);
  /// string for a file name, which is UTF-8 where names are, so that the
  /// document holds every name exactly.
  void name(std::string_view name);
  /// string for \a text, the cell of item \a n (kNoItem: of no item) in
  /// result \a j: as read, every character, where the code page could not
  /// hold it, which is well formed; gives true for that.
  bool cell(size_t n, size_t j, std::string_view text);
  /// string for an item's \a text, or its text as \a read (null: none),
  /// where the code page could not hold it; gives true for that.
  bool itemText(const std::string* read, std::string_view text);
  static constexpr size_t kNoItem = static_cast<size_t>(-1);
  /// Adds the baseline's key \a key and the cells \a cells whose outcomes
  /// regressed or were fixed, a line each; null where the baseline gives no
  /// outcomes.  False when a write failed.
  bool addOutcomeCells(
      std::string_view key,
      const std::vector<BaselineComparison::OutcomeCell>& cells);
  /// Adds the totals and the pass rate of column \a j.
  void addTotals(const OutcomeTotals& totals, size_t j);
  /// Adds the numbers of \a numbers as a JSON array.
  void numbers(const std::vector<size_t>& numbers);
  /// Adds \a n in decimal.
  void number(size_t n);
  /// Writes the line built so far, \a tail and a line end in one call.
  bool line(std::string_view tail = {});

  const ResultStore& store_;
  const TableOptions& options_;
  RowModel rows_;
  OutputFile* out_;
  TextBuffer line_;
  Utf8Encoder encoder_;
  /// The results that addResults writes, whether each is there (not
  /// null), and whether each did not convert.
  std::vector<std::string_view> cells_;
  std::vector<bool> present_;
  /// The item whose cells cells_ holds, for their texts as read; kNoItem.
  size_t cellsOf_ = kNoItem;
  std::vector<bool> replacedCells_;
  /// A text in the form of bytes, being written.
  std::string form_;
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_JSON_FORM_H_
