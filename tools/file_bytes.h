// The whole contents of an input file, held in memory.
#ifndef GRIDWEAVE_FILE_BYTES_H_
#define GRIDWEAVE_FILE_BYTES_H_

#include <cstdint>
#include <cstdio>
#include <string_view>

/// Owns the bytes of a whole file, read into a buffer of its own, so that
/// nothing another process does to the file afterwards can change or take
/// them.  The bytes stay where they are until they are released, however
/// the object is moved.
class FileBytes {
 public:
  FileBytes() = default;
  ~FileBytes() { release(); }
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  /// Reads the open file \a file to its end, expecting about \a sizeHint
  /// bytes (a file that shrinks or grows meanwhile gives what was read);
  /// false after a read error.  Throws std::bad_alloc when memory runs out.
  bool read(std::FILE* file, uint64_t sizeHint);
  /// Holds a copy of \a bytes.
  void copy(std::string_view bytes);

  /// The bytes; empty when none are held.
  std::string_view view() const { return std::string_view(data_, size_); }
  /// True when \a text lies within the bytes.
  bool holds(std::string_view text) const {
    return text.data() >= data_ && text.data() + text.size() <= data_ + size_ &&
           data_ != nullptr;
  }
  /// Gives the bytes back.
  void release();

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

/// The size of the open file \a file when it is a regular file; false for
/// anything else (a pipe, a terminal, a device).
bool regularFileSize(std::FILE* file, uint64_t* size);

#endif  // GRIDWEAVE_FILE_BYTES_H_
