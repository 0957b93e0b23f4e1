#include "text_buffer.h"

void TextBuffer::grow(size_t more) {
  size_t room = room_ < 256 ? 256 : room_;
  while (room - size_ < more)
    room *= 2;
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
