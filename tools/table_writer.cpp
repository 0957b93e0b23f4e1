#include "table_writer.h"

#include <algorithm>

#include "file_util.h"
#include "message.h"
#include "result_store.h"
#include "wiki_text.h"

TableWriter::TableWriter(ResultStore* store)
    : store_(store), mode_(Csv), testNameColumn_(true), briefColumn_(true),
      out_(&file_), sameAsLeft_("same as the left"),
      lineEnd_(OutputFile::lineEnd()) {}

bool TableWriter::write() {
  if (!openOutputOrStandardOutput(file_, outputName_, Dots::Table))
    return false;
  // Memory may have run out while the row or the kept forms grew: they
  // are given back for the message.
  return fillOutput(
      file_, outputName_, [&] { return writeTo(file_); },
      [&] {
        row_.release();
        resultForms_ = WikiLiteralForms();
      });
}

bool TableWriter::writeTo(OutputFile& out) {
  out_ = &out;
  row_.clear();
  // The forms know their texts by where they lie: only those of this table.
  resultForms_ = WikiLiteralForms();
  GW_ASSERT(mode_ != Html);
  return writeTable();
}

bool TableWriter::sameAsLeftRow(const ItemBrief& item, RowKind kind) const {
  return kind == Plain && testNameColumn_ && briefColumn_ &&
         item.item().find('.') == std::string_view::npos;
}

bool TableWriter::repeatsLeft(std::string_view value,
                              std::string_view prev) const {
  return value == prev && value.size() > sameAsLeft_.size() &&
         !sameAsLeft_.empty();
}

RowKind TableWriter::rowKind(size_t i) const {
  return store_->itemBrief(i).rowKind();
}

bool TableWriter::writeTable() {
  const size_t itemCount = store_->itemCount();
  // The wiki puts every "|h" row into the table's head, wherever it stands,
  // so only the heading rows above the first other row are written as such.
  bool leadingHeadings = true;
  const size_t width = store_->resultCount();
  headTexts_.resize(width);
  blockTexts_.resize(kBlock * width);
  if (itemCount > 1)
    store_->rowTexts(1, 1, headTexts_.data());
  for (size_t i = 1; i < itemCount; ++i) {
    // The texts of a block of rows are gathered a column at a time.
    if ((i - 1) % kBlock == 0)
      store_->rowTexts(i, std::min(kBlock, itemCount - i), blockTexts_.data());
    const ItemBrief& item = store_->itemBrief(i);
    const RowKind kind = rowKind(i);
    if (testNameColumn_)
      itemCell(item, kind);
    if (briefColumn_ && mode_ != PukiTable)
      cell(item.brief());
    const bool mayRepeat = mode_ == PukiTable && sameAsLeftRow(item, kind);
    resultCells(kind > Plain ? headTexts_.data()
                             : blockTexts_.data() + (i - 1) % kBlock * width,
                mayRepeat);
    if (kind != Heading)
      leadingHeadings = false;
    if (!endRow(kind == Heading && !leadingHeadings ? Section : kind))
      return false;
  }
  return true;
}

void TableWriter::itemCell(const ItemBrief& item, RowKind kind) {
  std::string_view name = item.item();
  std::string_view brief = item.brief();
  if (mode_ != PukiTable) {
    cell(name);
    return;
  }
  // Names are shown as they were read; briefs are wiki text.
  if (kind > Plain) {
    if (briefColumn_ && !brief.empty())
      wikiCell(brief, true);
    else
      literalCell(name, true);
    return;
  }
  if (!briefColumn_) {
    literalCell(name);
    return;
  }
  row_.append('|');
  // A name without a full stop is no file: it gets no link.
  if (name.find('.') == std::string_view::npos) {
    appendWikiLiteral(row_, name, WikiPlace::CellStart);
  } else {
    row_.append("[[");
    appendWikiLiteral(row_, name, WikiPlace::Link);
    row_.append('>');
    appendWikiMarkup(row_, pageName_, WikiPlace::CellInside);
    row_.append("#a");
    row_.append(std::to_string(item.number()));
    row_.append("]]");
  }
  row_.append(" &br(); ");
  appendWikiMarkup(row_, brief, WikiPlace::CellInside);
}

void TableWriter::resultCells(const std::string_view* texts, bool mayRepeat) {
  const size_t width = store_->resultCount();
  if (mode_ == Csv) {
    for (size_t j = 0; j < width; ++j) {
      row_.append(texts[j]);
      row_.append(',');
    }
    return;
  }
  if (mode_ == PukiCsv) {
    for (size_t j = 0; j < width; ++j) {
      row_.append(',');
      row_.append(texts[j]);
    }
    return;
  }
  std::string_view prev;
  for (size_t j = 0; j < width; ++j) {
    std::string_view value = texts[j];
    if (mayRepeat && repeatsLeft(value, prev)) {
      cell(sameAsLeft_);
    } else {
      row_.append('|');
      resultForms_.appendCell(row_, value);
      prev = value;
    }
  }
}

void TableWriter::cell(std::string_view text, bool header) {
  switch (mode_) {
    case Csv:
      row_.append(text);
      row_.append(',');
      break;
    case PukiCsv:
      row_.append(',');
      row_.append(text);
      break;
    default:
      wikiCell(text, header);
      break;
  }
}

void TableWriter::wikiCell(std::string_view text, bool header) {
  row_.append(header ? "|~" : "|");
  appendWikiMarkup(row_, text,
                   header ? WikiPlace::HeaderCell : WikiPlace::Cell);
}

void TableWriter::literalCell(std::string_view text, bool header) {
  row_.append(header ? "|~" : "|");
  appendWikiLiteral(row_, text,
                    header ? WikiPlace::HeaderCell : WikiPlace::Cell);
}

bool TableWriter::endRow(RowKind kind) {
  if (mode_ == PukiTable)
    row_.append(kind > Section ? "|h" : "|");
  row_.append(lineEnd_);
  bool written = out_->write(row_.view());
  row_.clear();
  return written;
}
