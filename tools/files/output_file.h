// Writing the table, the page and the messages, the same way on every
// platform.
#ifndef GRIDWEAVE_OUTPUT_FILE_H_
#define GRIDWEAVE_OUTPUT_FILE_H_

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "files/destination.h"
#include "files/temporary_file.h"
#include "platform/text_buffer.h"

/// A destination that takes whole pieces of bytes, and decides how a named
/// file is written.  Where a reader can watch the destination, each piece
/// goes out in one write call; a new file that nobody sees before commit
/// takes them in large blocks.
///
/// A name is opened by the system as the shell's > opens it, but without
/// cutting the file: a symbolic link is followed only where the system follows
/// it (protected_symlinks and its kin, as set), and a file that this made is
/// removed again by a run that fails (MadeFile).  A regular file is then
/// written as a new file beside the one that opened (TemporaryFile: a short
/// fixed-length name in the directory that holds it, made there and nowhere
/// else), and commit moves the new file into place (FileReplace), once the old
/// file's owner, group, mode and extended attributes (its ACL among them, never
/// its capabilities) have been given to it and the old file is found to be
/// still where it was.  Where any of this cannot be done, where the file has
/// several names, or where the system refuses the move, commit writes the old
/// file in place (InPlaceWrite), from the finished content: room for it is
/// reserved first and the ending signals are held, so that the file is the old
/// one or the new one; where that still fails halfway, the new content is kept
/// in a new file (keptFile).  The new file is read back only through the
/// descriptor that made it.  A terminal, a pipe, a FIFO or a device is written
/// directly, and so is a descriptor that the process was started with
/// (/dev/stdout, /dev/fd/N), as it was opened.  The bytes are written as they
/// are given; lineEnd says how lines end.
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
  /// True when standard error is a terminal (a console on Windows).
  static bool standardErrorIsTerminal();
  /// Has \a before called before each piece that a Direct destination is
  /// given, so that what is gathered for standard error goes out first.
  static void setBeforeDirectWrite(void (*before)()) {
    beforeDirectWrite_ = before;
  }

  /// Writes to standard output.
  void openStandardOutput();
  /// Writes to standard error.
  void openStandardError();
  /// Appends to \a bytes, which must outlive the writing; for tests.
  void openMemory(std::string* bytes);
  /// Opens \a name for writing; false when it cannot be opened (a
  /// directory, no right to write, a directory part that does not exist, a
  /// name holding a zero byte, a symbolic link that the system does not
  /// follow for this user, a descriptor that is not open for writing or
  /// that the process was not started with).
  bool open(const std::string& name);

  /// True when a reader can watch the destination while it is written:
  /// standard output or error, a terminal, a pipe, a FIFO, a device.  False
  /// for a file that commit puts in place, for memory, and before open.
  bool canBeWatched() const { return kind_ == Kind::Direct; }

  /// Tells that the bytes written are UTF-8 (-md, -json) rather than text
  /// of the narrow code page, for a console, which is given characters.
  void setUtf8Text(bool on) { utf8_ = on; }

  /// Writes \a bytes: in one call (more only when the system takes fewer)
  /// where they can be watched, else with the pieces before and after them
  /// once a block is full; false when a write failed.  Throws
  /// std::bad_alloc when memory for the content or the block runs out.
  bool write(std::string_view bytes);
  /// write to \a file, an OutputFile: the drain of a buffer that is
  /// written to it (TextBuffer::setDrain).
  static bool drainTo(void* file, std::string_view bytes) {
    return static_cast<OutputFile*>(file)->write(bytes);
  }
  /// Ends the writing: closes the destination and puts a new file in
  /// place; false when that failed, which leaves the old file as it was
  /// unless writing it in place failed halfway (keptFile then names the
  /// new content).
  bool commit();
  /// Ends the writing without committing: a new file is removed, and the
  /// old file stays as it was.
  void abandon();

 private:
  /// How the bytes reach the destination.
  enum class Kind {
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
  /// Makes the new file beside the destination, into temporary_; false
  /// when none can be made there.
  bool createTemporary();
  /// Puts the finished new file in place of the destination (Replace), or
  /// writes the destination in place (Held, or a move refused); false when
  /// that failed.
  bool commitFile();
  /// Writes the destination in place, from the new file (Replace) or from
  /// held_ (Held), the ending signals held; false when that failed, which
  /// keeps the new content in a new file where the destination was
  /// written halfway.
  bool writeInPlace();
  /// The test hook's seams: the open, the new file, its move, removals.
  static bool opening(const std::string& name) {
    return allows(Step::Open, name);
  }
  static bool creating(const std::string& name) {
    return allows(Step::Create, name);
  }
  static bool renaming(const std::string& name) {
    return allows(Step::Rename, name);
  }
  static bool removing(const std::string& name) {
    return allows(Step::Remove, name);
  }

  // The platform's part, in output_file-posix.cpp and -win32.cpp.

  /// Writes all of [\a p, \a p + \a n) to \a handle; false when that
  /// failed.
  static bool writeAll(intptr_t handle, const char* p, size_t n);
  /// Closes \a handle; false when closing reported an error.
  static bool closeHandle(intptr_t handle);

 public:
  /// The steps at which a test may act on a file being written, through
  /// setTestHook; the hook gives false to make the step fail as the system
  /// would.
  enum class Step {
    Open,          ///< the system opens the name (false: it refuses)
    Rename,        ///< the new file is about to be moved into place (false:
                   ///< the system refuses the move)
    WriteInPlace,  ///< a block is about to be written in place (false: the
                   ///< write fails, as on EIO)
    Remove,        ///< a file that this made is about to be removed, by
                   ///< the name given (false, Windows: the system refuses a
                   ///< look at what the name leads to)
    Create,        ///< POSIX: a new file has just been made, by the name
                   ///< given, and is not yet among the pending files (the
                   ///< answer is not asked)
  };
  using TestHook = bool (*)(Step step, const std::string& name);
  /// Calls \a hook at each step from now on; null for none.  For tests.
  static void setTestHook(TestHook hook) { testHook_ = hook; }

  /// The new file that keeps the new content where writing it in place
  /// failed halfway, as a name that leads there; empty when there is none.
  const std::string& keptFile() const { return kept_; }
  /// A file that this made and left where it is, since its name could not
  /// be checked to lead to it still (Windows: a handle on it refused);
  /// empty when none.
  const std::string& leftFile() const { return left_; }

 private:
  /// True when the test hook lets \a step go on.
  static bool allows(Step step, const std::string& name) {
    return !testHook_ || testHook_(step, name);
  }
  static TestHook testHook_;
  /// What setBeforeDirectWrite set; null for nothing.
  static void (*beforeDirectWrite_)();

  Kind kind_;
  /// Where Direct writes: a descriptor (POSIX) or handle (Windows); kNone
  /// when none.
  intptr_t handle_;
  static constexpr intptr_t kNone = -1;
  /// True when handle_ belongs to this object and is closed by it.
  bool owned_;
  /// True when handle_ is a console (Windows), which is written its
  /// characters: from the code page or, with utf8_, from UTF-8.
  bool console_;
  bool utf8_;
  /// Where Memory writes.
  std::string* memory_;
  /// The content of a Held file.
  std::string held_;
  /// The destination of Replace and Held: the file that the name opened.
  Destination destination_;
  /// The new file written in the destination's stead, where Replace
  /// writes; and where a content held in memory is copied beside the
  /// destination before it is written in place.
  TemporaryFile temporary_;
  /// What keptFile and leftFile give.
  std::string kept_;
  std::string left_;
  /// The pieces of a Replace file not written yet, which go out together
  /// once they would make more than kBlockSize bytes.
  TextBuffer block_;
  static constexpr size_t kBlockSize = 256 << 10;
};

#endif  // GRIDWEAVE_OUTPUT_FILE_H_
