// Refusing an output that would destroy an input of the run.
#ifndef GRIDWEAVE_OUTPUT_GUARD_H_
#define GRIDWEAVE_OUTPUT_GUARD_H_

#include <string>
#include <vector>

#include "files/file_util.h"

/// Tells whether the table or the page would overwrite an input of the run
/// or each other.  Names are compared by the file that they lead to,
/// through every symbolic link, a link that leads nowhere yet included: an
/// output that does not exist yet is compared by the directory and name it
/// would be made under.  Only a regular file, or one still to be made,
/// counts: a device or a stream is not destroyed by writing.
///
/// The inputs that are read before anything is written are checked before
/// anything is written.  The sources and headers that the page lists are
/// checked as the page (or the report) lists them, by the file that the
/// listing opened, so that the check costs no look at the file system of
/// its own; the table is then put in place only once the page has been
/// written.  A writer that a reader can watch checks them all first.
class OutputGuard {
 public:
  OutputGuard();
  OutputGuard(const OutputGuard&) = delete;
  OutputGuard& operator=(const OutputGuard&) = delete;

  /// Finds where the table \a table and the page \a page lead (an empty
  /// name: there is none, or it is standard output), then checks the
  /// item-brief file \a itemBriefFile, the result files \a resultFiles, the
  /// response files and the baseline \a otherInputs and the two outputs
  /// against each other; false after the first collision has been reported.
  bool check(const std::string& table, const std::string& page,
             const std::string& itemBriefFile,
             const std::vector<std::string>& resultFiles,
             const std::vector<std::string>& otherInputs);
  /// Checks every file that the page lists, \a listed, a look at each, so
  /// that no listing needs a check of its own; false after the first
  /// collision has been reported.
  bool checkListings(const std::vector<std::string>& listed);
  /// Checks the file \a name that a listing opened, found at \a id, or did
  /// not open, as \a found tells; false after its message when it is one of
  /// the outputs.
  bool checkListed(const std::string& name, Opening found, const FileId& id);
  /// True once a collision has been reported: nothing is to be put in place.
  bool refused() const { return refused_; }

 private:
  /// False, after its message, when \a input is one of the outputs.
  bool checkInput(const std::string& input);
  /// Reports that \a input is the output \a output; gives false.
  bool refuse(const std::string& output, const std::string& input);
  /// True when \a input, found at \a inputId (null: it does not exist),
  /// is the output \a output, named \a outputName.
  bool isOutput(const std::string& input, const FileId* inputId,
                const FileId& output, const std::string& outputName);
  /// True when the listed file \a name, which opening found as \a found
  /// and, when it opened, at \a id, is the output \a output, named
  /// \a outputName.
  bool isListedOutput(const std::string& name, Opening found, const FileId& id,
                      const FileId& output, const std::string& outputName);
  /// True when the file at \a id is the output named \a outputName that
  /// was still to be made when the run was checked, and has been made
  /// since, as its writer opened it.
  bool isMadeOutput(const FileId& id, const std::string& outputName);

  std::string table_;
  std::string page_;
  /// True for each output that writing can destroy, which is then found
  /// at its id.
  bool checkTable_;
  bool checkPage_;
  FileId tableId_;
  FileId pageId_;
  /// The outputs that were still to be made, once found made; a look at
  /// each until then.
  FileId madeTableId_;
  FileId madePageId_;
  /// True once checkListings has checked every listed file.
  bool listingsChecked_;
  bool refused_;
};

#endif  // GRIDWEAVE_OUTPUT_GUARD_H_
