#include "files/made_file.h"

#include <utility>

bool MadeFile::note(intptr_t directory, std::string name, const Made& made) {
  unlist();
  directory_ = directory;
  name_ = std::move(name);
  made_ = made;
  slot_ = PendingFiles::add(directory_, name_, made_);
  return slot_ >= 0;
}

void MadeFile::unlist() {
  PendingFiles::drop(slot_);
  slot_ = -1;
}

void MadeFile::keep() {
  unlist();
  name_.clear();
}
