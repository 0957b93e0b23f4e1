#include "inputs/result_workers.h"

#include <new>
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
    : store_(store), rules_(rules), names_(names), headings_(headings),
      files_(names.size()), spares_(threads) {
  // Only a regular file can be read before its turn: a pipe or a device
  // gives what it gives when the one thread would read it.
  std::vector<bool> ahead(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    FileId id;
    ahead[k] = existingFileIdOf(names[k], &id) && id.regular;
  }
  // The workers share what was found lazily until now: the locale's
  // charset and the roles of the code page's bytes.
  codePageName();
  codePageCharacters().learnNow();
  work_ = std::make_unique<OrderedWork>(
      names.size(), threads, 2 * threads, std::move(ahead),
      [this](size_t k, size_t worker) { read(k, worker); });
}

void ResultWorkers::read(size_t k, size_t worker) {
  // What the readers keep for the next stays out of the thread's own
  // objects: the line readers' buffer is the worker's of spares_, the
  // tallies keep none.
  LineReader::handOnThrough(&spares_[worker]);
  ResultTally::keepNoSpare();
  File& file = files_[k];
  holdMessages(&file.messages);
  try {
    file.column = std::make_unique<ResultStore>(&store_);
    InputReader reader(*file.column);
    if (rules_)
      reader.setRules(rules_);
    file.read = reader.readResult(
        names_[k], k < headings_.size() ? headings_[k] : nullptr);
  } catch (const std::bad_alloc&) {
    // Where even the message of the file found no memory: as the run
    // ends when that happens on one thread.
    file.messages.outOfMemory = true;
    file.read = false;
  }
  holdMessages(nullptr);
}
