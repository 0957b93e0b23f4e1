#include "files/output_file.h"

#include <csignal>
#include <cstring>

#include "platform/console.h"

namespace {

/// The longest name of a pending file, with its zero byte.
const size_t kPendingName = 4160;
/// Files that may be pending at once: a new file and a destination made,
/// for the table and for the page.
const int kPendingFiles = 4;

struct PendingFile {
  intptr_t directory;
  char name[kPendingName];
  OutputFile::Made made;
  /// Set once the entry is complete, cleared before it is reused.
  volatile sig_atomic_t armed;
};
PendingFile pendingFiles[kPendingFiles];

}  // namespace

OutputFile::TestHook OutputFile::testHook_ = nullptr;
void (*OutputFile::beforeDirectWrite_)() = nullptr;

OutputFile::OutputFile()
    : kind_(Closed), handle_(kNone), owned_(false), console_(false),
      utf8_(false), memory_(nullptr), destination_(kNone), directory_(kNone),
      inPlace_(false), madeTarget_(false), pendingTemporary_(-1),
      pendingTarget_(-1), temporaryMade_(), targetMade_() {}

int OutputFile::addPending(intptr_t directory, const std::string& name,
                           const Made& made) {
  if (name.size() >= kPendingName)
    return -1;
  for (int i = 0; i < kPendingFiles; ++i) {
    PendingFile& file = pendingFiles[i];
    if (file.armed)
      continue;
    file.directory = directory;
    file.made = made;
    std::memcpy(file.name, name.c_str(), name.size() + 1);
    file.armed = 1;
    return i;
  }
  return -1;
}

void OutputFile::dropPending(int slot) {
  if (slot >= 0)
    pendingFiles[slot].armed = 0;
}

void OutputFile::removePending(void (*remove)(intptr_t, const char*,
                                              const Made&)) {
  for (PendingFile& file : pendingFiles)
    if (file.armed)
      remove(file.directory, file.name, file.made);
}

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
      if (beforeDirectWrite_)
        beforeDirectWrite_();
      // A console is given characters, a piece in one call as well.
      return console_ ? writeConsole(handle_, bytes, utf8_)
                      : writeAll(handle_, bytes.data(), bytes.size());
    case Replace:
      // Nobody sees the new file before commit: its pieces go out in blocks.
      if (block_.size() + bytes.size() > kBlockSize) {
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
  const std::string_view bytes = block_.view();
  block_.clear();
  return bytes.empty() || writeAll(handle_, bytes.data(), bytes.size());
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

void OutputFile::drop() {
  close();
  removeTemporary();
  // A destination that open made, empty, held nothing before the run.
  if (madeTarget_)
    removeMadeTarget();
  dropPending(pendingTarget_);
  pendingTarget_ = -1;
  if (destination_ != kNone)
    closeHandle(destination_);
  destination_ = kNone;
  closeDirectory();
  directoryPath_.clear();
  target_.clear();
  std::string().swap(held_);
  block_.release();
  inPlace_ = madeTarget_ = false;
  kind_ = Closed;
}

bool OutputFile::commit() {
  kept_.clear();
  left_.clear();
  const bool ok = kind_ == Replace ? flushBlock() && commitFile()
                  : kind_ == Held  ? commitFile()
                                   : close();
  if (ok)
    madeTarget_ = false;
  drop();
  return ok;
}

void OutputFile::abandon() {
  kept_.clear();
  left_.clear();
  drop();
}
