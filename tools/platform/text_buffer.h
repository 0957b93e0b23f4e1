// The growing byte buffer of rows, lines, file contents and stored texts.
#ifndef GRIDWEAVE_TEXT_BUFFER_H_
#define GRIDWEAVE_TEXT_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

/// Copies \a n bytes from \a from to \a to.  A table is mostly short texts,
/// so a copy of up to 16 bytes is done in two moves of a fixed size, which
/// the compiler inlines, rather than by a call.
inline void copyBytes(char* to, const char* from, size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(to, from, n);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

/// Bytes appended at the end; appending is inlined.  The bytes move when the
/// buffer grows, never otherwise, and go with the buffer when it is moved.
/// Growing throws std::bad_alloc when memory runs out.
class TextBuffer {
 public:
  TextBuffer() = default;
  ~TextBuffer() { release(); }
  TextBuffer(TextBuffer&& other) noexcept { *this = std::move(other); }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      room_ = std::exchange(other.room_, 0);
      drain_ = std::exchange(other.drain_, nullptr);
      context_ = std::exchange(other.context_, nullptr);
      drainFailed_ = std::exchange(other.drainFailed_, false);
    }
    return *this;
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  /// Appends \a text; with a drain, a long text goes to it instead
  /// (setDrain).
  void append(std::string_view text) {
    if (text.size() >= kDrainedText && drain_) {
      pour(text);
      return;
    }
    if (room_ - size_ < text.size())
      grow(text.size());
    copyBytes(data_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  /// Appends \a c.
  void append(char c) {
    if (room_ == size_)
      grow(1);
    data_[size_++] = c;
  }
  /// Room for \a n bytes after those appended, for the caller to fill and
  /// then count with appended.
  char* room(size_t n) {
    if (room_ - size_ < n)
      grow(n);
    return data_ + size_;
  }
  /// Counts \a n bytes that the caller wrote into room.
  void appended(size_t n) { size_ += n; }
  /// Makes room for \a n bytes in all, so that appending that much moves
  /// nothing.
  void reserve(size_t n) {
    if (n > size_)
      room(n - size_);
  }
  /// reserve, with room for exactly \a n bytes where it grows: for a block
  /// that is filled once and never grows (the store's arena), whose spare
  /// room would only be memory that the allocator hands out again.
  void reserveExactly(size_t n);

  /// The bytes appended.
  std::string_view view() const { return std::string_view(data_, size_); }
  /// The first byte; valid while nothing is appended.
  const char* data() const { return data_; }
  char* data() { return data_; }
  /// The number of bytes appended.
  size_t size() const { return size_; }
  /// The number of bytes that fit before the buffer must grow.
  size_t capacity() const { return room_; }
  /// Drops the bytes, keeping the memory.
  void clear() { size_ = 0; }
  /// Drops the bytes after the first \a n, keeping the memory.
  void shrink(size_t n) {
    if (n < size_)
      size_ = n;
  }
  /// Drops the bytes and gives the memory back.
  void release();

  /// Where the bytes of a buffer go that is written out as it is filled: a
  /// write of \a bytes to \a context's destination, true when it worked.
  using Drain = bool (*)(void* context, std::string_view bytes);
  /// With \a drain, a text of at least kDrainedText bytes that is appended
  /// is not copied: the bytes appended before it,
  /// then the text, go to \a drain, and the buffer is empty again.  For a
  /// buffer that is written out whole, so that a long text is not held
  /// twice; no text shorter than that is ever cut from the bytes before it.
  void setDrain(Drain drain, void* context) {
    drain_ = drain;
    context_ = context;
    drainFailed_ = false;
  }
  /// The shortest text that goes to the drain.
  static constexpr size_t kDrainedText = size_t(64) << 10;
  /// True when a write of the drain failed since setDrain.
  bool drainFailed() const { return drainFailed_; }

 private:
  /// Makes room for \a more bytes after those appended.
  void grow(size_t more);
  /// Gives the bytes appended, then \a text, to the drain.
  void pour(std::string_view text);

  /// room_ bytes from malloc, the first size_ of them appended.
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t room_ = 0;
  Drain drain_ = nullptr;
  void* context_ = nullptr;
  bool drainFailed_ = false;
};

#endif  // GRIDWEAVE_TEXT_BUFFER_H_
