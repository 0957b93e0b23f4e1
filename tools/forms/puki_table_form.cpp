/*
 * Writes the cells of one PukiWiki table row at a time: the label cell where the row has one, then
 * a cell per result, each opening with its own bar, while endRow closes the last. Texts that the
 * code page could not hold come from the store as they were read, through a converter made on
 * first use and kept for later rows. The page name, the "same as the left" text and the store are
 * held by reference, so they must outlive the form.
 */
#include "forms/puki_table_form.h"

#include <algorithm>

#include "forms/wiki_text.h"
#include "model/result_store.h"

PukiTableForm::PukiTableForm(const TableOptions& options,
                             const ResultStore& store)
    : pageName_(options.pageName), store_(store), anyRead_(false),
      sameAsLeft_(options.sameAsLeft) {
  // One flag for all columns lets addRow skip the lookup for each cell when no result keeps such
  // texts.
  for (size_t j = 0; j < store.resultCount(); ++j)
    anyRead_ = anyRead_ || store.hasExactTexts(j);
}

bool PukiTableForm::appendRead(const TableRow& row, size_t j, TextBuffer& out) {
  const std::string* read =
      store_.hasExactTexts(j) ? store_.exactText(row.textsOf, j) : nullptr;
  // Nothing has been written yet, so the caller can still write the cell in the ordinary way.
  if (!read)
    return false;
  appendWikiLiteralRead(out, *read, WikiPlace::Cell, WikiPlace::CellInside,
                        unicode());
  return true;
}

void PukiTableForm::addRow(const TableRow& row, size_t width, TextBuffer& out) {
  if (row.hasLabel)
    labelCell(row, out);
  std::string_view prev;
  for (size_t j = 0; j < width; ++j) {
    std::string_view value = row.texts[j];
    out.append('|');
    // With "<-" as the replacement, the results "timeout", "timeout", "ok", "ok" become "timeout",
    // "<-", "ok", "ok", as "ok" is not longer than "<-". The first cell never matches: prev starts
    // empty, and an empty value is not longer than anything.
    if (row.mayRepeat && repeatsLeft(value, prev)) {
      appendWikiMarkup(out, sameAsLeft_, WikiPlace::Cell);
    } else {
      if (!anyRead_ || !appendRead(row, j, out))
        resultForms_.appendCell(out, value);
      prev = value;
    }
  }
}

UnicodeText& PukiTableForm::unicode() {
  if (!unicode_)
    unicode_ = std::make_unique<UnicodeText>();
  return *unicode_;
}

void PukiTableForm::labelCell(const TableRow& row, TextBuffer& out) {
  // Names are shown as they were read; briefs are wiki text.  An item whose
  // texts the code page could not hold has them written as read.
  const ResultStore::ExactItem* read = store_.exactItem(row.index);
  const auto name = [&](std::string_view text, WikiPlace place) {
    // The text passed in is ignored here, since the store's copy holds the characters that it
    // lacks.
    if (read)
      appendWikiLiteralRead(out, read->item, place, WikiPlace::CellInside,
                            unicode());
    else
      appendWikiLiteral(out, text, place);
  };
  const auto brief = [&](std::string_view text, WikiPlace place) {
    appendWikiMarkup(out, read ? unicode().withReferences(read->brief) : text,
                     place);
  };
  if (!row.isTest()) {
    out.append("|~");
    if (row.labelIsBrief)
      brief(row.label, WikiPlace::HeaderCell);
    else
      name(row.label, WikiPlace::HeaderCell);
    return;
  }
  const std::string_view item = row.item->item();
  out.append('|');
  if (!row.showsBrief) {
    name(item, WikiPlace::Cell);
    return;
  }
  // A link of 0 means no anchor; 3 on page "Src" gives "[[name>Src#a3]]".
  if (!row.link) {
    name(item, WikiPlace::CellStart);
  } else {
    out.append("[[");
    name(item, WikiPlace::Link);
    out.append('>');
    appendWikiMarkup(out, pageName_, WikiPlace::CellInside);
    out.append("#a");
    out.append(std::to_string(row.link));
    out.append("]]");
  }
  out.append(" &br(); ");
  brief(row.item->brief(), WikiPlace::CellInside);
}
