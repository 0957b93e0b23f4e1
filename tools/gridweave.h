// The application: the command line and the run sequence.
#ifndef GRIDWEAVE_GRIDWEAVE_H_
#define GRIDWEAVE_GRIDWEAVE_H_

#include <string>
#include <vector>

#include "files/output_guard.h"
#include "forms/history_writer.h"
#include "forms/source_page_writer.h"
#include "forms/table_writer.h"
#include "inputs/input_reader.h"
#include "inputs/outcome_rules.h"
#include "model/baseline.h"
#include "model/baseline_comparison.h"
#include "model/known_failures.h"
#include "model/result_store.h"
#include "model/run_history.h"
#include "model/run_time.h"

/// Takes the options and names of a run, reads the inputs and writes the
/// table, in the form chosen, and the source page.
class App {
 public:
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs the whole program on the words of the command line after the
  /// program's name (see commandLineArguments); gives the exit status.
  int run(const std::vector<std::string>& args);
  /// Applies one option, given without its "-"; false when the run is to end
  /// with status 1, the message written already.
  bool parseOption(const std::string& optionText, bool fromResponseFile);
  /// Applies a long option, given without its "--"; false as parseOption.
  bool parseLongOption(const std::string& optionText);
  /// True where the option \a letter has a \a value; false after its
  /// message where it is empty.
  bool valueGiven(char letter, const std::string& value);
  /// Applies the long option \a optionText where it is one without a value
  /// (--no-item-list, --utf8, --strict-known, --pass-flaky); false for any
  /// other.
  bool parseFlag(const std::string& optionText);
  /// Applies the long option \a optionText where it names an input file
  /// (--baseline, --rules, --known, --history), \a ok false after its
  /// message where the name is empty; false for any other.
  bool parseFileOption(const std::string& optionText, bool* ok);
  /// Sets the gate of --fail-on to \a value; false after its message for a
  /// word that names none.
  bool setFailOn(const std::string& value);
  /// Takes the command line's words \a args: the options, the item-brief
  /// file's name in \a itemBriefFile, the result files; false when the run
  /// ends there with \a status (--help, --version, no item-brief file, a
  /// refused option or name).
  bool takeArguments(const std::vector<std::string>& args,
                     std::string* itemBriefFile, int* status);
  /// True for a --fail-on that compares with the baseline.
  bool gatesSinceBaseline() const;
  /// Refuses, with its message, options that go together with none or
  /// need another: a --heading after the last file, a --fail-on since a
  /// baseline without --baseline.
  bool checkOptions();
  /// Reads the --rules file and the --known list, which the results need
  /// first; false after its message.
  bool readRulesAndKnownList();
  /// Reads the item-brief file and the result files (or the result files
  /// alone), then the baseline, which --fail-on=regressed needs with
  /// outcomes; gives 0, or 1 after its message.
  int readInputs(const std::string& itemBriefFile);
  /// Reads \a firstFile, a test runner's file (or any, with
  /// --no-item-list), and the other result files, whose tests are the
  /// rows; false after its message.
  bool readRowsFromResults(const std::string& firstFile);
  /// Reads the item-brief file, then the result files, on the threads
  /// that threadsFor gives the table; false after its message.
  bool readItemsThenResults(const std::string& itemBriefFile);
  /// Makes the table ready to write once the inputs are read: the outputs
  /// checked, the history read and the run added to it, the known list
  /// matched, the comparison with the baseline made; gives 0, or 1 after
  /// its message.
  int completeTable(const std::string& itemBriefFile);
  /// Appends a result file name.
  void addResultFile(const std::string& name);
  /// Gives a --heading that waits for its file to the result files from
  /// the \a first on, the first of them, where any were added.
  void takeHeading(size_t first);
  /// Writes the usage text to standard error; gives 1.
  int usage();
  /// Writes the usage text and the options it leaves out to standard
  /// output, for --help; gives 0, or 1 when the text cannot be written.
  int help();
  /// Writes the program's name and version to standard output, for
  /// --version; gives 0, or 1 when it cannot be written.
  int version();
  /// Takes the names and options of the response file \a name in place;
  /// false when it cannot be opened or read, or one of its options is
  /// refused.
  bool readResponseFile(const std::string& name);
  /// Refuses, with its message, an output file (the table's or the page's)
  /// that is an input of the run (the item-brief file, a result or response
  /// file) or the other output.  The sources and headers that the page
  /// lists are checked as they are listed.
  bool checkOutputs(const std::string& itemBriefFile);
  /// The threads for a table of the items and \a columns result columns:
  /// --threads where it was given, else as many as the machine has for a
  /// table of at least kCellsForThreads cells, one for a smaller one.
  size_t threadsFor(size_t columns) const;
  static constexpr size_t kCellsForThreads = size_t(128) << 10;
  /// Writes the table, then the page, and puts them in place in this order
  /// once both are written; gives the exit status.
  int writeOutputs();
  /// The status of a run whose outputs were all written and put in place:
  /// 0, or 2 after its message when the gate of --fail-on fails.
  int gate();

  /// Reads the --known list, before the results; false after its message.
  bool readKnownList();
  /// Finds the known list's entries in the table and says what is no
  /// longer failing, expired or unmatched.
  void matchKnownList();
  /// What --fail-on fails on: nothing, rows whose results differ,
  /// anything that changed since the baseline, or a cell whose outcome
  /// regressed since it.
  enum class FailOn { Nothing, Differ, Changed, Regressed };

 private:
  std::vector<std::string> resultFiles_;
  /// The response files read, for checkOutputs.
  std::vector<std::string> responseFiles_;
  /// The --rules file (empty for none) and its rules, which the reader
  /// gives gridweave's own lines their outcomes by.
  std::string rulesFile_;
  OutcomeRules rules_;
  ResultStore store_;
  InputReader reader_;
  TableWriter tableWriter_;
  SourcePageWriter sourcePageWriter_;
  /// Tells the outputs from the inputs, for checkOutputs and the listings.
  OutputGuard guard_;
  /// The --baseline file (empty for none), the table read from it, and the
  /// run's table compared with it.
  std::string baselineFile_;
  Baseline baseline_;
  BaselineComparison comparison_;
  FailOn failOn_;
  /// The --known file (empty for none), its entries and what the table
  /// made of them, and whether a known failure that passes fails the gate
  /// (--strict-known).
  std::string knownFile_;
  KnownFailures known_;
  bool strictKnown_ = false;
  /// The run's time (--run-time), or today's date.
  RunTime runTime_;
  /// The --history file (empty for none), the history read from it with
  /// the run added, its writer, and the check that it overwrites no input;
  /// the run's --run-label.
  std::string historyFile_;
  RunHistory history_;
  HistoryWriter historyWriter_;
  OutputGuard historyGuard_;
  std::string runLabel_;
  /// --pass-flaky: the gate passes over what the history calls flaky.
  bool passFlaky_ = false;
  /// True with --no-item-list: the first name is a result file too.
  bool noItemList_;
  /// --threads: how many threads read the result files and format the
  /// rows; 0 where it was not given (threadsFor).
  size_t threads_ = 0;
  /// Per result file, the heading that --heading gave it, and whether it
  /// gave one; then the heading given before the first name, and one that
  /// waits for the next name.
  std::vector<std::string> headings_;
  std::vector<bool> headed_;
  std::string firstHeading_;
  bool firstHeaded_;
  std::string pendingHeading_;
  bool headingPending_;
};

#endif  // GRIDWEAVE_GRIDWEAVE_H_
