#include "source_listing.h"

SourceListing::SourceListing(Utf8Converter& converter)
    : converter_(converter), utf_(false) {}

bool SourceListing::open(const std::string& name, Opening* found,
                         FileId* id) {
  utf_ = false;
  // Headers, and on a page made before its sources, sources too, are often
  // missing: each name is looked at before it is opened.
  if (!in_.open(name, found, id, true))
    return false;
  // UTF-16 text comes converted.  A byte-order mark is no character of the
  // text; in a listing copied byte for byte it stays.
  utf_ = isUtf(name) && !in_.isUtf16();
  if (utf_)
    in_.skipByteOrderMark();
  return true;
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
