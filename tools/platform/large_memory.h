// Memory for the large blocks of the store, the index and the readers.
#ifndef GRIDWEAVE_LARGE_MEMORY_H_
#define GRIDWEAVE_LARGE_MEMORY_H_

#include <cstddef>
#include <new>

/// Gives \a n bytes.  A block large enough is asked of the system in large
/// pages where it offers them on request (on Linux, transparent huge
/// pages), so that filling it costs a fault per large page rather than per
/// small one.  Throws std::bad_alloc when memory runs out.
void* allocateLarge(size_t n);
/// Gives back \a p, which allocateLarge gave for \a n bytes.
void freeLarge(void* p, size_t n) noexcept;

/// The allocator of the containers whose storage may be large.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T))
      throw std::bad_alloc();
    return static_cast<T*>(allocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const LargeAllocator<U>&) const {
    return false;
  }
};

#endif  // GRIDWEAVE_LARGE_MEMORY_H_
