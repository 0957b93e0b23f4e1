#include "model/keyed_hash.h"

#include <chrono>
#include <random>

namespace {

using keyed_hash_detail::mix;

/// Odd constants with as many one bits as zero bits, so that every bit of
/// the seed reaches both keys.
const uint64_t kOdd0 = 0xA0761D6478BD642Full;
const uint64_t kOdd1 = 0xE7037ED1A0B428DBull;

uint64_t drawSeed() {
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

}  // namespace

KeyedHash::KeyedHash() : KeyedHash(drawSeed()) {}

KeyedHash::KeyedHash(uint64_t seed) {
  key_[0] = mix(seed ^ kOdd0, kOdd1);
  key_[1] = mix(seed ^ kOdd1, kOdd0) | 1;
}
