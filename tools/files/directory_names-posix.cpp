/*
 * Reads a directory's entry names in the order the system gives them, and splits a name at its
 * last slash.
 */
#include <dirent.h>

#include <cerrno>

#include "files/directory_names.h"

bool DirectoryNames::readDirectory(const std::string& directory,
                                   std::vector<std::string>* names,
                                   bool* exists) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) {
    *exists = errno != ENOENT && errno != ENOTDIR;
    return false;
  }
  // readdir returns null both at the end and on an error, so only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = readdir(dir))
    names->emplace_back(entry->d_name);
  const bool read = errno == 0;
  closedir(dir);
  return read;
}

size_t DirectoryNames::leafStart(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}
