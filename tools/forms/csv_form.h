// The -csv form: plain comma-separated values.
#ifndef GRIDWEAVE_CSV_FORM_H_
#define GRIDWEAVE_CSV_FORM_H_

#include <cstddef>
#include <string_view>

#include "model/row_model.h"
#include "platform/text_buffer.h"

/// Adds \a text to \a out as a cell of a comma-separated line: as it was
/// read, unless \a fromRunner, a text of a test runner's file that holds a
/// comma, a line end or begins with a double quote, which is quoted as RFC
/// 4180 quotes it (and PukiWiki reads it): in double quotes, each of its
/// own doubled.  A text of gridweave's own lines is never quoted, so that
/// its bytes are kept.
inline void appendCsvCell(std::string_view text, bool fromRunner,
                          TextBuffer& out) {
  bool plain = !fromRunner || text.empty() || text[0] != '"';
  // A byte at a time: the texts are short, most of them a word or two.
  // ',', CR and LF lie at or below ',', which most bytes are above.
  if (fromRunner && plain)
    for (const char c : text)
      if (c <= ',' && (c == ',' || c == '\r' || c == '\n')) {
        plain = false;
        break;
      }
  if (plain) {
    out.append(text);
    return;
  }
  out.append('"');
  for (size_t from = 0;;) {
    const size_t quote = text.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(text.substr(from));
      break;
    }
    out.append(text.substr(from, quote + 1 - from));
    out.append('"');
    from = quote + 1;
  }
  out.append('"');
}

/// Each cell is its text as it was read, followed by a comma: the name, the
/// brief, a cell per result file.  Only the texts of a test runner's file
/// are quoted, where they must be (appendCsvCell).
struct CsvForm {
  static constexpr LinkRule kLinks = LinkRule::None;

  /// Adds the cells of \a row, of \a width results, to \a out.
  void addRow(const TableRow& row, size_t width, TextBuffer& out) {
    forEachPlainCell(row, width, [&](std::string_view text, bool runner) {
      appendCsvCell(text, runner, out);
      out.append(',');
    });
  }
  /// Adds what ends a row before its line end: nothing.
  void endRow(const TableRow&, TextBuffer&) {}
};

#endif  // GRIDWEAVE_CSV_FORM_H_
