#include "result_store.h"

#include "check.h"

ItemBrief::ItemBrief() : index_(-1) {}

ItemBrief::ItemBrief(std::string_view item, std::string_view brief,
                     std::string_view remark, int32_t index)
    : item_(item), brief_(brief), remark_(remark), index_(index) {}

Result1::Result1(std::string_view name, size_t count)
    : name_(name), result_(count) {}

std::string_view Result1::text(size_t n) const {
  GW_ASSERT(n < result_.size());
  return result_[n];
}

void Result1::setText(size_t n, std::string_view text) {
  GW_ASSERT(n < result_.size());
  result_[n].assign(text.data(), text.size());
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
  return itemIndex_.emplace(std::string(item), k).second;
}

void ResultStore::fixItemBriefs() { itemBriefsFixed_ = true; }

void ResultStore::addResult(std::string_view name) {
  GW_ASSERT(itemBriefsFixed_);
  results_.emplace_back(name, itemBriefs_.size());
}

bool ResultStore::setResult(std::string_view item, std::string_view text) {
  GW_ASSERT(itemBriefsFixed_);
  auto found = itemIndex_.find(std::string(item));
  if (found == itemIndex_.end())
    return false;
  results_.back().setText(found->second, text);
  return true;
}

const ItemBrief& ResultStore::itemBrief(size_t n) const {
  GW_ASSERT(n < itemBriefs_.size());
  return itemBriefs_[n];
}

std::string_view ResultStore::result(size_t n, size_t idx) const {
  GW_ASSERT(itemBriefsFixed_);
  GW_ASSERT(idx < results_.size());
  return results_[idx].text(n);
}
