// Diagnostics on standard error: the catalogue of every message the program
// writes, each with its one builder, in the order of the man page's list.
#ifndef GRIDWEAVE_MESSAGE_H_
#define GRIDWEAVE_MESSAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The full stops that end "cannot be opened" and "cannot be read", which
/// tell what the file is to the run.
enum class Dots {
  Input = 1,  ///< the item-brief file, a result file
  Table = 2,  ///< the -o file
  Page = 3,   ///< the source page's file, a file that it lists
};

/// 'NAME' cannot be opened. (.. for the table, ... for the page)
void reportCannotOpen(std::string_view name, Dots dots);
/// 'NAME' cannot be read. (... for a file that the page lists)
void reportCannotRead(std::string_view name, Dots dots);
/// 'NAME' cannot be read: out of memory.
void reportOutOfMemoryReading(std::string_view name);
/// -r : 'NAME' cannot be opened.
void reportResponseCannotOpen(std::string_view name);
/// -r : 'NAME' cannot be read.
void reportResponseCannotRead(std::string_view name);
/// -r : 'NAME' cannot be read: out of memory.
void reportResponseOutOfMemory(std::string_view name);
/// 'OUTPUT' would overwrite the input 'INPUT'.
void reportOverwritesInput(std::string_view output, std::string_view input);
/// 'PAGE' would overwrite the table 'TABLE'.
void reportOverwritesTable(std::string_view page, std::string_view table);
/// NAME: output error.
void reportOutputError(std::string_view name);
/// NAME: output error: its new content is kept in 'FILE'.  (writing the
/// old file in place failed halfway)
void reportNewContentKept(std::string_view name, std::string_view kept);
/// 'FILE' is left as it is: it cannot be checked to be the file that this
/// run made.  (a file that a failed run made, kept rather than removed)
void reportLeftFile(std::string_view file);
/// NAME: out of memory.  (memory ran out while the table or page was
/// written)
void reportOutOfMemoryWriting(std::string_view name);
/// 'NAME' cannot be listed: out of memory.
void reportOutOfMemoryListing(std::string_view name);
/// FILE (N): error: already regist 'NAME' (warning for a section)
void reportRepeatedItem(std::string_view file, size_t line,
                        std::string_view item, bool section);
/// FILE (N): error: not found 'NAME'
void reportNotFound(std::string_view file, size_t line, std::string_view item);
/// FILE (N): error: no outcome 'WORD' (a rule of a rules file)
void reportNoOutcome(std::string_view file, size_t line, std::string_view word);
/// FILE (N): error: not well-formed XML (REASON)
void reportMalformedXml(std::string_view file, size_t line,
                        std::string_view reason);
/// FILE (N): error: DOCTYPE refused
void reportXmlDoctype(std::string_view file, size_t line);
/// FILE (N): error: XML encoding refused: only UTF-8 and UTF-16
void reportXmlEncoding(std::string_view file, size_t line);
/// FILE (N): error: XML nested deeper than 64 elements
void reportXmlTooDeep(std::string_view file, size_t line, size_t depth);
/// FILE (N): error: root element 'NAME' is no test runner's XML
void reportNotTestResults(std::string_view file, size_t line,
                          std::string_view root);
/// --heading=TEXT names no result file after it.
void reportHeadingWithoutFile(std::string_view heading);
/// FILE: error: no XML parser in this build
void reportNoXmlParser(std::string_view file);
/// 'PATTERN' matches no file. (Windows: a result file pattern)
void reportNoFileMatches(std::string_view pattern);
/// Unkown option '-TEXT'
void reportUnknownOption(std::string_view text);
/// -l requires a string., -o requires a output file name., -s requires a
/// quillbench-source-page-name.: the letter option \a letter without its value.
void reportMissingValue(char letter);
/// --max-bytes requires a number of bytes: 'VALUE'  (not a positive
/// decimal number, or none)
void reportBadMaxBytes(std::string_view value);
/// --threads requires a number of threads: 'VALUE'  (not a positive
/// decimal number, or none)
void reportBadThreads(std::string_view value);
/// -r requires a response file name.
void reportNestedResponseFile();
/// FILE (N) : error  (after the message of an option refused on line N)
void reportRefusedInResponseFile(std::string_view file, size_t line);
/// What makes a baseline no table that -json wrote.
enum class JsonFault {
  NotJson,     ///< not JSON in UTF-8, at a byte
  Unexpected,  ///< JSON, but not what -json writes, at a byte
  Missing,     ///< a key that every table has is missing
  Unnamed,     ///< its test rows have no names (written with -notestname)
};
/// 'NAME' is not a table that gridweave -json wrote: not JSON in UTF-8 at
/// byte N. (unexpected at byte N., no "KEY"., its tests have no names
/// (-notestname).)
void reportNotJsonTable(std::string_view name, JsonFault fault, uint64_t byte,
                        std::string_view key);
/// 'NAME' is of -json format N, later than this gridweave's K.
void reportLaterJsonFormat(std::string_view name, uint64_t version, int known);
/// --baseline requires a file name.
void reportMissingBaseline();
/// --rules requires a file name.
void reportMissingRules();
/// --fail-on requires differ, changed or regressed: 'VALUE'
void reportBadFailOn(std::string_view value);
/// --fail-on=WHAT requires --baseline.  (WHAT: changed or regressed)
void reportFailOnNeedsBaseline(std::string_view what);
/// --fail-on=regressed: 'NAME' holds no outcomes (-json format N): accept a
/// run of this gridweave (its -json table) as the baseline first.
void reportBaselineWithoutOutcomes(std::string_view name, uint64_t format);
/// --fail-on=regressed: since 'BASELINE', N cells regressed, N fixed[, N
/// tests are not in the item list].  (the gate failed; the last part counts
/// the tests that the item list lacks among those that regressed)
void reportRegressedSince(std::string_view baseline, size_t regressed,
                          size_t fixed, size_t unlisted);
/// --fail-on=differ: N of M test rows differ.  (the gate failed)
void reportRowsDiffer(size_t differing, size_t tests);
/// --fail-on=changed: since 'BASELINE', N rows changed, N rows are new, N
/// rows are gone, N columns are new, N columns are gone, N tests are not
/// in the item list.  (the gate failed; only the counts that are not 0)
void reportChangedSince(std::string_view baseline, size_t changedRows,
                        size_t newRows, size_t goneRows, size_t newColumns,
                        size_t goneColumns, size_t unlisted);
/// gridweave: out of memory.  (with no file at hand; allocates nothing)
void reportOutOfMemory();

/// The most bytes of message lines written to standard error at once.
const size_t kMessageBlock = 4096;

/// Writes \a text and a line end to standard error: on a terminal at once,
/// in one write; elsewhere (a file, a pipe) gathered with the lines before
/// it into blocks of whole lines of at most kMessageBlock bytes, each one
/// write (flushMessages), so that the lines of runs that share a log or a
/// pipe never mix.  A control byte of the
/// text (one below 0x20 but tab, and 0x7F) is written as \x and two hex
/// digits, and so is each byte of a C1 or bidirectional control character
/// under a UTF-8 code page, so that no name can act on the user's terminal
/// or reorder the line.  The builders above give a name or text of more
/// than 1,000 bytes as its first 1,000 and "...".
void writeMessage(std::string_view text);

/// The known list (--known).  FILE (N): error: REASON 'TEXT' (a line that
/// is no field of an entry).
void reportKnownListError(std::string_view file, size_t line,
                          std::string_view reason, std::string_view text);
/// --known requires a file name.
void reportMissingKnown();
/// --run-time requires YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ: 'VALUE'
void reportBadRunTime(std::string_view value);
/// FILE (N): no longer failing: remove it from the known list: 'TEST' in
/// 'COLUMN'
void reportNoLongerFailing(std::string_view file, size_t line,
                           std::string_view test, std::string_view column);
/// FILE (N): expired on DATE: 'TEST'
void reportKnownExpired(std::string_view file, size_t line,
                        std::string_view test, std::string_view date);
/// FILE (N): matches no test: 'TEST'
void reportKnownUnmatched(std::string_view file, size_t line,
                          std::string_view test);
/// --strict-known: N known failures no longer fail.  (the gate failed)
void reportKnownNoLongerFail(size_t cells);

/// The history file (--history).  FILE (N): error: not a line of a
/// gridweave history
void reportNotHistoryLine(std::string_view file, size_t line);
/// 'FILE' is of history format N, later than this gridweave's N.
void reportLaterHistory(std::string_view name, uint64_t version, int known);
/// --history requires a file name.
void reportMissingHistory();

/// Writes \a text to standard error as it is, in one write; for the usage
/// text, whose lines end in \a text itself.
void writeText(std::string_view text);

/// Writes the message lines gathered so far, in one write: after each input
/// file, before each piece of output that goes to a stream (standard output,
/// a pipe: OutputFile asks for it) and at the end of the run.
void flushMessages();

/// Message lines held back rather than written: those of a result file read
/// on a worker thread, written when the file's turn comes
/// (writeHeldMessages), so that standard error shows what one thread would
/// have shown, in its order.
struct HeldMessages {
  /// A line held: where it ends in text, and whether it is for a console,
  /// in UTF-8 with its names as typed.
  struct Line {
    size_t end;
    bool typed;
  };
  /// The lines, one after the other, each with its line end.
  std::string text;
  std::vector<Line> lines;
  /// True when memory ran out while a line was held: the lines after it
  /// are lost, and "gridweave: out of memory." is written after the rest.
  bool outOfMemory = false;
};

/// Makes the messages of the calling thread go to \a held from now on;
/// with null they are written again.
void holdMessages(HeldMessages* held);

/// Writes the lines of \a held, in their order, each as the message that
/// made it would have been written.
void writeHeldMessages(const HeldMessages& held);

/// Makes the next message look again whether standard error is a
/// terminal, which the first one looks once; for tests, which move it.
void lookAtStandardErrorAgain();

#endif  // GRIDWEAVE_MESSAGE_H_
