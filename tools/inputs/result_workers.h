// Result files read on worker threads, for the reader to take in order.
#ifndef GRIDWEAVE_RESULT_WORKERS_H_
#define GRIDWEAVE_RESULT_WORKERS_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "files/message.h"
#include "model/result_store.h"
#include "platform/ordered_work.h"

class OutcomeRules;

/// Reads result files on worker threads (OrderedWork), each into a column
/// of its own (a ResultStore made of the store's items) with its messages
/// held, so that the reader takes them in the order named and adds each as
/// if it had read it itself.  Only regular files are read ahead: a pipe, a
/// FIFO, a device or a name that leads to no file is left to the reader,
/// to read in its turn.  The workers read at most twice as many files as
/// there are workers beyond the one that the reader takes, and stop when
/// it stops.
class ResultWorkers {
 public:
  /// What the reading of one result file left.
  struct File {
    /// Where it was read: a store of one column, once read.
    std::unique_ptr<ResultStore> column;
    /// The messages of its reading, in order.
    HeldMessages messages;
    /// What the reading gave: false when the file could not be opened or
    /// read, or was refused.
    bool read = false;
  };

  /// Starts up to \a threads workers reading the regular files among
  /// \a names (with \a headings, where not null) for columns of \a store,
  /// whose item list is fixed, giving the cells of gridweave's own lines
  /// their outcomes by \a rules where not null.  Where no thread can be
  /// started, every file is left to the reader.
  ResultWorkers(const ResultStore& store, const OutcomeRules* rules,
                const std::vector<std::string>& names,
                const std::vector<const std::string*>& headings,
                size_t threads);
  ResultWorkers(const ResultWorkers&) = delete;
  ResultWorkers& operator=(const ResultWorkers&) = delete;

  /// The files taken so far are done with: file \a k, taken in order,
  /// once a worker has read it; null where it is left to the caller.
  File* take(size_t k) { return work_->take(k) ? &files_[k] : nullptr; }
  /// Gives back what file \a k, taken, still holds.
  void release(size_t k) { files_[k] = File(); }

 private:
  /// Reads file \a k into a column of its own, its messages held, on
  /// worker \a worker.
  void read(size_t k, size_t worker);

  const ResultStore& store_;
  const OutcomeRules* rules_;
  const std::vector<std::string>& names_;
  const std::vector<const std::string*>& headings_;
  std::vector<File> files_;
  /// Per worker, the buffer that its line readers hand on, so that its
  /// files are read into the same memory.
  std::vector<TextBuffer> spares_;
  /// Last, so that the workers stop before what they fill goes.
  std::unique_ptr<OrderedWork> work_;
};

#endif  // GRIDWEAVE_RESULT_WORKERS_H_
