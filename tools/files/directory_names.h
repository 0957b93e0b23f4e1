// The names in the directories that listed files come from, each read once.
#ifndef GRIDWEAVE_DIRECTORY_NAMES_H_
#define GRIDWEAVE_DIRECTORY_NAMES_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Tells, without a call to the system per name, that a file named for a
/// listing is missing: the directory that the name leads into is read once,
/// the first time one of its names is asked, and a name that none of its
/// entries can be (as the file system compares names: exactly, or on a
/// file system that folds letter case, in any case) is missing.  Any other
/// name may exist and is opened as before, so what opening finds is what
/// it always found; where a directory cannot be read, or a name is one that
/// the system reads in a way of its own (a device name on Windows), every
/// name is looked up.  Names are kept in sorted lists, so that no crafted
/// names can make a look-up slow.
class DirectoryNames {
 public:
  /// False when the file \a name is surely missing; true when it may exist.
  bool mayExist(const std::string& name);

 private:
  /// One directory's entries: each name as it is, and in ASCII lower case,
  /// both sorted.
  struct Directory {
    /// True when the directory was read (or does not exist, and holds
    /// nothing).
    bool read = false;
    std::vector<std::string> names;
    std::vector<std::string> folded;
  };

  /// Reads the entries of \a directory into \a names; false when it cannot
  /// be read.  \a exists tells whether it exists at all.  Each platform's
  /// file defines it.
  static bool readDirectory(const std::string& directory,
                            std::vector<std::string>* names, bool* exists);
  /// Where the last part of \a name begins; std::string::npos for a name
  /// that is always looked up.  Each platform's file defines it.
  static size_t leafStart(const std::string& name);

  /// The directories read, by the name of the directory as the listed name
  /// gives it ("" for the current directory).
  std::map<std::string, Directory, std::less<>> directories_;
};

#endif  // GRIDWEAVE_DIRECTORY_NAMES_H_
