#include "files/file_util.h"

namespace {

/// What limitInputReads set; 0 for no limit.
size_t inputReadLimit = 0;

}  // namespace

size_t inputReadSize(size_t n) {
  return inputReadLimit != 0 && n > inputReadLimit ? inputReadLimit : n;
}

void limitInputReads(size_t n) { inputReadLimit = n; }

std::string finalTarget(const std::string& name) {
  // As many links as the system itself follows before it gives up.
  std::string path = name;
  std::string next;
  for (int hop = 0; hop < 40 && readLink(path, &next); ++hop)
    path.swap(next);
  return path;
}

bool fileIdOf(const std::string& name, FileId* id) {
  return existingFileIdOf(name, id) || newFileIdOf(name, id);
}

bool newFileIdOf(const std::string& name, FileId* id) {
  // A link that leads nowhere yet leads to where its file would be made.
  std::string directory, leaf;
  if (!isUsableFileName(name) ||
      !splitNewFileName(finalTarget(name), &directory, &leaf) ||
      !existingFileIdOf(directory, id))
    return false;
  id->exists = false;
  id->regular = false;
  id->leaf = leaf;
  return true;
}
