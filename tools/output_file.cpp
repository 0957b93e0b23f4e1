/*
 * Collects bytes or passes them on according to kind_, which the open calls set, and leaves files
 * and handles to the platform's functions. A write fails while nothing is open. Both commit and
 * abandon finish in drop, which returns the object to Closed, ready for another open.
 */
#include "output_file.h"

OutputFile::OutputFile()
    : kind_(Closed), handle_(kNone), owned_(false), memory_(nullptr),
      destination_(kNone), inPlace_(false), madeTarget_(false) {}

OutputFile::~OutputFile() { abandon(); }

void OutputFile::openMemory(std::string* bytes) {
  abandon();
  kind_ = Memory;
  memory_ = bytes;
}

bool OutputFile::write(std::string_view bytes) {
  switch (kind_) {
    case Memory:
      memory_->append(bytes.data(), bytes.size());
      return true;
    case Held:
      held_.append(bytes.data(), bytes.size());
      return true;
    case Direct:
      return writeAll(handle_, bytes.data(), bytes.size());
    case Replace:
      // Nobody sees the new file before commit: its pieces go out in blocks.
      if (block_.size() + bytes.size() > kBlockSize) {
        // Waiting bytes go out first to keep the order: with 200000 waiting, a piece of 100000
        // would pass 262144, so the 200000 are written and the piece waits.
        if (!flushBlock())
          return false;
        if (bytes.size() >= kBlockSize)
          return writeAll(handle_, bytes.data(), bytes.size());
      }
      block_.append(bytes);
      return true;
    case Closed:
      break;
  }
  return false;
}

bool OutputFile::flushBlock() {
  // The view is read after clear, so clear must leave the bytes where they are.
  const std::string_view bytes = block_.view();
  block_.clear();
  return bytes.empty() || writeAll(handle_, bytes.data(), bytes.size());
}

bool OutputFile::close() {
  bool ok = true;
  if (owned_ && handle_ != kNone)
    ok = closeHandle(handle_);
  handle_ = kNone;
  owned_ = false;
  memory_ = nullptr;
  return ok;
}

void OutputFile::drop() {
  close();
  removeTemporary();
  if (destination_ != kNone)
    closeHandle(destination_);
  destination_ = kNone;
  // A destination that open made, empty, held nothing before the run.
  if (madeTarget_)
    removeFile(target_);
  target_.clear();
  std::string().swap(held_);
  block_.release();
  inPlace_ = madeTarget_ = false;
  kind_ = Closed;
}

bool OutputFile::commit() {
  const bool ok = kind_ == Replace ? flushBlock() && commitFile()
                  : kind_ == Held  ? commitFile()
                                   : close();
  // Reset on success only, since drop would otherwise delete the file just committed.
  if (ok)
    madeTarget_ = false;
  drop();
  return ok;
}

void OutputFile::abandon() { drop(); }
