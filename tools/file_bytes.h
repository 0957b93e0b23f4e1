// The whole contents of an input file, held in memory.
#ifndef GRIDWEAVE_FILE_BYTES_H_
#define GRIDWEAVE_FILE_BYTES_H_

#include <cstdint>
#include <string_view>

#include "text_buffer.h"

struct InputFile;

/// Owns the bytes of a whole file, read into a buffer of its own, so that
/// nothing another process does to the file afterwards can change or take
/// them.  The bytes stay where they are until they are released, however
/// the object is moved.
class FileBytes {
 public:
  /// Reads the open regular file \a file to its end, expecting the size it
  /// had when it was opened (a file that shrinks or grows meanwhile gives
  /// what was read); false after a read error.  A read that gives fewer
  /// bytes than asked for is the end, so that a file that keeps its size
  /// costs one read.  Throws std::bad_alloc when memory runs out.
  bool read(const InputFile& file);
  /// Holds a copy of \a bytes.
  void copy(std::string_view bytes);

  /// The bytes; empty when none are held.
  std::string_view view() const { return bytes_.view(); }
  /// Gives the bytes back.
  void release() { bytes_.release(); }

 private:
  TextBuffer bytes_;
};

#endif  // GRIDWEAVE_FILE_BYTES_H_
