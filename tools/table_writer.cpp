#include "table_writer.h"

#include <algorithm>

#include "file_util.h"
#include "message.h"
#include "result_store.h"

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

/// A byte of \w in PukiWiki's cell pattern.  Bytes above 0x7F count in,
/// since the wiki's locale may make letters of them.
bool isWordByte(unsigned char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         c == '_' || c >= 0x80;
}

/// True when \a text goes on at \a at with "(", a "#" if \a hash allows
/// one, 1 to \a most bytes that \a accept takes, and "):".
bool hasArgument(std::string_view text, size_t at, bool hash, size_t most,
                 bool (*accept)(unsigned char)) {
  if (text.substr(at, 1) != "(")
    return false;
  ++at;
  if (hash && text.substr(at, 1) == "#")
    ++at;
  size_t n = 0;
  while (at + n < text.size() && n <= most &&
         accept(static_cast<unsigned char>(text[at + n])))
    ++n;
  return n > 0 && n <= most && text.substr(at + n, 2) == "):";
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// True when PukiWiki would read \a text, at the start of a table cell, as
/// a cell directive rather than as text: ">" or "~" alone (joins), a leading
/// "~" (a header cell), or a style prefix such as "LEFT:" or "COLOR(red):".
bool isCellDirective(std::string_view text) {
  if (text.empty())
    return false;
  if (text == ">" || text[0] == '~')
    return true;
  for (std::string_view word : {"LEFT:", "CENTER:", "RIGHT:", "BOLD:"})
    if (startsWith(text, word))
      return true;
  if (startsWith(text, "SIZE"))
    return hasArgument(text, 4, false, 2, isDigit);
  if (startsWith(text, "COLOR"))
    return hasArgument(text, 5, true, 20, isWordByte);
  if (startsWith(text, "BGCOLOR"))
    return hasArgument(text, 7, true, 20, isWordByte);
  return false;
}

}  // namespace

TableWriter::TableWriter(ResultStore* store)
    : store_(store), mode_(Csv), testNameColumn_(true), briefColumn_(true),
      out_(&file_), sameAsLeft_("same as the left"),
      lineEnd_(OutputFile::lineEnd()) {}

bool TableWriter::write() {
  if (!file_.openOrStandardOutput(outputName_, Dots::Table))
    return false;
  // Memory may have run out while the row grew: it is given back for the
  // message.
  return file_.fill(
      outputName_, [&] { return writeTo(file_); }, [&] { row_.release(); });
}

bool TableWriter::writeTo(OutputFile& out) {
  out_ = &out;
  row_.clear();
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
  if (mode_ != PukiTable || (kind == Plain && !briefColumn_)) {
    cell(name);
    return;
  }
  if (kind > Plain) {
    cell(briefColumn_ && !brief.empty() ? brief : name, true);
    return;
  }
  // A name without a full stop is no file: it gets no link.
  itemText_.clear();
  if (name.find('.') == std::string_view::npos) {
    itemText_.append(name);
  } else {
    itemText_.append("[[");
    itemText_.append(name);
    itemText_.append('>');
    itemText_.append(pageName_);
    itemText_.append("#a");
    itemText_.append(std::to_string(item.number()));
    itemText_.append("]]");
  }
  itemText_.append(" &br(); ");
  itemText_.append(brief);
  cell(itemText_.view());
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
      cell(value);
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
  row_.append('|');
  if (header)
    row_.append('~');
  // In a header cell the wiki still eats a "~" that begins the text.
  if (header ? text.substr(0, 1) == "~" : isCellDirective(text)) {
    row_.append("&#");
    row_.append(std::to_string(static_cast<unsigned char>(text[0])));
    row_.append(';');
    text.remove_prefix(1);
  }
  // The wiki cuts cells at every "|", with no escape but a reference.
  for (;;) {
    size_t bar = text.find('|');
    row_.append(text.substr(0, bar));
    if (bar == std::string_view::npos)
      break;
    row_.append("&#124;");
    text.remove_prefix(bar + 1);
  }
}

bool TableWriter::endRow(RowKind kind) {
  if (mode_ == PukiTable)
    row_.append(kind > Section ? "|h" : "|");
  row_.append(lineEnd_);
  bool written = out_->write(row_.view());
  row_.clear();
  return written;
}
