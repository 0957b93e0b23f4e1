#include "file_bytes.h"

#include "file_util.h"

bool FileBytes::read(const InputFile& file) {
  bytes_.clear();
  // One byte more than the file is expected to hold, so that its end is
  // seen in the same read.
  size_t ask = file.size < SIZE_MAX / 4 ? static_cast<size_t>(file.size) + 1
                                        : SIZE_MAX / 4;
  for (;;) {
    const int64_t got = readInputFile(file, bytes_.room(ask), ask);
    if (got < 0)
      return false;
    bytes_.appended(static_cast<size_t>(got));
    if (static_cast<uint64_t>(got) < ask)
      return true;
    // The file grew since it was opened.
    ask = bytes_.size();
  }
}

void FileBytes::copy(std::string_view bytes) {
  bytes_.clear();
  bytes_.append(bytes);
}
