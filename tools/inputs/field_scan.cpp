#include "inputs/field_scan.h"

#include <algorithm>

void FieldScan::fill(size_t word) {
  first_ = word;
  const size_t words = (size_ + 63) >> 6;
  count_ = std::min(kWords, words - word);
  for (size_t j = 0; j < count_; ++j) {
    const size_t at = (word + j) << 6;
    if (size_ - at >= 64) {
      masks_[j] = byteMask64(begin_ + at, a_, b_);
      continue;
    }
    // The last bytes, fewer than 64: none is read beyond the run.
    uint64_t mask = 0;
    for (size_t k = 0; at + k < size_; ++k)
      if (begin_[at + k] == a_ || begin_[at + k] == b_)
        mask |= uint64_t(1) << k;
    masks_[j] = mask;
  }
}
