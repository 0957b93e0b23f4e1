// Reading one test source or header for a listing, as the source page and
// the report list it.
#ifndef GRIDWEAVE_SOURCE_LISTING_H_
#define GRIDWEAVE_SOURCE_LISTING_H_

#include <string>
#include <string_view>

#include "files/directory_names.h"
#include "files/output_guard.h"
#include "inputs/line_reader.h"
#include "platform/utf8_converter.h"

/// The lines of one listed file.  A file whose name holds "utf" is UTF-8:
/// its lines are converted to the narrow code page.  A file that begins
/// with a byte-order mark, UTF-16 or UTF-8, whatever its name, is converted
/// as the line reader reads it, without the mark.  Every other file's lines
/// are its bytes, as read.
class SourceListing {
 public:
  /// Converts the lines of a utf file with \a converter.
  explicit SourceListing(Utf8Converter& converter);
  SourceListing(const SourceListing&) = delete;
  SourceListing& operator=(const SourceListing&) = delete;

  /// Opens \a name, looked at first; false when it cannot be opened.
  /// \a found and \a id tell what opening found and where the file that
  /// opened is.  With \a directories, a name that its directory shows to be
  /// missing is found missing without a look.
  bool open(const std::string& name, Opening* found = nullptr,
            FileId* id = nullptr, DirectoryNames* directories = nullptr);
  /// open for a file that a listing names: the page, the report and -md
  /// list each source's files (ItemBrief::listedFiles) through this, and
  /// \a guard, where there is one, checks the file that opened, or the
  /// name; \a isOutput is then true when it is an output (the guard has
  /// said so), and the listings end.  \a directories as for open.
  bool openListed(const std::string& name, OutputGuard* guard, bool* isOutput,
                  DirectoryNames* directories = nullptr);
  /// Gives the next line in \a line, valid until the next call; false at the
  /// end of the file or after a read error.
  bool next(std::string_view* line);
  /// True when reading stopped at a read error rather than at the end.
  bool failed() const { return in_.failed(); }

  /// True when the file \a name is listed from UTF-8.
  static bool isUtf(std::string_view name) {
    return name.find("utf") != std::string_view::npos;
  }

 private:
  Utf8Converter& converter_;
  LineReader in_;
  /// True for a utf file that the reader does not convert.
  bool utf_;
  /// The converted text of the last line of a utf file.
  std::string converted_;
};

#endif  // GRIDWEAVE_SOURCE_LISTING_H_
