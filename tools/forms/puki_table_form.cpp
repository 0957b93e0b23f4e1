#include "forms/puki_table_form.h"

#include "forms/wiki_text.h"

PukiTableForm::PukiTableForm(const TableOptions& options)
    : pageName_(options.pageName), sameAsLeft_(options.sameAsLeft) {}

void PukiTableForm::addRow(const TableRow& row, size_t width, TextBuffer& out) {
  if (row.hasLabel)
    labelCell(row, out);
  std::string_view prev;
  for (size_t j = 0; j < width; ++j) {
    std::string_view value = row.texts[j];
    out.append('|');
    if (row.mayRepeat && repeatsLeft(value, prev)) {
      appendWikiMarkup(out, sameAsLeft_, WikiPlace::Cell);
    } else {
      resultForms_.appendCell(out, value);
      prev = value;
    }
  }
}

void PukiTableForm::labelCell(const TableRow& row, TextBuffer& out) {
  // Names are shown as they were read; briefs are wiki text.
  if (!row.isTest()) {
    out.append("|~");
    if (row.labelIsBrief)
      appendWikiMarkup(out, row.label, WikiPlace::HeaderCell);
    else
      appendWikiLiteral(out, row.label, WikiPlace::HeaderCell);
    return;
  }
  const std::string_view name = row.item->item();
  out.append('|');
  if (!row.showsBrief) {
    appendWikiLiteral(out, name, WikiPlace::Cell);
    return;
  }
  if (!row.link) {
    appendWikiLiteral(out, name, WikiPlace::CellStart);
  } else {
    out.append("[[");
    appendWikiLiteral(out, name, WikiPlace::Link);
    out.append('>');
    appendWikiMarkup(out, pageName_, WikiPlace::CellInside);
    out.append("#a");
    out.append(std::to_string(row.link));
    out.append("]]");
  }
  out.append(" &br(); ");
  appendWikiMarkup(out, row.item->brief(), WikiPlace::CellInside);
}
