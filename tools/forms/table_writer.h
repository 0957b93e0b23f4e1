// Writing the merged comparison table, in every form.
#ifndef GRIDWEAVE_TABLE_WRITER_H_
#define GRIDWEAVE_TABLE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "files/output_file.h"
#include "files/output_guard.h"
#include "files/output_steps.h"
#include "model/result_store.h"
#include "model/row_model.h"
#include "platform/text_buffer.h"

/// Writes the table to standard output or to the -o file, in the form that
/// the options chose: it holds the options of every form, opens the
/// destination, and hands the rows of a RowModel to the form, which only
/// escapes and joins.  The comma-separated forms and the wiki table are
/// written here a row at a time; the report, -md and -json are documents
/// of their own.
class TableWriter {
 public:
  explicit TableWriter(ResultStore* store);
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  void setMode(OutputMode mode) { options_.mode = mode; }
  void setTestNameColumn(bool on) { options_.testNameColumn = on; }
  void setBriefColumn(bool on) { options_.briefColumn = on; }
  /// An empty name means standard output.
  void setOutputName(const std::string& name) { options_.outputName = name; }
  /// The source page that the item cells of the wiki table link to, and
  /// whose sources the report and -md list.
  void setPageName(const std::string& name) { options_.pageName = name; }
  /// The text that replaces a repeated long cell of a row without a link.
  void setSameAsLeft(const std::string& text) { options_.sameAsLeft = text; }
  /// The most bytes of a -md document.
  void setMaxBytes(uint64_t bytes) { options_.maxBytes = bytes; }
  /// The comparison with the baseline that the report, -md and -json show;
  /// null for none.
  void setBaseline(const BaselineComparison* baseline) {
    options_.baseline = baseline;
  }
  /// The check of the files that the report and -md list against the
  /// outputs.
  void setGuard(OutputGuard* guard) { guard_ = guard; }

  /// The -o file; empty for standard output.
  const std::string& outputName() const { return options_.outputName; }
  /// The form chosen, and every option.
  OutputMode mode() const { return options_.mode; }
  const TableOptions& options() const { return options_; }

  /// Opens the destination and writes the table, which commit then puts in
  /// place; false after a failure has been reported.  A listed file that is
  /// an output ends the listings, and the guard tells so.
  bool write();
  /// Puts the table written in place; false after a failure has been
  /// reported.
  bool commit() { return commitOutput(file_, options_.outputName); }
  /// Drops the table written: a file that it would replace stays as it was.
  void abandon() { abandonOutput(file_); }
  /// Writes the table to \a out; false when a write failed.  Reports
  /// nothing; memory running out is the caller's to catch.
  bool writeTo(OutputFile& out);

  /// The kind of the row of item \a i.
  RowKind rowKind(size_t i) const;

 private:
  /// Writes every row in \a form, a row per write; false when a write
  /// failed.
  template <typename Form>
  bool writeRows(Form& form);

  ResultStore* store_;
  TableOptions options_;
  OutputGuard* guard_;
  /// The destination, opened by write.
  OutputFile file_;
  /// Where the rows go.
  OutputFile* out_;
  /// The row being built, written whole.
  TextBuffer row_;
  /// OutputFile::lineEnd, looked up once.
  std::string_view lineEnd_;
};

#endif  // GRIDWEAVE_TABLE_WRITER_H_
