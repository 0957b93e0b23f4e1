#include "files/made_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MadeFile::Made MadeFile::madeOf(intptr_t handle, bool empty) {
  struct stat st;
  Made made = {0, 0, empty};
  if (fstat(static_cast<int>(handle), &st) == 0) {
    made.volume = static_cast<uint64_t>(st.st_dev);
    made.index = static_cast<uint64_t>(st.st_ino);
  }
  return made;
}

bool MadeFile::removeIfMade(intptr_t directory, const char* name,
                            const Made& made) {
  const int at = static_cast<int>(directory);
  struct stat st;
  if (made.index != 0 && fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_dev) == made.volume &&
      static_cast<uint64_t>(st.st_ino) == made.index &&
      (!made.empty || st.st_size == 0))
    unlinkat(at, name, 0);
  return true;
}

void MadeFile::remove(Allows removing, std::string*) {
  if (name_.empty())
    return;
  {
    PendingFiles::Hold held;
    removing(name_);
    removeIfMade(directory_, name_.c_str(), made_);
    unlist();
  }
  name_.clear();
}
