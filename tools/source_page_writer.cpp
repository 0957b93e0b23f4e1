/*
 * Builds a wiki page that lists the C and C++ sources among the store's items, each after its
 * header where that can be opened. write opens the output and runs writePage, which hands each
 * name to listFile; all page text passes through writeLine. Two flags keep failures apart:
 * writeFailed_ stops the loops and drops the page, while listingFailed_ lets the page be committed
 * but still makes write return false.
 */
#include "source_page_writer.h"

#include <new>

#include "line_reader.h"
#include "message.h"
#include "result_store.h"

SourcePageWriter::SourcePageWriter(const ResultStore& store)
    : store_(store), writeFailed_(false), listingFailed_(false) {}

bool SourcePageWriter::write() {
  if (outputName_.empty())
    return true;
  if (!file_.open(outputName_)) {
    writeMessage("'" + outputName_ + "' cannot be opened...");
    return false;
  }
  writeFailed_ = false;
  listingFailed_ = false;
  bool outOfMemory = false;
  try {
    writePage();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (...) {
    writeFailed_ = true;
  }
  if (!outOfMemory && !writeFailed_ && file_.commit())
    return !listingFailed_;
  file_.abandon();
  // Swapping frees the buffer, which clear would not, so that the message has memory to be built
  // in.
  std::string().swap(line_);
  writeMessage(outputName_ + (outOfMemory ? ": out of memory." : ": output error."));
  return false;
}

// Counts the letters after the full stop, the first of which writePage turns into 'h': "a.cpp"
// gives 3 and so "a.hpp", "a.c" gives 1 and so "a.h". 0 means that the item is not listed.
size_t SourcePageWriter::suffixLength(std::string_view item) {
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

void SourcePageWriter::writeLine(std::string_view text,
                                 std::string_view prefix) {
  line_.assign(prefix.data(), prefix.size());
  line_.append(text.data(), text.size());
  line_ += OutputFile::lineEnd();
  if (!writeFailed_ && !file_.write(line_))
    writeFailed_ = true;
}

void SourcePageWriter::writePage() {
  writeLine("** " + pageName_);
  writeLine("");
  const size_t n = store_.itemCount();
  int number = 0;
  for (size_t i = 0; i < n && !writeFailed_; ++i) {
    const ItemBrief& item = store_.itemBrief(i);
    const std::string name(item.item());
    if (name.empty() || name[0] == '[')
      continue;
    // Counted before the suffix is checked, so items without a listing use up numbers too: "x.c",
    // "notes", "y.c" get the anchors a1 and a3.
    ++number;
    size_t suffix = suffixLength(name);
    if (suffix == 0)
      continue;
    writeLine("*** &aname(a" + std::to_string(number) + ");  " + name);
    writeLine("");
    const std::string brief(item.brief());
    // Wrapped, the brief no longer starts its line, so its first characters are not read as line
    // markup.
    if (isLineMarkup(brief))
      writeLine("&color(#000){ " + brief + " };");
    else
      writeLine(brief);
    writeLine("");
    std::string hname = name;
    hname[name.size() - suffix] = 'h';
    bool headerListed = listFile(hname, true);
    if (!listFile(name, headerListed))
      writeMessage("'" + name + "' cannot be opened...");
    if (!item.remark().empty()) {
      writeLine(item.remark());
      writeLine("");
    }
  }
}

// False means only that the file could not be opened; a listing cut short still returns true and
// sets listingFailed_.
bool SourcePageWriter::listFile(const std::string& name, bool showName) {
  const bool utf = name.find("utf") != std::string::npos;
  try {
    LineReader in;
    if (!in.open(name))
      return false;
    // A byte-order mark is no character of the text; in a listing copied
    // byte for byte it stays.
    if (utf)
      in.skipByteOrderMark();
    if (showName)
      writeLine("[" + name + "]");
    std::string_view line;
    while (!writeFailed_ && in.next(&line)) {
      std::string_view text = line;
      if (utf) {
        converter_.convert(line, converted_);
        text = converted_;
      }
      // The leading space makes the wiki show the line as preformatted text.
      writeLine(text, " ");
    }
    if (in.failed()) {
      writeMessage("'" + name + "' cannot be read...");
      listingFailed_ = true;
    }
  } catch (const std::bad_alloc&) {
    // What the listing holds stays; the page goes on without the rest.
    std::string().swap(line_);
    std::string().swap(converted_);
    writeMessage("'" + name + "' cannot be listed: out of memory.");
    listingFailed_ = true;
  }
  writeLine("");
  return true;
}
