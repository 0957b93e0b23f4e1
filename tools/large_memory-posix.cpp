#include "large_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

/// The size of a large page, and the least block that is given them.
const size_t kLargePage = size_t(2) << 20;

/// \a n rounded up to whole pages of the system.
size_t pagesOf(size_t n) { return (n + 4095) & ~size_t(4095); }

}  // namespace

void* allocateLarge(size_t n) {
  if (n < kLargePage)
    return ::operator new(n);
  // A mapping of its own, aligned to a large page, which goes back to the
  // system the moment it is given back.
  const size_t length = pagesOf(n);
  if (length > SIZE_MAX - kLargePage)
    throw std::bad_alloc();
  void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED)
    throw std::bad_alloc();
  char* raw = static_cast<char*>(mapped);
  char* p = reinterpret_cast<char*>(
      (reinterpret_cast<uintptr_t>(raw) + kLargePage - 1) & ~(kLargePage - 1));
  if (p > raw)
    munmap(raw, static_cast<size_t>(p - raw));
  if (raw + kLargePage > p)
    munmap(p + length, static_cast<size_t>(raw + kLargePage - p));
#if defined(MADV_HUGEPAGE)
  // A hint: where the system gives no large pages the block is as good.
  madvise(p, length, MADV_HUGEPAGE);
#endif
  return p;
}

void freeLarge(void* p, size_t n) noexcept {
  if (n < kLargePage)
    ::operator delete(p);
  else
    munmap(p, pagesOf(n));
}
