#include "message.h"

#include <cstring>
#include <new>
#include <string>

#include "output_file.h"

namespace {

/// 'NAME' and \a rest.
std::string quoted(std::string_view name, std::string_view rest) {
  std::string text = "'";
  text.append(name.data(), name.size());
  text += "'";
  text.append(rest.data(), rest.size());
  return text;
}

std::string dots(Dots dots) {
  return std::string(static_cast<size_t>(dots), '.');
}

/// FILE (N) and \a rest: where in a file a message is about.
std::string located(std::string_view file, size_t line, std::string_view rest) {
  std::string text(file);
  text += " (" + std::to_string(line) + ")";
  text.append(rest.data(), rest.size());
  return text;
}

}  // namespace

void reportCannotOpen(std::string_view name, Dots d) {
  writeMessage(quoted(name, " cannot be opened" + dots(d)));
}

void reportCannotRead(std::string_view name, Dots d) {
  writeMessage(quoted(name, " cannot be read" + dots(d)));
}

void reportOutOfMemoryReading(std::string_view name) {
  writeMessage(quoted(name, " cannot be read: out of memory."));
}

void reportResponseCannotOpen(std::string_view name) {
  writeMessage("-r : " + quoted(name, " cannot be opened."));
}

void reportResponseCannotRead(std::string_view name) {
  writeMessage("-r : " + quoted(name, " cannot be read."));
}

void reportResponseOutOfMemory(std::string_view name) {
  writeMessage("-r : " + quoted(name, " cannot be read: out of memory."));
}

void reportOverwritesInput(std::string_view output, std::string_view input) {
  writeMessage(quoted(output, " would overwrite the input ") +
               quoted(input, "."));
}

void reportOverwritesTable(std::string_view page, std::string_view table) {
  writeMessage(quoted(page, " would overwrite the table ") +
               quoted(table, "."));
}

void reportOutputError(std::string_view name) {
  writeMessage(std::string(name) + ": output error.");
}

void reportOutOfMemoryWriting(std::string_view name) {
  writeMessage(std::string(name) + ": out of memory.");
}

void reportOutOfMemoryListing(std::string_view name) {
  writeMessage(quoted(name, " cannot be listed: out of memory."));
}

void reportRepeatedItem(std::string_view file, size_t line,
                        std::string_view item, bool section) {
  writeMessage(located(file, line,
                       section ? ": warning: already regist "
                               : ": error: already regist ") +
               quoted(item, ""));
}

void reportNotFound(std::string_view file, size_t line, std::string_view item) {
  writeMessage(located(file, line, ": error: not found ") + quoted(item, ""));
}

void reportUnknownOption(std::string_view text) {
  writeMessage("Unkown option '-" + std::string(text) + "'");
}

void reportMissingValue(char letter) {
  switch (letter) {
    case 'l':
      writeMessage("-l requires a string.");
      break;
    case 'o':
      writeMessage("-o requires a output file name.");
      break;
    default:
      writeMessage("-s requires a quillbench-source-page-name.");
      break;
  }
}

void reportNestedResponseFile() {
  writeMessage("-r requires a response file name.");
}

void reportRefusedInResponseFile(std::string_view file, size_t line) {
  writeMessage(located(file, line, " : error"));
}

void writeText(std::string_view text) {
  OutputFile err;
  err.openStandardError();
  err.write(text);
}

void reportOutOfMemory() {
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
    reportOutOfMemory();
    return;
  }
  writeText(line);
}
