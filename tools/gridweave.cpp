#include "gridweave.h"

#include <cstdio>

#include "message.h"

App::App()
    : reader_(store_), tableWriter_(&store_), sourcePageWriter_(store_) {}

int App::usage() {
  static const char kText[] =
      "usage gridweave [-opts] item-brief-file result-file(s)\n"
      "  -?           This help.\n"
      "  -csv         Output .csv\n"
      "  -pukicsv     Output .csv for p(y)ukiwiki\n"
      "  -pukitbl     Output table for p(y)ukiwiki\n"
      "  -notestname  no test-filename column\n"
      "  -nobrief     no brief column\n"
      "  -l<str>      Replace 'same as the left' to 'str'\n"
      "  -s<PageName> Make source page (pukiwiki)\n"
      "  -r<FILE>     Names and options is input from 'FILE'.\n"
      "  -o<FILE>     Output 'FILE'.\n"
      "\n";
  std::fputs(kText, stderr);
  std::fflush(stderr);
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
        writeMessage("-l requires a string.");
        return false;
      }
      tableWriter_.setSameAsLeft(value);
      return true;
    case 'o':
      if (value.empty()) {
        writeMessage("-o requires a output file name.");
        return false;
      }
      tableWriter_.setOutputName(value);
      return true;
    case 's':
      if (value.empty()) {
        writeMessage("-s requires a quillbench-source-page-name.");
        return false;
      }
      tableWriter_.setPageName(value);
      sourcePageWriter_.setPageName(value);
      sourcePageWriter_.setOutputName(value + ".txt");
      return true;
    case 'r':
      if (fromResponseFile) {
        writeMessage("-r requires a response file name.");
        return false;
      }
      return readResponseFile(value);
    default:
      writeMessage("Unkown option '-" + optionText + "'");
      return false;
  }
}

bool App::readResponseFile(const std::string& name) {
  LineReader in;
  if (!in.open(name)) {
    writeMessage("-r : '" + name + "' cannot be opened.");
    return false;
  }
  return readResponseLines(in, name);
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
        writeMessage(name + " (" + std::to_string(lineNo) + ") : error");
        return false;
      }
    }
  }
  if (in.failed()) {
    writeMessage("-r : '" + name + "' cannot be read.");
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
  if (!tableWriter_.write())
    return 1;
  if (!sourcePageWriter_.write())
    return 1;
  return 0;
}

int main(int argc, char** argv) {
  App app;
  return app.run(argc, argv);
}
