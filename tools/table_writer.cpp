#include "table_writer.h"

#include <iostream>

#include "file_util.h"
#include "message.h"
#include "result_store.h"

TableWriter::TableWriter(ResultStore* store)
    : store_(store), mode_(Csv), testNameColumn_(true), briefColumn_(true),
      out_(&std::cout), sameAsLeft_("same as the left") {}

bool TableWriter::write() {
  std::ostream* out = &std::cout;
  if (outputName_.empty()) {
    outputName_ = "<stdout>";
  } else {
    if (isUsableFileName(outputName_))
      file_.open(outputName_, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) {
      writeMessage("'" + outputName_ + "' cannot be opened..");
      return false;
    }
    out = &file_;
  }
  if (!writeTo(*out)) {
    writeMessage(outputName_ + ": output error.");
    return false;
  }
  return true;
}

bool TableWriter::writeTo(std::ostream& out) {
  out_ = &out;
  row_.clear();
  try {
    return mode_ == Html ? writeHtml() : writeTable();
  } catch (...) {
    return false;
  }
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
        itemStr = "~";
        itemStr += briefColumn_ && !briefStr.empty() ? briefStr : name;
        cell(itemStr);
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
    if (!endRow(kind))
      return false;
  }
  return true;
}

void TableWriter::cell(std::string_view text) {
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
      row_ += '|';
      row_.append(text);
      break;
  }
}

bool TableWriter::endRow(RowKind kind) {
  if (mode_ == PukiTable)
    row_ += kind > Section ? "|h" : "|";
  row_ += '\n';
  out_->write(row_.data(), static_cast<std::streamsize>(row_.size()));
  out_->flush();
  row_.clear();
  return out_->good();
}
