// Refusing an output that would destroy an input of the run.
#ifndef GRIDWEAVE_OUTPUT_GUARD_H_
#define GRIDWEAVE_OUTPUT_GUARD_H_

#include <string>
#include <vector>

#include "file_util.h"

class ResultStore;

/// Tells, before anything is written, whether the table or the page would
/// overwrite an input of the run or each other.  Names are compared by the
/// file that they lead to, through every symbolic link, a link that leads
/// nowhere yet included: an output that does not exist yet is compared by
/// the directory and name it would be made under.  Only a regular file, or
/// one still to be made, counts: a device or a stream is not destroyed by
/// writing.
class OutputGuard {
 public:
  /// Finds where the table \a table and the page \a page lead (an empty
  /// name: there is none, or it is standard output).
  OutputGuard(const std::string& table, const std::string& page);

  /// Checks the item-brief file \a itemBriefFile, the result files
  /// \a resultFiles, the response files \a responseFiles and, when there is
  /// a page, every source and header of \a store that it lists, then the
  /// two outputs against each other; false after the first collision has
  /// been reported.
  bool check(const std::string& itemBriefFile,
             const std::vector<std::string>& resultFiles,
             const std::vector<std::string>& responseFiles,
             const ResultStore& store);

 private:
  /// False, after its message, when \a input is one of the outputs.
  bool checkInput(const std::string& input);
  /// True when \a input, found at \a inputId (null: it does not exist),
  /// is the output \a output.
  static bool isOutput(const std::string& input, const FileId* inputId,
                       const FileId& output);

  const std::string& table_;
  const std::string& page_;
  /// True for each output that writing can destroy, which is then found
  /// at its id.
  bool checkTable_;
  bool checkPage_;
  FileId tableId_;
  FileId pageId_;
};

#endif  // GRIDWEAVE_OUTPUT_GUARD_H_
