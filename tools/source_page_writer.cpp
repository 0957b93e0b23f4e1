#include "source_page_writer.h"

#include <fstream>

#include "file_util.h"
#include "line_reader.h"
#include "message.h"
#include "result_store.h"

SourcePageWriter::SourcePageWriter(const ResultStore& store) : store_(store) {}

bool SourcePageWriter::write() {
  if (outputName_.empty())
    return true;
  try {
    return writePage();
  } catch (...) {
    writeMessage(outputName_ + ": output error.");
    return false;
  }
}

size_t SourcePageWriter::suffixLength(const std::string& item) {
  size_t n = item.size();
  if (n > 2 && item.compare(n - 2, 2, ".c") == 0)
    return 1;
  if (n > 4 && item.compare(n - 4, 4, ".cpp") == 0)
    return 3;
  return 0;
}

bool SourcePageWriter::isLineMarkup(std::string_view text) {
  if (text.empty())
    return false;
  if (std::string_view("#*-+:><|,~").find(text[0]) != std::string_view::npos)
    return true;
  for (std::string_view start : {"//", "LEFT:", "CENTER:", "RIGHT:"})
    if (text.substr(0, start.size()) == start)
      return true;
  return false;
}

void SourcePageWriter::writeLine(std::ostream& out, std::string_view text,
                                 std::string_view prefix) {
  line_.assign(prefix.data(), prefix.size());
  line_.append(text.data(), text.size());
  line_ += '\n';
  out.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  out.flush();
}

bool SourcePageWriter::writePage() {
  std::ofstream out;
  if (isUsableFileName(outputName_))
    out.open(outputName_, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    writeMessage("'" + outputName_ + "' cannot be opened...");
    return false;
  }
  writeLine(out, "** " + pageName_);
  writeLine(out, "");
  const size_t n = store_.itemCount();
  int number = 0;
  for (size_t i = 0; i < n && out.good(); ++i) {
    const ItemBrief& item = store_.itemBrief(i);
    const std::string& name = item.item();
    if (name.empty() || name[0] == '[')
      continue;
    ++number;
    size_t suffix = suffixLength(name);
    if (suffix == 0)
      continue;
    writeLine(out, "*** &aname(a" + std::to_string(number) + ");  " + name);
    writeLine(out, "");
    const std::string& brief = item.brief();
    if (isLineMarkup(brief))
      writeLine(out, "&color(#000){ " + brief + " };");
    else
      writeLine(out, brief);
    writeLine(out, "");
    std::string hname = name;
    hname[name.size() - suffix] = 'h';
    bool headerListed = listFile(hname, out, true);
    if (!listFile(name, out, headerListed))
      writeMessage("'" + name + "' cannot be opened...");
    if (!item.remark().empty()) {
      writeLine(out, item.remark());
      writeLine(out, "");
    }
  }
  if (!out.good()) {
    writeMessage(outputName_ + ": output error.");
    return false;
  }
  return true;
}

bool SourcePageWriter::listFile(const std::string& name, std::ostream& out,
                                bool showName) {
  const bool utf = name.find("utf") != std::string::npos;
  LineReader in;
  if (!in.open(name))
    return false;
  // A byte-order mark is no character of the text; in a listing copied byte
  // for byte it stays.
  if (utf)
    in.skipByteOrderMark();
  if (showName)
    writeLine(out, "[" + name + "]");
  std::string_view line;
  while (in.next(&line) && out.good()) {
    std::string_view text = line;
    if (utf) {
      converter_.convert(line, converted_);
      text = converted_;
    }
    writeLine(out, text, " ");
  }
  if (in.failed())
    writeMessage("'" + name + "' cannot be read...");
  writeLine(out, "");
  return true;
}
