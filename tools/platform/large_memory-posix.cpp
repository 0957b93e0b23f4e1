#include "large_memory.h"

// Large pages were measured and left out (bench/RESULTS.md): every block
// is memory as any other.

void* allocateLarge(size_t n) { return ::operator new(n); }

void freeLarge(void* p, size_t) noexcept { ::operator delete(p); }
