#include "files/directory_names.h"

#include <algorithm>

namespace {

/// \a text with the ASCII capitals made small letters.
std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool isAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return true;
}

bool holds(const std::vector<std::string>& sorted, std::string_view name) {
  return std::binary_search(sorted.begin(), sorted.end(), name, std::less<>());
}

}  // namespace

bool DirectoryNames::mayExist(const std::string& name) {
  const size_t leaf = leafStart(name);
  if (leaf == std::string::npos || leaf == name.size())
    return true;
  const std::string_view last = std::string_view(name).substr(leaf);
  if (last == "." || last == "..")
    return true;
  const std::string_view directory = std::string_view(name).substr(0, leaf);
  auto at = directories_.find(directory);
  if (at == directories_.end()) {
    at = directories_.emplace(std::string(directory), Directory()).first;
    Directory& d = at->second;
    bool exists = true;
    d.read =
        readDirectory(std::string(directory), &d.names, &exists) || !exists;
    std::sort(d.names.begin(), d.names.end());
    d.folded.reserve(d.names.size());
    for (const std::string& entry : d.names)
      d.folded.push_back(asciiLower(entry));
    std::sort(d.folded.begin(), d.folded.end());
  }
  const Directory& d = at->second;
  if (!d.read || holds(d.names, last))
    return true;
  // Another spelling of the name may be the same file where the file
  // system folds letter case; beyond ASCII, how it folds is its own.
  return !isAscii(last) || holds(d.folded, asciiLower(last));
}
