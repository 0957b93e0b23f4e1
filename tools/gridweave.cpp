#include "gridweave.h"

#include <new>

#include "message.h"
#include "output_file.h"
#include "output_guard.h"

App::App()
    : reader_(store_), tableWriter_(&store_), sourcePageWriter_(store_) {}

int App::usage() {
  static const char* const kLines[] = {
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
      "  -o<FILE>     Output 'FILE'.",
      ""};
  std::string text;
  for (const char* line : kLines) {
    text += line;
    text += OutputFile::lineEnd();
  }
  writeText(text);
  return 1;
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
      tableWriter_.setSameAsLeft(value);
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
      tableWriter_.setPageName(value);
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
    LineReader in;
    if (!in.open(name)) {
      reportResponseCannotOpen(name);
      return false;
    }
    responseFiles_.push_back(name);
    return readResponseLines(in, name);
  } catch (const std::bad_alloc&) {
  }
  reportResponseOutOfMemory(name);
  return false;
}

bool App::readResponseLines(LineReader& in, const std::string& name) {
  in.skipByteOrderMark();
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    size_t at = 0;
    for (;;) {
      while (at < line.size() && InputReader::isSpace(line[at]))
        ++at;
      if (at == line.size())
        break;
      size_t end = at;
      while (end < line.size() && !InputReader::isSpace(line[end]))
        ++end;
      const std::string token(line.substr(at, end - at));
      at = end;
      if (token[0] == '#')
        break;
      if (token[0] != '-') {
        addResultFile(token);
      } else if (!parseOption(token.substr(1), true)) {
        reportRefusedInResponseFile(name, lineNo);
        return false;
      }
    }
  }
  if (in.failed()) {
    reportResponseCannotRead(name);
    return false;
  }
  return true;
}

int App::run(int argc, char** argv) {
  if (argc < 2)
    return usage();
  std::string itemBriefFile;
  bool haveItemBriefFile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
  if (!tableWriter_.write())
    return 1;
  if (!sourcePageWriter_.write())
    return 1;
  return 0;
}

bool App::checkOutputs(const std::string& itemBriefFile) {
  return OutputGuard(tableWriter_.outputName(), sourcePageWriter_.outputName())
      .check(itemBriefFile, resultFiles_, responseFiles_, store_);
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
