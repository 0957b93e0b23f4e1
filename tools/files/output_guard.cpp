#include "files/output_guard.h"

#include "files/message.h"

OutputGuard::OutputGuard()
    : checkTable_(false), checkPage_(false), listingsChecked_(false),
      refused_(false) {}

bool OutputGuard::isMadeOutput(const FileId& id,
                               const std::string& outputName) {
  FileId& made = outputName == table_ ? madeTableId_ : madePageId_;
  if (!made.exists && !existingFileIdOf(outputName, &made))
    return false;
  return isSameFile(id, made);
}

bool OutputGuard::isOutput(const std::string& input, const FileId* inputId,
                           const FileId& output,
                           const std::string& outputName) {
  // One look at the file system tells an input that exists; only a name
  // that leads nowhere may still be an output that is still to be made, or
  // one that its writer has made since.
  if (output.exists)
    return inputId && isSameFile(*inputId, output);
  if (inputId)
    return isMadeOutput(*inputId, outputName);
  FileId full;
  return mayBeSameNewFile(input, output) && fileIdOf(input, &full) &&
         isSameFile(full, output);
}

bool OutputGuard::isListedOutput(const std::string& name, Opening found,
                                 const FileId& id, const FileId& output,
                                 const std::string& outputName) {
  if (output.exists) {
    if (found == Opening::Opened)
      return isSameFile(id, output);
    // A name that leads nowhere is no file that exists; anything else that
    // would not open is looked at.
    FileId now;
    return found == Opening::Failed && existingFileIdOf(name, &now) &&
           isSameFile(now, output);
  }
  // An output still to be made is known by where it will be made, or once
  // its writer has opened it, by the file that it made.
  if (found == Opening::Opened)
    return isMadeOutput(id, outputName);
  FileId full;
  return mayBeSameNewFile(name, output) && newFileIdOf(name, &full) &&
         isSameFile(full, output);
}

bool OutputGuard::refuse(const std::string& output, const std::string& input) {
  reportOverwritesInput(output, input);
  refused_ = true;
  return false;
}

bool OutputGuard::checkInput(const std::string& input) {
  FileId id;
  const FileId* inputId = existingFileIdOf(input, &id) ? &id : nullptr;
  if (checkTable_ && isOutput(input, inputId, tableId_, table_))
    return refuse(table_, input);
  if (checkPage_ && isOutput(input, inputId, pageId_, page_))
    return refuse(page_, input);
  return true;
}

bool OutputGuard::check(const std::string& table, const std::string& page,
                        const std::string& itemBriefFile,
                        const std::vector<std::string>& resultFiles,
                        const std::vector<std::string>& otherInputs) {
  table_ = table;
  page_ = page;
  checkTable_ = !table.empty() && fileIdOf(table, &tableId_) &&
                (!tableId_.exists || tableId_.regular);
  checkPage_ = !page.empty() && fileIdOf(page, &pageId_) &&
               (!pageId_.exists || pageId_.regular);
  if (!checkTable_ && !checkPage_)
    return true;
  if (!checkInput(itemBriefFile))
    return false;
  for (const std::string& name : resultFiles)
    if (!checkInput(name))
      return false;
  for (const std::string& name : otherInputs)
    if (!checkInput(name))
      return false;
  if (checkTable_ && checkPage_ && isSameFile(pageId_, tableId_)) {
    reportOverwritesTable(page_, table_);
    refused_ = true;
    return false;
  }
  return true;
}

bool OutputGuard::checkListings(const std::vector<std::string>& listed) {
  if (listingsChecked_ || page_.empty() || (!checkTable_ && !checkPage_))
    return true;
  for (const std::string& name : listed) {
    if (!checkInput(name))
      return false;
  }
  listingsChecked_ = true;
  return true;
}

bool OutputGuard::checkListed(const std::string& name, Opening found,
                              const FileId& id) {
  if (listingsChecked_)
    return true;
  if (checkTable_ && isListedOutput(name, found, id, tableId_, table_))
    return refuse(table_, name);
  if (checkPage_ && isListedOutput(name, found, id, pageId_, page_))
    return refuse(page_, name);
  return true;
}
