// A hash index from item names to positions.
#ifndef GRIDWEAVE_NAME_INDEX_H_
#define GRIDWEAVE_NAME_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Maps byte strings to positions with open addressing.  Keys are compared
/// byte for byte.  A short key lies in its slot, so that a lookup touches a
/// single cache line; longer keys lie in a buffer of their own.  Lookups
/// take views and allocate nothing.
class NameIndex {
 public:
  NameIndex();

  /// The hash of \a name, for the operations that take one.
  static uint64_t hashOf(std::string_view name);
  /// The position entered for \a name, or -1.
  int32_t find(std::string_view name) const { return find(name, hashOf(name)); }
  /// find for a name whose hash is known.
  int32_t find(std::string_view name, uint64_t hash) const;
  /// Enters \a name with \a position unless it is present; false when it was
  /// present (the entry is left as it was).
  bool insert(std::string_view name, int32_t position);
  /// Starts loading the slot of the name with \a hash into the cache, for a
  /// find soon after.
  void prefetch(uint64_t hash) const;
  /// The number of names entered.
  size_t size() const { return count_; }

 private:
  static const uint32_t kInlineKey = 20;
  static const uint32_t kLongKey = UINT32_MAX;

  struct Slot {
    uint32_t tag;       ///< the hash's upper half
    int32_t position;   ///< -1 for an empty slot
    uint32_t length;    ///< the key's length, or kLongKey
    char key[kInlineKey];  ///< a short key, or where a long one lies
  };

  /// The slot that holds \a name, or the empty slot where it would go.
  size_t slotFor(std::string_view name, uint64_t hash) const;
  bool matches(const Slot& slot, std::string_view name) const;
  void grow();

  std::vector<Slot> slots_;
  /// Long keys, each behind its 8-byte length.
  std::string longKeys_;
  size_t count_;
};

#endif  // GRIDWEAVE_NAME_INDEX_H_
