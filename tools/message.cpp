/*
 * Puts together one-line diagnostics and writes them to standard error. The report functions build
 * their text, mostly with shown, quoted and located, and give it to writeMessage, which spells out
 * control characters, adds the line end and passes the line to writeText. When memory runs out
 * inside writeMessage, reportOutOfMemory writes a fixed line instead. Nothing here returns a
 * status or ends the run, so what follows a message is up to the caller.
 */
#include "message.h"

#include <cstring>
#include <new>
#include <string>

#include "code_page.h"
#include "output_file.h"

namespace {

/// The longest name or text that a message gives whole.
const size_t kLongestName = 1000;

/// \a name as a message gives it: its first kLongestName bytes and "..."
/// when it is longer, so that a message stays a line.
std::string shown(std::string_view name) {
  // Exactly 1000 bytes are still given whole; of 1001 the first 1000 remain, with the three dots
  // behind them.
  if (name.size() <= kLongestName)
    return std::string(name);
  return std::string(name.substr(0, kLongestName)) + "...";
}

/// 'NAME' and \a rest.
std::string quoted(std::string_view name, std::string_view rest) {
  std::string text = "'" + shown(name) + "'";
  text.append(rest.data(), rest.size());
  return text;
}

// The enumerator's value is the number of dots: 3 gives "...".
std::string dots(Dots dots) {
  return std::string(static_cast<size_t>(dots), '.');
}

/// FILE (N) and \a rest: where in a file a message is about.
std::string located(std::string_view file, size_t line, std::string_view rest) {
  // "a.txt", 12 and ": error: DOCTYPE refused" give "a.txt (12): error: DOCTYPE refused"; the
  // punctuation after the bracket is the caller's.
  std::string text = shown(file);
  text += " (" + std::to_string(line) + ")";
  text.append(rest.data(), rest.size());
  return text;
}

}  // namespace

void reportCannotOpen(std::string_view name, Dots d) {
  // The joined string lives until the whole statement is done, so the view of it that quoted takes
  // stays valid.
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
  writeMessage(shown(name) + ": output error.");
}

void reportOutOfMemoryWriting(std::string_view name) {
  writeMessage(shown(name) + ": out of memory.");
}

void reportOutOfMemoryListing(std::string_view name) {
  writeMessage(quoted(name, " cannot be listed: out of memory."));
}

void reportRepeatedItem(std::string_view file, size_t line,
                        std::string_view item, bool section) {
  // A repeated section is worded as a warning, any other repeated item as an error; the function
  // returns either way.
  writeMessage(located(file, line,
                       section ? ": warning: already regist "
                               : ": error: already regist ") +
               quoted(item, ""));
}

void reportNotFound(std::string_view file, size_t line, std::string_view item) {
  writeMessage(located(file, line, ": error: not found ") + quoted(item, ""));
}

void reportMalformedXml(std::string_view file, size_t line) {
  writeMessage(located(file, line, ": error: not well-formed XML"));
}

void reportXmlDoctype(std::string_view file, size_t line) {
  writeMessage(located(file, line, ": error: DOCTYPE refused"));
}

void reportXmlEncoding(std::string_view file, size_t line) {
  writeMessage(located(file, line,
                       ": error: XML encoding refused: only UTF-8 and UTF-16"));
}

void reportXmlTooDeep(std::string_view file, size_t line, size_t depth) {
  writeMessage(located(file, line,
                       ": error: XML nested deeper than " +
                           std::to_string(depth) + " elements"));
}

void reportNotJUnit(std::string_view file, size_t line) {
  writeMessage(located(file, line, ": error: not JUnit XML"));
}

void reportNoXmlParser(std::string_view file) {
  writeMessage(shown(file) + ": error: no XML parser in this build");
}

void reportUnknownOption(std::string_view text) {
  // The dash is added here, so text comes without it: "x" is shown as '-x'.
  writeMessage("Unkown option '-" + shown(text) + "'");
}

void reportMissingValue(char letter) {
  switch (letter) {
    case 'l':
      writeMessage("-l requires a string.");
      break;
    case 'o':
      writeMessage("-o requires a output file name.");
      break;
    // Any letter but l and o ends up here, so a further option that takes a value needs its own
    // case.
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

// Leaves line feeds as they are, where writeMessage would turn them into \x0A.
void writeText(std::string_view text) {
  OutputFile err;
  err.openStandardError();
  err.write(text);
}

void reportOutOfMemory() {
  // Allocates nothing: the line is put together on the stack.
  static const char kText[] = "gridweave: out of memory.";
  // sizeof kText is 26 with its closing zero, so the array has 34 bytes: 25 for the text and 9 for
  // the line end, which must not be longer.
  char line[sizeof kText + 8];
  std::string_view end = OutputFile::lineEnd();
  std::memcpy(line, kText, sizeof kText - 1);
  std::memcpy(line + sizeof kText - 1, end.data(), end.size());
  writeText(std::string_view(line, sizeof kText - 1 + end.size()));
}

namespace {

/// True when the narrow code page is UTF-8.
bool inUtf8() {
  // Worked out at the first call and kept. Only ASCII letters are raised to capitals, so "utf-8"
  // matches whatever the locale.
  static const bool utf8 = [] {
    std::string name = codePageName();
    for (char& c : name)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return name == "UTF-8" || name == "UTF8" || name == "65001";
  }();
  return utf8;
}

/// The length of the control character at the start of \a text: 1 for a
/// C0 control byte (but tab) and DEL; under UTF-8 also 2 for a C1 control
/// (U+0080 to U+009F) and 3 for a bidirectional control (U+202A to U+202E,
/// U+2066 to U+2069), which would reorder the line on a terminal; 0 for
/// anything else.
size_t controlLength(std::string_view text, bool utf8) {
  const unsigned char byte = static_cast<unsigned char>(text[0]);
  if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
    return 1;
  // writeMessage asks at each byte it copies, so inside a character too; continuation bytes, 0x80
  // to 0xBF, lie below 0xC2 and are copied.
  if (!utf8 || byte < 0xC2)
    return 0;
  // Past the end this gives 0, which is in none of the ranges below, so a sequence cut short
  // counts as no control.
  auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  if (byte == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F)
    return 2;
  if (byte == 0xE2 && ((at(1) == 0x80 && at(2) >= 0xAA && at(2) <= 0xAE) ||
                       (at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9)))
    return 3;
  return 0;
}

}  // namespace

void writeMessage(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line;
  // inUtf8 builds a string and so belongs inside the try; if it throws, its static stays unset and
  // the next call tries again.
  try {
    const bool utf8 = inUtf8();
    line.reserve(text.size() + 8);
    for (size_t at = 0; at < text.size();) {
      size_t n = controlLength(text.substr(at), utf8);
      if (n == 0) {
        line += text[at++];
        continue;
      }
      // Each byte of the control is spelled out: U+202E, the bytes E2 80 AE, becomes \xE2\x80\xAE.
      for (; n > 0; --n, ++at) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        line += "\\x";
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
      }
    }
    line += OutputFile::lineEnd();
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
    return;
  }
  writeText(line);
}
