#include "line_reader.h"

#include <cstring>

#include "code_page.h"
#include "file_util.h"
#include "utf16_converter.h"
#include "utf8_converter.h"

namespace {

const size_t kBlockSize = 1 << 16;

const std::string_view kUtf8Mark = "\xEF\xBB\xBF";

/// True when \a bytes begin with the UTF-8 byte-order mark.
bool hasUtf8Mark(std::string_view bytes) {
  return bytes.substr(0, 3) == kUtf8Mark;
}

/// True when \a bytes are the start of a byte-order mark, cut short.
bool beginsMark(std::string_view bytes) {
  return (!bytes.empty() && bytes.size() < kUtf8Mark.size() &&
          kUtf8Mark.substr(0, bytes.size()) == bytes) ||
         bytes == "\xFF" || bytes == "\xFE";
}

}  // namespace

LineReader::LineReader()
    : base_(""), begin_(0), end_(0), scan_(0), atEnd_(true), failed_(false),
      rawBegin_(0) {}

LineReader::~LineReader() { close(); }

void LineReader::close() { closeInputFile(&file_); }

bool LineReader::open(const std::string& name, Opening* found, FileId* id,
                      bool lookFirst) {
  close();
  bytes_.release();
  utf16_.reset();
  utf8_.reset();
  base_ = buffer_.data();
  begin_ = end_ = scan_ = 0;
  failed_ = false;
  const Opening opening = openInputFile(name, &file_, lookFirst);
  if (found)
    *found = opening;
  atEnd_ = opening != Opening::Opened;
  if (atEnd_)
    return false;
  if (id)
    *id = file_.id;
  // A regular file is read whole, at its size; anything else in blocks.
  if (file_.regular) {
    FileBytes bytes;
    if (!bytes.read(file_)) {
      failed_ = atEnd_ = true;
      close();
      return true;
    }
    holdWhole(std::move(bytes));
  } else if (fill()) {
    // The first block tells whether the input is UTF-16 or marked UTF-8.
    startBlocks();
  }
  return true;
}

void LineReader::holdWhole(FileBytes bytes) {
  close();
  bytes_ = std::move(bytes);
  Utf16Converter::ByteOrder order;
  size_t mark = 0;
  if (Utf16Converter::hasByteOrderMark(bytes_.view(), &order)) {
    // The text, converted at once, takes the place of the bytes.
    utf16_ = std::make_unique<Utf16Converter>(order);
    std::string text;
    text.reserve(bytes_.view().size() / 2);
    utf16_->convert(bytes_.view().substr(2), true, text);
    bytes_.copy(text);
  } else if (hasUtf8Mark(bytes_.view())) {
    mark = kUtf8Mark.size();
    if (!textsAreUtf8()) {
      utf8_ = std::make_unique<Utf8Converter>();
      std::string text;
      utf8_->convert(bytes_.view().substr(mark), text);
      bytes_.copy(text);
      mark = 0;
    }
  }
  base_ = bytes_.view().data();
  begin_ = scan_ = mark;
  end_ = bytes_.view().size();
  atEnd_ = true;
}

void LineReader::openBytes(std::string_view bytes, bool whole) {
  close();
  bytes_.release();
  utf16_.reset();
  utf8_.reset();
  failed_ = false;
  if (whole) {
    FileBytes copy;
    copy.copy(bytes);
    holdWhole(std::move(copy));
    return;
  }
  buffer_.assign(bytes.data(), bytes.size());
  base_ = buffer_.data();
  begin_ = scan_ = 0;
  end_ = bytes.size();
  atEnd_ = true;
  startBlocks();
}

void LineReader::startBlocks() {
  // A mark that a short read cut is waited for.
  while (beginsMark(std::string_view(base_, end_)) && fill()) {
  }
  Utf16Converter::ByteOrder order;
  const std::string_view first(base_ + begin_, end_ - begin_);
  size_t mark = 2;
  if (Utf16Converter::hasByteOrderMark(first, &order)) {
    utf16_ = std::make_unique<Utf16Converter>(order);
  } else if (hasUtf8Mark(first)) {
    mark = kUtf8Mark.size();
    if (textsAreUtf8()) {
      begin_ = scan_ = mark;
      return;
    }
    utf8_ = std::make_unique<Utf8Converter>();
  } else {
    return;
  }
  raw_.assign(first.substr(mark));
  rawBegin_ = 0;
  begin_ = end_ = scan_ = 0;
  atEnd_ = false;
}

bool LineReader::fill() {
  if (atEnd_)
    return false;
  if (begin_ > 0) {
    std::memmove(&buffer_[0], buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
  }
  if (utf16_ || utf8_)
    return fillConverted();
  if (buffer_.size() - end_ < kBlockSize)
    buffer_.resize(buffer_.size() < kBlockSize ? kBlockSize
                                               : 2 * buffer_.size());
  base_ = buffer_.data();
  const int64_t n = readInputFile(file_, &buffer_[end_], buffer_.size() - end_);
  if (n <= 0) {
    atEnd_ = true;
    failed_ = n < 0;
    close();
    return false;
  }
  end_ += static_cast<size_t>(n);
  return true;
}

bool LineReader::fillConverted() {
  for (;;) {
    const bool open = file_.handle != InputFile::kNone;
    if (open && raw_.size() - rawBegin_ < kBlockSize) {
      raw_.erase(0, rawBegin_);
      rawBegin_ = 0;
      const size_t held = raw_.size();
      raw_.resize(held + kBlockSize);
      const int64_t n = readInputFile(file_, &raw_[held], kBlockSize);
      raw_.resize(held + (n > 0 ? static_cast<size_t>(n) : 0));
      if (n <= 0) {
        failed_ = n < 0;
        close();
      }
    }
    if (failed_) {
      atEnd_ = true;
      return false;
    }
    const std::string_view piece =
        std::string_view(raw_).substr(rawBegin_, kBlockSize);
    atEnd_ = file_.handle == InputFile::kNone &&
             rawBegin_ + piece.size() == raw_.size();
    // The converted text goes straight behind the bytes still unread.
    buffer_.resize(end_);
    rawBegin_ += utf16_ ? utf16_->convert(piece, atEnd_, buffer_)
                        : utf8_->convert(piece, atEnd_, buffer_);
    base_ = buffer_.data();
    const bool more = buffer_.size() > end_;
    end_ = buffer_.size();
    if (more || atEnd_)
      return more;
  }
}

bool LineReader::takeRest(std::string_view* rest) {
  if (failed_ || begin_ == end_)
    return false;
  *rest = std::string_view(base_ + begin_, end_ - begin_);
  begin_ = scan_ = end_;
  return true;
}

bool LineReader::next(std::string_view* line) {
  for (;;) {
    const char* base = base_;
    const void* lf =
        scan_ < end_ ? std::memchr(base + scan_, '\n', end_ - scan_) : nullptr;
    if (lf) {
      size_t stop = static_cast<const char*>(lf) - base;
      size_t len = stop - begin_;
      if (len > 0 && base[stop - 1] == '\r')
        --len;
      *line = std::string_view(base + begin_, len);
      begin_ = scan_ = stop + 1;
      return true;
    }
    scan_ = end_;
    if (!fill())
      return takeRest(line);
  }
}

bool LineReader::nextBlock(std::string_view* block) {
  for (;;) {
    const char* base = base_;
    size_t stop = end_;
    while (stop > scan_ && base[stop - 1] != '\n')
      --stop;
    if (stop > scan_) {
      *block = std::string_view(base + begin_, stop - begin_);
      begin_ = scan_ = stop;
      return true;
    }
    scan_ = end_;
    if (!fill())
      return takeRest(block);
  }
}
