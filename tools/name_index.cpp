/*
 * Names are hashed to 64 bits: the low bits pick the first slot to probe, the upper half is kept
 * as a tag that screens out most byte comparisons. Lookup and insertion share one linear probe,
 * which ends at the name or at an empty slot. Nothing is ever removed, so an empty slot proves a
 * name absent, and growth keeps at least half the slots empty so that each probe ends.
 */
#include "name_index.h"

#include <cstring>

namespace {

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

inline uint64_t mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

NameIndex::NameIndex() : slots_(1024), count_(0) {
  for (Slot& slot : slots_)
    slot.position = -1;
}

uint64_t NameIndex::hashOf(std::string_view name) {
  const char* p = name.data();
  const size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  uint64_t tail;
  // The last 8 bytes are left to the tail: for 20 bytes the loop takes offsets 0 and 8, and the
  // tail starts at 12.
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8)
      h = mix(h ^ load64(p + i));
    tail = load64(p + n - 8);  // overlaps bytes hashed already
  } else if (n >= 4) {
    tail = load32(p) | load32(p + n - 4) << 32;
  } else if (n > 0) {
    // One byte fills all three places, and two bytes give p[0], p[1], p[1]; the length in the seed
    // tells such names apart.
    tail = static_cast<unsigned char>(p[0]) |
           static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
           static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  } else {
    tail = 0;
  }
  return mix(h ^ tail ^ 0xA0761D6478BD642Full);
}

bool NameIndex::matches(const Slot& slot, std::string_view name) const {
  if (slot.length != kLongKey) {
    if (slot.length != name.size())
      return false;
    return std::memcmp(slot.key, name.data(), name.size()) == 0;
  }
  uint64_t at;
  std::memcpy(&at, slot.key, 8);
  uint64_t length;
  std::memcpy(&length, longKeys_.data() + at, 8);
  return length == name.size() &&
         std::memcmp(longKeys_.data() + at + 8, name.data(), name.size()) == 0;
}

size_t NameIndex::slotFor(std::string_view name, uint64_t hash) const {
  // The mask works only while the slot count is a power of two: 1024, then doubled.
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = static_cast<uint32_t>(hash >> 32);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position < 0 || (slot.tag == tag && matches(slot, name)))
      return i;
  }
}

int32_t NameIndex::find(std::string_view name, uint64_t hash) const {
  return slots_[slotFor(name, hash)].position;
}

void NameIndex::prefetch(uint64_t hash) const {
#if defined(__GNUC__)
  __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
#else
  (void)hash;
#endif
}

// The position must not be negative, or the filled slot would still count as empty.
bool NameIndex::insert(std::string_view name, int32_t position) {
  const uint64_t hash = hashOf(name);
  Slot& slot = slots_[slotFor(name, hash)];
  if (slot.position >= 0)
    return false;
  slot.tag = static_cast<uint32_t>(hash >> 32);
  slot.position = position;
  if (name.size() <= kInlineKey) {
    slot.length = static_cast<uint32_t>(name.size());
    std::memcpy(slot.key, name.data(), name.size());
  } else {
    slot.length = kLongKey;
    uint64_t at = longKeys_.size();
    uint64_t length = name.size();
    std::memcpy(slot.key, &at, 8);
    longKeys_.append(reinterpret_cast<const char*>(&length), 8);
    longKeys_.append(name.data(), name.size());
  }
  // The 513th name in 1024 slots triggers growth, which invalidates the slot reference, so the
  // slot is filled first.
  if (++count_ * 2 > slots_.size())
    grow();
  return true;
}

void NameIndex::grow() {
  std::vector<Slot> old(2 * slots_.size());
  for (Slot& slot : old)
    slot.position = -1;
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position < 0)
      continue;
    std::string_view key(slot.key, slot.length);
    if (slot.length == kLongKey) {
      uint64_t at;
      uint64_t length;
      std::memcpy(&at, slot.key, 8);
      std::memcpy(&length, longKeys_.data() + at, 8);
      key = std::string_view(longKeys_.data() + at + 8, length);
    }
    // The hash is computed anew because the slot lacks its low half. Keys are already distinct, so
    // any empty slot will do.
    size_t i = hashOf(key) & mask;
    while (slots_[i].position >= 0)
      i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
