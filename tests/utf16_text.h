// UTF-16 input for the tests that read it.
#ifndef GRIDWEAVE_TESTS_UTF16_TEXT_H_
#define GRIDWEAVE_TESTS_UTF16_TEXT_H_

#include <string>

/// \a ascii as UTF-16 with its byte-order mark, big or little endian.
inline std::string utf16(const std::string& ascii, bool big) {
  std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += big ? '\0' : c;
    bytes += big ? c : '\0';
  }
  return bytes;
}

#endif  // GRIDWEAVE_TESTS_UTF16_TEXT_H_
