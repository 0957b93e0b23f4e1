// What the fuzz targets check with.
#ifndef GRIDWEAVE_FUZZ_CHECK_H_
#define GRIDWEAVE_FUZZ_CHECK_H_

#include <cstdlib>

/// Stops the target, which libFuzzer reports with the input, when an
/// oracle does not hold.
inline void require(bool condition) {
  if (!condition)
    std::abort();
}

#endif  // GRIDWEAVE_FUZZ_CHECK_H_
