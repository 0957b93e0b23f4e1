// Pieces of work done on worker threads and taken in their order.
#ifndef GRIDWEAVE_ORDERED_WORK_H_
#define GRIDWEAVE_ORDERED_WORK_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// Does pieces 0 to count - 1 of a work on worker threads, each piece once,
/// in their order, at most a window of pieces beyond the one that the
/// caller takes, so that the caller takes them in turn (take) as if it had
/// done each itself: the result files that the workers read, the chunks of
/// rows that they format.  A piece that the workers leave (one that may not
/// be done before its turn, or every piece where no thread could be
/// started) is the caller's to do in its turn.  What a piece does is its
/// own: it gets the piece and the worker's number, each worker's pieces in
/// increasing order, and must throw nothing.
class OrderedWork {
 public:
  /// The most threads that a run uses, however many the machine has.
  static constexpr size_t kMaxThreads = 8;

  /// Does \a piece for each of \a count pieces that \a ahead allows on up
  /// to \a threads workers, at most \a window pieces beyond the one taken.
  OrderedWork(size_t count, size_t threads, size_t window,
              std::vector<bool> ahead,
              std::function<void(size_t piece, size_t worker)> piece);
  /// Stops the workers, a piece being done done to its end, and waits for
  /// them.
  ~OrderedWork();
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  /// The pieces before \a k are done with: waits until piece \a k is done
  /// and gives true, or false at once for a piece that the workers leave.
  bool take(size_t k);
  /// The workers started.
  size_t workers() const { return threads_.size(); }

  /// The threads that a run uses where the user sets none: as many as the
  /// processors that the process may run on (taskset, start /affinity),
  /// at most kMaxThreads.
  static size_t machineThreads();
  /// The processors that the process may run on; 0 where the system does
  /// not tell (-posix, -win32).
  static size_t processorsOfProcess();

 private:
  /// What each worker does: the next piece of the window, in order, until
  /// there is none or the work stops.
  void work(size_t worker);

  std::function<void(size_t, size_t)> piece_;
  /// Per piece: whether a worker does it, and whether it is done.
  std::vector<bool> ahead_;
  std::vector<bool> done_;
  std::vector<std::thread> threads_;
  /// Guards what follows and done_.
  std::mutex mutex_;
  /// Told when a piece is done, and when the window moves or the work
  /// stops.
  std::condition_variable doneOne_;
  std::condition_variable moved_;
  /// The next piece that a worker may take.
  size_t next_ = 0;
  /// The piece that the caller takes: the window begins there.
  size_t taken_ = 0;
  size_t window_;
  bool stopping_ = false;
};

#endif  // GRIDWEAVE_ORDERED_WORK_H_
