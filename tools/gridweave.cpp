#include "gridweave.h"

#include <new>

#include "message.h"
#include "output_file.h"
#include "output_guard.h"
#include "response_file.h"

App::App()
    : reader_(store_), tableWriter_(&store_), htmlReport_(store_),
      sourcePageWriter_(store_) {
  htmlReport_.setGuard(&guard_);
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
  if (optionText == "notestname") {
    tableWriter_.setTestNameColumn(false);
    htmlReport_.setTestNameColumn(false);
    return true;
  }
  if (optionText == "nobrief") {
    tableWriter_.setBriefColumn(false);
    htmlReport_.setBriefColumn(false);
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
      tableWriter_.setSameAsLeft(value);
      return true;
    case 'o':
      if (value.empty()) {
        reportMissingValue('o');
        return false;
      }
      tableWriter_.setOutputName(value);
      htmlReport_.setOutputName(value);
      return true;
    case 's':
      if (value.empty()) {
        reportMissingValue('s');
        return false;
      }
      tableWriter_.setPageName(value);
      htmlReport_.setSourceListings(true);
      sourcePageWriter_.setPageName(value);
      sourcePageWriter_.setOutputName(value + ".txt");
      return true;
    case 'r':
      if (fromResponseFile) {
        reportNestedResponseFile();
        return false;
      }
      return readResponseFile(value);
    default:
      reportUnknownOption(optionText);
      return false;
  }
}

bool App::readResponseFile(const std::string& name) {
  try {
    ResponseFile file;
    if (!file.open(name))
      return false;
    responseFiles_.push_back(name);
    ResponseToken token;
    while (file.next(&token)) {
      const std::string text(token.text);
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

int App::run(int argc, char** argv) {
  if (argc < 2)
    return usage();
  std::string itemBriefFile;
  bool haveItemBriefFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
    } else {
      addResultFile(arg);
    }
  }
  // Options alone name no item-brief file: show how to call the program.
  if (!haveItemBriefFile)
    return usage();
  if (!reader_.readItemBriefs(itemBriefFile))
    return 1;
  for (const std::string& name : resultFiles_) {
    if (!reader_.readResult(name))
      return 1;
  }
  if (!checkOutputs(itemBriefFile))
    return 1;
  return writeOutputs();
}

bool App::checkOutputs(const std::string& itemBriefFile) {
  return guard_.check(tableWriter_.outputName(),
                      sourcePageWriter_.outputName(), itemBriefFile,
                      resultFiles_, responseFiles_);
}

int App::writeOutputs() {
  // A file that the page or the report lists may turn out to be an output:
  // then nothing is put in place.  When only the page fails, the table
  // written before it is put in place all the same.
  const bool html = tableWriter_.mode() == Html;
  if (!(html ? htmlReport_.write() : tableWriter_.write()))
    return 1;
  const bool pageWritten = !guard_.refused() && sourcePageWriter_.write();
  if (guard_.refused()) {
    html ? htmlReport_.abandon() : tableWriter_.abandon();
    sourcePageWriter_.abandon();
    return 1;
  }
  if (!(html ? htmlReport_.commit() : tableWriter_.commit())) {
    sourcePageWriter_.abandon();
    return 1;
  }
  return sourcePageWriter_.commit() && pageWritten ? 0 : 1;
}

int main(int argc, char** argv) {
  try {
    App app;
    return app.run(argc, argv);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory();
  }
  return 1;
}
