#include "inputs/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/file_util.h"
#include "platform/code_page.h"
#include "platform/utf16_converter.h"
#include "platform/utf8_converter.h"

namespace {

/// The bytes that one read asks for, at least.
const size_t kBlockSize = 64 << 10;
/// The largest buffer that is kept for the next reader; one that a long
/// line made larger is given back to the system.
const size_t kKeptBuffer = 4 * kBlockSize;

/// The buffer of the last reader to go, for the next one to read into, on
/// the thread that reads all but the result files that workers read.
TextBuffer spareBuffer;
/// Where the readers of this thread hand their buffer on (handOnThrough),
/// once set; before, spareBuffer.
thread_local TextBuffer* handedOn = nullptr;
thread_local bool handsOnElsewhere = false;

/// The buffer that the readers of this thread hand on; null for none.
TextBuffer* spare() { return handsOnElsewhere ? handedOn : &spareBuffer; }

/// What setUnmarkedUtf8 set.
bool unmarkedUtf8 = false;

}  // namespace

LineReader::LineReader()
    : memoryAt_(0), memoryOpen_(false), begin_(0), end_(0), scan_(0),
      atEnd_(true), failed_(false), keepBytes_(false), unicodeAsUtf8_(false),
      unicode_(false), rawBegin_(0), rawGiven_(false) {}

void LineReader::setUnmarkedUtf8(bool on) { unmarkedUtf8 = on; }

void LineReader::handOnThrough(TextBuffer* buffer) {
  handedOn = buffer;
  handsOnElsewhere = true;
}

LineReader::~LineReader() {
  closeSource();
  TextBuffer* next = spare();
  if (next && buffer_.capacity() <= kKeptBuffer &&
      buffer_.capacity() > next->capacity())
    std::swap(buffer_, *next);
}

void LineReader::closeSource() {
  closeInputFile(&file_);
  memoryOpen_ = false;
}

void LineReader::reset() {
  closeSource();
  TextBuffer* next = spare();
  if (next && buffer_.capacity() == 0)
    std::swap(buffer_, *next);
  buffer_.clear();
  std::string().swap(memory_);
  memoryAt_ = 0;
  utf16_.reset();
  utf8_.reset();
  std::string().swap(raw_);
  rawBegin_ = 0;
  rawGiven_ = false;
  begin_ = end_ = scan_ = 0;
  atEnd_ = true;
  failed_ = false;
  unicode_ = false;
}

bool LineReader::open(const std::string& name, Opening* found, FileId* id,
                      bool lookFirst) {
  reset();
  const Opening opening = openInputFile(name, &file_, lookFirst);
  if (found)
    *found = opening;
  if (opening != Opening::Opened)
    return false;
  if (id)
    *id = file_.id;
  start();
  return true;
}

void LineReader::openBytes(std::string_view bytes) {
  reset();
  memory_.assign(bytes.data(), bytes.size());
  memoryOpen_ = true;
  start();
}

void LineReader::start() {
  atEnd_ = false;
  if (keepBytes_)
    return;
  // The longest mark is three bytes; a pipe may give them one at a time.
  while (end_ - begin_ < 3 && fill()) {
  }
  const std::string_view first(buffer_.data() + begin_, end_ - begin_);
  Utf16Converter::ByteOrder order;
  size_t mark = 2;
  if (Utf16Converter::hasByteOrderMark(first, &order)) {
    utf16_ = std::make_unique<Utf16Converter>(
        order, unicodeAsUtf8_ ? Utf16Converter::Target::Utf8
                              : Utf16Converter::Target::Narrow);
  } else {
    mark = utf8MarkLength(first);
    if (mark == 0 && !unmarkedUtf8)
      return;
    if (textsAreUtf8() || unicodeAsUtf8_) {
      // UTF-8 text read as UTF-8: only the mark goes.
      unicode_ = true;
      begin_ = scan_ = mark;
      return;
    }
    utf8_ = std::make_unique<Utf8Converter>(Utf8Converter::Lacking::Mark);
  }
  unicode_ = true;
  raw_.assign(first);
  rawBegin_ = mark;
  begin_ = end_ = scan_ = 0;
  buffer_.clear();
  // Reading goes on from raw_, even where the input has ended.
  atEnd_ = false;
}

int64_t LineReader::readSome(char* to, size_t n) {
  if (!memoryOpen_)
    return readInputFile(file_, to, n);
  n = inputReadSize(n);
  if (n > memory_.size() - memoryAt_)
    n = memory_.size() - memoryAt_;
  std::memcpy(to, memory_.data() + memoryAt_, n);
  memoryAt_ += n;
  return static_cast<int64_t>(n);
}

bool LineReader::fill() {
  if (atEnd_)
    return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    scan_ -= begin_;
    begin_ = 0;
    buffer_.shrink(end_);
  }
  if (utf16_ || utf8_)
    return fillConverted();
  // A line longer than what is left of the buffer makes it grow: its room
  // doubles, without a copy where the system can move its pages, and only a
  // block more of it is touched at a time, so that the memory of a long
  // line is that line and a block.
  if (buffer_.capacity() - end_ < kBlockSize / 4)
    buffer_.reserve(end_ + kBlockSize);
  const size_t room = std::min(buffer_.capacity() - end_, kBlockSize);
  const int64_t n = sourceOpen() ? readSome(buffer_.room(room), room) : 0;
  if (n <= 0) {
    atEnd_ = true;
    failed_ = n < 0;
    closeSource();
    return false;
  }
  buffer_.appended(static_cast<size_t>(n));
  end_ += static_cast<size_t>(n);
  return true;
}

bool LineReader::fillConverted() {
  for (;;) {
    if (sourceOpen() && raw_.size() - rawBegin_ < kBlockSize) {
      raw_.erase(0, rawBegin_);
      rawBegin_ = 0;
      // One read more.
      readRaw(raw_.size() + 1);
    }
    if (failed_) {
      atEnd_ = true;
      return false;
    }
    const std::string_view piece =
        std::string_view(raw_).substr(rawBegin_, kBlockSize);
    atEnd_ = !sourceOpen() && rawBegin_ + piece.size() == raw_.size();
    // The converted text goes behind the bytes still unread.
    converted_.clear();
    rawBegin_ += utf16_ ? utf16_->convert(piece, atEnd_, converted_)
                        : utf8_->convert(piece, atEnd_, converted_);
    buffer_.append(converted_);
    const bool more = !converted_.empty();
    end_ = buffer_.size();
    if (more || atEnd_)
      return more;
  }
}

bool LineReader::takeRest(std::string_view* rest) {
  if (failed_ || begin_ == end_)
    return false;
  *rest = std::string_view(buffer_.data() + begin_, end_ - begin_);
  begin_ = scan_ = end_;
  return true;
}

bool LineReader::next(std::string_view* line) {
  for (;;) {
    const char* base = buffer_.data();
    const void* lf =
        scan_ < end_ ? std::memchr(base + scan_, '\n', end_ - scan_) : nullptr;
    if (lf) {
      const size_t stop = static_cast<const char*>(lf) - base;
      const char* from = base + begin_;
      *line = std::string_view(
          from, static_cast<size_t>(endWithoutCr(from, base + stop) - from));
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
    const char* base = buffer_.data();
    size_t stop = end_;
    if (scan_ - begin_ >= kBlockSize) {
      // A line longer than a block is a block of its own (giveBlock).
      const void* lf = std::memchr(base + scan_, '\n', end_ - scan_);
      stop = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) + 1
                : scan_;
    }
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

void LineReader::giveBlock(TextBuffer* to) {
  TextBuffer rest;
  rest.append(std::string_view(buffer_.data() + begin_, end_ - begin_));
  *to = std::move(buffer_);
  buffer_ = std::move(rest);
  end_ -= begin_;
  scan_ -= begin_;
  begin_ = 0;
}

// The input as the file holds it.  Before the first line, converted input
// lies in raw_ from its mark on; any other in buffer_ from its first byte
// on, a UTF-8 mark that is only dropped before begin_.

void LineReader::readRaw(size_t n) {
  while (sourceOpen() && raw_.size() < n) {
    const size_t held = raw_.size();
    raw_.resize(held + kBlockSize);
    const int64_t got = readSome(&raw_[held], kBlockSize);
    raw_.resize(held + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) {
      failed_ = got < 0;
      closeSource();
    }
  }
}

bool LineReader::peek(size_t n, std::string* head) {
  if (isConverted()) {
    readRaw(n);
    head->assign(raw_, 0, n);
  } else {
    // From the first byte, so that fill keeps a dropped mark in place.
    const size_t lines = begin_;
    begin_ = 0;
    while (end_ < n && fill()) {
    }
    head->assign(buffer_.data(), std::min(n, end_));
    begin_ = lines;
  }
  return !failed_;
}

bool LineReader::nextRaw(std::string_view* block) {
  if (isConverted()) {
    // raw_ holds the first bytes from the mark on; later, a read each.
    if (rawGiven_) {
      raw_.clear();
      readRaw(1);
    }
    rawBegin_ = raw_.size();
    *block = raw_;
  } else {
    // The first block from the first byte, a dropped mark included.
    if (rawGiven_ || end_ == 0) {
      begin_ = scan_ = end_ = 0;
      buffer_.clear();
      fill();
    }
    *block = std::string_view(buffer_.data(), end_);
    begin_ = scan_ = end_;
  }
  rawGiven_ = true;
  return !failed_ && !block->empty();
}
