// Internal invariants that no input can break.
#ifndef GRIDWEAVE_CHECK_H_
#define GRIDWEAVE_CHECK_H_

#include <cstdio>
#include <cstdlib>

/// Stops the program with a message naming the failed expression.  Unlike
/// assert() it is never compiled out, so a release build keeps the check.
#define GW_ASSERT(expr)                                               \
  do {                                                                \
    if (!(expr)) {                                                    \
      std::fprintf(stderr, "%s:%d: Assertion failed: %s\n", __FILE__, \
                   __LINE__, #expr);                                  \
      std::abort();                                                   \
    }                                                                 \
  } while (0)

#endif  // GRIDWEAVE_CHECK_H_
