// Reading the item-brief file and the result files into the store.
#ifndef GRIDWEAVE_INPUT_READER_H_
#define GRIDWEAVE_INPUT_READER_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/field_scan.h"
#include "inputs/line_cutter.h"

class LineReader;
class OutcomeRules;
class ResultStore;
class ResultTally;

/// Cuts the lines of the two input files into fields and hands them to the
/// store, reporting problems of the input on standard error.
class InputReader {
 public:
  /// The lines of a result file handed to the store at once.
  static constexpr size_t kGroup = 32;

  explicit InputReader(ResultStore& store);
  ~InputReader();
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  /// Opens the first input \a name, kept open for the read that follows,
  /// and tells in \a results whether it is a test runner's file, which
  /// makes a run without an item list; false when it cannot be opened or
  /// read, the message written.
  bool openFirst(const std::string& name, bool* results);
  /// The name of item 1, the heading row, in a run without an item list.
  static constexpr std::string_view kHeadingItem = "[test]";
  /// Reads the result files \a names, for a run without an item list: the
  /// items are every test that they name, in the order first named, each
  /// suite (a JUnit testsuite, a DejaGnu tool) a section row above its
  /// tests, and item 1 the heading row; then a column per file.  False
  /// when a file cannot be opened or read, or is refused.
  /// \a headings, where not empty, gives each file's --heading.
  bool readResultsAlone(const std::vector<std::string>& names,
                        const std::vector<const std::string*>& headings = {});

  /// Reads the item-brief file \a name and fixes the item list; false when
  /// the file cannot be opened or read.  In both files a byte-order mark at
  /// the very start marks UTF-16 or UTF-8 text, which LineReader converts.
  bool readItemBriefs(const std::string& name);
  /// Reads one result file into a new result column, in the format its
  /// first bytes tell (see ResultFormat); false when the file cannot be
  /// opened or read, or is refused.  A \a heading (--heading) is the
  /// column's heading, whatever the file says.
  bool readResult(const std::string& name,
                  const std::string* heading = nullptr);

  /// Reads the result files \a names in turn, each with its --heading
  /// where \a headings gives one, as readResult, writing each file's
  /// messages once it is read; false at the first that fails, whose
  /// messages are the last.  With \a threads above 1, up to that many
  /// workers read the regular files among them ahead (ResultWorkers), and
  /// the columns, the store and the messages are as one thread makes them.
  bool readResults(const std::vector<std::string>& names,
                   const std::vector<const std::string*>& headings,
                   size_t threads);

  /// readItemBriefs on lines that are open already; \a name is the name that
  /// the messages give.
  bool readItemBriefLines(LineReader& in, const std::string& name);
  /// The rules that give each result of gridweave's own lines its outcome
  /// as the file is read (--rules); without them every such cell is
  /// unknown.
  void setRules(const OutcomeRules* rules) { rules_ = rules; }
  /// readResult on an input that is open already.
  bool readResultInput(LineReader& in, const std::string& name,
                       const std::string* heading = nullptr);
  /// Reads the lines of a result file in gridweave's own format, open
  /// already.
  bool readResultLines(LineReader& in, const std::string& name,
                       const std::string* heading = nullptr);
  /// Reads the lines of a result file in gridweave's own format, open
  /// already, into \a tally.
  bool readResultLinesInto(LineReader& in, ResultTally& tally);
  /// Sets the cells of the last result from the lines of \a in, in groups;
  /// \a kUnicode for Unicode text in UTF-8, whose lines go to the code page
  /// first.
  template <bool kUnicode>
  void setResultLines(LineReader& in, const std::string& name);
  /// Sets the text of \a block, a line alone (\a lineNo of \a name) whose
  /// text is long enough for the store to take with its memory
  /// (Result1::kTakenText), without copying it; false, having done nothing,
  /// for any other block.
  bool takeLongLine(LineReader& in, std::string_view block, size_t lineNo,
                    const std::string& name);

  /// Cuts \a line at every comma into trimmed fields; a last field is kept
  /// only when it held at least one byte before trimming.  Fields after the
  /// first \a maxFields are not looked at.
  static void split(std::string_view line, std::vector<std::string_view>& clms,
                    size_t maxFields = SIZE_MAX);
  /// Cuts the line that starts at \a p, in the run of lines that \a scan
  /// finds the commas and line feeds of, into its first two fields, as
  /// split would: gives true with them in \a item and \a text when the line
  /// has two fields and a name.  \a p is moved past the line and its line
  /// feed; the lines of a run are cut in turn.
  static bool cutResultLine(FieldScan& scan, const char*& p,
                            std::string_view* item, std::string_view* text);
  /// The bytes of [\a begin, \a end) without white space at both ends.
  static std::string_view trim(const char* begin, const char* end);
  /// True for the six white-space bytes: blank, tab, LF, VT, FF and CR.
  static bool isSpace(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Most bytes are above the blank, which one comparison tells.
    return u <= ' ' && (u == ' ' || (u >= '\t' && u <= '\r'));
  }

 private:
  /// The input \a name: the first input where that is it and still
  /// unread, else \a own, opened; null when it cannot be opened, the
  /// message written.
  LineReader* open(LineReader& own, const std::string& name);
  /// Gathers the result file \a name, open in \a in, into \a tally for a
  /// run without an item list.
  bool collect(LineReader& in, const std::string& name,
               std::unique_ptr<ResultTally>* tally);
  /// collect for each of \a names into \a tallies, the column of each
  /// with its heading of \a headings where there is one; false after the
  /// message of the first that fails.
  bool collectAll(const std::vector<std::string>& names,
                  const std::vector<const std::string*>& headings,
                  std::vector<std::unique_ptr<ResultTally>>& tallies);
  /// Adds the items that \a tallies named: the tests of no suite, then each
  /// suite as a section row with its tests, in the order first named.
  void addFoundItems(const std::vector<std::unique_ptr<ResultTally>>& tallies);

  /// Gives each cell of the last result, one of gridweave's own lines,
  /// its outcome by \a rules: none where it has no line.
  void giveOutcomes(const OutcomeRules& rules);

  ResultStore& store_;
  const OutcomeRules* rules_ = nullptr;
  /// The first input, open, and its name; null once read.
  std::unique_ptr<LineReader> first_;
  std::string firstName_;
};

// Inline implementations: cutResultLine and trim run for every line of
// every result file, and the profile wants them inline.

inline std::string_view InputReader::trim(const char* begin, const char* end) {
  while (begin < end && isSpace(*begin))
    ++begin;
  while (end > begin && isSpace(end[-1]))
    --end;
  return std::string_view(begin, end - begin);
}

inline bool InputReader::cutResultLine(FieldScan& scan, const char*& p,
                                       std::string_view* item,
                                       std::string_view* text) {
  const char* end = scan.end();
  const char* start = p;
  const char* comma = scan.next(start);
  if (comma == end || *comma == '\n') {
    p = comma == end ? end : comma + 1;
    return false;
  }
  *item = trim(start, comma);
  const char* from = comma + 1;
  const char* stop = scan.next(from);
  if (stop == end || *stop == '\n') {
    p = stop == end ? end : stop + 1;
    // A CR before the LF is no text; the last line keeps one.
    const char* last =
        stop != end ? LineCutter::endWithoutCr(from, stop) : stop;
    if (last == from)
      return false;
    *text = trim(from, last);
  } else {
    *text = trim(from, stop);
    const void* lf = std::memchr(stop, '\n', end - stop);
    p = lf ? static_cast<const char*>(lf) + 1 : end;
  }
  return !item->empty();
}

#endif  // GRIDWEAVE_INPUT_READER_H_
