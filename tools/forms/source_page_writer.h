// Writing the wiki source page that lists every test source.
#ifndef GRIDWEAVE_SOURCE_PAGE_WRITER_H_
#define GRIDWEAVE_SOURCE_PAGE_WRITER_H_

#include <string>
#include <string_view>

#include "files/directory_names.h"
#include "files/output_file.h"
#include "files/output_guard.h"
#include "files/output_steps.h"
#include "forms/wiki_text.h"
#include "platform/text_buffer.h"
#include "platform/unicode_text.h"
#include "platform/utf8_converter.h"

class ResultStore;

/// Writes the page file (the page name followed by ".txt") with a numbered
/// section per C or C++ test source: heading and anchor, brief, the header
/// and source listings, remark.
class SourcePageWriter {
 public:
  explicit SourcePageWriter(const ResultStore& store);
  SourcePageWriter(const SourcePageWriter&) = delete;
  SourcePageWriter& operator=(const SourcePageWriter&) = delete;

  /// The page name, written in the title line.
  void setPageName(const std::string& name) { pageName_ = name; }
  /// The page file; empty means that no page was requested.
  void setOutputName(const std::string& name) { outputName_ = name; }
  /// The check of the files listed against the outputs.
  void setGuard(OutputGuard* guard) { guard_ = guard; }

  /// The page file; empty when no page was requested.
  const std::string& outputName() const { return outputName_; }

  /// Writes the page if one was requested, which commit then puts in
  /// place; false after a failure has been reported, also when a listed file
  /// could not be read to its end.  A listed file that is an output ends the
  /// page, and the guard tells so.
  bool write();
  /// Puts the page written in place; false after a failure has been
  /// reported.
  bool commit() { return commitOutput(file_, outputName_); }
  /// Drops the page written: a file that it would replace stays as it was.
  void abandon() { abandonOutput(file_); }

 private:
  /// Writes the title and a section per source item.
  void writePage();
  /// Lists the file \a name, under a name line when \a showName; false
  /// when the file cannot be opened.
  bool listFile(const std::string& name, const std::string& file,
                bool showName);
  /// Writes \a prefix, \a text and a line end in one write.
  void writeLine(std::string_view text, std::string_view prefix = {});
  /// writeLine for \a text as page text at \a place (appendWikiMarkup),
  /// such as a listing's line.
  void writePageText(std::string_view text, std::string_view prefix = {},
                     WikiPlace place = WikiPlace::PageInside);
  /// True once a listed file turned out to be an output.
  bool refused() const { return guard_ && guard_->refused(); }

  const ResultStore& store_;
  OutputGuard* guard_;
  std::string outputName_;
  std::string pageName_;
  /// Converts the lines of utf files.
  Utf8Converter converter_;
  /// The directories of the listed files, each read once.
  DirectoryNames directories_;
  /// For the texts of an item that the code page could not hold.
  UnicodeText unicode_;
  /// The line being written.
  std::string line_;
  /// The text of a heading, brief or name line, as the wiki is to read it.
  TextBuffer text_;
  /// The line that writePageText writes.
  TextBuffer pageLine_;
  /// The page file, open while write runs.
  OutputFile file_;
  /// True once a write to the page failed.
  bool writeFailed_;
  /// True once a listed file could not be read to its end.
  bool listingFailed_;
};

#endif  // GRIDWEAVE_SOURCE_PAGE_WRITER_H_
