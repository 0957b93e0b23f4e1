#include "text_buffer.h"

#include <cstdint>
#include <new>

void TextBuffer::grow(size_t more) {
  if (more > SIZE_MAX / 2 - size_)
    throw std::bad_alloc();
  // Doubling keeps appending linear; a large request is met exactly.
  size_t room = room_ < 128 ? 256 : 2 * room_;
  if (room - size_ < more)
    room = size_ + more;
  std::unique_ptr<char[]> data(new char[room]);
  if (size_ > 0)
    std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  room_ = room;
}

void TextBuffer::release() {
  data_.reset();
  size_ = room_ = 0;
}
