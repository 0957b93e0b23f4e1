#include "gridweave.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "files/message.h"
#include "files/output_file.h"
#include "files/output_guard.h"
#include "forms/output_mode.h"
#include "inputs/baseline_reader.h"
#include "inputs/baseline_worker.h"
#include "inputs/history_reader.h"
#include "inputs/known_list_reader.h"
#include "inputs/line_reader.h"
#include "inputs/response_file.h"
#include "platform/command_line.h"
#include "platform/file_name.h"
#include "platform/ordered_work.h"

App::App()
    : reader_(store_), tableWriter_(&store_), sourcePageWriter_(store_),
      failOn_(FailOn::Nothing), noItemList_(false), firstHeaded_(false),
      headingPending_(false) {
  tableWriter_.setGuard(&guard_);
  sourcePageWriter_.setGuard(&guard_);
}

namespace {

/// The usage text's first lines, which -? and a call without a name write;
/// then the lines of the forms that it shows, then kUsageLines.
const char* const kUsageHead[] = {
    "usage gridweave [-opts] item-brief-file result-file(s)",
    "  -?           This help."};

/// The usage text's lines after the forms.
const char* const kUsageLines[] = {
    "  -notestname  no test-filename column",
    "  -nobrief     no brief column",
    "  -l<str>      Replace 'same as the left' to 'str'",
    "  -s<PageName> Make source page (pukiwiki)",
    "  -r<FILE>     Names and options is input from 'FILE'.",
    "  -o<FILE>     Output 'FILE'."};

/// The options that the usage text leaves out, which --help adds after the
/// lines of the forms that the usage text leaves out.
const char* const kMoreOptionLines[] = {
    "  --max-bytes=N At most N bytes of -md (1000000)",
    "  --baseline=F Mark what changed since F, a table of -json",
    "  --fail-on=X  Status 2 if rows differ (X=differ), changed (X=changed)",
    "               or an outcome regressed (X=regressed) since --baseline",
    "  --rules=F    Outcomes of own result texts by the rules of F",
    "  --known=F    Mark the known results that F lists",
    "  --strict-known Status 2 if a known failure now passes",
    "  --run-time=T The run's date (YYYY-MM-DD) or UTC time, not today's",
    "  --history=F  Keep the last runs' outcomes in F, this run added",
    "  --run-label=T The run's label in the history",
    "  --pass-flaky --fail-on=regressed passes over flaky cells",
    "  --heading=T  T heads the next result file's column",
    "  --no-item-list Every name a result file; rows from the results",
    "  --utf8       Inputs without a byte-order mark are UTF-8",
    "  --threads=N  Read and write on N threads (the machine's, at most 8)",
    "  --help       This help, on standard output.",
    "  --version    Print the version."};

/// The positive decimal number \a value, of digits alone, in \a number;
/// false for anything else, 0 and a number beyond 64 bits among them.
bool positiveNumber(const std::string& value, uint64_t* number) {
  uint64_t n = 0;
  for (const char c : value) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (c < '0' || c > '9' || n > (UINT64_MAX - digit) / 10)
      return false;
    n = n * 10 + digit;
  }
  *number = n;
  return n > 0;
}

/// The value of the long option \a optionText, given without its "--", in
/// \a value where it is --NAME=VALUE or --NAME for \a name; false for
/// another option.
bool longValue(const std::string& optionText, std::string_view name,
               std::string* value) {
  if (optionText.compare(0, name.size(), name) != 0 ||
      (optionText.size() > name.size() && optionText[name.size()] != '='))
    return false;
  *value = optionText.substr(std::min(optionText.size(), name.size() + 1));
  return true;
}

/// The usage text, with the lines of kMoreOptionLines when \a full, and the
/// empty line that ends it.
std::string usageText(bool full) {
  std::string text;
  const auto add = [&text](std::string_view line) {
    text += line;
    text += OutputFile::lineEnd();
  };
  for (const char* line : kUsageHead)
    add(line);
  for (size_t k = 0; k < kOutputModeCount; ++k) {
    if (kOutputModes[k].inUsage)
      add(kOutputModes[k].helpLine);
  }
  for (const char* line : kUsageLines)
    add(line);
  if (full) {
    for (size_t k = 0; k < kOutputModeCount; ++k) {
      if (!kOutputModes[k].inUsage)
        add(kOutputModes[k].helpLine);
    }
    for (const char* line : kMoreOptionLines)
      add(line);
  }
  text += OutputFile::lineEnd();
  return text;
}

/// Writes \a text to standard output; gives the exit status.
int writeStandardOutput(std::string_view text) {
  OutputFile out;
  out.openStandardOutput();
  // The text counts as written only once commit has succeeded too; a failure of either gives
  // status 1.
  if (!out.write(text) || !out.commit()) {
    reportOutputError("<stdout>");
    return 1;
  }
  return 0;
}

}  // namespace

// Gives 1 because a call that ends here has done no work, while help and version, which were asked
// for, give 0 when their text is written.
int App::usage() {
  writeText(usageText(false));
  return 1;
}

int App::help() { return writeStandardOutput(usageText(true)); }

int App::version() {
  // GRIDWEAVE_VERSION must be a string literal, since it is joined to the one before it at compile
  // time.
  return writeStandardOutput("gridweave " GRIDWEAVE_VERSION +
                             std::string(OutputFile::lineEnd()));
}

void App::addResultFile(const std::string& name) {
  resultFiles_.push_back(name);
  takeHeading(resultFiles_.size() - 1);
}

void App::takeHeading(size_t first) {
  headings_.resize(resultFiles_.size());
  headed_.resize(resultFiles_.size());
  if (!headingPending_ || first >= resultFiles_.size())
    return;
  headings_[first] = pendingHeading_;
  headed_[first] = true;
  headingPending_ = false;
}

bool App::parseOption(const std::string& optionText, bool fromResponseFile) {
  if (const OutputMode* mode = findOutputMode(optionText)) {
    tableWriter_.setMode(*mode);
    return true;
  }
  if (optionText == "notestname") {
    tableWriter_.setTestNameColumn(false);
    return true;
  }
  if (optionText == "nobrief") {
    tableWriter_.setBriefColumn(false);
    return true;
  }
  const char letter = optionText.empty() ? '\0' : optionText[0];
  const std::string value = optionText.empty() ? "" : optionText.substr(1);
  switch (letter) {
    case '?':
      usage();
      return false;
    case 'l':
      if (!valueGiven(letter, value))
        return false;
      tableWriter_.setSameAsLeft(narrowFromName(value));
      return true;
    case 'o':
      if (!valueGiven(letter, value))
        return false;
      tableWriter_.setOutputName(value);
      return true;
    case 's':
      if (!valueGiven(letter, value))
        return false;
      // The page's name is a text of the wiki's, in the code page; its
      // file is named as the word was typed.
      tableWriter_.setPageName(narrowFromName(value));
      sourcePageWriter_.setPageName(narrowFromName(value));
      sourcePageWriter_.setOutputName(value + ".txt");
      return true;
    case 'r':
      if (fromResponseFile) {
        reportNestedResponseFile();
        return false;
      }
      return readResponseFile(value);
    case '-':
      return parseLongOption(value);
    default:
      reportUnknownOption(optionText);
      return false;
  }
}

bool App::valueGiven(char letter, const std::string& value) {
  if (!value.empty())
    return true;
  reportMissingValue(letter);
  return false;
}

bool App::parseLongOption(const std::string& optionText) {
  if (parseFlag(optionText))
    return true;
  bool ok = false;
  if (parseFileOption(optionText, &ok))
    return ok;
  std::string value;
  uint64_t number = 0;
  if (longValue(optionText, "max-bytes", &value)) {
    if (!positiveNumber(value, &number)) {
      reportBadMaxBytes(value);
      return false;
    }
    tableWriter_.setMaxBytes(number);
    return true;
  }
  if (longValue(optionText, "threads", &value)) {
    if (!positiveNumber(value, &number)) {
      reportBadThreads(value);
      return false;
    }
    // More threads than the most read no faster: the main thread takes
    // the files in turn.
    threads_ = static_cast<size_t>(
        std::min<uint64_t>(number, OrderedWork::kMaxThreads));
    return true;
  }
  if (longValue(optionText, "heading", &value)) {
    pendingHeading_ = value;
    headingPending_ = true;
    return true;
  }
  if (longValue(optionText, "run-label", &value)) {
    runLabel_ = value;
    return true;
  }
  if (longValue(optionText, "run-time", &value)) {
    if (!runTime_.parse(value)) {
      reportBadRunTime(value);
      return false;
    }
    return true;
  }
  if (longValue(optionText, "fail-on", &value))
    return setFailOn(value);
  reportUnknownOption("-" + optionText);
  return false;
}

bool App::parseFlag(const std::string& optionText) {
  if (optionText == "no-item-list")
    noItemList_ = true;
  else if (optionText == "utf8")
    LineReader::setUnmarkedUtf8(true);
  else if (optionText == "strict-known")
    strictKnown_ = true;
  else if (optionText == "pass-flaky")
    passFlaky_ = true;
  else
    return false;
  return true;
}

bool App::parseFileOption(const std::string& optionText, bool* ok) {
  struct FileOption {
    std::string_view name;
    std::string App::*file;
    /// Writes the message for the option without its file.
    void (*missing)();
  };
  static const FileOption kFileOptions[] = {
      {"baseline", &App::baselineFile_, &reportMissingBaseline},
      {"rules", &App::rulesFile_, &reportMissingRules},
      {"known", &App::knownFile_, &reportMissingKnown},
      {"history", &App::historyFile_, &reportMissingHistory},
  };
  std::string value;
  for (const FileOption& option : kFileOptions) {
    if (!longValue(optionText, option.name, &value))
      continue;
    *ok = !value.empty();
    if (*ok)
      this->*option.file = value;
    else
      option.missing();
    return true;
  }
  return false;
}

bool App::setFailOn(const std::string& value) {
  if (value == "differ") {
    failOn_ = FailOn::Differ;
  } else if (value == "changed") {
    failOn_ = FailOn::Changed;
  } else if (value == "regressed") {
    failOn_ = FailOn::Regressed;
  } else {
    reportBadFailOn(value);
    return false;
  }
  return true;
}

bool App::readResponseFile(const std::string& name) {
  try {
    ResponseFile file;
    if (!file.open(name))
      return false;
    responseFiles_.push_back(name);
    ResponseToken token;
    while (file.next(&token)) {
      // Its words as the command line's are: names in UTF-8 on Windows.
      const std::string text = file.isUnicode() ? std::string(token.text)
                                                : nameFromNarrow(token.text);
      if (!token.option) {
        addResultFile(text);
      } else if (!parseOption(text, true)) {
        reportRefusedInResponseFile(name, file.lineNumber());
        return false;
      }
    }
    return !file.failed();
  } catch (const std::bad_alloc&) {
  }
  reportResponseOutOfMemory(name);
  return false;
}

int App::run(const std::vector<std::string>& args) {
  if (args.empty())
    return usage();
  std::string itemBriefFile;
  int status = 0;
  if (!takeArguments(args, &itemBriefFile, &status))
    return status;
  if (!checkOptions() || !readRulesAndKnownList())
    return 1;
  status = readInputs(itemBriefFile);
  if (status == 0)
    status = completeTable(itemBriefFile);
  if (status == 0)
    status = writeOutputs();
  return status == 0 ? gate() : status;
}

bool App::takeArguments(const std::vector<std::string>& args,
                        std::string* itemBriefFile, int* status) {
  bool haveItemBriefFile = false;
  *status = 1;
  for (const std::string& word : args) {
    // Windows' "/?" is "-?" there.
    const std::string& arg = isPlatformHelpSwitch(word) ? "-?" : word;
    // Whole arguments of the command line only: in a response file these
    // are options like any other, and unknown.
    if (arg == "--help") {
      *status = help();
      return false;
    }
    if (arg == "--version") {
      *status = version();
      return false;
    }
    if (!arg.empty() && arg[0] == '-') {
      if (!parseOption(arg.substr(1), false))
        return false;
    } else if (!haveItemBriefFile) {
      *itemBriefFile = arg;
      haveItemBriefFile = true;
      firstHeading_ = pendingHeading_;
      firstHeaded_ = headingPending_;
      headingPending_ = false;
    } else {
      const size_t first = resultFiles_.size();
      if (!expandResultPattern(arg, &resultFiles_)) {
        reportNoFileMatches(arg);
        return false;
      }
      takeHeading(first);
    }
  }
  // Options alone name no item-brief file: show how to call the program.
  if (!haveItemBriefFile) {
    *status = usage();
    return false;
  }
  return true;
}

bool App::gatesSinceBaseline() const {
  return failOn_ == FailOn::Changed || failOn_ == FailOn::Regressed;
}

bool App::checkOptions() {
  if (headingPending_) {
    reportHeadingWithoutFile(pendingHeading_);
    return false;
  }
  if (gatesSinceBaseline() && baselineFile_.empty()) {
    reportFailOnNeedsBaseline(failOn_ == FailOn::Changed ? "changed"
                                                         : "regressed");
    return false;
  }
  return true;
}

bool App::readRulesAndKnownList() {
  if (!rulesFile_.empty()) {
    if (!rules_.read(rulesFile_))
      return false;
    reader_.setRules(&rules_);
  }
  if (!readKnownList())
    return false;
  // The messages of each input go out once it has been read.
  flushMessages();
  return true;
}

int App::readInputs(const std::string& itemBriefFile) {
  const bool sinceBaseline = gatesSinceBaseline();
  // Only the forms that show a baseline list the tests that the item list
  // lacks, and only the gates since a baseline count them: elsewhere they
  // are reported as read and kept nowhere.
  store_.keepUnlisted(tableWriter_.mode().showsBaseline || sinceBaseline);
  // The baseline is read on a thread of its own meanwhile, where there are
  // several; its messages wait for its turn, after the result files'.
  BaselineWorker baselineWorker(
      baseline_, baselineFile_,
      threads_ ? threads_ : OrderedWork::machineThreads());
  // A test runner's file first, or --no-item-list, makes the rows from the
  // results: the first name is a result file too.
  bool results = noItemList_;
  if (!results && !reader_.openFirst(itemBriefFile, &results))
    return 1;
  if (!(results ? readRowsFromResults(itemBriefFile)
                : readItemsThenResults(itemBriefFile)))
    return 1;
  tableWriter_.setThreads(threadsFor(store_.resultCount()));
  flushMessages();
  if (!baselineFile_.empty() &&
      !(baselineWorker.started()
            ? baselineWorker.finish()
            : BaselineReader(baseline_).read(baselineFile_)))
    return 1;
  flushMessages();
  // A baseline without outcomes cannot tell a regression.
  if (failOn_ == FailOn::Regressed && !baseline_.hasOutcomes()) {
    reportBaselineWithoutOutcomes(baselineFile_, baseline_.format());
    return 1;
  }
  return 0;
}

bool App::readRowsFromResults(const std::string& firstFile) {
  std::vector<std::string> names{firstFile};
  names.insert(names.end(), resultFiles_.begin(), resultFiles_.end());
  std::vector<const std::string*> headings{firstHeaded_ ? &firstHeading_
                                                        : nullptr};
  for (size_t k = 0; k < resultFiles_.size(); ++k)
    headings.push_back(headed_[k] ? &headings_[k] : nullptr);
  if (!reader_.readResultsAlone(names, headings))
    return false;
  // The results name no briefs.
  tableWriter_.setBriefColumn(false);
  return true;
}

bool App::readItemsThenResults(const std::string& itemBriefFile) {
  // A heading before the item-brief file is the first result file's.
  if (firstHeaded_ && !resultFiles_.empty() && !headed_[0]) {
    headings_[0] = firstHeading_;
    headed_[0] = true;
  }
  if (!reader_.readItemBriefs(itemBriefFile))
    return false;
  flushMessages();
  std::vector<const std::string*> headings;
  for (size_t k = 0; k < resultFiles_.size(); ++k)
    headings.push_back(headed_[k] ? &headings_[k] : nullptr);
  return reader_.readResults(resultFiles_, headings,
                             threadsFor(resultFiles_.size()));
}

int App::completeTable(const std::string& itemBriefFile) {
  const bool sinceBaseline = gatesSinceBaseline();
  if (!checkOutputs(itemBriefFile))
    return 1;
  if (!historyFile_.empty() && !HistoryReader(history_).read(historyFile_))
    return 1;
  flushMessages();
  matchKnownList();
  if (!historyFile_.empty()) {
    history_.addTable(store_, runLabel_, runTime_.text());
    tableWriter_.setHistory(&history_);
  }
  // The wiki and comma-separated forms show no baseline: it is compared
  // only for the gate there.
  if (!baselineFile_.empty() &&
      (sinceBaseline || tableWriter_.mode().showsBaseline)) {
    comparison_.compare(store_, baseline_);
    tableWriter_.setBaseline(&comparison_);
  }
  flushMessages();
  return 0;
}

size_t App::threadsFor(size_t columns) const {
  if (threads_ > 0)
    return threads_;
  // Starting threads and handing their work over costs more than they
  // save on a small table (bench/run threads: typical).
  const size_t cells = (store_.itemCount() - 1) * columns;
  return cells >= kCellsForThreads ? OrderedWork::machineThreads() : 1;
}

bool App::checkOutputs(const std::string& itemBriefFile) {
  std::vector<std::string> inputs = responseFiles_;
  if (!baselineFile_.empty())
    inputs.push_back(baselineFile_);
  if (!rulesFile_.empty())
    inputs.push_back(rulesFile_);
  if (!knownFile_.empty())
    inputs.push_back(knownFile_);
  // The history is an input of the table and the page, and an output that
  // may overwrite no input.
  if (!historyFile_.empty() &&
      !historyGuard_.check(historyFile_, std::string(), itemBriefFile,
                           resultFiles_, inputs))
    return false;
  if (!historyFile_.empty())
    inputs.push_back(historyFile_);
  return guard_.check(tableWriter_.outputName(), sourcePageWriter_.outputName(),
                      itemBriefFile, resultFiles_, inputs);
}

int App::gate() {
  if (failOn_ == FailOn::Differ) {
    RowModel rows(store_, tableWriter_.options(), LinkRule::None);
    rows.survey();
    // By bytes, as ever: a row whose texts agree differs for no text.
    const size_t differing =
        rows.differing().size() - rows.differingInOutcomeAlone();
    if (differing == 0)
      return 0;
    reportRowsDiffer(differing, rows.testRows());
    return 2;
  }
  // A test that the item list lacks is new to the baseline, which has no
  // row for it either.
  const size_t unlisted = store_.unlisted().size();
  if (failOn_ == FailOn::Changed && (comparison_.anyChange() || unlisted)) {
    reportChangedSince(baselineFile_, comparison_.changedRows(),
                       comparison_.newRows(), comparison_.goneRows().size(),
                       comparison_.newColumns().size(),
                       comparison_.goneColumns().size(), unlisted);
    return 2;
  }
  if (failOn_ == FailOn::Regressed) {
    // A known result is no regression, nor with --pass-flaky a flaky one.
    size_t regressed = 0;
    for (const BaselineComparison::OutcomeCell& cell : comparison_.regressed())
      if (cell.item == BaselineComparison::kNone ||
          cell.column == BaselineComparison::kNone ||
          (!known_.knownAt(cell.item, cell.column) &&
           !(passFlaky_ && !historyFile_.empty() &&
             history_.isFlaky(cell.item, cell.column))))
        ++regressed;
    // So is a test that the item list lacks, new to the baseline, that
    // does not pass.
    regressed += comparison_.unlistedRegressedCells();
    if (regressed > 0) {
      reportRegressedSince(baselineFile_, regressed, comparison_.fixed().size(),
                           comparison_.unlistedRegressedTests());
      return 2;
    }
  }
  if (strictKnown_ && !known_.noLongerFailing().empty()) {
    reportKnownNoLongerFail(known_.noLongerFailing().size());
    return 2;
  }
  return 0;
}

bool App::readKnownList() {
  if (knownFile_.empty())
    return true;
  if (!KnownListReader(known_).read(knownFile_))
    return false;
  tableWriter_.setKnown(&known_);
  return true;
}

void App::matchKnownList() {
  if (knownFile_.empty())
    return;
  KnownListReader::match(store_, runTime_, known_);
  const std::vector<KnownEntry>& entries = known_.entries();
  for (const KnownFailures::Cell& cell : known_.noLongerFailing()) {
    const bool headed =
        store_.itemCount() > 1 && store_.hasResult(1, cell.column);
    reportNoLongerFailing(
        knownFile_, entries[cell.entry].line,
        store_.itemBrief(cell.item).item(),
        headed ? store_.result(1, cell.column)
               : std::string_view(store_.resultName(cell.column)));
  }
  for (size_t e : known_.expired())
    reportKnownExpired(knownFile_, entries[e].line, entries[e].test,
                       RunTime::dateOf(entries[e].until));
  for (size_t e : known_.unmatched())
    reportKnownUnmatched(knownFile_, entries[e].line, entries[e].test);
}

int App::writeOutputs() {
  // A file that the page or the report lists may turn out to be an output:
  // then nothing is put in place.  When only the page fails, the table
  // written before it is put in place all the same.
  if (!tableWriter_.write())
    return 1;
  const bool pageWritten = !guard_.refused() && sourcePageWriter_.write();
  if (guard_.refused()) {
    tableWriter_.abandon();
    sourcePageWriter_.abandon();
    return 1;
  }
  // The history, with the run added, once the table and the page are
  // written; put in place after them.
  const bool hasHistory = !historyFile_.empty();
  if (hasHistory && !historyWriter_.write(history_, historyFile_)) {
    tableWriter_.abandon();
    sourcePageWriter_.abandon();
    return 1;
  }
  if (!tableWriter_.commit()) {
    sourcePageWriter_.abandon();
    if (hasHistory)
      historyWriter_.abandon();
    return 1;
  }
  if (!sourcePageWriter_.commit() || !pageWritten) {
    if (hasHistory)
      historyWriter_.abandon();
    return 1;
  }
  return !hasHistory || historyWriter_.commit() ? 0 : 1;
}

int main(int argc, char** argv) {
  int status = 1;
  try {
    App app;
    status = app.run(commandLineArguments(argc, argv));
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
  }
  flushMessages();
  return status;
}
