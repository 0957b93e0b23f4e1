#include "file_util.h"

#include <sys/stat.h>

std::FILE* openInputFile(const std::string& name) {
  if (!isUsableFileName(name))
    return nullptr;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f)
    return nullptr;
  // fopen opens a directory for reading here; Windows refuses it.
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}
