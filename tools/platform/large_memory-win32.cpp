#include "large_memory.h"

// Large pages on Windows need a privilege that a user rarely has: every
// block is memory as any other.

void* allocateLarge(size_t n) { return ::operator new(n); }

void freeLarge(void* p, size_t) noexcept { ::operator delete(p); }
