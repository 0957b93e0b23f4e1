#include "forms/puki_table_form.h"

#include <algorithm>

#include "forms/wiki_text.h"
#include "model/result_store.h"

PukiTableForm::PukiTableForm(const TableOptions& options,
                             const ResultStore& store)
    : pageName_(options.pageName), store_(store), anyRead_(false),
      sameAsLeft_(options.sameAsLeft) {
  for (size_t j = 0; j < store.resultCount(); ++j)
    anyRead_ = anyRead_ || store.hasExactTexts(j);
}

bool PukiTableForm::appendRead(const TableRow& row, size_t j, TextBuffer& out) {
  const std::string* read =
      store_.hasExactTexts(j) ? store_.exactText(row.textsOf, j) : nullptr;
  if (!read)
    return false;
  if (!unicode_)
    unicode_ = std::make_unique<UnicodeText>();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(read->data());
  std::string run, narrow;
  WikiPlace place = WikiPlace::Cell;
  const auto flush = [&](WikiPlace next) {
    if (!run.empty())
      appendWikiLiteral(out, run, place);
    run.clear();
    place = next;
  };
  for (size_t at = 0; at < read->size();) {
    const size_t n =
        std::max<size_t>(1, utf8SequenceLength(p + at, read->size() - at));
    const std::string_view character(read->data() + at, n);
    if (unicode_->toNarrow(character, &narrow)) {
      run += narrow;
    } else {
      flush(WikiPlace::CellInside);
      out.append("&#" + std::to_string(UnicodeText::codePointOf(character)) +
                 ";");
    }
    at += n;
  }
  flush(WikiPlace::CellInside);
  return true;
}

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
      if (!anyRead_ || !appendRead(row, j, out))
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
