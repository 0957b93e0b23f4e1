// Writing the table, the page and the messages, the same way on every
// platform.
#ifndef GRIDWEAVE_OUTPUT_FILE_H_
#define GRIDWEAVE_OUTPUT_FILE_H_

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "text_buffer.h"

/// A destination that takes whole pieces of bytes, and decides how a named
/// file is written.  Where a reader can watch the destination, each piece
/// goes out in one write call; a new file that nobody sees before commit
/// takes them in large blocks.
///
/// A named regular file, or a name that no file has yet, is written as a
/// new file beside it (a short fixed-length name in the same directory).
/// commit then moves the new file into place, once the old file's owner,
/// group, mode and extended attributes (its ACL among them) have been given
/// to it.  Where any of these cannot be kept, where the file has several
/// names, or where the system refuses the move, commit writes the old file
/// in place instead, from the finished new content; where no new file can
/// be made beside it, that content is held in memory.  Either way a run
/// that fails before commit leaves the old file as it was.  A terminal, a
/// pipe, a FIFO or a device is written directly, and so is a descriptor
/// that the process has already (/dev/stdout, /dev/fd/N), as it was opened.
/// The bytes are written as they are given; lineEnd says how lines end.
class OutputFile {
 public:
  OutputFile();
  /// Abandons a file that was not committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// The line end of the platform's text files: CR LF on Windows, LF
  /// elsewhere.
  static std::string_view lineEnd();

  /// Writes to standard output.
  void openStandardOutput();
  /// Writes to standard error.
  void openStandardError();
  /// Appends to \a bytes, which must outlive the writing; for tests.
  void openMemory(std::string* bytes);
  /// Opens \a name for writing; false when it cannot be opened (a
  /// directory, no right to write, a directory part that does not exist,
  /// a name holding a zero byte, a descriptor that is not open for
  /// writing).
  bool open(const std::string& name);

  /// True when a reader can watch the destination while it is written:
  /// standard output or error, a terminal, a pipe, a FIFO, a device.  False
  /// for a file that commit puts in place, for memory, and before open.
  bool canBeWatched() const { return kind_ == Direct; }

  /// Writes \a bytes: in one call (more only when the system takes fewer)
  /// where they can be watched, else with the pieces before and after them
  /// once a block is full; false when a write failed.  Throws
  /// std::bad_alloc when memory for the content or the block runs out.
  bool write(std::string_view bytes);
  /// Ends the writing: closes the destination and puts a new file in
  /// place; false when that failed, which leaves the old file as it was
  /// unless it was being written in place.
  bool commit();
  /// Ends the writing without committing: a new file is removed, and the
  /// old file stays as it was.
  void abandon();

 private:
  /// How the bytes reach the destination.
  enum Kind {
    Closed,   ///< nothing is open
    Direct,   ///< written into handle_ as they come
    Memory,   ///< appended to memory_
    Replace,  ///< written into the new file temporary_, put in place by
              ///< commit
    Held,     ///< held in held_, written into the destination by commit
  };

  /// Writes out the pieces that wait in block_; false when that failed.
  bool flushBlock();
  /// Closes what is open; false when closing reported an error.
  bool close();
  /// Closes everything and removes the new file, and a destination that
  /// open made; the content of any other destination stays as it is.
  void drop();

  // The platform's part, in output_file-posix.cpp and -win32.cpp.

  /// Writes all of [\a p, \a p + \a n) to \a handle; false when that
  /// failed.
  static bool writeAll(intptr_t handle, const char* p, size_t n);
  /// Closes \a handle; false when closing reported an error.
  static bool closeHandle(intptr_t handle);
  /// Makes a new file beside \a target, its permission bits \a mode (before
  /// the umask), and opens it into handle_ and temporary_; false when none
  /// can be made there.
  bool createTemporary(const std::string& target, unsigned mode);
  /// Puts the finished new file in place of target_ (Replace), or writes
  /// the destination from held_ (Held); false when that failed.
  bool commitFile();
  /// Removes the new file, if there is one.
  void removeTemporary();
  /// Removes the file \a name.
  static void removeFile(const std::string& name);

  Kind kind_;
  /// Where Direct and Replace write: a descriptor (POSIX) or handle
  /// (Windows); kNone when none.
  intptr_t handle_;
  static constexpr intptr_t kNone = -1;
  /// True when handle_ belongs to this object and is closed by it.
  bool owned_;
  /// Where Memory writes.
  std::string* memory_;
  /// The content of a Held file.
  std::string held_;
  /// The destination of Replace and Held: the file that commit replaces or
  /// writes, and (POSIX) the file open for writing, kNone for a file still
  /// to be made.
  std::string target_;
  intptr_t destination_;
  /// True when commit writes the destination in place rather than moving
  /// the new file over it: it has several names.
  bool inPlace_;
  /// True when open made the destination itself, empty, so that abandon
  /// removes it again.
  bool madeTarget_;
  /// The new file written in the destination's stead; empty when none.
  std::string temporary_;
  /// The pieces of a Replace file not written yet, which go out together
  /// once they would make more than kBlockSize bytes.
  TextBuffer block_;
  static constexpr size_t kBlockSize = 256 << 10;
};

#endif  // GRIDWEAVE_OUTPUT_FILE_H_
