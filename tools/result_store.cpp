#include "result_store.h"

#include <cstring>

#include "check.h"

ItemBrief::ItemBrief() : index_(-1) {}

ItemBrief::ItemBrief(std::string_view item, std::string_view brief,
                     std::string_view remark, int32_t index)
    : item_(item), brief_(brief), remark_(remark), index_(index) {}

Result1::Result1(std::string_view name, size_t count, std::string buffer)
    : name_(name), result_(count, 0), texts_(std::move(buffer)),
      textsUsed_(1) {
  if (texts_.size() < 64)
    texts_.resize(64);
  texts_[0] = '\0';
}

void Result1::setText(size_t n, std::string_view text) {
  GW_ASSERT(n < result_.size());
  if (text.empty()) {
    result_[n] = 0;
    return;
  }
  result_[n] = appendText(texts_, textsUsed_, text);
}

uint64_t Result1::appendText(std::string& texts, size_t& used,
                             std::string_view text) {
  if (texts.size() - used < text.size() + 10)
    texts.resize(2 * texts.size() + text.size() + 10);
  char* p = &texts[used];
  uint64_t length = text.size();
  while (length >= 0x80) {
    *p++ = static_cast<char>((length & 0x7F) | 0x80);
    length >>= 7;
  }
  *p++ = static_cast<char>(length);
  std::memcpy(p, text.data(), text.size());
  uint64_t at = used;
  used = p + text.size() - texts.data();
  return at;
}

void Result1::compact(std::string& spare) {
  // The texts were filled in file order, so the cells point all over the
  // buffer: the text of a cell a little ahead is asked for early.
  const size_t kAhead = 16;
  // Room for every text kept, and the slack that appendText asks for.
  std::string texts(textsUsed_ + 10, '\0');
  size_t used = 1;
  const size_t count = result_.size();
  for (size_t n = 0; n < count; ++n) {
#if defined(__GNUC__)
    if (n + kAhead < count)
      __builtin_prefetch(texts_.data() + result_[n + kAhead]);
#endif
    if (result_[n] != 0)
      result_[n] = appendText(texts, used, text(n));
  }
  texts.resize(used);
  texts_.swap(texts);
  textsUsed_ = used;
  spare.swap(texts);
}

ResultStore::ResultStore() : itemBriefsFixed_(false) {
  itemBriefs_.reserve(500);
  itemBriefs_.emplace_back();
  results_.reserve(100);
}

bool ResultStore::addItemBrief(std::string_view item, std::string_view brief,
                               std::string_view remark) {
  int32_t k = static_cast<int32_t>(itemBriefs_.size());
  itemBriefs_.emplace_back(item, brief, remark, k);
  return itemIndex_.insert(item, k);
}

void ResultStore::fixItemBriefs() { itemBriefsFixed_ = true; }

void ResultStore::addResult(std::string_view name) {
  GW_ASSERT(itemBriefsFixed_);
  results_.emplace_back(name, itemBriefs_.size(), std::move(spare_));
  spare_.clear();
}

bool ResultStore::setResult(std::string_view item, std::string_view text,
                            uint64_t hash) {
  GW_ASSERT(itemBriefsFixed_);
  int32_t k = itemIndex_.find(item, hash);
  if (k < 0)
    return false;
  results_.back().setText(k, text);
  return true;
}

void ResultStore::finishResult() {
  GW_ASSERT(itemBriefsFixed_);
  if (!results_.empty())
    results_.back().compact(spare_);
}

const ItemBrief& ResultStore::itemBrief(size_t n) const {
  GW_ASSERT(n < itemBriefs_.size());
  return itemBriefs_[n];
}
