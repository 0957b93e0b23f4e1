// Writing an output, each failure reported by its message.
#ifndef GRIDWEAVE_OUTPUT_STEPS_H_
#define GRIDWEAVE_OUTPUT_STEPS_H_

#include <new>
#include <string>

#include "files/message.h"
#include "files/output_file.h"

/// Opens \a file on \a name, reporting a file that cannot be opened
/// ("cannot be opened" and \a dots).
bool openOutput(OutputFile& file, const std::string& name, Dots dots);
/// openOutput, or standard output when \a name is empty; \a name then
/// becomes "<stdout>", the name that the messages give.
bool openOutputOrStandardOutput(OutputFile& file, std::string& name, Dots dots);
/// Commits \a file, reporting a failure as an output error of \a name, and
/// where the new content was kept.
bool commitOutput(OutputFile& file, const std::string& name);
/// Abandons \a file, reporting a file that it made and had to leave.
void abandonOutput(OutputFile& file);

/// Runs \a write, which writes \a file, open on \a name, and gives false
/// when a write failed; the file then waits for commit.  Anything that
/// fails abandons the file and is reported: memory that runs out as such
/// (after \a release has given back what the writer holds), anything else
/// as an output error.  False then.
template <typename Write, typename Release>
bool fillOutput(OutputFile& file, const std::string& name, Write write,
                Release release) {
  bool written = false;
  bool outOfMemory = false;
  try {
    written = write();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (...) {
  }
  if (written)
    return true;
  abandonOutput(file);
  release();
  if (outOfMemory)
    reportOutOfMemoryWriting(name);
  else
    reportOutputError(name);
  return false;
}

#endif  // GRIDWEAVE_OUTPUT_STEPS_H_
