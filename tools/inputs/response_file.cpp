#include "inputs/response_file.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "platform/file_name.h"

ResponseFile::ResponseFile() : at_(0), lineNumber_(0) {
  // Unicode text keeps the names that the code page lacks.
  in_.unicodeAsUtf8(namesAreUtf8());
}

bool ResponseFile::open(const std::string& name) {
  name_ = name;
  // The old view points into a buffer that opening resets, so it must not be kept.
  line_ = std::string_view();
  at_ = lineNumber_ = 0;
  if (!in_.open(name)) {
    reportResponseCannotOpen(name);
    return false;
  }
  return true;
}

void ResponseFile::openBytes(std::string_view bytes, const std::string& name) {
  name_ = name;
  line_ = std::string_view();
  at_ = lineNumber_ = 0;
  in_.openBytes(bytes);
}

namespace {

/// The option whose value is the rest of its line.
constexpr std::string_view kHeading = "--heading=";

}  // namespace

bool ResponseFile::next(ResponseToken* token) {
  for (;;) {
    while (at_ < line_.size() && InputReader::isSpace(line_[at_]))
      ++at_;
    if (at_ < line_.size() && line_[at_] != '#') {
      size_t end = at_;
      while (end < line_.size() && !InputReader::isSpace(line_[end]))
        ++end;
      // A heading may hold blanks: it takes the rest of its line.
      if (line_.substr(at_, kHeading.size()) == kHeading) {
        end = line_.size();
        while (end > at_ && InputReader::isSpace(line_[end - 1]))
          --end;
      }
      const size_t from = line_[at_] == '-' ? at_ + 1 : at_;
      token->option = from != at_;
      token->text = line_.substr(from, end - from);
      at_ = end;
      return true;
    }
    // The line is used up, or the rest of it is a comment.
    if (!in_.next(&line_)) {
      line_ = std::string_view();
      at_ = 0;
      if (in_.failed())
        reportResponseCannotRead(name_);
      return false;
    }
    ++lineNumber_;
    at_ = 0;
  }
}
