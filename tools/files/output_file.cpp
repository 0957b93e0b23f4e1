#include "files/output_file.h"

#include "platform/console.h"

OutputFile::TestHook OutputFile::testHook_ = nullptr;
void (*OutputFile::beforeDirectWrite_)() = nullptr;

OutputFile::OutputFile()
    : kind_(Kind::Closed), handle_(kNone), owned_(false), console_(false),
      utf8_(false), memory_(nullptr), destination_(kNone), directory_(kNone),
      inPlace_(false) {}

OutputFile::~OutputFile() { abandon(); }

void OutputFile::openMemory(std::string* bytes) {
  abandon();
  kind_ = Kind::Memory;
  memory_ = bytes;
}

bool OutputFile::write(std::string_view bytes) {
  switch (kind_) {
    case Kind::Memory:
      memory_->append(bytes.data(), bytes.size());
      return true;
    case Kind::Held:
      held_.append(bytes.data(), bytes.size());
      return true;
    case Kind::Direct:
      if (beforeDirectWrite_)
        beforeDirectWrite_();
      // A console is given characters, a piece in one call as well.
      return console_ ? writeConsole(handle_, bytes, utf8_)
                      : writeAll(handle_, bytes.data(), bytes.size());
    case Kind::Replace:
      // Nobody sees the new file before commit: its pieces go out in blocks.
      if (block_.size() + bytes.size() > kBlockSize) {
        if (!flushBlock())
          return false;
        if (bytes.size() >= kBlockSize)
          return writeAll(temporary_.handle(), bytes.data(), bytes.size());
      }
      block_.append(bytes);
      return true;
    case Kind::Closed:
      break;
  }
  return false;
}

bool OutputFile::flushBlock() {
  const std::string_view bytes = block_.view();
  block_.clear();
  return bytes.empty() ||
         writeAll(temporary_.handle(), bytes.data(), bytes.size());
}

bool OutputFile::close() {
  bool ok = true;
  if (owned_ && handle_ != kNone)
    ok = closeHandle(handle_);
  handle_ = kNone;
  owned_ = console_ = false;
  memory_ = nullptr;
  return ok;
}

bool OutputFile::createTemporary() {
  return temporary_.create(directory_, target_, creating, &left_);
}

void OutputFile::drop() {
  close();
  temporary_.remove(removing, &left_);
  if (destination_ != kNone)
    closeHandle(destination_);
  destination_ = kNone;
  // A destination that open made, empty, held nothing before the run.
  madeTarget_.remove(removing, &left_);
  closeDirectory();
  directoryPath_.clear();
  target_.clear();
  std::string().swap(held_);
  block_.release();
  inPlace_ = false;
  kind_ = Kind::Closed;
}

bool OutputFile::commit() {
  kept_.clear();
  left_.clear();
  const bool ok = kind_ == Kind::Replace ? flushBlock() && commitFile()
                  : kind_ == Kind::Held  ? commitFile()
                                         : close();
  if (ok)
    madeTarget_.keep();
  drop();
  return ok;
}

void OutputFile::abandon() {
  kept_.clear();
  left_.clear();
  drop();
}
