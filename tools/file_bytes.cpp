#include "file_bytes.h"

#include <cstring>
#include <memory>
#include <utility>

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool FileBytes::read(std::FILE* file, uint64_t sizeHint) {
  release();
  // One byte more than the file is expected to hold, so that its end is
  // seen without a second buffer.
  size_t capacity = sizeHint < SIZE_MAX / 2 ? static_cast<size_t>(sizeHint) + 1
                                            : SIZE_MAX / 2;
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
  delete[] data_;
  data_ = nullptr;
  size_ = 0;
}
