// The bytes of one input, from a file or from memory.
#ifndef GRIDWEAVE_INPUT_SOURCE_H_
#define GRIDWEAVE_INPUT_SOURCE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_util.h"

/// Gives the bytes of one input a piece at a time: a file opened by name,
/// a regular file, a pipe or a device alike, or a copy of bytes in memory,
/// which is read as a file is (short reads included, inputReadSize).  A
/// read that gives no bytes, or fails, closes the input.
class InputSource {
 public:
  InputSource() = default;
  ~InputSource() { close(); }
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  /// Opens the file \a name (openInputFile, with \a lookFirst) and gives
  /// what opening found; \a id, when given, tells where the file that
  /// opened is.
  Opening open(const std::string& name, bool lookFirst, FileId* id);
  /// Reads from a copy of \a bytes instead of a file.
  void openBytes(std::string_view bytes);
  /// True while the input may give more bytes.
  bool isOpen() const {
    return file_.handle != InputFile::kNone || memoryOpen_;
  }
  /// Reads up to \a n bytes into \a to; gives how many, 0 at the end and
  /// -1 after a read error, either of which closes the input.
  int64_t read(char* to, size_t n);
  /// Ends reading; the memory of bytes in memory goes.
  void close();

 private:
  /// The file being read, while it is open.
  InputFile file_;
  /// The bytes that openBytes gave, read from memoryAt_ on while
  /// memoryOpen_.
  std::string memory_;
  size_t memoryAt_ = 0;
  bool memoryOpen_ = false;
};

#endif  // GRIDWEAVE_INPUT_SOURCE_H_
