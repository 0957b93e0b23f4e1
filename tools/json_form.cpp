/*
 * Writes a table of results as one JSON object: the format's version, the columns, the rows and
 * the counts. Text gathers in a line buffer that is written and emptied at each line's end, and
 * the first failed write keeps later lines from being written. A row is built without its closing
 * brace, because only the loop over the rows knows whether a comma follows.
 */
#include "json_form.h"

#include <string>

JsonForm::JsonForm(const ResultStore& store, const TableOptions& options)
    : store_(store), options_(options), rows_(store, options, LinkRule::None),
      out_(nullptr), lineEnd_(OutputFile::lineEnd()) {}

bool JsonForm::writeTo(OutputFile& out) {
  out_ = &out;
  // A call whose write failed can leave its counts in the buffer, since its last lines are
  // skipped.
  line_.clear();
  rows_.survey();
  const size_t width = rows_.columnCount();
  line_.append("{\"gridweave_format\": ");
  number(kVersion);
  bool ok = line(",") && line("\"columns\": [");
  for (size_t j = 0; j < width && ok; ++j) {
    line_.append("{\"file\": ");
    string(store_.resultName(j));
    line_.append(", \"heading\": ");
    if (store_.itemCount() > 1 && store_.hasResult(1, j))
      string(store_.result(1, j));
    else
      line_.append("null");
    ok = line(j + 1 < width ? "}," : "}");
  }
  ok = ok && line("],") && line("\"rows\": [");
  TableRow row;
  // Counts down to tell the last row, which takes no comma: with three rows, --left gives 2, 1 and
  // 0. It relies on next giving exactly rowCount() rows.
  size_t left = rows_.rowCount();
  while (ok && rows_.next(row)) {
    addRow(row);
    ok = line(--left > 0 ? "}," : "}");
  }
  ok = ok && line("],");
  line_.append("\"counts\": {\"tests\": ");
  number(rows_.testRows());
  line_.append(", \"differing\": ");
  number(rows_.differing().size());
  // The second pass closes the "odd" array before it opens "tied"; the "]}" below closes "tied"
  // and the counts.
  for (int tied = 0; tied < 2; ++tied) {
    line_.append(tied ? "], \"tied\": [" : ", \"odd\": [");
    for (size_t j = 0; j < width; ++j) {
      if (j > 0)
        line_.append(", ");
      number(tied ? rows_.tiedCells(j) : rows_.oddCells(j));
    }
  }
  return ok && line("]}") && line("}");
}

void JsonForm::addRow(const TableRow& row) {
  // Indexed by the value of row.shape, so the order must match that enumeration.
  static const char* const kKinds[] = {"head", "heading", "section", "test"};
  const ItemBrief& item = *row.item;
  const size_t width = rows_.columnCount();
  line_.append("{\"kind\": \"");
  line_.append(kKinds[static_cast<int>(row.shape)]);
  line_.append("\", \"name\": ");
  if (row.hasLabel)
    string(item.item());
  else
    line_.append("null");
  line_.append(", \"brief\": ");
  if (row.showsBrief)
    string(item.brief());
  else
    line_.append("null");
  line_.append(", \"remark\": ");
  string(item.remark());
  line_.append(", \"link\": ");
  if (item.number() > 0)
    number(static_cast<size_t>(item.number()));
  else
    line_.append("null");
  line_.append(", \"results\": [");
  for (size_t j = 0; j < width; ++j) {
    if (j > 0)
      line_.append(", ");
    // A missing result becomes null, which keeps it apart from an empty one, written as "".
    if (store_.hasResult(row.textsOf, j))
      string(row.texts[j]);
    else
      line_.append("null");
  }
  line_.append("], \"common\": ");
  // A test row that does not differ has its common text in the first column; the check of width
  // keeps texts[0] from being read without columns.
  if (row.isTest() && !row.tied() && width > 0)
    string(row.differs() ? row.commonText() : row.texts[0]);
  else
    line_.append("null");
  // The odd cells, or every cell of a tied row.
  for (int tied = 0; tied < 2; ++tied) {
    line_.append(tied ? "], \"tied\": [" : ", \"odd\": [");
    bool first = true;
    for (size_t j = 0; j < width && row.isTest(); ++j) {
      // The numbers are column indices from 0. In a tied row of three columns "tied" is [0, 1, 2];
      // in a row where only the last is odd, "odd" is [2] and "tied" stays empty.
      if (tied ? !row.tied() : !row.odd(j))
        continue;
      if (!first)
        line_.append(", ");
      first = false;
      number(j);
    }
  }
  line_.append("], \"sources\": [");
  if (!options_.pageName.empty() && item.isSource()) {
    string(item.headerName());
    line_.append(", ");
    string(item.item());
  }
  line_.append("]");
}

void JsonForm::string(std::string_view text) {
  const std::string_view utf8 = encoder_.encode(text);
  line_.append('"');
  // Start of the run not yet copied. For a"b the quote at 1 copies "a" and moves this to 2, and
  // "b" follows after the loop.
  size_t done = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F)
      continue;
    line_.append(utf8.substr(done, at - done));
    done = at + 1;
    switch (c) {
      case '"':
        line_.append("\\\"");
        break;
      case '\\':
        line_.append("\\\\");
        break;
      case '\n':
        line_.append("\\n");
        break;
      case '\r':
        line_.append("\\r");
        break;
      case '\t':
        line_.append("\\t");
        break;
      default:
        line_.append("\\u00");
        line_.append("0123456789abcdef"[c >> 4]);
        line_.append("0123456789abcdef"[c & 15]);
        break;
    }
  }
  line_.append(utf8.substr(done));
  line_.append('"');
}

void JsonForm::number(size_t n) { line_.append(std::to_string(n)); }

bool JsonForm::line(std::string_view tail) {
  line_.append(tail);
  line_.append(lineEnd_);
  const bool written = out_->write(line_.view());
  line_.clear();
  return written;
}
