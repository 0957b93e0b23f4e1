/*
 * Hands out lines, or runs of whole lines, as views into one range of bytes, [begin_, end_). Input
 * held whole sets that range once and counts as ended from the start, so fill leaves it alone. For
 * input read in blocks, a search that finds no line feed calls fill, which moves the unread bytes
 * to the front and reads more behind them. UTF-16 input read in blocks waits in raw_ and reaches
 * buffer_ converted, so peek and readWhole, which give the unconverted bytes, have to come before
 * the first line.
 */
#include "line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "file_util.h"
#include "utf16_converter.h"

namespace {

const size_t kBlockSize = 1 << 16;

}  // namespace

// With base_ at an empty string and atEnd_ set, a reader not yet opened gives no line.
LineReader::LineReader()
    : base_(""), begin_(0), end_(0), scan_(0), atEnd_(true),
      failed_(false), skipByteOrderMark_(false), rawBegin_(0) {}

LineReader::~LineReader() { close(); }

// Also runs when the file is closed already. Afterwards file_.handle has to be kNone, by which
// fillUtf16 and readRaw know that no more bytes come.
void LineReader::close() { closeInputFile(&file_); }

bool LineReader::open(const std::string& name, Opening* found, FileId* id,
                      bool lookFirst) {
  close();
  bytes_.release();
  own_.release();
  utf16_.reset();
  // Until here base_ may point into the bytes just released.
  base_ = buffer_.data();
  begin_ = end_ = scan_ = 0;
  failed_ = skipByteOrderMark_ = false;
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
      // The file did open, so the answer is still true; the caller learns of the read error from
      // failed().
      failed_ = atEnd_ = true;
      close();
      return true;
    }
    holdWhole(std::move(bytes));
  } else if (fill()) {
    // The first block tells whether the input is UTF-16.
    startUtf16Blocks();
  }
  return true;
}

void LineReader::holdWhole(FileBytes bytes) {
  close();
  bytes_ = std::move(bytes);
  Utf16Converter::ByteOrder order;
  if (Utf16Converter::hasByteOrderMark(bytes_.view(), &order)) {
    // The text, converted at once, takes the place of the bytes.
    utf16_ = std::make_unique<Utf16Converter>(order);
    std::string text;
    text.reserve(bytes_.view().size() / 2);
    utf16_->convert(bytes_.view().substr(2), true, text);
    // The file's own bytes are moved away before the text takes their place; peek and readWhole
    // look in own_ first.
    own_ = std::move(bytes_);
    bytes_.copy(text);
  }
  base_ = bytes_.view().data();
  begin_ = scan_ = 0;
  end_ = bytes_.view().size();
  atEnd_ = true;
}

void LineReader::openBytes(std::string_view bytes, bool whole) {
  close();
  bytes_.release();
  own_.release();
  utf16_.reset();
  failed_ = skipByteOrderMark_ = false;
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
  // All the bytes are in the buffer already; only UTF-16 input, still to be converted, clears this
  // again.
  atEnd_ = true;
  startUtf16Blocks();
}

void LineReader::startUtf16Blocks() {
  Utf16Converter::ByteOrder order;
  const std::string_view first(base_ + begin_, end_ - begin_);
  if (!Utf16Converter::hasByteOrderMark(first, &order))
    return;
  utf16_ = std::make_unique<Utf16Converter>(order);
  // raw_ keeps the mark for peek, while rawBegin_ at 2 keeps it from the converter. The line range
  // becomes empty, so the first line makes fill convert.
  raw_.assign(first);
  rawBegin_ = 2;
  begin_ = end_ = scan_ = 0;
  atEnd_ = false;
}

bool LineReader::fill() {
  if (atEnd_)
    return false;
  // Moving the unread bytes ends the life of views given out before. With begin_ 100 and scan_ and
  // end_ 130, the 30 bytes land at 0 and both become 30.
  if (begin_ > 0) {
    std::memmove(&buffer_[0], buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
  }
  if (utf16_)
    return fillUtf16();
  // A line that fills all 65536 bytes makes the buffer 131072, with room for 65536 more.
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

bool LineReader::fillUtf16() {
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
    rawBegin_ += utf16_->convert(piece, atEnd_, buffer_);
    base_ = buffer_.data();
    const bool more = buffer_.size() > end_;
    end_ = buffer_.size();
    // After a piece that gave no text the loop goes on, since false would tell next that the input
    // is over.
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

void LineReader::dropByteOrderMark() {
  skipByteOrderMark_ = false;
  // The text of UTF-16 input has lost its mark already.
  if (utf16_)
    return;
  static const char kMark[] = "\xEF\xBB\xBF";
  while (end_ - begin_ < 3 && fill()) {
  }
  if (std::string_view(base_ + begin_, end_ - begin_).substr(0, 3) == kMark) {
    begin_ += 3;
    if (scan_ < begin_)
      scan_ = begin_;
  }
}

bool LineReader::next(std::string_view* line) {
  if (skipByteOrderMark_)
    dropByteOrderMark();
  for (;;) {
    const char* base = base_;
    // Starting at scan_ spares the bytes searched before the last fill.
    const void* lf =
        scan_ < end_ ? std::memchr(base + scan_, '\n', end_ - scan_) : nullptr;
    if (lf) {
      // For "ab\r\ncd" stop is 3, len drops from 3 to 2 and begin_ becomes 4; "cd" then comes from
      // takeRest. An empty line has len 0, so no byte before it is looked at.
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
  if (skipByteOrderMark_)
    dropByteOrderMark();
  for (;;) {
    const char* base = base_;
    size_t stop = end_;
    // Searches backward for the last line feed: of "a\nb\nc" the block is the first 4 bytes, and
    // "c" waits for fill.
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

// The input as the file holds it.  Held whole, a UTF-16 file's own bytes
// are in own_ and any other file's in bytes_; read in blocks, UTF-16 input
// lies in raw_ from its mark on until the first line, any other in buffer_.

void LineReader::readRaw(size_t n) {
  while (file_.handle != InputFile::kNone && raw_.size() < n) {
    const size_t held = raw_.size();
    raw_.resize(held + kBlockSize);
    const int64_t got = readInputFile(file_, &raw_[held], kBlockSize);
    raw_.resize(held + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) {
      failed_ = got < 0;
      close();
    }
  }
}

bool LineReader::peek(size_t n, std::string* head) {
  if (!own_.view().empty()) {
    head->assign(own_.view().substr(0, n));
  } else if (!bytes_.view().empty()) {
    head->assign(bytes_.view().substr(0, n));
  } else if (utf16_) {
    readRaw(n);
    head->assign(raw_, 0, n);
  } else {
    // fill gathers the bytes and begin_ stays before them, so the lines still start there.
    while (end_ - begin_ < n && fill()) {
    }
    head->assign(base_ + begin_, std::min(n, end_ - begin_));
  }
  return !failed_;
}

bool LineReader::readWhole(std::string_view* bytes) {
  if (!own_.view().empty() || !bytes_.view().empty()) {
    *bytes = own_.view().empty() ? bytes_.view() : own_.view();
  } else if (utf16_) {
    readRaw(SIZE_MAX);
    *bytes = raw_;
    // Counts all of raw_ as converted, so that a later next finds no text.
    rawBegin_ = raw_.size();
  } else {
    while (fill()) {
    }
    *bytes = std::string_view(base_ + begin_, end_ - begin_);
  }
  begin_ = scan_ = end_;
  return !failed_;
}
