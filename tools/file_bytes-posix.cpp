#include "file_bytes.h"

#include <sys/mman.h>
#include <sys/stat.h>

bool FileBytes::map(std::FILE* file, uint64_t size) {
  release();
  if (size == 0 || size > SIZE_MAX)
    return false;
  // Every page is read, so all are mapped at once rather than fault by fault.
  void* p = mmap(nullptr, static_cast<size_t>(size), PROT_READ,
                 MAP_PRIVATE | MAP_POPULATE, fileno(file), 0);
  if (p == MAP_FAILED)
    return false;
  data_ = static_cast<char*>(p);
  size_ = static_cast<size_t>(size);
  mapped_ = true;
  return true;
}

void FileBytes::unmap(char* data, size_t size) { munmap(data, size); }

bool regularFileSize(std::FILE* file, uint64_t* size) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}
