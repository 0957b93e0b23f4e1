// The -csv form: plain comma-separated values.
#ifndef GRIDWEAVE_CSV_FORM_H_
#define GRIDWEAVE_CSV_FORM_H_

#include <cstddef>
#include <string_view>

#include "model/row_model.h"
#include "platform/text_buffer.h"

/// Each cell is its text as it was read, followed by a comma: the name, the
/// brief, a cell per result file.  Nothing is quoted.
struct CsvForm {
  static constexpr LinkRule kLinks = LinkRule::None;

  /// Adds the cells of \a row, of \a width results, to \a out.
  void addRow(const TableRow& row, size_t width, TextBuffer& out) {
    forEachPlainCell(row, width, [&](std::string_view text) {
      out.append(text);
      out.append(',');
    });
  }
  /// Adds what ends \a row before its line end: nothing.
  void endRow(const TableRow&, TextBuffer&) {}
};

#endif  // GRIDWEAVE_CSV_FORM_H_
