// A hash keyed with a seed, for every table keyed by what an input says.
#ifndef GRIDWEAVE_KEYED_HASH_H_
#define GRIDWEAVE_KEYED_HASH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/machine.h"

/// Hashes texts and numbers with keys drawn when it is made (from a seed
/// that the process draws from the system once),
/// so that no input can be made of keys that all land in one place: the
/// item index's (NameIndex), and as the hasher of every std::unordered_map
/// and _set keyed by an input (TAP test numbers, TRX test ids, the
/// baseline's row names and headings).  Nothing that the program writes
/// depends on the keys.
class KeyedHash {
 public:
  /// A hash keyed with a seed drawn from the system.
  KeyedHash();
  /// A hash keyed with \a seed; for tests.
  explicit KeyedHash(uint64_t seed);

  /// The hash of a text.
  uint64_t operator()(std::string_view text) const;
  /// The hash of a number.
  uint64_t operator()(uint64_t number) const;

 private:
  uint64_t key_[2];
};

// Inline implementations: every line of every input looks a name up.

namespace keyed_hash_detail {

inline uint64_t load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint64_t load32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

/// The mixing step of the hash, as in wyhash.
inline uint64_t mix(uint64_t a, uint64_t b) { return foldedProduct(a, b); }

}  // namespace keyed_hash_detail

inline uint64_t KeyedHash::operator()(std::string_view text) const {
  using namespace keyed_hash_detail;
  const char* p = text.data();
  const size_t n = text.size();
  uint64_t seed = key_[0];
  uint64_t a, b;
  // Short texts, nearly all of them, in a few overlapping loads.
  if (n <= 16) {
    if (n >= 4) {
      const size_t step = (n >> 3) << 2;
      a = load32(p) << 32 | load32(p + step);
      b = load32(p + n - 4) << 32 | load32(p + n - 4 - step);
    } else if (n > 0) {
      const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
      a = static_cast<uint64_t>(u[0]) << 16 |
          static_cast<uint64_t>(u[n >> 1]) << 8 | u[n - 1];
      b = 0;
    } else {
      a = b = 0;
    }
  } else {
    size_t left = n;
    while (left > 16) {
      seed = mix(load64(p) ^ key_[1], load64(p + 8) ^ seed);
      p += 16;
      left -= 16;
    }
    a = load64(p + left - 16);
    b = load64(p + left - 8);
  }
  return mix(key_[1] ^ n, mix(a ^ key_[1], b ^ seed));
}

inline uint64_t KeyedHash::operator()(uint64_t number) const {
  using namespace keyed_hash_detail;
  return mix(key_[1] ^ 8, mix(number ^ key_[1], key_[0]));
}

#endif  // GRIDWEAVE_KEYED_HASH_H_
