#include "files/destination.h"

bool Destination::close() {
  const bool ok = handle_ == kNone || closeHandle(handle_);
  handle_ = kNone;
  return ok;
}

void Destination::drop(MadeFile::Allows removing, std::string* left) {
  close();
  // A file that open made, empty, held nothing before the run.
  made_.remove(removing, left);
  closeDirectory();
  directoryPath_.clear();
  name_.clear();
  severalNames_ = false;
}
