#include "platform/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
  // realloc moves a large block by remapping its pages where the system
  // can, so that a long text is not held twice while its room grows.
  char* data = static_cast<char*>(std::realloc(data_, room));
  if (!data)
    throw std::bad_alloc();
  data_ = data;
  room_ = room;
}

void TextBuffer::reserveExactly(size_t n) {
  if (n <= room_)
    return;
  char* data = static_cast<char*>(std::realloc(data_, n));
  if (!data)
    throw std::bad_alloc();
  data_ = data;
  room_ = n;
}

void TextBuffer::pour(std::string_view text) {
  if ((size_ > 0 && !drain_(context_, view())) || !drain_(context_, text))
    drainFailed_ = true;
  size_ = 0;
}

void TextBuffer::release() {
  std::free(data_);
  data_ = nullptr;
  size_ = room_ = 0;
}
