#include "files/message.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/output_file.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/file_name.h"

namespace {

/// The most bytes that a name or text of a message is written in, its
/// escapes included; every message line is so one write of less than
/// PIPE_BUF (4,096 bytes on Linux), which no other run's line can split.
const size_t kLongestName = 1000;

/// Appends \a text to \a line, each byte of a character that a reader
/// cannot see (Sight: a control but tab, which a terminal shows as white
/// space, a byte of no character, and under UTF-8 an invisible character
/// and a noncharacter, among them the controls of direction that would
/// reorder the line on a terminal) written as \x and two hex digits; stops
/// before the first piece (a character, or an escaped one) that would make
/// the appended part longer than \a most bytes.  Gives the number of bytes
/// of \a text taken.  \a text is of the narrow code page, or with \a utf8
/// UTF-8 (a name as typed).
size_t appendEscaped(std::string_view text, size_t most, std::string& line,
                     bool utf8 = false) {
  static const char kHex[] = "0123456789ABCDEF";
  const CodePageCharacters& characters = codePageCharacters();
  const unsigned char* bytes =
      reinterpret_cast<const unsigned char*>(text.data());
  const size_t start = line.size();
  size_t at = 0;
  while (at < text.size()) {
    const Glyph glyph = utf8 ? seeUtf8(bytes + at, text.size() - at)
                             : characters.see(bytes + at, text.size() - at);
    const size_t n = glyph.length;
    const bool escaped = glyph.sight != Sight::Seen && bytes[at] != '\t';
    if (line.size() - start + (escaped ? 4 * n : n) > most)
      break;
    if (!escaped) {
      line.append(text.data() + at, n);
    } else {
      for (size_t i = at; i < at + n; ++i) {
        line += "\\x";
        line += kHex[bytes[i] >> 4];
        line += kHex[bytes[i] & 15];
      }
    }
    at += n;
  }
  return at;
}

/// \a text, of the code page, as a message gives it: escaped, and when that
/// is longer than kLongestName bytes, cut after the last whole character or
/// escape that fits, then "...", so that a message stays a line of one
/// write.
std::string shownText(std::string_view text) {
  std::string line;
  if (appendEscaped(text, kLongestName, line) < text.size())
    line += "...";
  return line;
}

/// A name of the message being made that the code page lacks, for a
/// console, which shows characters: as the line shows it in the code page,
/// and as it was typed, in UTF-8 (Windows).
struct TypedName {
  std::string narrow;
  std::string typed;
};
/// The names of the message being made; writeMessage empties it.  Made
/// only where a name needs it (a console), and each thread's its own: a
/// pointer, since MinGW's winpthreads frees a thread's objects wrongly when
/// it ends.
thread_local std::vector<TypedName>* typedNames = nullptr;

/// Ends the names of the message made.
void forgetTypedNames() {
  delete typedNames;
  typedNames = nullptr;
}

/// \a name, a file name or a word of the command line, as a message gives
/// it: in the code page (see narrowFromName), as shownText; kept as typed
/// for a console where the code page lacks some of it.
std::string shown(std::string_view name) {
  std::string text = shownText(narrowFromName(name));
  if (standardErrorIsConsole() && !nameFitsCodePage(name)) {
    std::string typed;
    if (appendEscaped(name, kLongestName, typed, true) < name.size())
      typed += "...";
    if (!typedNames)
      typedNames = new std::vector<TypedName>;
    typedNames->push_back(TypedName{text, typed});
  }
  return text;
}

/// \a line, of the code page, in UTF-8 for a console, each name of
/// typedNames as it was typed.
std::string typedLine(std::string_view line) {
  std::string utf8 = nameFromNarrow(line);
  size_t from = 0;
  for (const TypedName& name : *typedNames) {
    const std::string narrow = nameFromNarrow(name.narrow);
    const size_t at = utf8.find(narrow, from);
    if (at == std::string::npos)
      continue;
    utf8.replace(at, narrow.size(), name.typed);
    from = at + name.typed.size();
  }
  return utf8;
}

/// 'NAME' and \a rest.
std::string quoted(std::string_view name, std::string_view rest) {
  std::string text = "'" + shown(name) + "'";
  text.append(rest.data(), rest.size());
  return text;
}

/// 'TEXT' for a text of the code page.
std::string quotedText(std::string_view text) {
  return "'" + shownText(text) + "'";
}

std::string dots(Dots dots) {
  return std::string(static_cast<size_t>(dots), '.');
}

/// FILE (N) and \a rest: where in a file a message is about.
std::string located(std::string_view file, size_t line, std::string_view rest) {
  std::string text = shown(file);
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
  writeMessage(shown(name) + ": output error.");
}

void reportNewContentKept(std::string_view name, std::string_view kept) {
  writeMessage(shown(name) + ": output error: its new content is kept in " +
               quoted(kept, "."));
}

void reportLeftFile(std::string_view file) {
  writeMessage(quoted(file,
                      " is left as it is: it cannot be checked to be "
                      "the file that this run made."));
}

void reportOutOfMemoryWriting(std::string_view name) {
  writeMessage(shown(name) + ": out of memory.");
}

void reportOutOfMemoryListing(std::string_view name) {
  writeMessage(quoted(name, " cannot be listed: out of memory."));
}

void reportRepeatedItem(std::string_view file, size_t line,
                        std::string_view item, bool section) {
  writeMessage(located(file, line,
                       section ? ": warning: already regist "
                               : ": error: already regist ") +
               quotedText(item));
}

void reportNotFound(std::string_view file, size_t line, std::string_view item) {
  writeMessage(located(file, line, ": error: not found ") + quotedText(item));
}

void reportNoOutcome(std::string_view file, size_t line,
                     std::string_view word) {
  writeMessage(located(file, line, ": error: no outcome ") + quoted(word, ""));
}

void reportMalformedXml(std::string_view file, size_t line,
                        std::string_view reason) {
  writeMessage(located(file, line, ": error: not well-formed XML (") +
               std::string(reason) + ")");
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

void reportNotTestResults(std::string_view file, size_t line,
                          std::string_view root) {
  writeMessage(located(file, line, ": error: root element ") +
               quoted(root, " is no test runner's XML"));
}

void reportHeadingWithoutFile(std::string_view heading) {
  writeMessage("--heading=" + std::string(heading) +
               " names no result file after it.");
}

void reportNoXmlParser(std::string_view file) {
  writeMessage(shown(file) + ": error: no XML parser in this build");
}

void reportNoFileMatches(std::string_view pattern) {
  writeMessage(quoted(pattern, " matches no file."));
}

void reportUnknownOption(std::string_view text) {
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
    default:
      writeMessage("-s requires a quillbench-source-page-name.");
      break;
  }
}

void reportBadMaxBytes(std::string_view value) {
  writeMessage("--max-bytes requires a number of bytes: " + quoted(value, ""));
}

void reportBadThreads(std::string_view value) {
  writeMessage("--threads requires a number of threads: " + quoted(value, ""));
}

void reportNestedResponseFile() {
  writeMessage("-r requires a response file name.");
}

void reportRefusedInResponseFile(std::string_view file, size_t line) {
  writeMessage(located(file, line, " : error"));
}

void reportNotJsonTable(std::string_view name, JsonFault fault, uint64_t byte,
                        std::string_view key) {
  std::string why;
  switch (fault) {
    case JsonFault::NotJson:
      why = "not JSON in UTF-8 at byte " + std::to_string(byte);
      break;
    case JsonFault::Unexpected:
      why = "unexpected at byte " + std::to_string(byte);
      break;
    case JsonFault::Missing:
      why = "no \"" + shownText(key) + "\"";
      break;
    case JsonFault::Unnamed:
      why = "its tests have no names (-notestname)";
      break;
  }
  writeMessage(
      quoted(name, " is not a table that gridweave -json wrote: " + why + "."));
}

void reportLaterJsonFormat(std::string_view name, uint64_t version, int known) {
  writeMessage(quoted(name, " is of -json format " + std::to_string(version) +
                                ", later than this gridweave's " +
                                std::to_string(known) + "."));
}

void reportMissingBaseline() {
  writeMessage("--baseline requires a file name.");
}

void reportMissingRules() { writeMessage("--rules requires a file name."); }

void reportBadFailOn(std::string_view value) {
  writeMessage("--fail-on requires differ, changed or regressed: " +
               quoted(value, ""));
}

void reportFailOnNeedsBaseline(std::string_view what) {
  writeMessage("--fail-on=" + std::string(what) + " requires --baseline.");
}

void reportBaselineWithoutOutcomes(std::string_view name, uint64_t format) {
  writeMessage("--fail-on=regressed: " + quoted(name, "") +
               " holds no outcomes (-json format " + std::to_string(format) +
               "): accept a run of this gridweave (its -json table) as the "
               "baseline first.");
}

void reportRegressedSince(std::string_view baseline, size_t regressed,
                          size_t fixed, size_t unlisted) {
  std::string text =
      "--fail-on=regressed: since " + quoted(baseline, "") + ", " +
      std::to_string(regressed) +
      (regressed == 1 ? " cell regressed, " : " cells regressed, ") +
      std::to_string(fixed) + " fixed";
  if (unlisted > 0)
    text += ", " + std::to_string(unlisted) +
            (unlisted == 1 ? " test is not in the item list"
                           : " tests are not in the item list");
  writeMessage(text + ".");
}

void reportKnownListError(std::string_view file, size_t line,
                          std::string_view reason, std::string_view text) {
  writeMessage(located(file, line, ": error: ") + std::string(reason) + " " +
               quotedText(text));
}

void reportMissingKnown() { writeMessage("--known requires a file name."); }

void reportBadRunTime(std::string_view value) {
  writeMessage("--run-time requires YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ: " +
               quoted(value, ""));
}

void reportNoLongerFailing(std::string_view file, size_t line,
                           std::string_view test, std::string_view column) {
  writeMessage(located(file, line,
                       ": no longer failing: remove it from the known list: ") +
               quotedText(test) + " in " + quotedText(column));
}

void reportKnownExpired(std::string_view file, size_t line,
                        std::string_view test, std::string_view date) {
  writeMessage(located(file, line, ": expired on ") + std::string(date) + ": " +
               quotedText(test));
}

void reportKnownUnmatched(std::string_view file, size_t line,
                          std::string_view test) {
  writeMessage(located(file, line, ": matches no test: ") + quotedText(test));
}

void reportKnownNoLongerFail(size_t cells) {
  writeMessage("--strict-known: " + std::to_string(cells) +
               (cells == 1 ? " known failure no longer fails."
                           : " known failures no longer fail."));
}

void reportNotHistoryLine(std::string_view file, size_t line) {
  writeMessage(
      located(file, line, ": error: not a line of a gridweave history"));
}

void reportLaterHistory(std::string_view name, uint64_t version, int known) {
  writeMessage(quoted(name, " is of history format " + std::to_string(version) +
                                ", later than this gridweave's " +
                                std::to_string(known) + "."));
}

void reportMissingHistory() { writeMessage("--history requires a file name."); }

void reportRowsDiffer(size_t differing, size_t tests) {
  writeMessage("--fail-on=differ: " + std::to_string(differing) + " of " +
               std::to_string(tests) +
               (tests == 1 ? " test row " : " test rows ") +
               (differing == 1 ? "differs." : "differ."));
}

void reportChangedSince(std::string_view baseline, size_t changedRows,
                        size_t newRows, size_t goneRows, size_t newColumns,
                        size_t goneColumns, size_t unlisted) {
  std::string text = "--fail-on=changed: since " + quoted(baseline, "");
  struct Count {
    size_t n;
    const char* one;
    const char* more;
  };
  const Count counts[] = {{changedRows, " row changed", " rows changed"},
                          {newRows, " row is new", " rows are new"},
                          {goneRows, " row is gone", " rows are gone"},
                          {newColumns, " column is new", " columns are new"},
                          {goneColumns, " column is gone", " columns are gone"},
                          {unlisted, " test is not in the item list",
                           " tests are not in the item list"}};
  for (const Count& count : counts) {
    if (count.n == 0)
      continue;
    text += ", " + std::to_string(count.n);
    text += count.n == 1 ? count.one : count.more;
  }
  writeMessage(text + ".");
}

void writeText(std::string_view text) {
  OutputFile err;
  err.openStandardError();
  err.write(text);
}

namespace {

/// The message lines gathered for one write, where standard error is no
/// terminal; in fixed storage, so that gathering allocates nothing.
char gathered[kMessageBlock];
size_t gatheredSize = 0;

/// Whether messages are gathered: unknown until the first line, then
/// whether standard error is no terminal.
enum class Gathering { Unknown, No, Yes } gathering = Gathering::Unknown;

/// Where the messages of this thread are held; null where they are written.
thread_local HeldMessages* holding = nullptr;

/// Holds \a line where this thread holds its messages; false where it
/// writes them.
bool held(std::string_view line, bool typed) {
  if (!holding)
    return false;
  if (holding->outOfMemory)
    return true;
  try {
    holding->text.append(line.data(), line.size());
    holding->lines.push_back(HeldMessages::Line{holding->text.size(), typed});
  } catch (const std::bad_alloc&) {
    holding->outOfMemory = true;
  }
  return true;
}

/// Writes \a line, in UTF-8 with its names as typed, to the console.
void writeTyped(std::string_view line) {
  // Only a console has names as typed, and a console is a terminal: the
  // line goes out at once.
  OutputFile err;
  err.openStandardError();
  err.setUtf8Text(true);
  err.write(line);
}

/// Writes the message \a line, which ends with its line end: at once on a
/// terminal, else gathered, the block written first where the line would
/// not fit in it.
void writeLine(std::string_view line) {
  if (held(line, false))
    return;
  if (gathering == Gathering::Unknown) {
    gathering =
        OutputFile::standardErrorIsTerminal() ? Gathering::No : Gathering::Yes;
    if (gathering == Gathering::Yes)
      OutputFile::setBeforeDirectWrite(&flushMessages);
  }
  if (gathering == Gathering::No) {
    writeText(line);
    return;
  }
  if (gatheredSize + line.size() > kMessageBlock)
    flushMessages();
  if (line.size() > kMessageBlock) {
    writeText(line);
    return;
  }
  std::memcpy(gathered + gatheredSize, line.data(), line.size());
  gatheredSize += line.size();
}

}  // namespace

void flushMessages() {
  if (gatheredSize == 0)
    return;
  // Emptied first: writing the block is a Direct write, which asks for
  // this again.
  const size_t n = gatheredSize;
  gatheredSize = 0;
  writeText(std::string_view(gathered, n));
}

void lookAtStandardErrorAgain() {
  flushMessages();
  gathering = Gathering::Unknown;
  OutputFile::setBeforeDirectWrite(nullptr);
}

void reportOutOfMemory() {
  // Allocates nothing: the line is put together on the stack.
  static const char kText[] = "gridweave: out of memory.";
  char line[sizeof kText + 8];
  std::string_view end = OutputFile::lineEnd();
  std::memcpy(line, kText, sizeof kText - 1);
  std::memcpy(line + sizeof kText - 1, end.data(), end.size());
  writeLine(std::string_view(line, sizeof kText - 1 + end.size()));
}

void writeMessage(std::string_view text) {
  std::string line;
  bool typed = false;
  try {
    line.reserve(text.size() + 8);
    appendEscaped(text, std::string::npos, line);
    line += OutputFile::lineEnd();
    // A console shows the names as typed, in one write as well.
    if (typedNames && !typedNames->empty()) {
      line = typedLine(line);
      typed = true;
    }
  } catch (const std::bad_alloc&) {
    forgetTypedNames();
    reportOutOfMemory();
    return;
  }
  forgetTypedNames();
  if (!typed)
    writeLine(line);
  else if (!held(line, true))
    writeTyped(line);
}

void holdMessages(HeldMessages* messages) { holding = messages; }

void writeHeldMessages(const HeldMessages& messages) {
  size_t from = 0;
  for (const HeldMessages::Line& line : messages.lines) {
    const std::string_view text(messages.text.data() + from, line.end - from);
    if (line.typed)
      writeTyped(text);
    else
      writeLine(text);
    from = line.end;
  }
  if (messages.outOfMemory)
    reportOutOfMemory();
}
