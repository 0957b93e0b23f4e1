/*
 * Takes each word of argv as it stands, so a result pattern is one name and expanding it cannot
 * fail.
 */
#include "platform/command_line.h"

// The shell has expanded the patterns already.

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and the range is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool isPlatformHelpSwitch(const std::string&) { return false; }

bool expandResultPattern(const std::string& word,
                         std::vector<std::string>* names) {
  names->push_back(word);
  return true;
}
