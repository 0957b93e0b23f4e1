#include "inputs/baseline_worker.h"

#include <new>
#include <system_error>

#include "files/file_util.h"
#include "inputs/baseline_reader.h"
#include "inputs/line_reader.h"
#include "platform/code_page.h"

BaselineWorker::BaselineWorker(Baseline& table, const std::string& name,
                               size_t threads)
    : table_(table), name_(name), stop_(false), read_(false) {
  // A pipe or a device gives what it gives when the one thread would read
  // it.
  FileId id;
  if (threads <= 1 || name.empty() || !existingFileIdOf(name, &id) ||
      !id.regular)
    return;
  // The thread shares what was found lazily until now: the locale's
  // charset and the roles of the code page's bytes, which its messages
  // may take.
  codePageName();
  codePageCharacters().learnNow();
  try {
    thread_ = std::thread(&BaselineWorker::work, this);
  } catch (const std::system_error&) {
    // No thread: the baseline is read in its turn.
  } catch (const std::bad_alloc&) {
  }
}

BaselineWorker::~BaselineWorker() {
  stop_ = true;
  if (thread_.joinable())
    thread_.join();
}

void BaselineWorker::work() {
  // What a reader keeps for the next is the main thread's, where it stays.
  LineReader::handOnNoBuffer();
  holdMessages(&messages_);
  read_ = BaselineReader(table_, &stop_).read(name_);
  holdMessages(nullptr);
}

bool BaselineWorker::finish() {
  thread_.join();
  writeHeldMessages(messages_);
  return read_;
}
