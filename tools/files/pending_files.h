// The files that exist only while a run writes, removed when a signal or a
// console event ends it.
#ifndef GRIDWEAVE_PENDING_FILES_H_
#define GRIDWEAVE_PENDING_FILES_H_

#include <cstdint>
#include <string>

/// The table of files that exist only while a run writes (new files, and
/// destinations that a run made), and the handlers of the signals (POSIX)
/// or console events (Windows) that end a run, which remove them: in fixed
/// storage, so that a handler needs nothing but the system's calls that
/// look at a file and remove it.
class PendingFiles {
 public:
  /// What tells a file that the run made from any other that is put under
  /// its name later: the device and inode (POSIX), the volume serial and
  /// file index (Windows); \a empty when only the empty file that it made
  /// counts (a destination that open made).
  struct Made {
    uint64_t volume;
    uint64_t index;
    bool empty;
  };
  /// Removes the file \a name (in the directory \a directory, or a whole
  /// path) where it is still the file \a made; only calls that a handler
  /// may make.
  using Remove = void (*)(intptr_t directory, const char* name,
                          const Made& made);

  /// Enters the file \a name, in the directory \a directory (-1: \a name is
  /// a whole path), which is \a made; gives its place in the table, -1 when
  /// there is no room.
  static int add(intptr_t directory, const std::string& name, const Made& made);
  /// Takes the entry at \a slot, when there is one, out of the table.
  static void drop(int slot);
  /// Installs the handlers that call \a remove for each pending file when a
  /// signal or a console event ends the run, once; in the platform's part.
  static void install(Remove remove);

  /// Holds the ending of the run back while it lives, so that a new file
  /// and its entry in the table come and go together, and a file written
  /// in place is the old one or the new one: POSIX holds the ending
  /// signals, Windows has the console handler wait.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    /// What was held before: the signal mask, a sigset_t (POSIX), or
    /// whether the handler waited already (Windows).
    uint64_t old_[16];
  };

 private:
  /// Calls the installed removal for each file in the table; for the
  /// handlers.
  static void removeAll();
  /// What install was given.
  static Remove remove_;
};

#endif  // GRIDWEAVE_PENDING_FILES_H_
