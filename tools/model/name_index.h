// A hash index from item names to positions.
#ifndef GRIDWEAVE_NAME_INDEX_H_
#define GRIDWEAVE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/machine.h"

/// Maps byte strings to positions with open addressing and linear probing.
/// Keys are compared byte for byte.  A key of up to 20 bytes lies in its
/// 32-byte slot, so that most lookups touch one cache line; a longer key is
/// kept as a pointer to the caller's bytes, which must outlive the index.
///
/// The hash is keyed with a seed drawn when the index is made, so that no
/// input can be made of names that all land in one place; nothing that the
/// program writes depends on the seed.
class NameIndex {
 public:
  /// An index whose hash is keyed with a seed drawn from the system.
  NameIndex();
  /// An index of \a slots slots (a power of two) whose hash is keyed with
  /// \a seed; for tests.
  explicit NameIndex(uint64_t seed, size_t slots = 1024);

  /// Makes room for \a count names, so that entering them moves nothing.
  void reserve(size_t count);
  /// The hash of \a name, for the operations that take one.
  uint64_t hashOf(std::string_view name) const;
  /// The position entered for \a name, or -1.
  int32_t find(std::string_view name) const { return find(name, hashOf(name)); }
  /// find for a name whose hash is known.
  int32_t find(std::string_view name, uint64_t hash) const;
  /// Enters \a name with \a position unless it is present; false when it was
  /// present (the entry is left as it was).
  bool insert(std::string_view name, int32_t position) {
    return insert(name, position, hashOf(name));
  }
  /// insert for a name whose hash is known.
  bool insert(std::string_view name, int32_t position, uint64_t hash);
  /// Starts loading the slot of the name with \a hash into the cache, for a
  /// find or insert soon after.
  void prefetch(uint64_t hash) const;
  /// The number of names entered.
  size_t size() const { return count_; }

 private:
  static constexpr uint32_t kInlineKey = 20;

  struct Slot {
    uint32_t tag;          ///< the hash's upper half
    int32_t position;      ///< -1 for an empty slot
    uint32_t length;       ///< the key's length
    char key[kInlineKey];  ///< a short key, or a pointer to a long one
  };

  /// True when \a slot holds \a name, whose hash has \a tag.
  static bool holds(const Slot& slot, std::string_view name, uint32_t tag);
  /// Gives the index \a slots slots; every name goes to its place anew.
  void grow(size_t slots);

  std::vector<Slot> slots_;
  size_t mask_;
  size_t count_;
  /// The keys of the hash.
  uint64_t seed_[2];
};

// Inline implementations: every line of every input looks a name up.

namespace name_index_detail {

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

}  // namespace name_index_detail

inline uint64_t NameIndex::hashOf(std::string_view name) const {
  using namespace name_index_detail;
  const char* p = name.data();
  const size_t n = name.size();
  uint64_t seed = seed_[0];
  uint64_t a, b;
  // Short names, nearly all of them, in a few overlapping loads.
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
      seed = mix(load64(p) ^ seed_[1], load64(p + 8) ^ seed);
      p += 16;
      left -= 16;
    }
    a = load64(p + left - 16);
    b = load64(p + left - 8);
  }
  return mix(seed_[1] ^ n, mix(a ^ seed_[1], b ^ seed));
}

inline bool NameIndex::holds(const Slot& slot, std::string_view name,
                             uint32_t tag) {
  using namespace name_index_detail;
  if (slot.tag != tag || slot.length != name.size())
    return false;
  const char* p = name.data();
  const size_t n = name.size();
  if (n > kInlineKey) {
    const char* key;
    std::memcpy(&key, slot.key, sizeof key);
    return std::memcmp(key, p, n) == 0;
  }
  // The tags match, so the keys are all but sure to: a short one is compared
  // in a few loads of a fixed size, none beyond the end of either.
  const char* key = slot.key;
  if (n >= 8)
    return load64(key) == load64(p) &&
           load64(key + n - 8) == load64(p + n - 8) &&
           (n <= 16 || load64(key + 8) == load64(p + 8));
  if (n >= 4)
    return load32(key) == load32(p) && load32(key + n - 4) == load32(p + n - 4);
  return n == 0 ||
         (key[0] == p[0] && key[n / 2] == p[n / 2] && key[n - 1] == p[n - 1]);
}

inline int32_t NameIndex::find(std::string_view name, uint64_t hash) const {
  const uint32_t tag = static_cast<uint32_t>(hash >> 32);
  for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.position < 0 || holds(slot, name, tag))
      return slot.position;
  }
}

inline void NameIndex::prefetch(uint64_t hash) const {
  ::prefetch(&slots_[hash & mask_]);
}

#endif  // GRIDWEAVE_NAME_INDEX_H_
