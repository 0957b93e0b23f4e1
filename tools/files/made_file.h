// A file that a run made, removed again only while it is still that file.
#ifndef GRIDWEAVE_MADE_FILE_H_
#define GRIDWEAVE_MADE_FILE_H_

#include <cstdint>
#include <string>

#include "files/pending_files.h"

/// A file that the run made (a new file, a destination that open made),
/// noted by its name and by what tells it from any other file put under
/// that name later, and entered among the pending files while it may have
/// to go.  It is removed only while its name still leads to it: another
/// job's file moved into its place, or a link, is left alone.
class MadeFile {
 public:
  using Made = PendingFiles::Made;
  /// Asked with the name before a removal; false (Windows) as a system
  /// that refuses a look at what the name leads to.  The test hook's seam.
  using Allows = bool (*)(const std::string& name);

  MadeFile() : directory_(-1), made_(), slot_(-1) {}
  /// Leaves the file where it is; removal is remove's.
  ~MadeFile() { unlist(); }
  MadeFile(const MadeFile&) = delete;
  MadeFile& operator=(const MadeFile&) = delete;

  /// What tells the file open as \a handle (a descriptor or a handle) from
  /// any other put under its name later; \a empty as Made says.  Index 0
  /// where it cannot be had, which removeIfMade never finds.  In the
  /// platform's part.
  static Made madeOf(intptr_t handle, bool empty);
  /// Removes the entry \a name of the directory \a directory (POSIX) or the
  /// file of the whole path \a name (Windows) where it is still the file
  /// \a made (and, for an empty one, still empty), and leaves whatever else
  /// is there; false when the name could not be checked (Windows), which
  /// leaves the file too.  Only calls that a signal handler may make; in
  /// the platform's part.
  static bool removeIfMade(intptr_t directory, const char* name,
                           const Made& made);
  /// removeIfMade as PendingFiles::install takes it.
  static void removePending(intptr_t directory, const char* name,
                            const Made& made) {
    removeIfMade(directory, name, made);
  }

  /// Notes the file \a name, in the directory \a directory (-1: a whole
  /// path), which is \a made, and enters it among the pending files; false
  /// when the table has no room, the file being noted all the same.
  bool note(intptr_t directory, std::string name, const Made& made);
  /// True while a file is noted.
  bool isNoted() const { return !name_.empty(); }
  /// The name as noted: in its directory (POSIX) or a whole path.
  const std::string& name() const { return name_; }
  /// What tells the file from another, as noted.
  const Made& made() const { return made_; }
  /// Takes the file out of the pending files: no signal removes it, while
  /// remove still may.
  void unlist();
  /// The file stays where it is: neither a signal nor remove removes it.
  void keep();
  /// Removes the file, where it is still the file made, and forgets it;
  /// \a removing is asked first.  Where the file is left, its name not
  /// checked (Windows), gives that name in \a left.  In the platform's part:
  /// POSIX holds the ending signals meanwhile.
  void remove(Allows removing, std::string* left);

 private:
  intptr_t directory_;
  std::string name_;
  Made made_;
  /// The place in the table of pending files; -1 for none.
  int slot_;
};

#endif  // GRIDWEAVE_MADE_FILE_H_
