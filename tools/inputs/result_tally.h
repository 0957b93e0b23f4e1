// The results of a test runner's result file, gathered per test.
#ifndef GRIDWEAVE_RESULT_TALLY_H_
#define GRIDWEAVE_RESULT_TALLY_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/name_index.h"
#include "model/outcome.h"
#include "platform/unicode_text.h"

class LineReader;
class ResultStore;

/// Gathers the results that the reader of a test runner's format finds in
/// one result file, and fills the file's column with them: a test of the
/// item list with its first result at once, and at the end the tests of
/// several results and those of no item.  A
/// test that has several results (GCC's suite gives a line per option set)
/// gets the worst, by the rank its format gives, with how many of its
/// results were that bad: "FAIL (3 of 12)".  Names are trimmed; texts are
/// kept whole, commas included (the comma cut belongs to gridweave's own
/// lines), each run of white space made one blank, and only one longer than
/// kMaxText bytes is cut, after a whole character, and marked.  A test of
/// the item list is kept by the position of its item, so that a result
/// costs one look-up of its name; the names of other tests (unlisted ones,
/// every test of a run without an item list) go into a seeded NameIndex, so
/// that no crafted names can make the tally slow.
class ResultTally {
 public:
  /// The most bytes of a text kept; a longer one is cut and ends in
  /// kCutMark.
  static constexpr size_t kMaxText = 1000;
  static constexpr const char* kCutMark = " [...]";

  /// \a text as a cell keeps it: each run of white space one blank, none at
  /// its ends, at most kMaxText bytes of it and the mark where it was cut.
  static std::string wholeText(std::string_view text);

  /// Makes the tallies of the calling thread keep no memory for the next:
  /// for a worker thread, as LineReader::handOnNoBuffer.
  static void keepNoSpare() { keepsSpare_ = false; }

  /// Adds the column of the result file \a file, the name that messages
  /// give, to \a store; \a outcome gives the outcome of a result by its
  /// rank.
  ResultTally(ResultStore& store, const std::string& file,
              Outcome (*outcome)(int rank));
  /// Gathers the results of the result file \a file for a run without an
  /// item list: every name is taken, and the column is added to \a store
  /// by finish, once the items that the files named are in it.  With a
  /// null \a outcome the results are lines of gridweave's own format, kept
  /// as their fields are (the last line of a name wins) and with no
  /// outcome.
  ResultTally(ResultStore& store, const std::string& file,
              Outcome (*outcome)(int rank), bool collect);
  ~ResultTally();
  ResultTally(const ResultTally&) = delete;
  ResultTally& operator=(const ResultTally&) = delete;

  /// Makes \a outcome give the outcome of a result by its rank: a format
  /// read on top of another's (TRX on the XML reader) has ranks of its own.
  void setOutcomes(Outcome (*outcome)(int rank)) { outcome_ = outcome; }
  /// The result file's name, as messages give it.
  const std::string& file() const { return file_; }
  /// The store, for the questions a reader asks of the items.
  const ResultStore& store() const { return store_; }

  /// With \a names, the names that add is given are UTF-8 (lines of a
  /// Unicode file), and with \a texts the texts that add, addAt and
  /// setHeading are given (those too, and XML's): each goes to the code page,
  /// and a text that it cannot hold whole is kept as read as well
  /// (ResultStore::setExactText).
  void takeUtf8(bool names, bool texts) {
    utf8Names_ = names;
    utf8Texts_ = texts;
    lost_.clear();
  }
  /// takeUtf8 for the lines of \a in: names and texts in UTF-8 where \a in
  /// gives Unicode text so.
  void takeLinesOf(const LineReader& in);
  /// The text of the column's heading, the cell of item 1; the file's name
  /// unless it is set.
  void setHeading(std::string_view text);
  /// Makes \a text the heading, as the user gave it (--heading): the
  /// format's own is passed over.
  void fixHeading(std::string_view text);
  /// A result of the test \a name with the text \a text, found on line \a
  /// line; a lower \a rank is a worse result.  A name that no item bears is
  /// reported, as a result line of gridweave's own format is, and kept as
  /// an unlisted test of the store; an empty one is passed over.
  void add(std::string_view name, std::string_view text, int rank,
           size_t line) {
    addTest(name, text, rank, line, false);
  }
  /// add for a text that is as a cell keeps it (wholeText) whatever the
  /// line: a word of the format's own ("PASS", "not ok"), which a test's
  /// first result then puts in its cell as it is.
  void addWhole(std::string_view name, std::string_view text, int rank,
                size_t line) {
    addTest(name, text, rank, line, true);
  }
  /// A result as addGroup takes it: add's, or addWhole's where \a whole.
  struct Result {
    std::string_view name;
    std::string_view text;
    int rank;
    size_t line;
    bool whole;
  };
  /// add (or addWhole) for each of the \a count \a results in turn; their
  /// names are looked up together (ResultStore::findItems), so that they do
  /// not wait for memory one after the other.
  void addGroup(const Result* results, size_t count);
  /// The results of a block's lines held for addGroup, views into the
  /// block: a reader adds each, and the group goes to the tally when it is
  /// full and when the block ends (flush).
  class Group {
   public:
    explicit Group(ResultTally& tally) : tally_(tally) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    /// Holds a result as addWhole takes it.
    void addWhole(std::string_view name, std::string_view text, int rank,
                  size_t line) {
      // Field by field: a Result made whole first and copied would be
      // stored in parts and loaded whole, which stalls.
      Result& result = results_[count_++];
      result.name = name;
      result.text = text;
      result.rank = rank;
      result.line = line;
      result.whole = true;
      if (count_ == kSize)
        flush();
    }
    /// Gives the results held to the tally.
    void flush() {
      tally_.addGroup(results_, count_);
      count_ = 0;
    }

   private:
    static constexpr size_t kSize = 32;
    ResultTally& tally_;
    Result results_[kSize];
    size_t count_ = 0;
  };
  /// add for the test of the item at position \a item, found already (not
  /// in a run without an item list).
  void addAt(size_t item, std::string_view text, int rank);
  /// The suite that the tests named from now on belong to (a JUnit
  /// testsuite, a DejaGnu tool); empty for none.
  void setSection(std::string_view name);

  /// The tests named, in the order first named, and the suite that each
  /// was first named in (empty for none).
  size_t testCount() const { return tests_.size(); }
  std::string_view testName(size_t i) const { return tests_[i].item; }
  std::string_view testSection(size_t i) const {
    return sections_[tests_[i].section];
  }
  /// True for a tally of a run without an item list, which takes every
  /// name and reports none.
  bool collects() const { return collect_; }
  /// True when the results are a test runner's, not gridweave's own lines.
  bool fromRunner() const { return outcome_ != nullptr; }
  /// Fills the column: the heading, then each test's result and outcome (a
  /// test that the file does not name has none), and ends it.
  void finish();

 private:
  /// One test's results so far.
  struct Test {
    /// The name: an item's text, or one of names_.
    std::string_view item;
    /// The position of its item; 0 for a test of a run without an item
    /// list, or one that the item list lacks.
    uint32_t position;
    int32_t rank;
    /// How many of its results are of that rank, and how many it has.
    uint32_t worst;
    uint32_t count;
    /// The text of the first of its worst results, in texts_.
    size_t textAt;
    size_t textSize;
    /// Its suite, a place in sections_.
    uint32_t section;
    /// False for a test that the item list lacks.
    bool listed;
  };

  /// Appends \a text to \a out as a cell keeps it (wholeText), or as it is
  /// for gridweave's own lines.
  void appendText(std::string_view text, std::string& out) const;
  /// Counts a result of the test at \a place of tests_.
  void count(size_t place, std::string_view text, int rank);
  /// \a text in the code page where texts come in UTF-8, with what it
  /// lost kept in lost_; else \a text.
  std::string_view narrowText(std::string_view text) {
    return utf8Texts_ ? narrowUtf8Text(text) : text;
  }
  /// narrowText where texts come in UTF-8.
  std::string_view narrowUtf8Text(std::string_view text);
  /// Keeps lost_ as the text as read of the test at \a place, whose text
  /// has just been set (or forgets the one it had).
  void keepLost(size_t place);
  /// add, or addWhole where \a whole.
  void addTest(std::string_view name, std::string_view text, int rank,
               size_t line, bool whole);
  /// addTest for the trimmed \a name, looked up already: \a item is the
  /// position of its item, -1 for none (and in a run without an item list).
  void addFound(std::string_view name, std::string_view text, int rank,
                size_t line, bool whole, int32_t item);
  /// addAt for a text in the code page; \a whole as addWhole says.
  void addNarrowAt(size_t item, std::string_view text, int rank, bool whole);
  /// Adds to tests_ the test of the item at position \a item with its first
  /// result; gives its place there.
  size_t gather(size_t item, std::string_view text, int rank);
  /// \a text as a cell keeps it (wholeText), in cell_: for a text that
  /// has white space to squeeze or is too long.
  std::string_view squeezedCell(std::string_view text);
  /// The place in tests_ of the test named \a name that no item bears, or
  /// of a run without an item list; a new test where there is none, \a
  /// listed as given.
  size_t placeOfName(std::string_view name, bool listed, bool* added);

  ResultStore& store_;
  const std::string& file_;
  Outcome (*outcome_)(int rank);
  std::string heading_;
  /// The heading as read, where the code page could not hold it.
  std::string headingRead_;
  /// What takeUtf8 set.
  bool utf8Names_ = false;
  bool utf8Texts_ = false;
  UnicodeText unicode_;
  /// The narrow forms of the name and text at hand, and the text at hand
  /// as read where the code page lacks some of it (else empty).
  std::string name_;
  std::string text_;
  std::string lost_;
  /// The texts as read of the tests that the code page could not hold, by
  /// their place in tests_.
  std::unordered_map<size_t, std::string> read_;
  /// True once the user gave the heading.
  bool headingFixed_ = false;
  /// True until finish where the column is added only then.
  bool collect_;
  /// The suites named, the first the empty name of none, and the one that
  /// tests named now belong to.  The strings never move: the index below
  /// and the caller of testSection keep views of them.
  std::deque<std::string> sections_;
  size_t section_;
  /// A suite's name to its place in sections_; made with the first suite.
  std::unique_ptr<NameIndex> sectionIndex_;
  /// The tests gathered, in the order in which the file first names them:
  /// every test of a run without an item list and every one that the item
  /// list lacks, but of the tests of the item list only those of several
  /// results (and the heading's item), whose cells finish makes of them
  /// all.
  std::vector<Test> tests_;
  /// The texts of the tests; a text replaced by a worse one stays, which
  /// the few ranks of a format bound.
  std::string texts_;
  /// Per item position: 0 for an item that has no result; kOnce and the
  /// rank for one of a single result so far, which its cell holds; else 1
  /// + the place of its test in tests_.  Made at the first result.
  std::vector<uint32_t> testOf_;
  static constexpr uint32_t kOnce = uint32_t(1) << 31;
  /// The text as read of the tests of testOf_'s kOnce whose text the code
  /// page could not hold, by item position; finish keeps them.
  std::unordered_map<size_t, std::string> readAt_;
  /// The cell's text at hand, where squeezedCell made it.
  std::string cell_;
  /// The names of the tests that no item position holds, which stay where
  /// they are, and their places in tests_; made at the first.
  std::deque<std::string> names_;
  std::unique_ptr<NameIndex> nameIndex_;

  /// The memory of the tally before, for the next, so that the files of a
  /// run are tallied in the same memory, not given back to the system and
  /// touched again for each; on the thread that reads all but the result
  /// files that workers read, whose tallies keep none (keepNoSpare).
  static std::vector<uint32_t> spareTestOf_;
  static std::vector<Test> spareTests_;
  static std::string spareTexts_;
  static thread_local bool keepsSpare_;
};

#endif  // GRIDWEAVE_RESULT_TALLY_H_
