#include "files/input_source.h"

#include <cstring>

Opening InputSource::open(const std::string& name, bool lookFirst, FileId* id) {
  close();
  const Opening opening = openInputFile(name, &file_, lookFirst);
  if (opening == Opening::Opened && id)
    *id = file_.id;
  return opening;
}

void InputSource::openBytes(std::string_view bytes) {
  close();
  memory_.assign(bytes.data(), bytes.size());
  memoryOpen_ = true;
}

int64_t InputSource::read(char* to, size_t n) {
  int64_t got;
  if (memoryOpen_) {
    n = inputReadSize(n);
    if (n > memory_.size() - memoryAt_)
      n = memory_.size() - memoryAt_;
    std::memcpy(to, memory_.data() + memoryAt_, n);
    memoryAt_ += n;
    got = static_cast<int64_t>(n);
  } else {
    got = file_.handle != InputFile::kNone ? readInputFile(file_, to, n) : 0;
  }
  if (got <= 0)
    close();
  return got;
}

void InputSource::close() {
  closeInputFile(&file_);
  memoryOpen_ = false;
  std::string().swap(memory_);
  memoryAt_ = 0;
}
