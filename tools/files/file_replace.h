// Putting a finished new file in the place of its destination.
#ifndef GRIDWEAVE_FILE_REPLACE_H_
#define GRIDWEAVE_FILE_REPLACE_H_

#include <cstdint>
#include <string>

#include "files/made_file.h"
#include "files/temporary_file.h"

/// How putting a new file in the place of its destination ended.
enum class Replaced {
  Moved,    ///< the new file is in place
  Refused,  ///< it is not, and it can be read back to write the
            ///< destination in place
  Failed,   ///< it is not, and the content cannot be had: the commit fails
};

/// The replace of OutputFile: the finished new file moved over the
/// destination that was opened, once it has the old file's owner, group,
/// mode and extended attributes (its ACL among them, never its
/// capabilities; on Windows ReplaceFile keeps what the old file has), and
/// only while the destination's name still leads to the file opened.  In
/// the platform's part.
class FileReplace {
 public:
  /// Asked with the destination's name before the move; false as a system
  /// that refuses it.  The test hook's seam.
  using Allows = bool (*)(const std::string& name);

  /// Puts \a temporary in the place of the destination open as
  /// \a destination: the entry \a name of the directory open as
  /// \a directory (POSIX), the full path \a name (Windows).  \a renaming is
  /// asked first.  Moved: the new file, and \a madeTarget (the destination,
  /// where open made it), are no longer pending.  Refused (the old file's
  /// attributes cannot be given, the system refuses the move, the name
  /// leads elsewhere now): \a temporary's handle reads the new content.
  /// Failed: ending the new file's writing, or reading it back, failed.
  static Replaced replace(intptr_t destination, intptr_t directory,
                          const std::string& name, TemporaryFile& temporary,
                          MadeFile& madeTarget, Allows renaming);
};

#endif  // GRIDWEAVE_FILE_REPLACE_H_
