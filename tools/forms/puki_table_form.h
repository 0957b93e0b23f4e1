// The -pukitbl form: a PukiWiki table.
#ifndef GRIDWEAVE_PUKI_TABLE_FORM_H_
#define GRIDWEAVE_PUKI_TABLE_FORM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "forms/table_options.h"
#include "forms/wiki_literal_forms.h"
#include "model/row_model.h"
#include "platform/text_buffer.h"
#include "platform/unicode_text.h"

/// A PukiWiki table: header cells for the heading and section rows, the
/// heading rows of the table's head ending with "|h", the brief under the
/// test's name, a link from each name with a full stop to its anchor on the
/// source page, and "same as the left" for a long text that repeats its
/// left neighbour in a row without a link.  Results and names are shown as
/// they were read; briefs, the page name and the -l text are wiki text.
class PukiTableForm {
 public:
  static constexpr LinkRule kLinks = LinkRule::FullStop;

  /// The results of \a store that the code page could not hold are shown
  /// whole, a character that it lacks as a decimal character reference.
  PukiTableForm(const TableOptions& options, const ResultStore& store);

  /// Adds the cells of \a row, of \a width results, to \a out.
  void addRow(const TableRow& row, size_t width, TextBuffer& out);
  /// Adds what ends \a row before its line end.
  void endRow(const TableRow& row, TextBuffer& out) {
    out.append(row.shape == RowShape::Head ? "|h" : "|");
  }

 private:
  /// Adds the label cell of \a row.
  void labelCell(const TableRow& row, TextBuffer& out);
  /// True when \a value, to the right of \a prev, is replaced by the
  /// "same as the left" text: it repeats \a prev and is longer.
  bool repeatsLeft(std::string_view value, std::string_view prev) const {
    return value == prev && value.size() > sameAsLeft_.size() &&
           !sameAsLeft_.empty();
  }

  /// Appends the text of \a row's cell \a j where the code page could not
  /// hold it, at \a place: the runs that it holds as appendWikiLiteral
  /// writes them, each character that it lacks as "&#N;", which the wiki
  /// shows as the character; false, appending nothing, for any other cell.
  bool appendRead(const TableRow& row, size_t j, TextBuffer& out);
  /// The converter of texts as read, made when one is met.
  UnicodeText& unicode();

  const std::string& pageName_;
  const ResultStore& store_;
  /// True when a result keeps texts that the code page could not hold.
  bool anyRead_;
  std::unique_ptr<UnicodeText> unicode_;
  const std::string& sameAsLeft_;
  /// The wiki forms of the result texts of the table being written.
  WikiLiteralForms resultForms_;
};

#endif  // GRIDWEAVE_PUKI_TABLE_FORM_H_
