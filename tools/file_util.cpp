/*
 * Opens outputs, reporting a name that fails, and identifies files whether or not they exist yet.
 */
#include "file_util.h"

bool openOutputFile(OutputFile& file, const std::string& name, Dots dots) {
  if (file.open(name))
    return true;
  reportCannotOpen(name, dots);
  return false;
}

bool openTableOutput(OutputFile& file, std::string& name) {
  if (!name.empty())
    return openOutputFile(file, name, Dots::Table);
  name = "<stdout>";
  file.openStandardOutput();
  return true;
}

bool fileIdOf(const std::string& name, FileId* id) {
  if (existingFileIdOf(name, id))
    return true;
  std::string directory, leaf;
  if (!isUsableFileName(name) || !splitNewFileName(name, &directory, &leaf) ||
      !existingFileIdOf(directory, id))
    return false;
  // The id now holds the directory's device and index, which stay; these fields, set after that
  // lookup, mark a file not yet made.
  id->exists = false;
  id->regular = false;
  id->leaf = leaf;
  return true;
}
