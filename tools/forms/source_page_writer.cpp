#include "forms/source_page_writer.h"

#include "files/file_util.h"
#include "files/message.h"
#include "forms/source_listing.h"
#include "forms/wiki_text.h"
#include "model/result_store.h"
#include "platform/file_name.h"

SourcePageWriter::SourcePageWriter(const ResultStore& store)
    : store_(store), guard_(nullptr), writeFailed_(false),
      listingFailed_(false) {}

bool SourcePageWriter::write() {
  if (outputName_.empty())
    return true;
  if (!openOutput(file_, outputName_, Dots::Page))
    return false;
  // Nothing may reach a reader before the listed files are known to be no
  // output.
  if (file_.canBeWatched() && guard_ &&
      !guard_->checkListings(store_.listedFiles())) {
    abandonOutput(file_);
    return false;
  }
  writeFailed_ = false;
  listingFailed_ = false;
  const bool written = fillOutput(
      file_, outputName_,
      [&] {
        writePage();
        return !writeFailed_;
      },
      [&] {
        std::string().swap(line_);
        text_.release();
        pageLine_.release();
      });
  return written && !listingFailed_;
}

void SourcePageWriter::writeLine(std::string_view text,
                                 std::string_view prefix) {
  line_.assign(prefix.data(), prefix.size());
  line_.append(text.data(), text.size());
  line_ += OutputFile::lineEnd();
  if (!writeFailed_ && !file_.write(line_))
    writeFailed_ = true;
}

void SourcePageWriter::writePageText(std::string_view text,
                                     std::string_view prefix, WikiPlace place) {
  pageLine_.clear();
  pageLine_.append(prefix);
  appendWikiMarkup(pageLine_, text, place);
  pageLine_.append(OutputFile::lineEnd());
  if (!writeFailed_ && !file_.write(pageLine_.view()))
    writeFailed_ = true;
}

void SourcePageWriter::writePage() {
  // Every line is page text in the code page's characters (a byte that
  // begins none is replaced).
  writePageText(pageName_, "** ");
  writeLine("");
  const size_t n = store_.itemCount();
  for (size_t i = 1; i < n && !writeFailed_ && !refused(); ++i) {
    const ItemBrief& item = store_.itemBrief(i);
    if (!item.isSource())
      continue;
    const std::string name(item.item());
    // Names are shown as they are; the brief is the maintainer's wiki text.
    // Texts that the code page could not hold are written as read, each
    // character that it lacks as a reference.
    const ResultStore::ExactItem* read = store_.exactItem(i);
    text_.clear();
    text_.append("*** &aname(a");
    text_.append(std::to_string(item.number()));
    text_.append(");  ");
    if (read)
      appendWikiLiteralRead(text_, read->item, WikiPlace::PageAfterBlank,
                            WikiPlace::PageInside, unicode_);
    else
      appendWikiLiteral(text_, name, WikiPlace::PageAfterBlank);
    writeLine(text_.view());
    writeLine("");
    text_.clear();
    std::string held;
    appendWikiBriefLine(
        text_,
        read ? std::string_view(held = unicode_.withReferences(read->brief))
             : item.brief());
    writeLine(text_.view());
    writeLine("");
    const std::array<std::string, 2> files = item.listedFiles();
    const std::array<std::string, 2> names = store_.listedFileNames(i);
    bool headerListed = listFile(files[0], names[0], true);
    if (refused())
      break;
    if (!listFile(files[1], names[1], headerListed) && !refused())
      reportCannotOpen(names[1], Dots::Page);
    if (!item.remark().empty()) {
      writePageText(
          read ? std::string_view(held = unicode_.withReferences(read->remark))
               : item.remark());
      writeLine("");
    }
  }
}

bool SourcePageWriter::listFile(const std::string& name,
                                const std::string& file, bool showName) {
  // \a file is the name as the system is given it, which the messages give.
  try {
    SourceListing in(converter_);
    bool isOutput = false;
    const bool opened = in.openListed(file, guard_, &isOutput, &directories_);
    // A file that is an output ends the page, which is then dropped.
    if (isOutput || !opened)
      return false;
    if (showName) {
      text_.clear();
      appendWikiListingHead(text_, name);
      writeLine(text_.view());
    }
    std::string_view line;
    while (!writeFailed_ && in.next(&line))
      writePageText(line, " ", WikiPlace::Listing);
    if (in.failed()) {
      reportCannotRead(file, Dots::Page);
      listingFailed_ = true;
    }
  } catch (const std::bad_alloc&) {
    // What the listing holds stays; the page goes on without the rest.
    std::string().swap(line_);
    text_.release();
    pageLine_.release();
    reportOutOfMemoryListing(file);
    listingFailed_ = true;
  }
  writeLine("");
  return true;
}
