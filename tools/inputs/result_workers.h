// Result files read on worker threads, for the reader to take in order.
#ifndef GRIDWEAVE_RESULT_WORKERS_H_
#define GRIDWEAVE_RESULT_WORKERS_H_

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/message.h"
#include "model/result_store.h"

class OutcomeRules;

/// Reads result files on worker threads, each into a column of its own (a
/// ResultStore made of the store's items) with its messages held, so that
/// the reader takes them in the order named and adds each as if it had read
/// it itself.  Only regular files are read ahead: a pipe, a FIFO, a device
/// or a name that leads to no file is left to the reader, to read in its
/// turn.  The workers read at most a window of files beyond the one that
/// the reader takes, and stop when it stops.
class ResultWorkers {
 public:
  /// The most threads that read result files, however many the machine has.
  static constexpr size_t kMaxThreads = 8;

  /// One result file and what its reading left.
  struct File {
    const std::string* name;
    /// The column's --heading; null for none.
    const std::string* heading;
    /// True for a regular file, which a worker reads.
    bool ahead = false;
    /// True once a worker has read it.
    bool done = false;
    /// Where it was read: a store of one column, once done and read.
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
  /// Stops the workers, a file being read read to its end, and waits for
  /// them.
  ~ResultWorkers();
  ResultWorkers(const ResultWorkers&) = delete;
  ResultWorkers& operator=(const ResultWorkers&) = delete;

  /// The files taken so far are done with: file \a k, taken in order,
  /// once a worker has read it; null where it is left to the caller.
  File* take(size_t k);
  /// Gives back what file \a k, taken, still holds.
  void release(size_t k);

  /// The threads that a run uses where the user sets none: as many as the
  /// machine has, at most kMaxThreads.
  static size_t machineThreads();

 private:
  /// What each worker does: reads the next file of the window, in order,
  /// until there is none or the reader stops.
  void work();
  /// Reads \a file into a column of its own, its messages held.
  void read(File& file);
  /// Stops the workers and waits for them.
  void stop();

  const ResultStore& store_;
  const OutcomeRules* rules_;
  std::vector<File> files_;
  std::vector<std::thread> threads_;
  /// Guards what follows, and each file's done, column and read until done.
  std::mutex mutex_;
  /// Told when a file is done, and when the window moves or the workers
  /// stop.
  std::condition_variable done_;
  std::condition_variable moved_;
  /// The next file that a worker may take.
  size_t next_ = 0;
  /// The file that the reader takes: the window begins there.
  size_t taken_ = 0;
  /// How many files beyond taken_ a worker may read.
  size_t window_;
  bool stopping_ = false;
};

#endif  // GRIDWEAVE_RESULT_WORKERS_H_
