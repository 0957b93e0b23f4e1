// The new file that takes an output's content beside its destination.
#ifndef GRIDWEAVE_TEMPORARY_FILE_H_
#define GRIDWEAVE_TEMPORARY_FILE_H_

#include <cstdint>
#include <string>

#include "files/made_file.h"

/// A new file made beside a destination, under a short name of its own
/// ("gridweave-XXXXXX.tmp"), that takes the new content: it is made and
/// entered among the pending files together, written through the one
/// descriptor (POSIX) or handle (Windows) that made it and read back only
/// through that one or one checked to be the same file, and removed only
/// while its name still leads to it.
class TemporaryFile {
 public:
  TemporaryFile() : handle_(kNone), made_() {}
  /// Closes the file, which stays where it is; removal is remove's.
  ~TemporaryFile() { close(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// Makes the new file, opened for reading and writing: POSIX in the
  /// directory open as \a directory (none: -1, where nothing is made),
  /// readable by its owner alone; Windows in the folder of \a target, a
  /// full path.  \a created is told its name as it is made (POSIX, the
  /// ending signals held until it is entered among the pending files).
  /// False when none can be made or entered; one that was made is removed
  /// again, and where it had to be left (Windows), \a left names it.
  bool create(intptr_t directory, const std::string& target,
              MadeFile::Allows created, std::string* left);
  /// True once the file is made, until it is removed or kept.
  bool isMade() const { return made_.isNoted(); }
  /// Its name: in its directory (POSIX) or a full path (Windows).
  const std::string& name() const { return made_.name(); }
  /// A name that leads to it from where the program runs, given the path
  /// of its directory (POSIX); in the platform's part.
  std::string path(const std::string& directoryPath) const;
  /// What writes and reads the file; kNone when it is closed.
  intptr_t handle() const { return handle_; }
  static constexpr intptr_t kNone = -1;

  /// Flushes what was written to the disk; false when that failed.
  bool flush();
  /// The size of the file in \a size; false when it cannot be had.
  bool size(int64_t* size) const;
  /// Ends the writing: closes what wrote the file, false when closing
  /// reported an error (one that the file system reports only then).  It
  /// is read back afterwards through a second descriptor (POSIX), or once
  /// readBack has opened it again (Windows: a move needs it closed).
  bool finish();
  /// Makes handle read the finished file again (Windows: opened again
  /// only when it is still the file made, never one put in its place nor
  /// a link); false when it cannot.
  bool readBack();
  /// Closes the file; false when closing reported an error.
  bool close();

  /// Removes the file, closed first, where it is still the file made;
  /// \a removing is asked first.  Where it had to be left (Windows), \a left
  /// names it.
  void remove(MadeFile::Allows removing, std::string* left) {
    close();
    made_.remove(removing, left);
  }
  /// The file stays where it is (moved into place, or kept): it is no
  /// longer pending, nor removed.
  void keep() { made_.keep(); }

 private:
  intptr_t handle_;
  MadeFile made_;
};

#endif  // GRIDWEAVE_TEMPORARY_FILE_H_
