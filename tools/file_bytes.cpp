#include "file_bytes.h"

#include <cstring>
#include <memory>
#include <utility>

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

bool FileBytes::read(std::FILE* file, uint64_t sizeHint) {
  release();
  // One byte more than the file is expected to hold, so that its end is
  // seen without a second buffer.
  size_t capacity = static_cast<size_t>(sizeHint) + 1;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t used = 0;
  for (;;) {
    if (used == capacity) {
      std::unique_ptr<char[]> grown(new char[2 * capacity]);
      std::memcpy(grown.get(), buffer.get(), used);
      buffer = std::move(grown);
      capacity *= 2;
    }
    size_t n = std::fread(buffer.get() + used, 1, capacity - used, file);
    used += n;
    if (n == 0)
      break;
  }
  if (std::ferror(file))
    return false;
  data_ = buffer.release();
  size_ = used;
  mapped_ = false;
  return true;
}

void FileBytes::copy(std::string_view bytes) {
  release();
  char* buffer = new char[bytes.size() + 1];
  std::memcpy(buffer, bytes.data(), bytes.size());
  data_ = buffer;
  size_ = bytes.size();
}

void FileBytes::release() {
  if (mapped_)
    unmap(data_, size_);
  else
    delete[] data_;
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}
