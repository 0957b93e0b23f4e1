#include "table_writer.h"

#include <new>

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
  if (outputName_.empty()) {
    outputName_ = "<stdout>";
    file_.openStandardOutput();
  } else if (!file_.open(outputName_)) {
    writeMessage("'" + outputName_ + "' cannot be opened..");
    return false;
  }
  bool written = false;
  bool outOfMemory = false;
  try {
    written = writeTo(file_);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (...) {
  }
  if (written && file_.commit())
    return true;
  file_.abandon();
  // Memory may have run out while the row grew: give it back for the message.
  std::string().swap(row_);
  writeMessage(outputName_ + (outOfMemory ? ": out of memory." : ": output error."));
  return false;
}

bool TableWriter::writeTo(OutputFile& out) {
  out_ = &out;
  row_.clear();
  return mode_ == Html ? writeHtml() : writeTable();
}

RowKind TableWriter::rowKind(size_t i) const {
  if (i == 1)
    return Heading;
  const std::string& name = store_->itemBrief(i).item();
  if (name.empty() || name[0] != '[')
    return Plain;
  return name.size() >= 2 && name[1] == '=' ? Heading : Section;
}

bool TableWriter::writeHtml() { return true; }

bool TableWriter::writeTable() {
  const size_t itemCount = store_->itemCount();
  const size_t resultCount = store_->resultCount();
  // Links are numbered as the source page numbers its anchors: every item
  // from item 1 on whose name is not empty and does not begin with "[".
  int linkNumber = 0;
  std::string itemStr;
  // The wiki puts every "|h" row into the table's head, wherever it stands,
  // so only the heading rows above the first other row are written as such.
  bool leadingHeadings = true;
  for (size_t i = 1; i < itemCount; ++i) {
    const ItemBrief& item = store_->itemBrief(i);
    const std::string& name = item.item();
    const std::string& briefStr = item.brief();
    const RowKind kind = rowKind(i);
    bool sameAsLeftRow = false;
    if (!name.empty() && name[0] != '[')
      ++linkNumber;

    if (testNameColumn_) {
      if (mode_ != PukiTable) {
        cell(name);
      } else if (kind > Plain) {
        cell(briefColumn_ && !briefStr.empty() ? briefStr : name, true);
      } else if (briefColumn_) {
        if (name.find('.') == std::string::npos) {
          sameAsLeftRow = true;
          itemStr = name;
        } else {
          itemStr = "[[";
          itemStr += name;
          itemStr += '>';
          itemStr += pageName_;
          itemStr += "#a";
          itemStr += std::to_string(linkNumber);
          itemStr += "]]";
        }
        itemStr += " &br(); ";
        itemStr += briefStr;
        cell(itemStr);
      } else {
        cell(name);
      }
    }
    if (briefColumn_ && mode_ != PukiTable)
      cell(briefStr);

    std::string_view prev;
    for (size_t j = 0; j < resultCount; ++j) {
      std::string_view value = store_->result(kind > Plain ? 1 : i, j);
      if (sameAsLeftRow && value == prev &&
          value.size() > sameAsLeft_.size() && !sameAsLeft_.empty()) {
        cell(sameAsLeft_);
      } else {
        cell(value);
        prev = value;
      }
    }
    if (kind != Heading)
      leadingHeadings = false;
    if (!endRow(kind == Heading && !leadingHeadings ? Section : kind))
      return false;
  }
  return true;
}

void TableWriter::cell(std::string_view text, bool header) {
  switch (mode_) {
    case Csv:
      row_.append(text);
      row_ += ',';
      break;
    case PukiCsv:
      row_ += ',';
      row_.append(text);
      break;
    default:
      wikiCell(text, header);
      break;
  }
}

void TableWriter::wikiCell(std::string_view text, bool header) {
  row_ += '|';
  if (header)
    row_ += '~';
  // In a header cell the wiki still eats a "~" that begins the text.
  if (header ? text.substr(0, 1) == "~" : isCellDirective(text)) {
    row_ += "&#";
    row_ += std::to_string(static_cast<unsigned char>(text[0]));
    row_ += ';';
    text.remove_prefix(1);
  }
  // The wiki cuts cells at every "|", with no escape but a reference.
  for (;;) {
    size_t bar = text.find('|');
    row_.append(text.substr(0, bar));
    if (bar == std::string_view::npos)
      break;
    row_ += "&#124;";
    text.remove_prefix(bar + 1);
  }
}

bool TableWriter::endRow(RowKind kind) {
  if (mode_ == PukiTable)
    row_ += kind > Section ? "|h" : "|";
  row_ += lineEnd_;
  bool written = out_->write(row_);
  row_.clear();
  return written;
}
