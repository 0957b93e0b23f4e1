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
    }
    return *this;
  }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  /// Appends \a text.
  void append(std::string_view text) {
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

  /// The bytes appended.
  std::string_view view() const { return std::string_view(data_, size_); }
  /// The first byte; valid while nothing is appended.
  const char* data() const { return data_; }
  /// The number of bytes appended.
  size_t size() const { return size_; }
  /// The number of bytes that fit before the buffer must grow.
  size_t capacity() const { return room_; }
  /// Drops the bytes, keeping the memory.
  void clear() { size_ = 0; }
  /// Drops the bytes and gives the memory back.
  void release();

 private:
  /// Makes room for \a more bytes after those appended.
  void grow(size_t more);

  /// room_ bytes from operator new, the first size_ of them appended.
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t room_ = 0;
};

#endif  // GRIDWEAVE_TEXT_BUFFER_H_
