#include "files/output_file.h"

#include "files/file_replace.h"
#include "files/in_place_write.h"
#include "files/pending_files.h"
#include "platform/console.h"

OutputFile::TestHook OutputFile::testHook_ = nullptr;
void (*OutputFile::beforeDirectWrite_)() = nullptr;

OutputFile::OutputFile()
    : kind_(Kind::Closed), handle_(kNone), owned_(false), console_(false),
      utf8_(false), memory_(nullptr) {}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& name) {
  abandon();
  intptr_t stream = kNone;
  bool owned = false;
  switch (destination_.open(name, opening, &stream, &owned)) {
    case Opened::Refused:
      return false;
    case Opened::Stream:
      kind_ = Kind::Direct;
      handle_ = stream;
      owned_ = owned;
      console_ = isConsole(handle_);
      return true;
    case Opened::File:
      break;
  }
  // A file of several names is written in place, so that every name still
  // shows the same file; its content is held until then.
  kind_ = !destination_.hasSeveralNames() && destination_.located() &&
                  createTemporary()
              ? Kind::Replace
              : Kind::Held;
  return true;
}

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
  return temporary_.create(destination_.directory(), destination_.name(),
                           creating, &left_);
}

void OutputFile::drop() {
  close();
  temporary_.remove(removing, &left_);
  destination_.drop(removing, &left_);
  std::string().swap(held_);
  block_.release();
  kind_ = Kind::Closed;
}

bool OutputFile::commit() {
  kept_.clear();
  left_.clear();
  const bool ok = kind_ == Kind::Replace ? flushBlock() && commitFile()
                  : kind_ == Kind::Held  ? commitFile()
                                         : close();
  if (ok)
    destination_.made().keep();
  drop();
  return ok;
}

void OutputFile::abandon() {
  kept_.clear();
  left_.clear();
  drop();
}

bool OutputFile::commitFile() {
  if (kind_ == Kind::Replace) {
    switch (FileReplace::replace(destination_.handle(),
                                 destination_.directory(), destination_.name(),
                                 temporary_, destination_.made(), renaming)) {
      case Replaced::Moved:
        return true;
      case Replaced::Failed:
        return false;
      case Replaced::Refused:
        break;
    }
  }
  return writeInPlace();
}

bool OutputFile::writeInPlace() {
  const intptr_t source =
      kind_ == Kind::Replace ? temporary_.handle() : TemporaryFile::kNone;
  int64_t length = static_cast<int64_t>(held_.size());
  if (source != TemporaryFile::kNone && !temporary_.size(&length))
    return false;
  const intptr_t to = destination_.handle();
  const InPlaceRoom room =
      InPlaceWrite::reserve(to, destination_.directoryPath(), length);
  // Where the room is not known and the old bytes have holes (or, on
  // Windows, are compressed), the content held in memory gets a whole copy
  // beside the file first (the new file has it already), which a failure
  // halfway keeps.
  if (room == InPlaceRoom::Unknown && kind_ == Kind::Held &&
      destination_.located() && !InPlaceWrite::holdsItsBytes(to, length) &&
      createTemporary() &&
      (!writeAll(temporary_.handle(), held_.data(), held_.size()) ||
       !temporary_.flush()))
    temporary_.remove(removing, &left_);
  InPlace result;
  {
    // The file is the old one or the new one whatever signal comes.
    PendingFiles::Hold held;
    result = InPlaceWrite::rewrite(
        to, source, held_, length, room, temporary_.isMade(),
        [] { return allows(Step::WriteInPlace, std::string()); });
    // A destination that open made holds the new content now.
    if (result == InPlace::Written)
      destination_.made().unlist();
  }
  const bool closed = destination_.close();
  if (result == InPlace::Written)
    return closed;
  if (result == InPlace::Broken && destination_.located()) {
    // The only whole copy of the new content is kept in a new file.
    if (kind_ == Kind::Held && !temporary_.isMade() && createTemporary() &&
        !writeAll(temporary_.handle(), held_.data(), held_.size()))
      temporary_.remove(removing, &left_);
    if (temporary_.isMade()) {
      kept_ = temporary_.path(destination_.directoryPath());
      temporary_.keep();
    }
  }
  return false;
}
