// Writing the merged comparison table.
#ifndef GRIDWEAVE_TABLE_WRITER_H_
#define GRIDWEAVE_TABLE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "message.h"
#include "output_file.h"
#include "result_store.h"
#include "text_buffer.h"
#include "wiki_literal_forms.h"

/// The table's form.
enum OutputMode : int32_t { Csv = 0, PukiCsv = 1, PukiTable = 2, Html = 3 };

/// Writes one row per item and one data cell per result file to standard
/// output or to the -o file, in every form but Html, which HtmlReport writes.
class TableWriter {
 public:
  explicit TableWriter(ResultStore* store);
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  void setMode(OutputMode mode) { mode_ = mode; }
  void setTestNameColumn(bool on) { testNameColumn_ = on; }
  void setBriefColumn(bool on) { briefColumn_ = on; }
  /// An empty name means standard output.
  void setOutputName(const std::string& name) { outputName_ = name; }
  /// The source page that the item cells of the wiki table link to.
  void setPageName(const std::string& name) { pageName_ = name; }
  /// The text that replaces a repeated long cell of a row without a link.
  void setSameAsLeft(const std::string& text) { sameAsLeft_ = text; }

  /// The -o file; empty for standard output.
  const std::string& outputName() const { return outputName_; }
  /// The form chosen.
  OutputMode mode() const { return mode_; }

  /// Opens the destination and writes the table, which commit then puts in
  /// place; false after a failure has been reported.
  bool write();
  /// Puts the table written in place; false after a failure has been
  /// reported.
  bool commit() { return commitOutput(file_, outputName_); }
  /// Drops the table written: a file that it would replace stays as it was.
  void abandon() { file_.abandon(); }
  /// Writes the table to \a out; false when a write failed.  Reports
  /// nothing; memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

  /// The kind of the row of item \a i.
  RowKind rowKind(size_t i) const;

 private:
  /// Writes every row; false when a write failed.
  bool writeTable();
  /// Adds the item cell of \a item, whose row is of \a kind.
  void itemCell(const ItemBrief& item, RowKind kind);
  /// Adds the result cells \a texts of a row, replaced where they repeat
  /// the left cell when \a mayRepeat.
  void resultCells(const std::string_view* texts, bool mayRepeat);
  /// True when the row of \a item, of \a kind, may say "same as the left":
  /// a test row, with both columns, whose name has no full stop.
  bool sameAsLeftRow(const ItemBrief& item, RowKind kind) const;
  /// True when \a value, to the right of \a prev, is replaced by the
  /// "same as the left" text: it repeats \a prev and is longer.
  bool repeatsLeft(std::string_view value, std::string_view prev) const;
  /// Adds one cell to the row being built; \a header makes it a header
  /// cell of the wiki table.
  void cell(std::string_view text, bool header = false);
  /// cell in the wiki table, for the maintainer's wiki text: its markup is
  /// kept, but nothing in it may change the table's shape.
  void wikiCell(std::string_view text, bool header);
  /// wikiCell for a result or a name, which the wiki table shows exactly as
  /// it was read.
  void literalCell(std::string_view text, bool header = false);
  /// Ends the row being built, writes it and flushes; false when that failed.
  bool endRow(RowKind kind);

  ResultStore* store_;
  std::string outputName_;
  std::string pageName_;
  OutputMode mode_;
  bool testNameColumn_;
  bool briefColumn_;
  /// The destination, opened by write.
  OutputFile file_;
  /// Where cell and endRow write to.
  OutputFile* out_;
  std::string sameAsLeft_;
  /// The row being built, written whole by endRow.
  TextBuffer row_;
  /// The result texts of item 1, and those of a block of rows, row by row.
  std::vector<std::string_view> headTexts_;
  std::vector<std::string_view> blockTexts_;
  /// The wiki forms of the result texts of the table being written.
  WikiLiteralForms resultForms_;
  /// The rows of a block.
  static constexpr size_t kBlock = 8;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_TABLE_WRITER_H_
