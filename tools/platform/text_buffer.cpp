#include "platform/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

void TextBuffer::grow(size_t more) {
  if (more > SIZE_MAX / 2 - size_)
    throw std::bad_alloc();
  // Doubling keeps appending linear; a large request is met with as much
  // again to spare, at most 64 KiB: the few bytes that follow a long text
  // (a comma, a line end) fit, and do not double it.
  size_t room = room_ < 128 ? 256 : 2 * room_;
  if (room - size_ < more)
    room = size_ + more + std::min(more, size_t(64) << 10);
  char* data = static_cast<char*>(::operator new(room));
  if (size_ > 0)
    std::memcpy(data, data_, size_);
  if (data_)
    ::operator delete(data_);
  data_ = data;
  room_ = room;
}

void TextBuffer::release() {
  if (data_)
    ::operator delete(data_);
  data_ = nullptr;
  size_ = room_ = 0;
}
