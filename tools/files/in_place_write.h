// Writing a file in place, from its finished content, so that it is the
// old file or the new one.
#ifndef GRIDWEAVE_IN_PLACE_WRITE_H_
#define GRIDWEAVE_IN_PLACE_WRITE_H_

#include <cstdint>
#include <string>
#include <string_view>

/// How writing a file in place ended.
enum class InPlace {
  Written,    ///< the file holds the new content
  Untouched,  ///< it failed before the first byte changed
  Broken,     ///< it failed halfway: the file is neither old nor new
};

/// Whether the room for writing a file in place is there,.
enum class InPlaceRoom {
  Reserved,  ///< reserved for the whole new content
  Full,      ///< missing: the disk or the quota is full
  Unknown,   ///< the file system cannot reserve, and the free space would
             ///< hold the growth
};

/// Writes a regular file in place, from a finished content: the room
/// for it first, then its bytes, so that a full disk or the size limit
/// fails before any old byte changes.  A file is a descriptor (POSIX) or
/// a handle (Windows); in the platform's part.
class InPlaceWrite {
 public:
  /// Asked before each block is written; false fails the write as the
  /// system would (the test hook's seam).
  using Allows = bool (*)();

  /// Whether room for \a length bytes of \a file is there: reserved, or
  /// known to be missing, or (a file system that cannot reserve) not known,
  /// when the free space would hold the growth.  \a folder is the folder
  /// that holds the file (Windows asks it for the free space).
  static InPlaceRoom reserve(intptr_t file, const std::string& folder,
                             int64_t length);
  /// True when the bytes of \a file that the first \a length bytes of a
  /// new content overwrite lie in blocks of its own (no hole, not
  /// compressed), so that overwriting them takes no room.
  static bool holdsItsBytes(intptr_t file, int64_t length);
  /// Makes \a file hold the \a length bytes of the file \a from (from
  /// its start), or else \a bytes when \a from is -1, as \a room allows;
  /// \a copied tells that a whole copy of the new content is kept beside
  /// the file.  \a allows is asked before each block.
  static InPlace rewrite(intptr_t file, intptr_t from, std::string_view bytes,
                         int64_t length, InPlaceRoom room, bool copied,
                         Allows allows);
};

#endif  // GRIDWEAVE_IN_PLACE_WRITE_H_
