// Opening files and telling them apart, the same way on every platform.
#ifndef GRIDWEAVE_FILE_UTIL_H_
#define GRIDWEAVE_FILE_UTIL_H_

#include <cstdint>
#include <cstdio>
#include <string>

/// True when \a name can be handed to the platform as a file name: it holds
/// no zero byte.
inline bool isUsableFileName(const std::string& name) {
  return name.find('\0') == std::string::npos;
}

/// Gives in \a target where the symbolic link \a name points, as a name
/// that leads there from where the program runs; false when \a name is no
/// link (on Windows, always).
bool readLink(const std::string& name, std::string* target);

/// The name that \a name leads to once every symbolic link of its last part
/// is followed, to a file that may not exist yet: \a name itself when it
/// is no link.
std::string finalTarget(const std::string& name);

/// \a name as a full path, as the platform resolves it (on Windows with its
/// drive, "." and ".." parts and trailing dots and blanks resolved, as
/// GetFullPathName gives it; elsewhere the name as it is); empty when that
/// fails.
std::string fullPathOf(const std::string& name);

/// POSIX: the descriptor \a fd that the system just opened, moved above the
/// three standard ones (and \a fd closed), so that a program started with
/// one of them closed never writes a message or the table of standard
/// output into a file of its own; -1 when it cannot be moved.
int aboveStandard(int fd);

/// POSIX: true when the entry \a leaf of the directory open as \a directory
/// is the file open as \a fd, itself and no link to it.
bool entryIs(int directory, const std::string& leaf, int fd);

/// Where a name leads, to tell whether two names are one file.
struct FileId {
  /// True when the name leads to a file that exists; false when only the
  /// directory that it would be made in was found.
  bool exists = false;
  /// True for a regular file, the only kind that writing destroys.
  bool regular = false;
  /// The file's device and index (on Windows its volume serial number and
  /// file index), or those of its directory when it does not exist.
  uint64_t device = 0;
  uint64_t index = 0;
  /// The name's last part, when the file does not exist.
  std::string leaf;
};

/// Finds where \a name leads; false when neither the file nor the directory
/// that it would be made in can be found.
bool fileIdOf(const std::string& name, FileId* id);

/// Finds the directory that the file \a name would be made in, through every
/// symbolic link, and the last part of its name, whether or not the file
/// exists; false when the directory cannot be found.
bool newFileIdOf(const std::string& name, FileId* id);

/// fileIdOf for a file that exists; false, at the cost of one look at the
/// file system, for any other.
bool existingFileIdOf(const std::string& name, FileId* id);

/// True when \a a and \a b stand for one file.  Files that do not exist are
/// compared by their directory and last part (on Windows without regard to
/// case).
bool isSameFile(const FileId& a, const FileId& b);

/// Cuts \a name, the name of a file that does not exist, into the directory
/// that it would be made in and its last part, as the platform resolves
/// them; false when it has no directory part that can be looked at.
bool splitNewFileName(const std::string& name, std::string* directory,
                      std::string* leaf);

/// True when \a name, whose file does not exist, may still be one with the
/// file \a id, which does not exist either: their last parts match.  A
/// quick test before fileIdOf.
bool mayBeSameNewFile(const std::string& name, const FileId& id);

/// An input file open for reading, and what one look at it told.
struct InputFile {
  /// The descriptor (POSIX) or handle (Windows); kNone when none is open.
  intptr_t handle = kNone;
  static constexpr intptr_t kNone = -1;
  /// True for a regular file, whose size is known.
  bool regular = false;
  /// The size of a regular file when it was opened.
  uint64_t size = 0;
  /// Where the file is, to tell it from an output.
  FileId id;
};

/// What openInputFile found.
enum class Opening {
  Opened,   ///< the file is open
  Missing,  ///< no file has the name, or a directory of it does not exist
  Failed,   ///< there is something, but it cannot be opened or is a directory
};

/// Opens \a name for reading in binary into \a file.  A directory, and a
/// name that holds a zero byte (which would silently name another file),
/// fail.  Costs one call to open and one to look at what was opened; with
/// \a lookFirst (POSIX) a look at the name and then the open, for names
/// that often lead nowhere: a look that finds nothing costs less than an
/// open that fails.
Opening openInputFile(const std::string& name, InputFile* file,
                      bool lookFirst = false);

/// Reads up to \a n bytes of \a file into \a to; gives how many were read,
/// 0 at the end, -1 after a read error.  A read may give fewer bytes than
/// asked for anywhere in a file (Linux gives at most about 2 GiB a read,
/// Windows here 1 GiB): only 0 is the end.
int64_t readInputFile(const InputFile& file, char* to, size_t n);

/// The most that one read of an input gives: \a n, or less where a test has
/// asked for short reads.
size_t inputReadSize(size_t n);
/// Makes every read of an input give at most \a n bytes (0: no limit), as
/// a pipe may; for tests.
void limitInputReads(size_t n);

/// Closes \a file, if it is open.
void closeInputFile(InputFile* file);

#endif  // GRIDWEAVE_FILE_UTIL_H_
