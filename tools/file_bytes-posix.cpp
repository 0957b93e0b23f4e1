/*
 * Takes the size from the open descriptor, and refuses all but regular files.
 */
#include "file_bytes.h"

#include <sys/stat.h>

bool regularFileSize(std::FILE* file, uint64_t* size) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}
