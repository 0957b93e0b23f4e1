// The file that an output's name opens, and where it lies.
#ifndef GRIDWEAVE_DESTINATION_H_
#define GRIDWEAVE_DESTINATION_H_

#include <cstdint>
#include <string>

#include "files/made_file.h"

/// What opening an output's name gave.
enum class Opened {
  Refused,  ///< nothing: the system refused the name
  Stream,   ///< a terminal, pipe, FIFO or device, written as it is
  File,     ///< a regular file, open as the destination
};

/// The file that an output's name leads to, opened for writing as the
/// shell's > opens it but without cutting it, so that a symbolic link is
/// followed only where the system follows it; a descriptor that the
/// process was started with (/dev/stdout, /dev/fd/N) is that stream.  For a
/// regular file, also where it lies: POSIX, the directory that holds the
/// file that opened (from /proc/self/fd, checked by device and inode), held
/// open, and the file's name in it; Windows, its full path.  Where open
/// made the file, it is a MadeFile, which a run that fails removes.  In the
/// platform's part but close and drop.
class Destination {
 public:
  /// Asked with the name before the system opens it; false as a system
  /// that refuses.  The test hook's seam.
  using Allows = bool (*)(const std::string& name);
  static constexpr intptr_t kNone = -1;

  Destination() : handle_(kNone), directory_(kNone), severalNames_(false) {}
  /// Closes what is open; a file that open made stays (drop removes it).
  ~Destination() {
    close();
    closeDirectory();
  }
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  /// Opens \a name, \a opening asked first.  A stream is given in
  /// \a stream, \a owned telling whether it was opened here (and so is to
  /// be closed by the writer) rather than one that the process has; a
  /// regular file stays open in this.  Refused for a directory, no right to
  /// write, a directory part that does not exist, a name holding a zero
  /// byte, a link that the system does not follow for this user, a
  /// descriptor that is not open for writing or that the process was not
  /// started with.
  Opened open(const std::string& name, Allows opening, intptr_t* stream,
              bool* owned);

  /// The regular file, open for writing (a descriptor or a handle); kNone
  /// when none.
  intptr_t handle() const { return handle_; }
  /// POSIX: the directory that holds it, open; kNone when it could not be
  /// found.  Windows: kNone.
  intptr_t directory() const { return directory_; }
  /// True when the directory was found, so that a new file can be made
  /// beside the file (Windows: always).  In the platform's part.
  bool located() const;
  /// POSIX: the directory's path; Windows: the folder of the full path, up
  /// to its last separator.
  const std::string& directoryPath() const { return directoryPath_; }
  /// POSIX: the file's name in its directory; Windows: its full path.
  const std::string& name() const { return name_; }
  /// True when the file has several names, so that it is written in place
  /// for every name to show the same file.
  bool hasSeveralNames() const { return severalNames_; }
  /// The file, where open made it itself, empty (POSIX: only where its
  /// directory was found).
  MadeFile& made() { return made_; }

  /// Closes the file; false when closing reported an error.
  bool close();
  /// Closes everything and removes the file where open made it and it is
  /// still that empty file (\a removing asked first, \a left naming a file
  /// that had to be left); the content of any other file stays as it is.
  void drop(MadeFile::Allows removing, std::string* left);

 private:
  /// Closes the directory, where one is open.  In the platform's part.
  void closeDirectory();
  /// Closes \a handle; false when closing reported an error.  In the
  /// platform's part.
  static bool closeHandle(intptr_t handle);

  intptr_t handle_;
  intptr_t directory_;
  std::string directoryPath_;
  std::string name_;
  bool severalNames_;
  MadeFile made_;
};

#endif  // GRIDWEAVE_DESTINATION_H_
