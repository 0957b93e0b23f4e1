// The baseline read on a thread of its own while the result files are read.
#ifndef GRIDWEAVE_BASELINE_WORKER_H_
#define GRIDWEAVE_BASELINE_WORKER_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "files/message.h"

class Baseline;

/// Reads the baseline into its table on a thread of its own, its messages
/// held, while the run reads the item list and the result files; finish
/// then gives what reading it gave and writes its messages, in the turn
/// where one thread reads it: after the result files'.  Only a regular
/// file is read ahead; any other (a pipe, a FIFO, a device, a name that
/// leads to no file) is left to be read in its turn, as with one thread.
/// A run that stops before the baseline's turn (a result file failed)
/// stops the read at its next block, and its messages are never written.
class BaselineWorker {
 public:
  /// Starts reading the file \a name into \a table where it is a regular
  /// file and \a threads is more than one; else, or where no thread can be
  /// started, nothing is read (started is false).  \a name must outlive
  /// this.
  BaselineWorker(Baseline& table, const std::string& name, size_t threads);
  /// Stops a read that is still going and waits for it.
  ~BaselineWorker();
  BaselineWorker(const BaselineWorker&) = delete;
  BaselineWorker& operator=(const BaselineWorker&) = delete;

  /// True when a thread reads the baseline.
  bool started() const { return thread_.joinable(); }
  /// Waits for the read, writes its messages and gives what
  /// BaselineReader::read gave; only when started.
  bool finish();

 private:
  /// What the thread does: reads the baseline, its messages held.
  void work();

  Baseline& table_;
  const std::string& name_;
  HeldMessages messages_;
  /// Set to stop the read at its next block.
  std::atomic<bool> stop_;
  bool read_;
  std::thread thread_;
};

#endif  // GRIDWEAVE_BASELINE_WORKER_H_
