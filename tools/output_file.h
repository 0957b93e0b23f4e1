// Writing the table, the page and the messages, the same way on every
// platform.
#ifndef GRIDWEAVE_OUTPUT_FILE_H_
#define GRIDWEAVE_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

/// A destination that takes whole pieces of bytes, each in one write call.
///
/// A named regular file, or a name that no file has yet, is written as a
/// new file beside it, which commit moves into place once everything has
/// been written: a run that fails leaves the old file as it was.  A
/// terminal, a pipe or a device (/dev/stdout, a FIFO) is written directly.
/// Bytes go out as they are given; lineEnd says how lines end.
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
  /// a name holding a zero byte).
  bool open(const std::string& name);

  /// Writes \a bytes in one call (more only when the system takes fewer);
  /// false when the write failed.
  bool write(std::string_view bytes);
  /// Ends the writing: closes the file and moves a new file into place;
  /// false when that failed, which leaves the old file as it was.
  bool commit();
  /// Ends the writing without committing: a new file is removed.
  void abandon();

 private:
  /// Closes what is open; false when closing reported an error.
  bool close();

  // The platform's part, in output_file-posix.cpp and -win32.cpp.

  /// Writes all of [\a p, \a p + \a n) to handle_; false when that failed.
  bool writeAll(const char* p, size_t n);
  /// Closes handle_; false when closing reported an error.
  bool closeHandle();
  /// Moves the file \a from over the file \a to; false when that failed.
  static bool moveOver(const std::string& from, const std::string& to);
  /// Removes the file \a name.
  static void removeFile(const std::string& name);

  /// The open descriptor (POSIX) or handle (Windows), kNone when none.
  intptr_t handle_;
  static constexpr intptr_t kNone = -1;
  /// Where openMemory writes to; null otherwise.
  std::string* memory_;
  /// True when handle_ belongs to this object and is closed by it.
  bool owned_;
  /// The file that commit replaces, and the new file written in its stead;
  /// both empty when the destination is written directly.
  std::string target_;
  std::string temporary_;
};

#endif  // GRIDWEAVE_OUTPUT_FILE_H_
