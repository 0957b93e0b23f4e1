/*
 * Walks a table of results, one row per item and one column per result, and works out where the
 * columns disagree. Rows are numbered from 1. The survey reads the whole table once, finds for
 * each test row the column that holds its most common text, and marks the cells that differ from
 * it. It then installs these findings and rewinds, so that a later walk or a peek can hand them
 * out with the row. The walk's position, the list of differing rows and their bit words are shared
 * state and must stay in step.
 */
#include "model/row_model.h"

#include <utility>

// One bit per column is kept in 64-bit words, rounded up: 64 columns take one word, 65 take two.
RowModel::RowModel(const ResultStore& store, const RowOptions& options,
                   LinkRule links, MissingRule missing)
    : store_(store), options_(options), links_(links),
      apart_(missing == MissingRule::Apart), itemCount_(store.itemCount()),
      width_(store.resultCount()), oddWords_((width_ + 63) / 64), nextOdd_(0),
      testRows_(0) {
  headTexts_.resize(width_);
  blockTexts_.resize(kBlock * width_);
  fromRunner_.reset(new bool[width_ + 1]());
  headFromRunner_.reset(new bool[width_ + 1]());
  for (size_t j = 0; j < width_; ++j) {
    fromRunner_[j] = store_.fromRunner(j);
    headFromRunner_[j] = fromRunner_[j] || store_.userHeading(j);
  }
  if (apart_) {
    headMissing_.reset(new bool[width_]());
    blockMissing_.reset(new bool[kBlock * width_]());
  }
  if (itemCount_ > 1) {
    store_.rowTexts(1, 1, headTexts_.data());
    if (apart_)
      findMissing(1, 1, headTexts_.data(), headMissing_.get());
  }
  // The headings that two columns share, which columnName tells apart by
  // number.
  std::vector<std::pair<std::string_view, size_t>> headings;
  for (size_t j = 0; j < width_; ++j)
    headings.emplace_back(headTexts_[j], j);
  // Sorting puts equal headings side by side, so comparing neighbours finds each shared one. Empty
  // headings are left out, as they get a number in any case.
  std::sort(headings.begin(), headings.end());
  sharedHeading_.assign(width_, false);
  for (size_t k = 1; k < headings.size(); ++k)
    if (headings[k].first == headings[k - 1].first &&
        !headings[k].first.empty()) {
      sharedHeading_[headings[k].second] = true;
      sharedHeading_[headings[k - 1].second] = true;
    }
  restart();
}

// Takes j from 0 but shows it from 1: an empty heading at j = 2 gives "column 3", and a shared
// heading "x" there gives "x (column 3)".
std::string RowModel::columnName(size_t j) const {
  const std::string_view heading = headTexts_[j];
  if (heading.empty())
    return "column " + std::to_string(j + 1);
  std::string name(heading);
  if (sharedHeading_[j])
    name += " (column " + std::to_string(j + 1) + ")";
  return name;
}

// Describes row i without moving the walk. The texts are not fetched here; textsOf only names the
// row they belong to.
void RowModel::peek(size_t i, TableRow& row) const {
  GW_ASSERT(i > 0 && i < itemCount_);
  const ItemBrief& item = store_.itemBrief(i);
  row = TableRow();
  row.index = i;
  row.item = &item;
  row.shape = RowShape::Test;
  row.textsOf = i;
  row.fromRunner = fromRunner_.get();
  row.common = common_.empty() ? RowCommon() : common_[i];
  // The binary search needs differing_ in ascending order, which holds because the survey appends
  // rows as it meets them. The position found also locates the row's words in oddBits_.
  const auto at = std::lower_bound(differing_.begin(), differing_.end(), i);
  if (at != differing_.end() && *at == i)
    row.oddBits =
        &oddBits_[static_cast<size_t>(at - differing_.begin()) * oddWords_];
  const BaselineComparison* baseline = options_.baseline;
  row.changes = baseline ? baseline->cells(i) : nullptr;
  row.change = baseline ? baseline->rowChange(i) : RowChange::Same;
}

void RowModel::findMissing(size_t n, size_t count,
                           const std::string_view* texts, bool* to) const {
  // Only an empty text may be no line at all.
  for (size_t r = 0; r < count; ++r)
    for (size_t j = 0; j < width_; ++j) {
      const size_t at = r * width_ + j;
      to[at] = texts[at].empty() && !store_.hasResult(n + r, j);
    }
}

void RowModel::restart() {
  i_ = 1;
  nextOdd_ = 0;
  leading_ = true;
  walk_.restart();
}

// Moves only forward, and only to the first row of a block (1, kBlock + 1, 2 * kBlock + 1 and so
// on) or past the end.
void RowModel::skipTo(size_t n) {
  GW_ASSERT(n >= i_ && (n >= itemCount_ || (n - 1) % kBlock == 0));
  // What next keeps from row to row, without the texts.
  for (; i_ < n && i_ < itemCount_; ++i_) {
    const RowKind kind = store_.itemBrief(i_).rowKind();
    if (kind != RowKind::Heading)
      leading_ = false;
    // Keeps nextOdd_ at the first differing row not yet passed; a missed step would pair later
    // rows with the wrong bits.
    if (nextOdd_ < differing_.size() && differing_[nextOdd_] == i_)
      ++nextOdd_;
    walk_.meet(i_, kind);
  }
}

size_t RowModel::headRows() const {
  size_t i = 1;
  while (i < itemCount_ && store_.itemBrief(i).rowKind() == RowKind::Heading)
    ++i;
  return i - 1;
}

std::string_view RowModel::labelOf(size_t i) const {
  const ItemBrief& item = store_.itemBrief(i);
  return briefLabels(item) ? item.brief() : item.item();
}

// Needs a full walk, and ends with the walk back at row 1, so a walk under way loses its place.
void RowModel::survey() {
  // Filled apart, so that next gives no odd bits while the survey walks.
  std::vector<RowCommon> common(itemCount_);
  std::vector<size_t> differing;
  std::vector<uint64_t> bits;
  const bool outcomes = startSurvey();
  // The heading and section rows above the test row at hand.
  SectionWalk walk;
  restart();
  TableRow row;
  while (next(row)) {
    walk.meet(row.index, row.item->rowKind());
    if (!row.isTest())
      continue;
    ++testRows_;
    RowCommon found = commonColumn(row.texts, row.missing);
    if (outcomes)
      found = surveyOutcomes(row.index, found);
    common[row.index] = found;
    if (found.agrees())
      continue;
    differing.push_back(row.index);
    // A differing test row also marks the headings and sections above it, so that they show that
    // something below them differs.
    walk.forEachHolder(
        [&common](size_t holder) { common[holder] = RowCommon::holding(); });
    countOddCells(row, found, bits);
  }
  common_ = std::move(common);
  differing_ = std::move(differing);
  oddBits_ = std::move(bits);
  // The rewind comes after the new lists are in place, since nextOdd_ counts into differing_.
  restart();
}

bool RowModel::startSurvey() {
  common_.clear();
  differing_.clear();
  oddBits_.clear();
  oddCells_.assign(width_, 0);
  tiedCells_.assign(width_, 0);
  testRows_ = 0;
  outcomeFlags_.clear();
  outcomeDiffering_.clear();
  failingEverywhere_ = 0;
  outcomeAlone_ = 0;
  bool outcomes = false;
  for (size_t j = 0; j < width_; ++j)
    outcomes = outcomes || store_.hasOutcomes(j);
  if (outcomes)
    outcomeFlags_.assign(itemCount_, 0);
  return outcomes;
}

RowCommon RowModel::surveyOutcomes(size_t i, RowCommon found) {
  const uint8_t flags = outcomeFlagsOf(i);
  outcomeFlags_[i] = flags;
  if (flags & kOutcomesDiffer) {
    outcomeDiffering_.push_back(i);
    // Cells of one text whose outcomes differ: the row differs, with no
    // odd cell.
    if (found.agrees() && width_ > 0) {
      // Any column would do as the common one, as the texts all agree; with column 0,
      // countOddCells then finds no odd cell.
      found = RowCommon::at(0);
      ++outcomeAlone_;
    }
  }
  if (flags & kFailsEverywhere)
    ++failingEverywhere_;
  return found;
}

void RowModel::countOddCells(const TableRow& row, RowCommon found,
                             std::vector<uint64_t>& bits) {
  const size_t first = bits.size();
  // The words are added, as zeros, even for a tie, so that the k-th differing row starts at k *
  // oddWords_. With 70 columns, an odd cell in column 69 sets bit 5 of the row's second word.
  bits.resize(first + oddWords_);
  for (size_t j = 0; j < width_; ++j) {
    if (found.isTie()) {
      ++tiedCells_[j];
    } else if (!row.same(j, found.column())) {
      ++oddCells_[j];
      bits[first + j / 64] |= uint64_t(1) << (j % 64);
    }
  }
}

// Unknown outcomes are passed over when looking for a difference, so each known outcome is
// compared with the first known one. A single cell that is no failure clears kFailsEverywhere, and
// a table without columns never sets it.
uint8_t RowModel::outcomeFlagsOf(size_t i) const {
  bool known = false;
  Outcome first = Outcome::Unknown;
  uint8_t flags = width_ > 0 ? kFailsEverywhere : 0;
  for (size_t j = 0; j < width_; ++j) {
    const Outcome outcome = store_.outcome(i, j);
    if (!Outcomes::isFailure(outcome))
      flags &= static_cast<uint8_t>(~kFailsEverywhere);
    if (!Outcomes::isKnown(outcome))
      continue;
    if (known && outcome != first)
      flags |= kOutcomesDiffer;
    first = known ? first : outcome;
    known = true;
  }
  return flags;
}

std::vector<size_t> RowModel::differingOutcomesFirst() const {
  std::vector<size_t> rows;
  rows.reserve(differing_.size());
  // Two passes keep table order within each group: if rows 3, 5 and 8 differ and only 5 has
  // differing outcomes, the result is 5, 3, 8.
  for (int outcomes = 1; outcomes >= 0; --outcomes)
    for (size_t i : differing_)
      if (outcomesDiffer(i) == (outcomes == 1))
        rows.push_back(i);
  return rows;
}

// Gives agreement, a tie, or a column holding the most common text. Texts A B B C give column 1; A
// B B A is a tie.
RowCommon RowModel::commonColumn(const std::string_view* texts,
                                 const bool* missing) {
  const size_t width = width_;
  // Two cells hold the same result: the same text, and where a missing
  // result is apart, both a line or both none.
  const auto same = [&](size_t a, size_t b) {
    return sameText(texts[a], texts[b]) &&
           (!missing || missing[a] == missing[b]);
  };
  // Most rows agree: one look at each cell tells.
  size_t j = 1;
  while (j < width && same(j, 0))
    ++j;
  // Widths 0 and 1 also end here, so the tally below is never empty.
  if (j >= width)
    return RowCommon::agreement();
  // A row that differs mostly holds a few texts, counted one by one; one
  // that holds many is sorted, so that the cells of one text stand
  // together.
  tally_.clear();
  // Stops once the tally exceeds kFewTexts; the counts are then partial and are thrown away before
  // the sorted count.
  for (size_t k = 0; k < width && tally_.size() <= kFewTexts; ++k) {
    size_t t = 0;
    while (t < tally_.size() && !same(tally_[t].column, k))
      ++t;
    if (t == tally_.size())
      tally_.push_back(Tally{static_cast<uint32_t>(k), 0});
    ++tally_[t].count;
  }
  if (tally_.size() > kFewTexts) {
    order_.resize(width);
    for (size_t k = 0; k < width; ++k)
      order_[k] = static_cast<uint32_t>(k);
    // A missing result sorts before the empty text.
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
      if (texts[a] != texts[b])
        return texts[a] < texts[b];
      return missing && missing[a] && !missing[b];
    });
    tally_.clear();
    for (size_t at = 0; at < width; ++at) {
      if (at > 0 && same(order_[at], order_[at - 1]))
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
      // A higher count cancels a tie among lower ones: counts 1, 1, 2 end with the third text and
      // no tie.
      tie = false;
    } else if (&t != best && t.count == best->count) {
      tie = true;
    }
  }
  return tie ? RowCommon::tie() : RowCommon::at(best->column);
}
