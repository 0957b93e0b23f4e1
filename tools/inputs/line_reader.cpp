#include "inputs/line_reader.h"

#include <algorithm>
#include <cstdint>

namespace {

/// The bytes that one read of converted input asks for.
const size_t kBlockSize = LineCutter::kBlockSize;

/// What setUnmarkedUtf8 set.
bool unmarkedUtf8 = false;

}  // namespace

LineReader::LineReader()
    : atEnd_(true), failed_(false), keepBytes_(false), unicodeAsUtf8_(false),
      rawBegin_(0), rawGiven_(false) {}

void LineReader::setUnmarkedUtf8(bool on) { unmarkedUtf8 = on; }

void LineReader::handOnThrough(TextBuffer* buffer) {
  LineCutter::handOnThrough(buffer);
}

LineReader::~LineReader() = default;

void LineReader::reset() {
  source_.close();
  lines_.clear();
  decoder_.reset();
  std::string().swap(raw_);
  rawBegin_ = 0;
  rawGiven_ = false;
  atEnd_ = true;
  failed_ = false;
}

bool LineReader::open(const std::string& name, Opening* found, FileId* id,
                      bool lookFirst) {
  reset();
  const Opening opening = source_.open(name, lookFirst, id);
  if (found)
    *found = opening;
  if (opening != Opening::Opened)
    return false;
  start();
  return true;
}

void LineReader::openBytes(std::string_view bytes) {
  reset();
  source_.openBytes(bytes);
  start();
}

void LineReader::start() {
  atEnd_ = false;
  if (keepBytes_)
    return;
  // A pipe may give the bytes of a mark one at a time.
  while (lines_.unread().size() < TextDecoder::kLongestMark && fill()) {
  }
  const std::string_view first = lines_.unread();
  const size_t mark = decoder_.start(first, unicodeAsUtf8_, unmarkedUtf8);
  if (!decoder_.converts()) {
    lines_.drop(mark);
    return;
  }
  raw_.assign(first);
  rawBegin_ = mark;
  lines_.clear();
  // Reading goes on from raw_, even where the input has ended.
  atEnd_ = false;
}

bool LineReader::fill() {
  if (atEnd_)
    return false;
  if (decoder_.converts())
    return fillConverted();
  size_t room;
  char* to = lines_.room(&room);
  const int64_t n = source_.isOpen() ? source_.read(to, room) : 0;
  if (n <= 0) {
    atEnd_ = true;
    failed_ = n < 0;
    return false;
  }
  lines_.added(static_cast<size_t>(n));
  return true;
}

bool LineReader::fillConverted() {
  for (;;) {
    if (source_.isOpen() && raw_.size() - rawBegin_ < kBlockSize) {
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
    atEnd_ = !source_.isOpen() && rawBegin_ + piece.size() == raw_.size();
    // The converted text goes behind the bytes still unread.
    converted_.clear();
    rawBegin_ += decoder_.convert(piece, atEnd_, converted_);
    lines_.append(converted_);
    if (!converted_.empty() || atEnd_)
      return !converted_.empty();
  }
}

bool LineReader::takeRest(std::string_view* rest) {
  return !failed_ && lines_.rest(rest);
}

bool LineReader::next(std::string_view* line) {
  while (!lines_.next(line))
    if (!fill())
      return takeRest(line);
  return true;
}

bool LineReader::nextBlock(std::string_view* block) {
  while (!lines_.nextBlock(block))
    if (!fill())
      return takeRest(block);
  return true;
}

// The input as the file holds it.  Before the first line, converted input
// lies in raw_ from its mark on; any other in the cutter from its first
// byte on, a UTF-8 mark that is only dropped before its begin.

void LineReader::readRaw(size_t n) {
  while (source_.isOpen() && raw_.size() < n) {
    const size_t held = raw_.size();
    raw_.resize(held + kBlockSize);
    const int64_t got = source_.read(&raw_[held], kBlockSize);
    raw_.resize(held + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got < 0)
      failed_ = true;
  }
}

bool LineReader::peek(size_t n, std::string* head) {
  if (isConverted()) {
    readRaw(n);
    head->assign(raw_, 0, n);
  } else {
    // From the first byte, so that room keeps a dropped mark in place.
    const size_t lines = lines_.begin();
    lines_.setBegin(0);
    while (lines_.held().size() < n && fill()) {
    }
    head->assign(lines_.held().substr(0, n));
    lines_.setBegin(lines);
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
    if (rawGiven_ || lines_.held().empty()) {
      lines_.clear();
      fill();
    }
    *block = lines_.held();
    lines_.drop(lines_.unread().size());
  }
  rawGiven_ = true;
  return !failed_ && !block->empty();
}
