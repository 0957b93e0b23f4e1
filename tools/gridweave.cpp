#include "gridweave.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "files/message.h"
#include "files/output_file.h"
#include "files/output_guard.h"
#include "inputs/baseline_reader.h"
#include "inputs/response_file.h"
#include "platform/command_line.h"
#include "platform/file_name.h"

App::App()
    : reader_(store_), tableWriter_(&store_), sourcePageWriter_(store_),
      failOn_(FailOn::Nothing) {
  tableWriter_.setGuard(&guard_);
  sourcePageWriter_.setGuard(&guard_);
}

namespace {

/// The usage text's lines, which -? and a call without a name write.
const char* const kUsageLines[] = {
    "usage gridweave [-opts] item-brief-file result-file(s)",
    "  -?           This help.",
    "  -csv         Output .csv",
    "  -pukicsv     Output .csv for p(y)ukiwiki",
    "  -pukitbl     Output table for p(y)ukiwiki",
    "  -notestname  no test-filename column",
    "  -nobrief     no brief column",
    "  -l<str>      Replace 'same as the left' to 'str'",
    "  -s<PageName> Make source page (pukiwiki)",
    "  -r<FILE>     Names and options is input from 'FILE'.",
    "  -o<FILE>     Output 'FILE'."};

/// The options that the usage text leaves out, which --help adds.
const char* const kMoreOptionLines[] = {
    "  -html        Output HTML report",
    "  -md          Output GitHub-flavoured Markdown",
    "  -json        Output the table as JSON",
    "  --max-bytes=N At most N bytes of -md (1000000)",
    "  --baseline=F Mark what changed since F, a table of -json",
    "  --fail-on=X  Status 2 if rows differ (X=differ) or changed (X=changed)",
    "  --help       This help, on standard output.",
    "  --version    Print the version."};

/// The usage text, with the lines of kMoreOptionLines when \a full, and the
/// empty line that ends it.
std::string usageText(bool full) {
  std::string text;
  for (const char* line : kUsageLines) {
    text += line;
    text += OutputFile::lineEnd();
  }
  if (full) {
    for (const char* line : kMoreOptionLines) {
      text += line;
      text += OutputFile::lineEnd();
    }
  }
  text += OutputFile::lineEnd();
  return text;
}

/// Writes \a text to standard output; gives the exit status.
int writeStandardOutput(std::string_view text) {
  OutputFile out;
  out.openStandardOutput();
  if (!out.write(text) || !out.commit()) {
    reportOutputError("<stdout>");
    return 1;
  }
  return 0;
}

}  // namespace

int App::usage() {
  writeText(usageText(false));
  return 1;
}

int App::help() { return writeStandardOutput(usageText(true)); }

int App::version() {
  return writeStandardOutput("gridweave " GRIDWEAVE_VERSION +
                             std::string(OutputFile::lineEnd()));
}

void App::addResultFile(const std::string& name) {
  resultFiles_.push_back(name);
}

bool App::parseOption(const std::string& optionText, bool fromResponseFile) {
  if (optionText == "csv") {
    tableWriter_.setMode(Csv);
    return true;
  }
  if (optionText == "pukicsv") {
    tableWriter_.setMode(PukiCsv);
    return true;
  }
  if (optionText == "pukitbl") {
    tableWriter_.setMode(PukiTable);
    return true;
  }
  if (optionText == "html") {
    tableWriter_.setMode(Html);
    return true;
  }
  if (optionText == "md") {
    tableWriter_.setMode(Markdown);
    return true;
  }
  if (optionText == "json") {
    tableWriter_.setMode(Json);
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
      if (value.empty()) {
        reportMissingValue('l');
        return false;
      }
      tableWriter_.setSameAsLeft(narrowFromName(value));
      return true;
    case 'o':
      if (value.empty()) {
        reportMissingValue('o');
        return false;
      }
      tableWriter_.setOutputName(value);
      return true;
    case 's':
      if (value.empty()) {
        reportMissingValue('s');
        return false;
      }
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

bool App::parseLongOption(const std::string& optionText) {
  const std::string maxBytes = "max-bytes";
  if (optionText.compare(0, maxBytes.size(), maxBytes) == 0 &&
      (optionText.size() == maxBytes.size() ||
       optionText[maxBytes.size()] == '=')) {
    // A positive number of bytes, in decimal digits alone.
    const std::string value =
        optionText.substr(std::min(optionText.size(), maxBytes.size() + 1));
    uint64_t bytes = 0;
    bool valid = !value.empty();
    for (const char c : value) {
      const uint64_t digit = static_cast<uint64_t>(c - '0');
      if (c < '0' || c > '9' || bytes > (UINT64_MAX - digit) / 10) {
        valid = false;
        break;
      }
      bytes = bytes * 10 + digit;
    }
    if (!valid || bytes == 0) {
      reportBadMaxBytes(value);
      return false;
    }
    tableWriter_.setMaxBytes(bytes);
    return true;
  }
  // The value of --NAME=VALUE, when optionText is NAME or begins "NAME=".
  std::string value;
  auto valueOf = [&](std::string_view name) {
    if (optionText.compare(0, name.size(), name) != 0 ||
        (optionText.size() > name.size() && optionText[name.size()] != '='))
      return false;
    value = optionText.substr(std::min(optionText.size(), name.size() + 1));
    return true;
  };
  if (valueOf("baseline")) {
    if (value.empty()) {
      reportMissingBaseline();
      return false;
    }
    baselineFile_ = value;
    return true;
  }
  if (valueOf("fail-on")) {
    if (value == "differ") {
      failOn_ = FailOn::Differ;
    } else if (value == "changed") {
      failOn_ = FailOn::Changed;
    } else {
      reportBadFailOn(value);
      return false;
    }
    return true;
  }
  reportUnknownOption("-" + optionText);
  return false;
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
  bool haveItemBriefFile = false;
  for (const std::string& word : args) {
    // Windows' "/?" is "-?" there.
    const std::string& arg = isPlatformHelpSwitch(word) ? "-?" : word;
    // Whole arguments of the command line only: in a response file these
    // are options like any other, and unknown.
    if (arg == "--help")
      return help();
    if (arg == "--version")
      return version();
    if (!arg.empty() && arg[0] == '-') {
      if (!parseOption(arg.substr(1), false))
        return 1;
    } else if (!haveItemBriefFile) {
      itemBriefFile = arg;
      haveItemBriefFile = true;
    } else if (!expandResultPattern(arg, &resultFiles_)) {
      reportNoFileMatches(arg);
      return 1;
    }
  }
  // Options alone name no item-brief file: show how to call the program.
  if (!haveItemBriefFile)
    return usage();
  if (failOn_ == FailOn::Changed && baselineFile_.empty()) {
    reportFailOnNeedsBaseline();
    return 1;
  }
  // The messages of each input go out once it has been read.
  if (!reader_.readItemBriefs(itemBriefFile))
    return 1;
  flushMessages();
  for (const std::string& name : resultFiles_) {
    if (!reader_.readResult(name))
      return 1;
    flushMessages();
  }
  if (!baselineFile_.empty() && !BaselineReader(baseline_).read(baselineFile_))
    return 1;
  flushMessages();
  if (!checkOutputs(itemBriefFile))
    return 1;
  // The wiki and comma-separated forms show no baseline: it is compared
  // only for the gate there.
  const OutputMode mode = tableWriter_.mode();
  if (!baselineFile_.empty() && (failOn_ == FailOn::Changed || mode == Html ||
                                 mode == Markdown || mode == Json)) {
    comparison_.compare(store_, baseline_);
    tableWriter_.setBaseline(&comparison_);
  }
  flushMessages();
  const int status = writeOutputs();
  return status == 0 ? gate() : status;
}

bool App::checkOutputs(const std::string& itemBriefFile) {
  std::vector<std::string> inputs = responseFiles_;
  if (!baselineFile_.empty())
    inputs.push_back(baselineFile_);
  return guard_.check(tableWriter_.outputName(), sourcePageWriter_.outputName(),
                      itemBriefFile, resultFiles_, inputs);
}

int App::gate() {
  if (failOn_ == FailOn::Differ) {
    RowModel rows(store_, tableWriter_.options(), LinkRule::None);
    rows.survey();
    if (rows.differing().empty())
      return 0;
    reportRowsDiffer(rows.differing().size(), rows.testRows());
    return 2;
  }
  if (failOn_ == FailOn::Changed && comparison_.anyChange()) {
    reportChangedSince(baselineFile_, comparison_.changedRows(),
                       comparison_.newRows(), comparison_.goneRows().size(),
                       comparison_.newColumns().size(),
                       comparison_.goneColumns().size());
    return 2;
  }
  return 0;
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
  if (!tableWriter_.commit()) {
    sourcePageWriter_.abandon();
    return 1;
  }
  return sourcePageWriter_.commit() && pageWritten ? 0 : 1;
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
