/*
 * Pairs OutputFile's open, commit and abandon with the messages for their failures.
 */
#include "files/output_steps.h"

bool openOutput(OutputFile& file, const std::string& name, Dots dots) {
  if (file.open(name))
    return true;
  reportCannotOpen(name, dots);
  return false;
}

bool openOutputOrStandardOutput(OutputFile& file, std::string& name,
                                Dots dots) {
  if (!name.empty())
    return openOutput(file, name, dots);
  // This changes the caller's string: passed in again, it would be opened as a file name.
  name = "<stdout>";
  file.openStandardOutput();
  return true;
}

bool commitOutput(OutputFile& file, const std::string& name) {
  if (file.commit())
    return true;
  if (file.keptFile().empty())
    reportOutputError(name);
  else
    reportNewContentKept(name, file.keptFile());
  // commit clears this name only at its start, so what its clean-up left is still readable.
  if (!file.leftFile().empty())
    reportLeftFile(file.leftFile());
  return false;
}

void abandonOutput(OutputFile& file) {
  file.abandon();
  if (!file.leftFile().empty())
    reportLeftFile(file.leftFile());
}
