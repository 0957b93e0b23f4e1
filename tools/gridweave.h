// The application: command line, response files and the run sequence.
#ifndef GRIDWEAVE_GRIDWEAVE_H_
#define GRIDWEAVE_GRIDWEAVE_H_

#include <string>
#include <vector>

#include "html_report.h"
#include "input_reader.h"
#include "line_reader.h"
#include "result_store.h"
#include "source_page_writer.h"
#include "table_writer.h"

/// Takes the options and names of a run, reads the inputs and writes the
/// table (or the HTML report) and the source page.
class App {
 public:
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs the whole program on the arguments; gives the exit status.
  int run(int argc, char** argv);
  /// Applies one option, given without its "-"; false when the run is to end
  /// with status 1, the message written already.
  bool parseOption(const std::string& optionText, bool fromResponseFile);
  /// Appends a result file name.
  void addResultFile(const std::string& name);
  /// Writes the usage text; gives 1.
  int usage();
  /// Takes the names and options of the response file \a name in place;
  /// false when it cannot be opened or one of its options is refused.  A
  /// UTF-8 byte-order mark at the very start is no part of the first line.
  bool readResponseFile(const std::string& name);
  /// readResponseFile on lines that are open already; \a name is the name
  /// that the messages give.
  bool readResponseLines(LineReader& in, const std::string& name);
  /// Refuses, with its message, an output file (the table's or the page's)
  /// that is an input of the run (the item-brief file, a result or response
  /// file, a source or header that the page lists) or the other output.
  bool checkOutputs(const std::string& itemBriefFile);

 private:
  std::vector<std::string> resultFiles_;
  /// The response files read, for checkOutputs.
  std::vector<std::string> responseFiles_;
  ResultStore store_;
  InputReader reader_;
  TableWriter tableWriter_;
  HtmlReport htmlReport_;
  SourcePageWriter sourcePageWriter_;
};

#endif  // GRIDWEAVE_GRIDWEAVE_H_
