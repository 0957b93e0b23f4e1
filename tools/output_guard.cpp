/*
 * Refuses a run whose table or page would overwrite one of its own inputs, or each other. The
 * constructor records the identity of both outputs once; check compares the inputs with those
 * records, reports the first clash and returns false. Both must run before the outputs are opened:
 * an output made in between would still be recorded as missing and match no existing input.
 */
#include "output_guard.h"

#include "message.h"
#include "result_store.h"

OutputGuard::OutputGuard(const std::string& table, const std::string& page)
    : table_(table), page_(page) {
  // An output that exists but is not a regular file, such as a terminal, is left unchecked, as is
  // one whose identity cannot be had.
  checkTable_ = !table.empty() && fileIdOf(table, &tableId_) &&
                (!tableId_.exists || tableId_.regular);
  checkPage_ = !page.empty() && fileIdOf(page, &pageId_) &&
               (!pageId_.exists || pageId_.regular);
}

bool OutputGuard::isOutput(const std::string& input, const FileId* inputId,
                           const FileId& output) {
  // One look at the file system tells an input that exists; only a name
  // that leads nowhere may still be an output that is still to be made.
  if (output.exists)
    return inputId && isSameFile(*inputId, output);
  FileId full;
  return !inputId && mayBeSameNewFile(input, output) &&
         fileIdOf(input, &full) && isSameFile(full, output);
}

bool OutputGuard::checkInput(const std::string& input) {
  FileId id;
  const FileId* inputId = existingFileIdOf(input, &id) ? &id : nullptr;
  const std::string* output = nullptr;
  if (checkTable_ && isOutput(input, inputId, tableId_))
    output = &table_;
  else if (checkPage_ && isOutput(input, inputId, pageId_))
    output = &page_;
  if (!output)
    return true;
  reportOverwritesInput(*output, input);
  return false;
}

bool OutputGuard::check(const std::string& itemBriefFile,
                        const std::vector<std::string>& resultFiles,
                        const std::vector<std::string>& responseFiles,
                        const ResultStore& store) {
  if (!checkTable_ && !checkPage_)
    return true;
  if (!checkInput(itemBriefFile))
    return false;
  for (const std::string& name : resultFiles)
    if (!checkInput(name))
      return false;
  for (const std::string& name : responseFiles)
    if (!checkInput(name))
      return false;
  // Asks for page_, not checkPage_: even when the page goes to a terminal, the table must not
  // overwrite the files it lists.
  if (!page_.empty()) {
    // The sources and headers that the page lists, after the table has
    // been written.
    for (size_t i = 1; i < store.itemCount(); ++i) {
      const ItemBrief& item = store.itemBrief(i);
      if (item.isSource() && (!checkInput(item.headerName()) ||
                              !checkInput(std::string(item.item()))))
        return false;
    }
  }
  if (checkTable_ && checkPage_ && isSameFile(pageId_, tableId_)) {
    reportOverwritesTable(page_, table_);
    return false;
  }
  return true;
}
