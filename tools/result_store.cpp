#include "result_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "check.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error \
    "A Result1 cell keeps its inline text below its length byte: little-endian only"
#endif

namespace {

/// The smallest block of an arena, and of the buffer of copies.
const size_t kFirstRoom = 1 << 16;
/// Replaced copies are dropped once they outweigh the live ones by this
/// much, so that compacting often costs little.
const size_t kSlack = 1 << 20;

}  // namespace

ItemBrief::ItemBrief() : index_(-1), number_(0) {}

ItemBrief::ItemBrief(std::string_view item, std::string_view brief,
                     std::string_view remark, int32_t index, int32_t number)
    : item_(item), brief_(brief), remark_(remark), index_(index),
      number_(number) {}

size_t ItemBrief::sourceSuffixLength(std::string_view name) {
  const size_t n = name.size();
  if (n > 2 && name.substr(n - 2) == ".c")
    return 1;
  if (n > 4 && name.substr(n - 4) == ".cpp")
    return 3;
  return 0;
}

std::string ItemBrief::headerName() const {
  std::string header(item_);
  header[header.size() - sourceSuffixLength(item_)] = 'h';
  return header;
}

std::string_view TextArena::add(std::string_view text) {
  if (text.empty())
    return std::string_view();
  if (text.size() > room_) {
    const size_t room = std::max(kFirstRoom, text.size());
    blocks_.emplace_back(new char[room]);
    free_ = blocks_.back().get();
    room_ = room;
  }
  std::memcpy(free_, text.data(), text.size());
  std::string_view copy(free_, text.size());
  free_ += text.size();
  room_ -= text.size();
  return copy;
}

Result1::Result1(std::string_view name, size_t count)
    : name_(name), result_(count, 0), copiesUsed_(0), copiesRoom_(0),
      liveInBytes_(0), liveCopies_(0) {}

void Result1::forget(uint64_t cell) {
  if (!(cell & kReference))
    return;
  uint64_t place, length;
  decode(cell, &place, &length);
  (cell & kCopied ? liveCopies_ : liveInBytes_) -= length;
}

void Result1::setOtherText(size_t n, std::string_view text) {
  uint64_t& cell = result_[n];
  if (bytes_.holds(text)) {
    cell = reference(false, text.data() - bytes_.view().data(), text.size());
    liveInBytes_ += text.size();
  } else {
    // The old text is forgotten already; a compaction must not see it.
    cell = 0;
    const uint64_t place = copy(text);
    result_[n] = reference(true, place, text.size());
    liveCopies_ += text.size();
  }
}

void Result1::keepBytes(FileBytes bytes) { bytes_ = std::move(bytes); }

uint64_t Result1::copy(std::string_view text) {
  if (copiesRoom_ - copiesUsed_ < text.size()) {
    if (copiesUsed_ - liveCopies_ > liveCopies_ + kSlack)
      compactCopies();
    if (copiesRoom_ - copiesUsed_ < text.size())
      moveCopies(
          std::max({kFirstRoom, 2 * copiesRoom_, copiesUsed_ + text.size()}));
  }
  uint64_t place = copiesUsed_;
  std::memcpy(copies_.get() + copiesUsed_, text.data(), text.size());
  copiesUsed_ += text.size();
  return place;
}

void Result1::moveCopies(size_t room) {
  std::unique_ptr<char[]> copies(new char[room]);
  if (copiesUsed_ > 0)
    std::memcpy(copies.get(), copies_.get(), copiesUsed_);
  copies_ = std::move(copies);
  copiesRoom_ = room;
}

void Result1::compactCopies() {
  // Where each live copy lies, and which cell (or long text) names it: the
  // copies keep their order, so each moves towards the front, never over
  // another that is still to move.
  struct Live {
    uint64_t place;
    size_t cell;
  };
  std::vector<Live> live;
  for (size_t n = 0; n < result_.size(); ++n) {
    const uint64_t cell = result_[n];
    if ((cell & kReference) && (cell & kCopied)) {
      uint64_t place, length;
      decode(cell, &place, &length);
      live.push_back(Live{place, n});
    }
  }
  std::sort(live.begin(), live.end(),
            [](const Live& a, const Live& b) { return a.place < b.place; });
  size_t to = 0;
  for (const Live& copy : live) {
    uint64_t& cell = result_[copy.cell];
    uint64_t place, length;
    decode(cell, &place, &length);
    std::memmove(copies_.get() + to, copies_.get() + place, length);
    if (isLong(cell))
      long_[cell & kPlaceMask].place = to;
    else
      cell = (cell & ~kPlaceMask) | to;
    to += length;
  }
  copiesUsed_ = to;
}

void Result1::finish() {
  // A kept file is given back once its live texts are copied out, and the
  // memory goes to the next file.  Copies that are mostly replaced ones (a
  // pipe that repeats items) are laid out anew as well, in a buffer of
  // their size.
  if (!bytes_.view().empty() ||
      copiesUsed_ - liveCopies_ > liveCopies_ + kSlack)
    layOutInItemOrder();
}

void Result1::layOutInItemOrder() {
  // The writer reads the cells of a column in item order; texts that lie in
  // the order of their file would each cost it a miss of the cache.
  const size_t live = static_cast<size_t>(liveCopies_ + liveInBytes_);
  std::unique_ptr<char[]> texts(new char[live > 0 ? live : 1]);
  const char* const copies = copies_.get();
  const char* const file = bytes_.view().data();
  const size_t count = result_.size();
  const size_t kAhead = 16;
  size_t used = 0;
  for (size_t n = 0; n < count; ++n) {
#if defined(__GNUC__)
    if (n + kAhead < count) {
      const uint64_t next = result_[n + kAhead];
      if ((next & kReference) && !isLong(next))
        __builtin_prefetch((next & kCopied ? copies : file) +
                           (next & kPlaceMask));
    }
#endif
    uint64_t& cell = result_[n];
    if (!(cell & kReference))
      continue;
    uint64_t place, length;
    decode(cell, &place, &length);
    std::memcpy(texts.get() + used, (cell & kCopied ? copies : file) + place,
                length);
    if (isLong(cell))
      long_[cell & kPlaceMask].place = used;
    else
      cell = (cell & ~kPlaceMask) | used;
    cell |= kCopied;
    used += length;
  }
  copies_ = std::move(texts);
  copiesUsed_ = copiesRoom_ = used;
  liveCopies_ = used;
  liveInBytes_ = 0;
  bytes_.release();
}

ResultStore::ResultStore()
    : itemsEntered_(1), lastNumber_(0), itemBriefsFixed_(false) {
  itemBriefs_.reserve(500);
  itemBriefs_.emplace_back();
  results_.reserve(100);
}

void ResultStore::reserveItems(size_t count) {
  // The count may be far too high for a file of odd lines: the room is only
  // asked for, not touched, and not insisted on.
  try {
    itemBriefs_.reserve(itemBriefs_.size() + count);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

void ResultStore::keepItemBytes(FileBytes bytes) {
  itemBytes_ = std::move(bytes);
}

std::string_view ResultStore::keep(std::string_view text) {
  return itemBytes_.holds(text) ? text : itemTexts_.add(text);
}

bool ResultStore::addItemBrief(std::string_view item, std::string_view brief,
                               std::string_view remark, uint64_t hash) {
  GW_ASSERT(itemsEntered_ == itemBriefs_.size());
  appendItemBrief(item, brief, remark);
  ++itemsEntered_;
  const ItemBrief& added = itemBriefs_.back();
  return itemIndex_.insert(added.item(), added.index(), hash);
}

void ResultStore::appendItemBrief(std::string_view item, std::string_view brief,
                                  std::string_view remark) {
  GW_ASSERT(!itemBriefsFixed_);
  GW_ASSERT(itemBriefs_.size() < INT32_MAX);
  const int32_t k = static_cast<int32_t>(itemBriefs_.size());
  // Anchors are numbered in item order, over every item that takes one.
  const int32_t number = ItemBrief::takesNumber(item) ? ++lastNumber_ : 0;
  itemBriefs_.emplace_back(keep(item), keep(brief), keep(remark), k, number);
}

void ResultStore::enterItemBriefs(std::vector<size_t>* repeated) {
  // In groups, every slot of a group asked for before the first is used.
  const size_t kGroup = 32;
  const size_t count = itemBriefs_.size();
  itemIndex_.reserve(count - 1);
  uint64_t hashes[kGroup];
  for (size_t from = itemsEntered_; from < count; from += kGroup) {
    const size_t to = std::min(count, from + kGroup);
    for (size_t i = from; i < to; ++i)
      hashes[i - from] = prefetchItem(itemBriefs_[i].item());
    for (size_t i = from; i < to; ++i) {
      if (!itemIndex_.insert(itemBriefs_[i].item(), static_cast<int32_t>(i),
                             hashes[i - from]))
        repeated->push_back(i);
    }
  }
  itemsEntered_ = count;
}

void ResultStore::fixItemBriefs() { itemBriefsFixed_ = true; }

void ResultStore::addResult(std::string_view name) {
  GW_ASSERT(itemBriefsFixed_);
  results_.emplace_back(name, itemBriefs_.size());
}

void ResultStore::keepResultBytes(FileBytes bytes) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  results_.back().keepBytes(std::move(bytes));
}

void ResultStore::finishResult() {
  GW_ASSERT(itemBriefsFixed_);
  if (!results_.empty())
    results_.back().finish();
}

const ItemBrief& ResultStore::itemBrief(size_t n) const {
  GW_ASSERT(n < itemBriefs_.size());
  return itemBriefs_[n];
}
