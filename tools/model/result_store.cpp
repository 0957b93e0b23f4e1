#include "model/result_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/check.h"
#include "platform/file_name.h"

namespace {

/// The first block of the arena of a store of one column read apart: its
/// cells and its texts come in blocks of their own size, and the few small
/// things that it keeps take no large block each (a run of 1,000 files
/// kept 14 MB more with blocks of 64 KiB).
const size_t kColumnRoom = size_t(4) << 10;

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

std::vector<std::string> ResultStore::listedFiles() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < itemCount(); ++i) {
    if (!itemBrief(i).isSource())
      continue;
    for (std::string& name : listedFileNames(i))
      names.push_back(std::move(name));
  }
  return names;
}

std::array<std::string, 2> ResultStore::listedFileNames(size_t n) const {
  const ItemBrief& item = itemBrief(n);
  const ExactItem* exact = namesAreUtf8() ? exactItem(n) : nullptr;
  if (!exact)
    return {nameFromNarrow(item.headerName()), nameFromNarrow(item.item())};
  // The suffix that makes the header's name is ASCII, the same in both.
  std::string header = exact->item;
  header[header.size() - ItemBrief::sourceSuffixLength(item.item())] = 'h';
  return {header, exact->item};
}

void ResultStore::setExactItem(std::string_view item, std::string_view brief,
                               std::string_view remark) {
  GW_ASSERT(!itemBriefsFixed_ && itemBriefs_.size() > 1);
  exactItems_[itemBriefs_.size() - 1] =
      ExactItem{std::string(item), std::string(brief), std::string(remark)};
}

char* StoreArena::allocate(size_t n) {
  n = (n + 7) & ~size_t(7);
  if (blocks_.empty() ||
      blocks_.back().capacity() - blocks_.back().size() < n) {
    const size_t room = firstRoom_ << std::min<size_t>(blocks_.size(), 2);
    blocks_.emplace_back();
    blocks_.back().reserveExactly(std::max(room, n));
  }
  TextBuffer& block = blocks_.back();
  char* p = block.room(n);
  block.appended(n);
  return p;
}

void StoreArena::take(StoreArena& other) {
  // The last block stays last, so that what it has room for is still
  // handed out.
  const size_t at = blocks_.empty() ? 0 : blocks_.size() - 1;
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  other.blocks_.clear();
}

std::string_view StoreArena::add(std::string_view text) {
  if (text.empty())
    return std::string_view();
  char* copy = allocate(text.size());
  std::memcpy(copy, text.data(), text.size());
  return std::string_view(copy, text.size());
}

Result1::Result1(std::string_view name, size_t count, StoreArena& arena,
                 bool fromRunner)
    : outcomes_(nullptr), count_(count), texts_(nullptr), replaced_(0),
      shared_(false), finished_(false), fromRunner_(fromRunner), name_(name) {
  GW_ASSERT(count < SIZE_MAX / 8);
  result_ = reinterpret_cast<uint64_t*>(arena.allocate(count * 8));
  std::fill(result_, result_ + count, uint64_t(0));
}

void Result1::keepOutcomes(StoreArena& arena) {
  if (outcomes_)
    return;
  outcomes_ = reinterpret_cast<uint8_t*>(arena.allocate(count_));
  std::fill(outcomes_, outcomes_ + count_, static_cast<uint8_t>(Outcome::None));
}

size_t Result1::sizeOf(uint64_t cell) const {
  uint64_t length = (cell >> kPlaceBits) & kLongLength;
  if (length < kLongLength)
    return static_cast<size_t>(length);
  std::memcpy(&length, texts_ + (cell & kPlaceMask) - 8, 8);
  // A taken text is its length and its address.
  return (length & kTaken) ? 16 : static_cast<size_t>(length) + 8;
}

void Result1::takeText(size_t n, std::string_view text, TextBuffer&& memory) {
  GW_ASSERT(n < count_ && !finished_ && text.size() >= kTakenText);
  uint64_t& cell = result_[n];
  if (cell & kReference)
    drop(cell);
  cell = 0;
  if (2 * replaced_ > filling_.size() + kSlack)
    compact();
  const uint64_t length = text.size() | kTaken;
  const uint64_t address = reinterpret_cast<uintptr_t>(text.data());
  filling_.append(std::string_view(reinterpret_cast<const char*>(&length), 8));
  const uint64_t place = filling_.size();
  GW_ASSERT(place <= kPlaceMask);
  filling_.append(std::string_view(reinterpret_cast<const char*>(&address), 8));
  texts_ = filling_.data();
  cell = kReference | kLongLength << kPlaceBits | place;
  taken_.push_back(std::move(memory));
}

void Result1::dropTaken(uint64_t cell) {
  if (((cell >> kPlaceBits) & kLongLength) != kLongLength)
    return;
  const char* at = texts_ + (cell & kPlaceMask);
  uint64_t length;
  std::memcpy(&length, at - 8, 8);
  if (!(length & kTaken))
    return;
  uint64_t address;
  std::memcpy(&address, at, 8);
  const char* text =
      reinterpret_cast<const char*>(static_cast<uintptr_t>(address));
  for (size_t k = 0; k < taken_.size(); ++k) {
    const char* from = taken_[k].data();
    if (text >= from && text < from + taken_[k].size()) {
      taken_.erase(taken_.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
}

void Result1::layOut(char* to) {
  // In item order, which is also the order in which the writers read.
  const size_t kAhead = 16;
  size_t used = 0;
  for (size_t n = 0; n < count_; ++n) {
    uint64_t& cell = result_[n];
    if (n + kAhead < count_ && (result_[n + kAhead] & kReference))
      prefetch(texts_ + (result_[n + kAhead] & kPlaceMask));
    if (!(cell & kReference))
      continue;
    // A long text moves with the length in front of it.
    const size_t front =
        ((cell >> kPlaceBits) & kLongLength) == kLongLength ? 8 : 0;
    const size_t size = sizeOf(cell);
    std::memcpy(to + used, texts_ + (cell & kPlaceMask) - front, size);
    cell = (cell & ~kPlaceMask) | (used + front);
    used += size;
  }
  texts_ = to;
}

size_t Result1::liveSize() const {
  if (!shared_)
    return filling_.size() - replaced_;
  size_t size = 0;
  for (size_t n = 0; n < count_; ++n)
    if (result_[n] & kReference)
      size += sizeOf(result_[n]);
  return size;
}

uint64_t& Result1::recentSlot(std::string_view text) {
  // The recent copies of a column: enough for the messages that a run
  // repeats, few enough to stay in the cache.
  const size_t kRecent = 1024;
  if (recent_.empty())
    recent_.assign(kRecent, 0);
  return recent_[endsHash(text.data(), text.size()) & (kRecent - 1)];
}

void Result1::compact() {
  // Each live cell gets a copy of its own; the recent copies move.
  TextBuffer texts;
  const size_t live = liveSize();
  layOut(texts.room(live));
  texts.appended(live);
  filling_ = std::move(texts);
  replaced_ = 0;
  shared_ = false;
  std::fill(recent_.begin(), recent_.end(), uint64_t(0));
}

void Result1::finish(StoreArena& arena) {
  finished_ = true;
  std::vector<uint64_t>().swap(recent_);
  if (filling_.size() == 0)
    return;
  // Long texts of many megabytes, none replaced, stay where they are: a
  // copy would hold them twice for a moment, and for so few texts their
  // order is no matter.
  if (replaced_ == 0 && filling_.size() >= kKeptInPlace &&
      filling_.size() / count_ >= kLongTexts) {
    shared_ = false;
    return;
  }
  if (shared_ && 2 * replaced_ <= filling_.size() + kSlack) {
    // The cells that share a copy keep sharing it; the replaced copies
    // that go with the live ones weigh no more than compacting allows.
    char* to = arena.allocate(filling_.size());
    std::memcpy(to, filling_.data(), filling_.size());
    texts_ = to;
  } else {
    layOut(arena.allocate(liveSize()));
  }
  filling_.release();
  replaced_ = 0;
  shared_ = false;
}

ResultStore::ResultStore()
    : itemBriefsFixed_(false), lastNumber_(0), items_(this) {
  itemBriefs_.reserve(500);
  itemBriefs_.emplace_back();
  results_.reserve(100);
}

ResultStore::ResultStore(const ResultStore* items)
    : keepUnlisted_(items->keepUnlisted_), itemBriefsFixed_(true),
      lastNumber_(0), arena_(kColumnRoom), items_(items) {
  GW_ASSERT(items->itemBriefsFixed_ && items->items_ == items);
}

bool ResultStore::addItemBrief(std::string_view item, std::string_view brief,
                               std::string_view remark) {
  GW_ASSERT(!itemBriefsFixed_);
  GW_ASSERT(itemBriefs_.size() < INT32_MAX);
  const int32_t k = static_cast<int32_t>(itemBriefs_.size());
  // Anchors are numbered in item order, over every item that takes one.
  const int32_t number = ItemBrief::takesNumber(item) ? ++lastNumber_ : 0;
  longestItem_ =
      std::max({longestItem_, item.size(), brief.size(), remark.size()});
  itemBriefs_.emplace_back(arena_.add(item), arena_.add(brief),
                           arena_.add(remark), k, number);
  return itemIndex_.insert(itemBriefs_.back().item(), k);
}

bool ResultStore::addFoundItem(std::string_view item, bool section,
                               bool fromRunner) {
  GW_ASSERT(!itemBriefsFixed_);
  GW_ASSERT(itemBriefs_.size() < INT32_MAX);
  if (hasItem(item))
    return false;
  const int32_t k = static_cast<int32_t>(itemBriefs_.size());
  const int32_t number = section ? 0 : ++lastNumber_;
  // A suite's row shows its name in brackets.
  longestItem_ = std::max(longestItem_, item.size());
  itemBriefs_.emplace_back(arena_.add(item), std::string_view(),
                           std::string_view(), k, number);
  itemBriefs_.back().setFound(section, fromRunner);
  return itemIndex_.insert(itemBriefs_.back().item(), k);
}

void ResultStore::addHeadingItem(std::string_view item) {
  GW_ASSERT(!itemBriefsFixed_ && itemBriefs_.size() == 1);
  longestItem_ = std::max(longestItem_, item.size());
  itemBriefs_.emplace_back(arena_.add(item), std::string_view(),
                           std::string_view(), 1, 0);
  itemBriefs_.back().setFound(true, false);
}

void ResultStore::addUnlisted(std::string_view name, std::string_view text,
                              Outcome outcome) {
  GW_ASSERT(!results_.empty());
  if (!keepUnlisted_)
    return;
  // Only the columns that name a test hold a cell of it: most unlisted
  // tests are named by one file of many.
  if (!unlistedIndex_)
    unlistedIndex_ = std::make_unique<NameIndex>();
  int32_t at = unlistedIndex_->find(name);
  if (at < 0) {
    GW_ASSERT(unlisted_.size() < INT32_MAX);
    at = static_cast<int32_t>(unlisted_.size());
    unlisted_.push_back(UnlistedTest{arena_.add(name), {}});
    unlistedIndex_->insert(unlisted_.back().name, at);
  }
  UnlistedTest& test = unlisted_[static_cast<size_t>(at)];
  const size_t column = results_.size() - 1;
  // Of two lines of a name in one file the last one wins, in the same
  // string however often the file repeats it.
  if (!test.cells.empty() && test.cells.back().column == column) {
    test.cells.back().text.assign(text.data(), text.size());
    test.cells.back().outcome = outcome;
  } else {
    test.cells.push_back(
        UnlistedTest::Cell{column, std::string(text), outcome});
  }
}

void ResultStore::setUnlistedOutcome(size_t k, Outcome outcome) {
  UnlistedTest& test = unlisted_[k];
  GW_ASSERT(!test.cells.empty() &&
            test.cells.back().column == results_.size() - 1);
  test.cells.back().outcome = outcome;
}

const std::string* UnlistedTest::textIn(size_t column) const {
  const auto at = std::lower_bound(
      cells.begin(), cells.end(), column,
      [](const Cell& cell, size_t c) { return cell.column < c; });
  return at != cells.end() && at->column == column ? &at->text : nullptr;
}

void ResultStore::fixItemBriefs() { itemBriefsFixed_ = true; }

void ResultStore::addResult(std::string_view name, bool fromRunner) {
  GW_ASSERT(itemBriefsFixed_);
  results_.emplace_back(name, itemCount(), arena_, fromRunner);
}

void ResultStore::setExactText(std::string_view item, std::string_view narrow,
                               std::string_view utf8) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  const int32_t n = items_->itemIndex_.find(item);
  if (n < 0)
    return;
  exact_.resize(results_.size());
  exact_.back()[static_cast<size_t>(n)] =
      ExactText{std::string(narrow), std::string(utf8)};
}

const std::string* ResultStore::exactText(size_t n, size_t idx) const {
  if (!hasExactTexts(idx))
    return nullptr;
  const auto found = exact_[idx].find(n);
  return found != exact_[idx].end() && found->second.narrow == result(n, idx)
             ? &found->second.utf8
             : nullptr;
}

void ResultStore::setResults(ResultLine* lines, size_t count) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  // Every name of a group is looked up, then the texts go in, in the order
  // of the lines.
  const size_t kGroup = 32;
  std::string_view names[kGroup];
  int32_t positions[kGroup];
  Result1& column = results_.back();
  for (size_t from = 0; from < count; from += kGroup) {
    const size_t n = std::min(kGroup, count - from);
    ResultLine* group = lines + from;
    for (size_t i = 0; i < n; ++i)
      names[i] = group[i].item;
    findItems(names, n, positions);
    for (size_t i = 0; i < n; ++i) {
      group[i].found = positions[i] >= 0;
      if (group[i].found)
        column.setText(static_cast<size_t>(positions[i]), group[i].text);
    }
  }
}

void ResultStore::findItems(const std::string_view* names, size_t count,
                            int32_t* positions) const {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  // In two passes: every index slot of the names is asked for, then every
  // cell.
  const size_t kGroup = 32;
  uint64_t hashes[kGroup];
  const Result1& column = results_.back();
  const NameIndex& index = items_->itemIndex_;
  for (size_t from = 0; from < count; from += kGroup) {
    const size_t n = std::min(kGroup, count - from);
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = index.hashOf(names[from + i]);
      index.prefetch(hashes[i]);
    }
    for (size_t i = 0; i < n; ++i) {
      positions[from + i] = index.find(names[from + i], hashes[i]);
      if (positions[from + i] >= 0)
        column.prefetchCell(static_cast<size_t>(positions[from + i]));
    }
  }
}

bool ResultStore::takeResult(std::string_view item, std::string_view text,
                             TextBuffer&& memory) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  const int32_t k = itemIndex_.find(item);
  if (k < 0)
    return false;
  results_.back().takeText(static_cast<size_t>(k), text, std::move(memory));
  return true;
}

void ResultStore::finishResult() {
  GW_ASSERT(itemBriefsFixed_);
  if (!results_.empty())
    results_.back().finish(arena_);
}

void ResultStore::adopt(ResultStore& column) {
  GW_ASSERT(itemBriefsFixed_ && column.items_ == this &&
            column.results_.size() == 1);
  results_.push_back(std::move(column.results_.back()));
  column.results_.clear();
  arena_.take(column.arena_);
  if (!column.exact_.empty()) {
    exact_.resize(results_.size());
    exact_.back() = std::move(column.exact_.back());
  }
  for (UnlistedTest& test : column.unlisted_)
    for (UnlistedTest::Cell& cell : test.cells)
      addUnlisted(test.name, cell.text, cell.outcome);
  column.unlisted_.clear();
}

void ResultStore::keepOutcomes() {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  results_.back().keepOutcomes(arena_);
}

void ResultStore::rowTexts(size_t n, size_t count,
                           std::string_view* texts) const {
  GW_ASSERT(itemBriefsFixed_);
  for (size_t idx = 0; idx < results_.size(); ++idx)
    results_[idx].texts(n, count, texts + idx, results_.size());
}

size_t ResultStore::longestText() const {
  size_t longest = items_->longestItem_;
  for (const Result1& column : results_)
    longest = std::max(longest, column.longest());
  return longest;
}

const ItemBrief& ResultStore::itemBrief(size_t n) const {
  if (items_ != this)
    return items_->itemBrief(n);
  GW_ASSERT(n < itemBriefs_.size());
  return itemBriefs_[n];
}
