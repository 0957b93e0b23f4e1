#include "model/keyed_hash.h"

#include <atomic>
#include <chrono>
#include <random>

namespace {

using keyed_hash_detail::mix;

/// Odd constants with as many one bits as zero bits, so that every bit of
/// the seed reaches both keys.
const uint64_t kOdd0 = 0xA0761D6478BD642Full;
const uint64_t kOdd1 = 0xE7037ED1A0B428DBull;

/// A seed from the system, or where there is none from the clock.
uint64_t systemSeed() {
  try {
    std::random_device device;
    return static_cast<uint64_t>(device()) << 32 ^ device();
  } catch (...) {
    // No source of randomness: the clock and the address of a local still
    // differ from run to run.
    int local = 0;
    return static_cast<uint64_t>(
               std::chrono::steady_clock::now().time_since_epoch().count()) ^
           reinterpret_cast<uintptr_t>(&local);
  }
}

/// A seed of its own for each hash: the process draws one from the system
/// (which may take microseconds: a run makes a hash per result file), and
/// each hash's is that one mixed with its count, as unknown to an input as
/// the one drawn.
uint64_t drawSeed() {
  static const uint64_t drawn = systemSeed();
  static std::atomic<uint64_t> count{0};
  const uint64_t n = count.fetch_add(1, std::memory_order_relaxed);
  return mix(drawn ^ kOdd0, n ^ kOdd1);
}

}  // namespace

KeyedHash::KeyedHash() : KeyedHash(drawSeed()) {}

KeyedHash::KeyedHash(uint64_t seed) {
  key_[0] = mix(seed ^ kOdd0, kOdd1);
  key_[1] = mix(seed ^ kOdd1, kOdd0) | 1;
}
