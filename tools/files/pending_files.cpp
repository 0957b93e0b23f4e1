#include "files/pending_files.h"

#include <csignal>
#include <cstring>

namespace {

/// The longest name of a pending file, with its zero byte.
const size_t kPendingName = 4160;
/// Files that may be pending at once: a new file and a destination made,
/// for the table and for the page.
const int kPendingFiles = 4;

struct PendingFile {
  intptr_t directory;
  char name[kPendingName];
  PendingFiles::Made made;
  /// Set once the entry is complete, cleared before it is reused.
  volatile sig_atomic_t armed;
};

PendingFile pendingFiles[kPendingFiles];

}  // namespace

PendingFiles::Remove PendingFiles::remove_ = nullptr;

int PendingFiles::add(intptr_t directory, const std::string& name,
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

void PendingFiles::drop(int slot) {
  if (slot >= 0)
    pendingFiles[slot].armed = 0;
}

void PendingFiles::removeAll() {
  if (!remove_)
    return;
  for (PendingFile& file : pendingFiles)
    if (file.armed)
      remove_(file.directory, file.name, file.made);
}
