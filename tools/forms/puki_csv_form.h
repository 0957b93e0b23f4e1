// The -pukicsv form: the comma-separated table lines of PukiWiki.
#ifndef GRIDWEAVE_PUKI_CSV_FORM_H_
#define GRIDWEAVE_PUKI_CSV_FORM_H_

#include <cstddef>
#include <string_view>

#include "forms/csv_form.h"
#include "model/row_model.h"
#include "platform/text_buffer.h"

/// Each cell is a comma followed by its text as it was read: the name, the
/// brief, a cell per result file; the texts of a test runner's file quoted
/// where they must be (appendCsvCell).
struct PukiCsvForm {
  static constexpr LinkRule kLinks = LinkRule::None;

  /// Adds the cells of \a row, of \a width results, to \a out.
  void addRow(const TableRow& row, size_t width, TextBuffer& out) {
    forEachPlainCell(row, width, [&](std::string_view text, bool runner) {
      out.append(',');
      appendCsvCell(text, runner, out);
    });
  }
  /// Adds what ends a row before its line end: nothing.
  void endRow(const TableRow&, TextBuffer&) {}
};

#endif  // GRIDWEAVE_PUKI_CSV_FORM_H_
