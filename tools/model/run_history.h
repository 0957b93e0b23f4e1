// The history of earlier runs: per test and column the last outcomes, and
// what they tell.
#ifndef GRIDWEAVE_RUN_HISTORY_H_
#define GRIDWEAVE_RUN_HISTORY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/keyed_hash.h"
#include "model/outcome.h"

class ResultStore;

/// A history file's content (--history): the last runs, at most kMaxRuns,
/// each with its number, label and time; the columns, each known by its
/// heading and its file; and per test (by name) and column a letter per run
/// (outcomeLetter, '.' for a run that it was not in).  addRun adds the
/// run's table as the last run, then tells per cell of it what the window
/// shows: how many runs it was in, how often its outcome flipped, the run
/// since which it has had its present outcome, and whether it is flaky: a
/// pass, later a failure, later a pass again within the window.
class RunHistory {
 public:
  /// The most runs that a history keeps.
  static constexpr size_t kMaxRuns = 100;
  /// The format's version, which the file's first line gives.
  static constexpr int kVersion = 1;

  /// A run of the window.
  struct Run {
    uint64_t number;
    std::string time;   ///< --run-time, empty for none
    std::string label;  ///< --run-label, empty for none
  };
  /// A column: its heading (empty for none) and its result file.
  struct Column {
    std::string heading;
    std::string file;
  };
  /// What the window tells of a cell of the run.
  struct Figures {
    size_t runs = 0;     ///< the runs it was in, this one included
    size_t flips = 0;    ///< the changes of outcome between them
    size_t since = 0;    ///< the run (of runs()) since which it is as now
    bool flaky = false;  ///< pass, then failure, then pass again
  };
  /// A cell of the run named in a summary: its item and column.
  struct Cell {
    size_t item;
    size_t column;
  };

  RunHistory();

  /// The history file's name, for the forms.
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }

  /// Filled by its reader, in the file's order: a run, a column, a test
  /// with its letters per column (each as many as there are runs).
  void addRun(Run run) { runs_.push_back(std::move(run)); }
  void addColumn(Column column) { columns_.push_back(std::move(column)); }
  /// Sets the heading of the last column added.
  void setLastHeading(std::string heading) {
    columns_.back().heading = std::move(heading);
  }
  /// Adds a test with \a words, a word per column of a letter per run,
  /// each followed by a blank but the last (as the file's line holds them,
  /// checked by the reader); false where the name repeats one before.
  bool addTest(std::string_view name, std::string_view words);

  /// Adds the table of \a store as the next run, labelled \a label at
  /// \a time (either empty), drops the oldest runs beyond kMaxRuns and the
  /// tests and columns that no run of the window holds, and works out each
  /// cell's figures and the summaries.  Where the last run has the same
  /// label, not empty, and time, the run takes its place.  Memory running out
  /// is the caller's to catch.
  void addTable(const ResultStore& store, const std::string& label,
                const std::string& time);

  const std::vector<Run>& runs() const { return runs_; }
  const std::vector<Column>& columns() const { return columns_; }
  size_t testCount() const { return tests_.size(); }
  const std::string& testName(size_t t) const { return tests_[t].name; }
  /// The letters of test \a t in column \a c, oldest first.
  std::string_view letters(size_t t, size_t c) const {
    return std::string_view(tests_[t].letters.data() + c * stride_,
                            runs_.size());
  }

  /// After addTable: the history's test of the run's item \a i (kNone for a
  /// row that is no test row, or repeats a name), its column of the run's
  /// column \a j, and the figures of the cell.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t testOf(size_t i) const { return testOf_[i]; }
  size_t columnOf(size_t j) const { return columnOf_[j]; }
  Figures figures(size_t i, size_t j) const;
  /// The cells failing in this run that did not fail in the run before
  /// (new failures), those that are flaky, and those failing longest (by
  /// the run since which they fail, at most kListed), each in the table's
  /// order but the last.
  const std::vector<Cell>& newFailures() const { return newFailures_; }
  const std::vector<Cell>& flaky() const { return flaky_; }
  const std::vector<Cell>& longestFailing() const { return longestFailing_; }
  /// True where the history marks cell \a j of item \a i flaky.
  bool isFlaky(size_t i, size_t j) const;
  /// The most cells that longestFailing lists.
  static constexpr size_t kListed = 20;

  /// The letter of \a outcome in the file, and the outcome of a letter
  /// (false for a letter that is none).
  static char outcomeLetter(Outcome outcome);
  static bool letterOutcome(char letter, Outcome* outcome);
  /// True when every byte of \a word is the letter of an outcome or
  /// kAbsent.
  static bool areLetters(std::string_view word);
  /// The letter of a run that a test or column was not in.
  static constexpr char kAbsent = '.';

 private:
  /// A test: its name, and its letters in one buffer, column c's from
  /// c * stride_, as many as there are runs (the rest room for more).
  struct Test {
    std::string name;
    std::string letters;
  };
  /// Gives every test's columns room for \a stride letters, the columns
  /// from \a width on new (a run of the kAbsent letter), keeping the first
  /// \a held letters of each old column.
  void widen(size_t width, size_t held, size_t stride);
  /// Matches the run's columns with the history's, adding the new ones.
  void matchColumns(const ResultStore& store);
  /// Drops the oldest runs beyond kMaxRuns, then the tests and columns that
  /// no run left holds.
  void trim();
  /// True when a run of the window, the \a drop oldest runs gone from
  /// \a test's letters, holds column \a c of \a test.
  bool holds(const Test& test, size_t c, size_t drop) const;
  /// Keeps the columns that some test of the window is in, in their
  /// order; gives where each column goes (kNone: dropped).
  std::vector<size_t> keepColumns(size_t drop);
  /// Keeps the tests that a column kept holds, their letters moved where
  /// the columns or the window moved; gives where each test goes (kNone:
  /// dropped).
  std::vector<size_t> keepTests(const std::vector<size_t>& columnTo,
                                size_t drop);
  /// Moves the window's letters of \a test's columns kept, \a columnTo,
  /// down in place, past the \a drop oldest.
  void moveLetters(Test& test, const std::vector<size_t>& columnTo,
                   size_t drop);
  /// Works out the summaries once the run is added.
  void summarise(const ResultStore& store);

  std::string name_;
  std::vector<Run> runs_;
  std::vector<Column> columns_;
  std::vector<Test> tests_;
  /// The room for letters of each column in a test's buffer (>= runs).
  size_t stride_ = 0;
  std::unordered_map<std::string, size_t, KeyedHash> testIndex_;
  std::vector<size_t> testOf_;
  std::vector<size_t> columnOf_;
  std::vector<Cell> newFailures_;
  std::vector<Cell> flaky_;
  std::vector<Cell> longestFailing_;
};

#endif  // GRIDWEAVE_RUN_HISTORY_H_
