#include "forms/source_listing.h"

SourceListing::SourceListing(Utf8Converter& converter)
    : converter_(converter), utf_(false) {}

bool SourceListing::open(const std::string& name, Opening* found, FileId* id,
                         DirectoryNames* directories) {
  utf_ = false;
  if (directories && !directories->mayExist(name)) {
    if (found)
      *found = Opening::Missing;
    return false;
  }
  // Headers, and on a page made before its sources, sources too, are often
  // missing: each name is looked at before it is opened.
  if (!in_.open(name, found, id, true))
    return false;
  // UTF-16 text, and UTF-8 text with a mark, come converted, without the
  // mark.
  utf_ = isUtf(name) && !in_.isConverted();
  return true;
}

bool SourceListing::openListed(const std::string& name, OutputGuard* guard,
                               bool* isOutput, DirectoryNames* directories) {
  Opening found;
  FileId id;
  const bool opened = open(name, &found, &id, directories);
  *isOutput = guard && !guard->checkListed(name, found, id);
  return opened;
}

bool SourceListing::next(std::string_view* line) {
  if (!in_.next(line))
    return false;
  if (utf_) {
    converter_.convert(*line, converted_);
    *line = converted_;
  }
  return true;
}
