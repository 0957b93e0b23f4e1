#include "message.h"

#include <cstring>
#include <new>
#include <string>

#include "output_file.h"

void writeText(std::string_view text) {
  OutputFile err;
  err.openStandardError();
  err.write(text);
}

void writeOutOfMemory() {
  // Allocates nothing: the line is put together on the stack.
  static const char kText[] = "gridweave: out of memory.";
  char line[sizeof kText + 8];
  std::string_view end = OutputFile::lineEnd();
  std::memcpy(line, kText, sizeof kText - 1);
  std::memcpy(line + sizeof kText - 1, end.data(), end.size());
  writeText(std::string_view(line, sizeof kText - 1 + end.size()));
}

void writeMessage(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line;
  try {
    line.reserve(text.size() + 8);
    for (char c : text) {
      unsigned char byte = static_cast<unsigned char>(c);
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
        line += "\\x";
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
      } else {
        line += c;
      }
    }
    line += OutputFile::lineEnd();
  } catch (const std::bad_alloc&) {
    writeOutOfMemory();
    return;
  }
  writeText(line);
}
