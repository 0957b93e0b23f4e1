#include "row_model.h"

RowModel::RowModel(const ResultStore& store, const TableOptions& options,
                   LinkRule links)
    : store_(store), options_(options), links_(links),
      itemCount_(store.itemCount()), width_(store.resultCount()), testRows_(0) {
  headTexts_.resize(width_);
  blockTexts_.resize(kBlock * width_);
  if (itemCount_ > 1)
    store_.rowTexts(1, 1, headTexts_.data());
  restart();
}

void RowModel::restart() {
  i_ = 1;
  leading_ = true;
  heading_ = 0;
  section_ = 0;
}

std::string_view RowModel::labelOf(size_t i) const {
  const ItemBrief& item = store_.itemBrief(i);
  return briefLabels(item) ? item.brief() : item.item();
}

void RowModel::survey() {
  std::vector<int32_t> common(itemCount_, TableRow::kAgrees);
  differing_.clear();
  oddCells_.assign(width_, 0);
  tiedCells_.assign(width_, 0);
  testRows_ = 0;
  // The heading row and the section row above the test row at hand; 0
  // for none.
  size_t heading = 0;
  size_t section = 0;
  restart();
  TableRow row;
  while (next(row)) {
    if (row.shape == RowShape::Head || row.shape == RowShape::Heading) {
      heading = row.index;
      section = 0;
      continue;
    }
    if (row.shape == RowShape::Section) {
      section = row.index;
      continue;
    }
    ++testRows_;
    const int32_t found = commonColumn(row.texts);
    common[row.index] = found;
    if (found == TableRow::kAgrees)
      continue;
    differing_.push_back(row.index);
    if (heading)
      common[heading] = TableRow::kHolds;
    if (section)
      common[section] = TableRow::kHolds;
    for (size_t j = 0; j < width_; ++j) {
      if (found == TableRow::kTie)
        ++tiedCells_[j];
      else if (row.texts[j] != row.texts[found])
        ++oddCells_[j];
    }
  }
  common_ = std::move(common);
  restart();
}

int32_t RowModel::commonColumn(const std::string_view* texts) {
  const size_t width = width_;
  // Most rows agree: one look at each cell tells.
  size_t j = 1;
  while (j < width && texts[j] == texts[0])
    ++j;
  if (j >= width)
    return TableRow::kAgrees;
  // A row that differs mostly holds a few texts, counted one by one; one
  // that holds many is sorted, so that the cells of one text stand
  // together.
  tally_.clear();
  for (size_t k = 0; k < width && tally_.size() <= kFewTexts; ++k) {
    size_t t = 0;
    while (t < tally_.size() && texts[tally_[t].column] != texts[k])
      ++t;
    if (t == tally_.size())
      tally_.push_back(Tally{static_cast<uint32_t>(k), 0});
    ++tally_[t].count;
  }
  if (tally_.size() > kFewTexts) {
    order_.resize(width);
    for (size_t k = 0; k < width; ++k)
      order_[k] = static_cast<uint32_t>(k);
    std::sort(order_.begin(), order_.end(),
              [&](uint32_t a, uint32_t b) { return texts[a] < texts[b]; });
    tally_.clear();
    for (size_t at = 0; at < width; ++at) {
      if (at > 0 && texts[order_[at]] == texts[order_[at - 1]])
        ++tally_.back().count;
      else
        tally_.push_back(Tally{order_[at], 1});
    }
  }
  // The most common text is the one whose count no other reaches.
  const Tally* best = &tally_[0];
  bool tie = false;
  for (const Tally& t : tally_) {
    if (t.count > best->count) {
      best = &t;
      tie = false;
    } else if (&t != best && t.count == best->count) {
      tie = true;
    }
  }
  return tie ? TableRow::kTie : static_cast<int32_t>(best->column);
}
