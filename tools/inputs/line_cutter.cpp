#include "inputs/line_cutter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

/// The largest buffer that is kept for the next cutter; one that a long
/// line made larger is given back to the system.
const size_t kKeptBuffer = 4 * LineCutter::kBlockSize;

/// The buffer of the last cutter to go, for the next one to read into, on
/// the thread that reads all but the files that workers read.
TextBuffer spareBuffer;
/// Where the cutters of this thread hand their buffer on, once
/// handOnThrough set it; before, spareBuffer.
thread_local TextBuffer* handedOn = nullptr;
thread_local bool handsOnElsewhere = false;

/// The buffer that the cutters of this thread hand on; null for none.
TextBuffer* spare() { return handsOnElsewhere ? handedOn : &spareBuffer; }

}  // namespace

void LineCutter::handOnThrough(TextBuffer* buffer) {
  handedOn = buffer;
  handsOnElsewhere = true;
}

LineCutter::~LineCutter() {
  TextBuffer* next = spare();
  if (next && buffer_.capacity() <= kKeptBuffer &&
      buffer_.capacity() > next->capacity())
    std::swap(buffer_, *next);
}

void LineCutter::clear() {
  TextBuffer* next = spare();
  if (next && buffer_.capacity() == 0)
    std::swap(buffer_, *next);
  buffer_.clear();
  begin_ = scan_ = 0;
}

char* LineCutter::room(size_t* n) {
  if (begin_ > 0) {
    const size_t unread = buffer_.size() - begin_;
    std::memmove(buffer_.data(), buffer_.data() + begin_, unread);
    buffer_.shrink(unread);
    scan_ -= begin_;
    begin_ = 0;
  }
  // A line longer than what is left of the buffer makes it grow.
  const size_t end = buffer_.size();
  if (buffer_.capacity() - end < kBlockSize / 4)
    buffer_.reserve(end + kBlockSize);
  *n = std::min(buffer_.capacity() - end, kBlockSize);
  return buffer_.room(*n);
}

void LineCutter::added(size_t n) { buffer_.appended(n); }

void LineCutter::append(std::string_view bytes) {
  size_t n;
  room(&n);
  buffer_.append(bytes);
}

bool LineCutter::next(std::string_view* line) {
  const char* base = buffer_.data();
  const size_t end = buffer_.size();
  const void* lf =
      scan_ < end ? std::memchr(base + scan_, '\n', end - scan_) : nullptr;
  if (!lf) {
    scan_ = end;
    return false;
  }
  const size_t stop = static_cast<size_t>(static_cast<const char*>(lf) - base);
  const char* from = base + begin_;
  *line = std::string_view(
      from, static_cast<size_t>(endWithoutCr(from, base + stop) - from));
  begin_ = scan_ = stop + 1;
  return true;
}

bool LineCutter::nextBlock(std::string_view* block) {
  const char* base = buffer_.data();
  const size_t end = buffer_.size();
  size_t stop = end;
  if (scan_ - begin_ >= kBlockSize) {
    // A line longer than a block is a block of its own.
    const void* lf = std::memchr(base + scan_, '\n', end - scan_);
    stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) + 1
              : scan_;
  }
  while (stop > scan_ && base[stop - 1] != '\n')
    --stop;
  if (stop <= scan_) {
    scan_ = end;
    return false;
  }
  *block = std::string_view(base + begin_, stop - begin_);
  begin_ = scan_ = stop;
  return true;
}

bool LineCutter::rest(std::string_view* line) {
  if (begin_ == buffer_.size())
    return false;
  *line = unread();
  begin_ = scan_ = buffer_.size();
  return true;
}

void LineCutter::giveBlock(TextBuffer* to) {
  TextBuffer rest;
  rest.append(unread());
  *to = std::move(buffer_);
  buffer_ = std::move(rest);
  scan_ -= begin_;
  begin_ = 0;
}
