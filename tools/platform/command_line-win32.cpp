/*
 * Splits the process's UTF-16 command line into UTF-8 words and expands a word with a wildcard in
 * its last part into the files it matches. Expansion lists the whole directory with "*", filters
 * the names with matches, and sorts them before appending, so the caller's list stays untouched
 * when nothing is found. Names remain UTF-16 while they are compared and become UTF-8 only on the
 * way out.
 */
#include "platform/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "platform/file_name.h"

namespace {

/// True when \a name matches \a pattern, both upper-cased: "*" any run of
/// characters, "?" any one.
bool matches(const std::wstring& pattern, const std::wstring& name) {
  size_t p = 0, n = 0, star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring::npos) {
      // On a mismatch the latest star takes one character more and the pattern after it is tried
      // again. For "*AB" against "AAB", B fails on the second A, resume goes from 0 to 1, and AB
      // then matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over match the empty rest, so "A*" takes "A".
  while (p < pattern.size() && pattern[p] == L'*')
    ++p;
  return p == pattern.size();
}

std::wstring upper(std::wstring text) {
  if (!text.empty())
    CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

std::vector<std::string> commandLineArguments(int, char**) {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide)
    return words;
  for (int i = 1; i < count; ++i)
    words.push_back(utf8OfWide(wide[i]));
  // The array and its strings are one block, so a single call frees both, once the words are
  // copied.
  LocalFree(wide);
  return words;
}

bool isPlatformHelpSwitch(const std::string& word) { return word == "/?"; }

bool expandResultPattern(const std::string& word,
                         std::vector<std::string>* names) {
  // The last part: after the last separator, or after the drive of "C:x".
  size_t leaf = word.find_last_of("\\/");
  // Wildcards count only from here on: in "\\?\C:\a.txt" leaf is 7, so the "?" of the prefix makes
  // no pattern.
  leaf = leaf != std::string::npos           ? leaf + 1
         : word.size() > 1 && word[1] == ':' ? 2
                                             : 0;
  if (word.find_first_of("*?", leaf) == std::string::npos) {
    names->push_back(word);
    return true;
  }
  const std::wstring pattern = upper(wideOf(word.substr(leaf)));
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry;
  // The system's own matching also takes short (8.3) names; each long name
  // is matched here instead.
  HANDLE search = FindFirstFileExW(
      systemName(word.substr(0, leaf) + "*").c_str(), FindExInfoBasic, &entry,
      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          matches(pattern, upper(entry.cFileName)))
        found.push_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  if (found.empty())
    return false;
  std::sort(found.begin(), found.end(),
            [](const std::wstring& a, const std::wstring& b) {
              const int order = CompareStringOrdinal(
                  a.data(), static_cast<int>(a.size()), b.data(),
                  static_cast<int>(b.size()), TRUE);
              // Names equal but for letter case, which a case-sensitive directory can hold, are
              // ordered by their code units, so the result does not depend on the order of the
              // listing.
              return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : a < b;
            });
  const std::string directory = word.substr(0, leaf);
  for (const std::wstring& name : found)
    names->push_back(directory + utf8OfWide(name));
  return true;
}
