// The command line as the platform gives it.
#ifndef GRIDWEAVE_COMMAND_LINE_H_
#define GRIDWEAVE_COMMAND_LINE_H_

#include <string>
#include <vector>

/// The words of the command line after the program's name: \a argv as it
/// is on POSIX; on Windows the command line in UTF-16 (GetCommandLineW,
/// split as CommandLineToArgvW splits it), each word in UTF-8 (see
/// namesAreUtf8), whatever the code page.
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// True when \a word is the platform's own way of asking for the usage
/// text beside "-?": "/?" on Windows, nothing elsewhere.
bool isPlatformHelpSwitch(const std::string& word);

/// Appends to \a names the result files that the command line's \a word
/// names.  On Windows, where a shell leaves patterns to the program, a word
/// whose last part holds "*" or "?" names the files (no directories) of its
/// directory whose names match that part, letter case ignored, in the
/// order of their names with letter case ignored, each as the word's
/// directory part followed by the file's name; false when none matches.
/// Every other word, and every word elsewhere, is one name.
bool expandResultPattern(const std::string& word,
                         std::vector<std::string>* names);

#endif  // GRIDWEAVE_COMMAND_LINE_H_
