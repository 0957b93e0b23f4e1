#include "output_file.h"

OutputFile::OutputFile() : handle_(kNone), memory_(nullptr), owned_(false) {}

OutputFile::~OutputFile() { abandon(); }

void OutputFile::openMemory(std::string* bytes) {
  abandon();
  memory_ = bytes;
}

bool OutputFile::write(std::string_view bytes) {
  if (memory_) {
    memory_->append(bytes.data(), bytes.size());
    return true;
  }
  return writeAll(bytes.data(), bytes.size());
}

bool OutputFile::close() {
  bool ok = true;
  if (owned_ && handle_ != kNone)
    ok = closeHandle();
  handle_ = kNone;
  owned_ = false;
  memory_ = nullptr;
  return ok;
}

bool OutputFile::commit() {
  bool ok = close();
  if (temporary_.empty())
    return ok;
  ok = ok && moveOver(temporary_, target_);
  if (!ok)
    removeFile(temporary_);
  temporary_.clear();
  target_.clear();
  return ok;
}

void OutputFile::abandon() {
  close();
  if (!temporary_.empty())
    removeFile(temporary_);
  temporary_.clear();
  target_.clear();
}
