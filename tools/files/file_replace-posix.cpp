#include "files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "files/file_util.h"
#include "files/pending_files.h"

namespace {

/// The names of the extended attributes of \a fd, each ended by a zero
/// byte, in \a names; false when they cannot be listed.  A file system
/// without extended attributes lists none.
bool listAttributes(int fd, std::string* names) {
  for (;;) {
    ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) {
      names->clear();
      return errno == ENOTSUP;
    }
    names->resize(static_cast<size_t>(size));
    if (size == 0)
      return true;
    ssize_t got = flistxattr(fd, &(*names)[0], names->size());
    if (got >= 0) {
      names->resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE)
      return false;
  }
}

/// True when the list \a names, as listAttributes gives it, holds \a name.
bool listHolds(const std::string& names, const char* name) {
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1)
    if (names.compare(at, std::strlen(name) + 1, name, std::strlen(name) + 1) ==
        0)
      return true;
  return false;
}

/// The extended attribute that holds a file's capabilities.
const char kCapabilities[] = "security.capability";

/// Gives \a to every extended attribute of \a from (a POSIX ACL is one)
/// but its capabilities, and no other; false when one cannot be given or
/// taken.
bool copyAttributes(int from, int to) {
  std::string names, own, value;
  if (!listAttributes(from, &names) || !listAttributes(to, &own))
    return false;
  // Those that the new file was given by its directory (a default ACL).
  for (size_t at = 0; at < own.size(); at = own.find('\0', at) + 1) {
    const char* name = own.c_str() + at;
    if (!listHolds(names, name) && fremovexattr(to, name) != 0)
      return false;
  }
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    // A file's capabilities belong to the content that they were given
    // with; the system drops them on every write, as the shell's > shows.
    if (std::strcmp(name, kCapabilities) == 0)
      continue;
    for (;;) {
      ssize_t size = fgetxattr(from, name, nullptr, 0);
      if (size < 0)
        return false;
      value.resize(static_cast<size_t>(size));
      ssize_t got = fgetxattr(from, name, &value[0], value.size());
      if (got >= 0) {
        value.resize(static_cast<size_t>(got));
        break;
      }
      if (errno != ERANGE)
        return false;
    }
    if (fsetxattr(to, name, value.data(), value.size(), 0) != 0)
      return false;
  }
  return true;
}

/// Gives the new file \a to the owner, group, mode and extended attributes
/// of the old file \a from; false when any of them cannot be kept.
bool keepAttributes(int from, int to) {
  struct stat old, now;
  if (fstat(from, &old) != 0 || fstat(to, &now) != 0)
    return false;
  // The owner first: a change of owner clears the set-user-ID and
  // set-group-ID bits and a file's capabilities.
  if ((old.st_uid != now.st_uid || old.st_gid != now.st_gid) &&
      fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  try {
    if (!copyAttributes(from, to))
      return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The mode last, since an ACL sets the group bits.  The system may drop
  // a set-group-ID bit that the runner may not set: that is not keeping.
  const mode_t mode = old.st_mode & 07777;
  return fchmod(to, mode) == 0 && fstat(to, &now) == 0 &&
         now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == mode;
}

}  // namespace

Replaced FileReplace::replace(intptr_t destination, intptr_t directory,
                              const std::string& name, TemporaryFile& temporary,
                              MadeFile& madeTarget, Allows renaming) {
  const int to = static_cast<int>(destination);
  if (!keepAttributes(to, static_cast<int>(temporary.handle())))
    return Replaced::Refused;
  // A write error that the file system reports only at close fails the
  // run here, before anything has been moved; the new file stays open for
  // reading through a second descriptor.
  if (!temporary.finish())
    return Replaced::Failed;
  const int at = static_cast<int>(directory);
  bool moved = false;
  {
    PendingFiles::Hold held;
    // Only over the file that was opened, still under its name.
    moved = renaming(name) && entryIs(at, name, to) &&
            renameat(at, temporary.name().c_str(), at, name.c_str()) == 0;
    if (moved) {
      temporary.keep();
      madeTarget.keep();
    }
  }
  // The move may be refused (a mount point, a sticky directory, another
  // file system) or the name lead elsewhere now: the file that was opened
  // is written in place.
  return moved ? Replaced::Moved : Replaced::Refused;
}
