/*
 * Opens input files, reads links and tells files apart. An existing file is known by its device
 * and inode, with an empty leaf. For a name that leads nowhere yet, splitNewFileName gives the
 * directory to look up instead and the last part that tells it from its neighbours.
 */
#include "file_util.h"

#include <sys/stat.h>
#include <unistd.h>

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

bool readLink(const std::string& name, std::string* target) {
  if (!isUsableFileName(name))
    return false;
  char link[4096];
  const ssize_t n = readlink(name.c_str(), link, sizeof link);
  // readlink cuts a long target without an error, so a result that fills the whole buffer counts
  // as a failure.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof link)
    return false;
  // A relative link is read from the directory that holds it.
  if (link[0] == '/')
    target->assign(link, static_cast<size_t>(n));
  else
    *target = name.substr(0, leafStart(name)) + std::string(link, n);
  return true;
}

bool existingFileIdOf(const std::string& name, FileId* id) {
  struct stat st;
  if (!isUsableFileName(name) || stat(name.c_str(), &st) != 0)
    return false;
  id->exists = true;
  id->regular = S_ISREG(st.st_mode);
  id->device = st.st_dev;
  id->index = st.st_ino;
  // A reused id may still hold a leaf, which isSameFile would compare.
  id->leaf.clear();
  return true;
}

bool splitNewFileName(const std::string& name, std::string* directory,
                      std::string* leaf) {
  // "a/b" gives "a/" and "b"; a bare "b" gives "." and "b".
  size_t start = leafStart(name);
  *directory = start == 0 ? "." : name.substr(0, start);
  *leaf = name.substr(start);
  return true;
}

bool isSameFile(const FileId& a, const FileId& b) {
  return a.exists == b.exists && a.device == b.device && a.index == b.index &&
         a.leaf == b.leaf;
}

bool mayBeSameNewFile(const std::string& name, const FileId& id) {
  return name.compare(leafStart(name), std::string::npos, id.leaf) == 0;
}
