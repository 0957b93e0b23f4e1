/*
 * Runs the pieces marked in ahead_ on worker threads, started in order of index, while a caller
 * asks for them by index through take. Workers claim pieces through next_ under mutex_ and release
 * it while a piece runs. They wait on moved_ when they are a window ahead of taken_; take moves
 * taken_ on and waits on doneOne_ for its piece. When take returns false, no worker runs that
 * piece.
 */
#include "platform/ordered_work.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

OrderedWork::OrderedWork(size_t count, size_t threads, size_t window,
                         std::vector<bool> ahead,
                         std::function<void(size_t, size_t)> piece)
    : piece_(std::move(piece)), ahead_(std::move(ahead)), done_(count),
      window_(std::max<size_t>(window, 1)) {
  ahead_.resize(count);
  const size_t pieces =
      static_cast<size_t>(std::count(ahead_.begin(), ahead_.end(), true));
  threads = std::min(std::min(threads, kMaxThreads), pieces);
  try {
    threads_.reserve(threads);
    for (size_t t = 0; t < threads; ++t)
      threads_.emplace_back(&OrderedWork::work, this, t);
  } catch (const std::system_error&) {
    // Fewer workers than asked for: those started work all the same.
  } catch (const std::bad_alloc&) {
  }
  // With no worker nothing would ever set done_, and take would wait for ever; unmarked pieces
  // make it return false instead.
  if (threads_.empty())
    ahead_.assign(count, false);
}

OrderedWork::~OrderedWork() {
  {
    // Set under the lock, so that a worker about to wait on moved_ cannot miss it. Pieces already
    // running are finished before join returns.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  moved_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

size_t OrderedWork::machineThreads() {
  size_t n = processorsOfProcess();
  // A count of 0 means unknown, from either source; the last resort is one thread.
  if (n == 0)
    n = std::thread::hardware_concurrency();
  return std::min<size_t>(n == 0 ? 1 : n, kMaxThreads);
}

bool OrderedWork::take(size_t k) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Moved on before the wait, or the piece itself could stay outside the window. With a window of
  // 2, take(3) lets pieces up to 4 start.
  taken_ = k;
  moved_.notify_all();
  if (!ahead_[k])
    return false;
  doneOne_.wait(lock, [&] { return done_[k]; });
  return true;
}

void OrderedWork::work(size_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Unmarked pieces are passed over for all workers at once, as next_ is shared.
    while (next_ < ahead_.size() && !ahead_[next_])
      ++next_;
    if (stopping_ || next_ == ahead_.size())
      return;
    if (next_ >= taken_ + window_) {
      moved_.wait(lock);
      continue;
    }
    const size_t k = next_++;
    lock.unlock();
    piece_(k, worker);
    lock.lock();
    // The lock is held again here, so take sees the mark either in its first test or after the
    // notification.
    done_[k] = true;
    doneOne_.notify_all();
  }
}
