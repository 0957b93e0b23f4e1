// A hash index from item names to positions.
#ifndef GRIDWEAVE_NAME_INDEX_H_
#define GRIDWEAVE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/keyed_hash.h"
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
  KeyedHash hash_;
};

// Inline implementations: every line of every input looks a name up.

inline uint64_t NameIndex::hashOf(std::string_view name) const {
  return hash_(name);
}

inline bool NameIndex::holds(const Slot& slot, std::string_view name,
                             uint32_t tag) {
  using namespace keyed_hash_detail;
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
