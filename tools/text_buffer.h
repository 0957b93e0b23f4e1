// A growing byte buffer for building a row or a line to write at once.
#ifndef GRIDWEAVE_TEXT_BUFFER_H_
#define GRIDWEAVE_TEXT_BUFFER_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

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

/// The bytes of a row or line being built; appending is inlined.
class TextBuffer {
 public:
  /// Appends \a text.
  void append(std::string_view text) {
    if (room_ - size_ < text.size())
      grow(text.size());
    copyBytes(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  /// Appends \a c.
  void append(char c) {
    if (room_ == size_)
      grow(1);
    data_[size_++] = c;
  }
  /// The bytes appended.
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  /// The number of bytes appended.
  size_t size() const { return size_; }
  /// Drops the bytes, keeping the memory.
  void clear() { size_ = 0; }
  /// Drops the bytes and gives the memory back.
  void release();

 private:
  /// Makes room for \a more bytes after those appended.
  void grow(size_t more);

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
  size_t room_ = 0;
};

#endif  // GRIDWEAVE_TEXT_BUFFER_H_
