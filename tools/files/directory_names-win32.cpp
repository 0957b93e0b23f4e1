#include <windows.h>

#include "files/directory_names.h"
#include "platform/file_name.h"

namespace {

/// True for a name that Windows takes for a device whatever its directory
/// and extension (NUL, CON, COM1, nul.h ...), where older systems do.
bool isDeviceName(std::string_view leaf) {
  std::string base(leaf.substr(0, leaf.find('.')));
  while (!base.empty() && base.back() == ' ')
    base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" ||
      base == "CONIN$" || base == "CONOUT$")
    return true;
  return base.size() == 4 &&
         (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '0' && base[3] <= '9';
}

}  // namespace

bool DirectoryNames::readDirectory(const std::string& directory,
                                   std::vector<std::string>* names,
                                   bool* exists) {
  // The directory's name ends in its separator, or is empty for the
  // current directory.
  WIN32_FIND_DATAW entry;
  HANDLE find =
      FindFirstFileExW(systemName(directory + "*").c_str(), FindExInfoStandard,
                       &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    return false;
  }
  do {
    names->push_back(utf8OfWide(entry.cFileName));
    // A name opens by its short form too.
    if (entry.cAlternateFileName[0])
      names->push_back(utf8OfWide(entry.cAlternateFileName));
  } while (FindNextFileW(find, &entry));
  const bool read = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(find);
  return read;
}

size_t DirectoryNames::leafStart(const std::string& name) {
  // A name on a drive's own current directory ("C:x.c"), or a stream
  // ("x.c:s"), is the system's to find.
  if (name.find(':') != std::string::npos &&
      !(name.size() > 2 && name[1] == ':' &&
        (name[2] == '\\' || name[2] == '/') &&
        name.find(':', 2) == std::string::npos))
    return std::string::npos;
  const size_t slash = name.find_last_of("\\/");
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view last = std::string_view(name).substr(leaf);
  // The system drops a last dot or blank, and reads devices its own way.
  if (!last.empty() && (last.back() == '.' || last.back() == ' '))
    return std::string::npos;
  if (isDeviceName(last) || last.find_first_of("*?") != std::string_view::npos)
    return std::string::npos;
  return leaf;
}
