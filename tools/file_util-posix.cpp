#include "file_util.h"

#include <sys/stat.h>

namespace {

/// The position after the last slash of \a name, 0 for none.
size_t leafStart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::FILE* openInputFile(const std::string& name) {
  if (!isUsableFileName(name))
    return nullptr;
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f)
    return nullptr;
  // fopen opens a directory for reading here, and reading it fails later.
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool fileIdOf(const std::string& name, FileId* id) {
  if (!isUsableFileName(name))
    return false;
  struct stat st;
  id->leaf.clear();
  if (stat(name.c_str(), &st) == 0) {
    id->exists = true;
    id->regular = S_ISREG(st.st_mode);
  } else {
    size_t leaf = leafStart(name);
    std::string directory = leaf == 0 ? "." : name.substr(0, leaf);
    if (stat(directory.c_str(), &st) != 0)
      return false;
    id->exists = false;
    id->regular = false;
    id->leaf = name.substr(leaf);
  }
  id->device = st.st_dev;
  id->index = st.st_ino;
  return true;
}

bool isSameFile(const std::string& name, const FileId& id) {
  // Most names that do not exist differ in their last part already.
  if (!id.exists && name.compare(leafStart(name), std::string::npos, id.leaf) != 0)
    return false;
  FileId other;
  return fileIdOf(name, &other) && other.exists == id.exists &&
         other.device == id.device && other.index == id.index &&
         other.leaf == id.leaf;
}
