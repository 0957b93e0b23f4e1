#include "model/name_index.h"

namespace {

/// Slots to start with: room for 819 names, beyond the item list of a
/// typical suite, in 32 KiB.
const size_t kFirstSlots = 1024;

/// The largest share of slots taken: beyond it, linear probing walks long
/// runs.  Four fifths keep an item list of 200,000 names in 8 MiB.
bool isCrowded(size_t count, size_t slots) { return count * 5 > slots * 4; }

}  // namespace

NameIndex::NameIndex()
    : slots_(kFirstSlots), mask_(kFirstSlots - 1), count_(0) {
  for (Slot& slot : slots_)
    slot.position = -1;
}

NameIndex::NameIndex(uint64_t seed, size_t slots)
    : slots_(slots), mask_(slots - 1), count_(0), hash_(seed) {
  for (Slot& slot : slots_)
    slot.position = -1;
}

void NameIndex::reserve(size_t count) {
  size_t slots = slots_.size();
  while (isCrowded(count, slots))
    slots *= 2;
  if (slots > slots_.size())
    grow(slots);
}

bool NameIndex::insert(std::string_view name, int32_t position, uint64_t hash) {
  const uint32_t tag = static_cast<uint32_t>(hash >> 32);
  size_t i = hash & mask_;
  for (;; i = (i + 1) & mask_) {
    const Slot& slot = slots_[i];
    if (slot.position < 0)
      break;
    if (holds(slot, name, tag))
      return false;
  }
  Slot& slot = slots_[i];
  slot.tag = tag;
  slot.position = position;
  slot.length = static_cast<uint32_t>(name.size());
  std::memset(slot.key, 0, kInlineKey);
  if (name.size() <= kInlineKey) {
    std::memcpy(slot.key, name.data(), name.size());
  } else {
    const char* key = name.data();
    std::memcpy(slot.key, &key, sizeof key);
  }
  if (isCrowded(++count_, slots_.size()))
    grow(2 * slots_.size());
  return true;
}

void NameIndex::grow(size_t slots) {
  std::vector<Slot> old(slots);
  for (Slot& slot : old)
    slot.position = -1;
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position < 0)
      continue;
    const char* key = slot.key;
    if (slot.length > kInlineKey)
      std::memcpy(&key, slot.key, sizeof key);
    size_t i = hashOf(std::string_view(key, slot.length)) & mask_;
    while (slots_[i].position >= 0)
      i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}
