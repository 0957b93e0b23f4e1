#include "table_writer.h"

#include <algorithm>

#include "code_page.h"
#include "file_util.h"
#include "message.h"
#include "result_store.h"
#include "wiki_text.h"

TableWriter::TableWriter(ResultStore* store)
    : store_(store), mode_(Csv), testNameColumn_(true), briefColumn_(true),
      out_(&file_), sameAsLeft_("same as the left"),
      lineEnd_(OutputFile::lineEnd()) {}

bool TableWriter::write() {
  if (outputName_.empty()) {
    outputName_ = "<stdout>";
    file_.openStandardOutput();
  } else if (!openOutputFile(file_, outputName_, Dots::Table)) {
    return false;
  }
  // Memory may have run out while the row grew: it is given back for the
  // message.
  return writeWhole(
      file_, outputName_, [&] { return writeTo(file_); },
      [&] { row_.release(); });
}

bool TableWriter::writeTo(OutputFile& out) {
  out_ = &out;
  row_.clear();
  columns_.clear();
  for (size_t j = 0; j < store_->resultCount(); ++j)
    columns_.push_back(&store_->column(j));
  return mode_ == Html ? writeHtml() : writeTable();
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
  const ItemBrief& item = store_->itemBrief(i);
  if (i == 1 || item.isHeading())
    return Heading;
  return item.isSection() ? Section : Plain;
}

namespace {

/// The style sheet of the report: the leading heading rows as its head,
/// later headings set off, the rows where the results differ marked, a
/// missing result said so.
const char* const kStyle[] = {
    "body{font:14px/1.4 system-ui,sans-serif;margin:1em;color:#222}",
    "table{border-collapse:collapse}",
    ("th,td{border:1px solid #b8c0c8;padding:.25em .6em;"
     "text-align:left;vertical-align:top}"),
    "td{max-width:36em;overflow-wrap:anywhere}",
    "thead th,tbody tr.heading th{background:#d9e2ec}",
    "tbody tr.section th{background:#eef2f6}",
    "th[scope=row]{font-weight:normal;background:#fafbfc;min-width:14em}",
    ".brief{color:#5a6470;font-size:90%}",
    "tr.differs td{background:#fff1c2}",
    "tr.differs th[scope=row]{border-left:4px solid #e0a800}",
    "td.missing::after{content:\"no result\";color:#8a949e;font-style:italic}",
    "td.same{color:#8a949e;font-style:italic}",
};

}  // namespace

void TableWriter::htmlText(std::string_view text) {
  for (;;) {
    size_t at = text.find_first_of("&<>\"'");
    row_.append(text.substr(0, at));
    if (at == std::string_view::npos)
      return;
    switch (text[at]) {
      case '&':
        row_.append("&amp;");
        break;
      case '<':
        row_.append("&lt;");
        break;
      case '>':
        row_.append("&gt;");
        break;
      case '"':
        row_.append("&quot;");
        break;
      default:
        row_.append("&#39;");
        break;
    }
    text.remove_prefix(at + 1);
  }
}

bool TableWriter::htmlLine(std::string_view line) {
  row_.append(line);
  row_.append(lineEnd_);
  bool written = out_->write(row_.view());
  row_.clear();
  return written;
}

bool TableWriter::writeHtml() {
  const size_t itemCount = store_->itemCount();
  std::string_view title = itemCount > 1 ? store_->itemBrief(1).brief() : "";
  bool ok =
      htmlLine("<!DOCTYPE html>") && htmlLine("<html>") && htmlLine("<head>");
  row_.append("<meta charset=\"");
  htmlText(htmlCharsetName());
  ok = ok && htmlLine("\">");
  row_.append("<title>");
  htmlText(title.empty() ? "gridweave" : title);
  ok = ok && htmlLine("</title>") && htmlLine("<style>");
  for (const char* rule : kStyle)
    ok = ok && htmlLine(rule);
  ok = ok && htmlLine("</style>") && htmlLine("</head>") &&
       htmlLine("<body>") && htmlLine("<table>") && htmlLine("<thead>");
  bool inHead = true;
  for (size_t i = 1; i < itemCount && ok; ++i) {
    const ItemBrief& item = store_->itemBrief(i);
    const RowKind kind = rowKind(i);
    if (inHead && kind != Heading) {
      inHead = false;
      ok = htmlLine("</thead>") && htmlLine("<tbody>");
    }
    if (ok)
      ok = htmlRow(item, kind, inHead);
  }
  if (inHead)
    ok = ok && htmlLine("</thead>") && htmlLine("<tbody>");
  return ok && htmlLine("</tbody>") && htmlLine("</table>") &&
         htmlLine("</body>") && htmlLine("</html>");
}

bool TableWriter::htmlRow(const ItemBrief& item, RowKind kind, bool inHead) {
  std::string_view name = item.item();
  std::string_view brief = item.brief();
  if (kind > Plain) {
    // A heading or section row: header cells, item 1's texts, as in the
    // wiki table.
    row_.append(inHead            ? "<tr>"
                : kind == Heading ? "<tr class=\"heading\">"
                                  : "<tr class=\"section\">");
    if (testNameColumn_) {
      row_.append("<th>");
      htmlText(briefColumn_ && !brief.empty() ? brief : name);
      row_.append("</th>");
    }
    for (const Result1* column : columns_) {
      row_.append("<th>");
      htmlText(column->text(1));
      row_.append("</th>");
    }
    return htmlLine("</tr>");
  }
  bool differs = false;
  for (size_t j = 1; j < columns_.size() && !differs; ++j)
    differs =
        columns_[j]->text(item.index()) != columns_[0]->text(item.index());
  row_.append(differs ? "<tr class=\"differs\">" : "<tr>");
  // "Same as the left" where the wiki table says it.
  const bool mayRepeat = sameAsLeftRow(item, kind);
  if (testNameColumn_) {
    row_.append("<th scope=\"row\"");
    if (!pageName_.empty() && item.isSource()) {
      row_.append(" data-anchor=\"a");
      row_.append(std::to_string(item.number()));
      row_.append('"');
    }
    row_.append('>');
    htmlText(name);
    if (briefColumn_) {
      row_.append("<br><span class=\"brief\">");
      htmlText(brief);
      row_.append("</span>");
    }
    row_.append("</th>");
  }
  std::string_view prev;
  for (const Result1* column : columns_) {
    std::string_view value = column->text(item.index());
    if (mayRepeat && repeatsLeft(value, prev)) {
      row_.append("<td class=\"same\" title=\"");
      htmlText(value);
      row_.append("\">");
      htmlText(sameAsLeft_);
    } else {
      row_.append(value.empty() ? "<td class=\"missing\">" : "<td>");
      htmlText(value);
      prev = value;
    }
    row_.append("</td>");
  }
  return htmlLine("</tr>");
}

bool TableWriter::writeTable() {
  const size_t itemCount = store_->itemCount();
  // The wiki puts every "|h" row into the table's head, wherever it stands,
  // so only the heading rows above the first other row are written as such.
  bool leadingHeadings = true;
  const size_t width = columns_.size();
  headCells_.resize(width);
  block_.resize(kBlock * width);
  if (itemCount > 1)
    for (size_t j = 0; j < width; ++j)
      columns_[j]->copyCells(1, 1, headCells_.data() + j, 1);
  size_t blockStart = 1;
  for (size_t i = 1; i < itemCount; ++i) {
    // The cells of a block of rows are gathered a column at a time: a
    // column's cells of several rows lie side by side.
    if (i == blockStart + kBlock || i == 1) {
      blockStart = i;
      const size_t rows = std::min(kBlock, itemCount - i);
      for (size_t j = 0; j < width; ++j)
        columns_[j]->copyCells(i, rows, block_.data() + j, width);
    }
    const ItemBrief& item = store_->itemBrief(i);
    const RowKind kind = rowKind(i);
    if (testNameColumn_)
      itemCell(item, kind);
    if (briefColumn_ && mode_ != PukiTable)
      cell(item.brief());
    const bool mayRepeat = mode_ == PukiTable && sameAsLeftRow(item, kind);
    if (kind > Plain)
      resultCells(headCells_.data(), 1, mayRepeat);
    else
      resultCells(block_.data() + (i - blockStart) * width, i, mayRepeat);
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

void TableWriter::resultCells(const uint64_t* cells, size_t from,
                              bool mayRepeat) {
  const size_t width = columns_.size();
  if (mode_ == Csv) {
    for (size_t j = 0; j < width; ++j) {
      row_.append(columns_[j]->textOf(cells + j, from));
      row_.append(',');
    }
    return;
  }
  if (mode_ == PukiCsv) {
    for (size_t j = 0; j < width; ++j) {
      row_.append(',');
      row_.append(columns_[j]->textOf(cells + j, from));
    }
    return;
  }
  std::string_view prev;
  for (size_t j = 0; j < width; ++j) {
    std::string_view value = columns_[j]->textOf(cells + j, from);
    if (mayRepeat && repeatsLeft(value, prev)) {
      cell(sameAsLeft_);
    } else {
      literalCell(value);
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
