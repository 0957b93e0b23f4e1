#include "inputs/result_workers.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "files/file_util.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_tally.h"
#include "platform/code_page.h"

ResultWorkers::ResultWorkers(const ResultStore& store,
                             const OutcomeRules* rules,
                             const std::vector<std::string>& names,
                             const std::vector<const std::string*>& headings,
                             size_t threads)
    : store_(store), rules_(rules), files_(names.size()),
      window_(2 * std::max<size_t>(threads, 1)) {
  size_t ahead = 0;
  for (size_t k = 0; k < names.size(); ++k) {
    File& file = files_[k];
    file.name = &names[k];
    file.heading = k < headings.size() ? headings[k] : nullptr;
    // Only a regular file can be read before its turn: a pipe or a device
    // gives what it gives when the one thread would read it.
    FileId id;
    file.ahead = existingFileIdOf(names[k], &id) && id.regular;
    ahead += file.ahead ? 1 : 0;
  }
  // The workers share what was found lazily until now: the locale's
  // charset and the roles of the code page's bytes.
  codePageName();
  codePageCharacters().learnNow();
  threads = std::min(std::min(threads, kMaxThreads), ahead);
  try {
    for (size_t t = 0; t < threads; ++t)
      threads_.emplace_back(&ResultWorkers::work, this);
  } catch (const std::system_error&) {
    // Fewer workers than asked for: those started read all the same.
  } catch (const std::bad_alloc&) {
  }
  if (threads_.empty())
    for (File& file : files_)
      file.ahead = false;
}

ResultWorkers::~ResultWorkers() { stop(); }

void ResultWorkers::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  moved_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
  threads_.clear();
}

size_t ResultWorkers::machineThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return std::min<size_t>(n == 0 ? 1 : n, kMaxThreads);
}

ResultWorkers::File* ResultWorkers::take(size_t k) {
  std::unique_lock<std::mutex> lock(mutex_);
  taken_ = k;
  moved_.notify_all();
  File& file = files_[k];
  if (!file.ahead)
    return nullptr;
  done_.wait(lock, [&] { return file.done; });
  return &file;
}

void ResultWorkers::release(size_t k) {
  File& file = files_[k];
  file.column.reset();
  file.messages = HeldMessages();
}

void ResultWorkers::work() {
  // What a reader keeps for the next is the main thread's, where it stays.
  LineReader::handOnNoBuffer();
  ResultTally::keepNoSpare();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    while (next_ < files_.size() && !files_[next_].ahead)
      ++next_;
    if (stopping_ || next_ == files_.size())
      return;
    if (next_ >= taken_ + window_) {
      moved_.wait(lock);
      continue;
    }
    File& file = files_[next_++];
    lock.unlock();
    read(file);
    lock.lock();
    file.done = true;
    done_.notify_all();
  }
}

void ResultWorkers::read(File& file) {
  holdMessages(&file.messages);
  try {
    file.column = std::make_unique<ResultStore>(&store_);
    InputReader reader(*file.column);
    if (rules_)
      reader.setRules(rules_);
    file.read = reader.readResult(*file.name, file.heading);
  } catch (const std::bad_alloc&) {
    // Where even the message of the file found no memory: as the run
    // ends when that happens on one thread.
    file.messages.outOfMemory = true;
    file.read = false;
  }
  holdMessages(nullptr);
}
