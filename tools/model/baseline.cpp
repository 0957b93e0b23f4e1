/*
 * Stores the baseline's texts and packs each row's results and outcomes into 32-bit cells. A row's
 * cells and outcomes are appended first; then addRow seals them, or dropTo cuts them back to a
 * Mark. Columns must be added before rows, since addRow finds the row's cells by the column count.
 */
#include "model/baseline.h"

#include <algorithm>
#include <cstring>

#include "model/json_format.h"

Baseline::Baseline() : results_(1, Span{0, kNull}) {}

void Baseline::clear(const std::string& name) {
  name_ = name;
  bytes_.clear();
  files_.clear();
  headings_.clear();
  names_.clear();
  cells_.clear();
  results_.assign(1, Span{0, kNull});
  slots_.clear();
  fileBytes_.clear();
  headingBytes_.clear();
  nameBytes_.clear();
  cellBytes_.clear();
  outcomes_.clear();
  format_ = 0;
  lacksOutcomes_ = false;
  knowsBytes_ = false;
}

Baseline::Span Baseline::keep(std::string_view text) {
  // An empty text also lands here, with size kInline, which keeps it distinct from kNull.
  if (text.size() <= sizeof(size_t)) {
    Span span{0, kInline | text.size()};
    std::memcpy(&span.at, text.data(), text.size());
    return span;
  }
  const Span span{bytes_.size(), text.size()};
  bytes_ += text;
  return span;
}

bool Baseline::keepBytes(std::string_view form, Span* span) {
  const size_t at = bytes_.size();
  bytes_ += kBytesKey;
  // A failed read may leave part of its bytes behind, so the key is cut off again.
  if (!JsonFormat::readBytes(form, bytes_)) {
    bytes_.resize(at);
    return false;
  }
  *span = Span{at, bytes_.size() - at};
  return true;
}

size_t Baseline::slotOf(std::string_view text) const {
  const size_t mask = slots_.size() - 1;
  size_t at = static_cast<size_t>(hash_(text)) & mask;
  // Ends only because an empty slot exists: addCell grows the table before it probes.
  while (slots_[at] != kNullResult && this->text(results_[slots_[at]]) != text)
    at = (at + 1) & mask;
  return at;
}

void Baseline::growSlots() {
  slots_.assign(std::max<size_t>(slots_.size() * 2, 64), kNullResult);
  // Starts at 1, as number 0 is the null and marks empty slots.
  for (size_t id = 1; id < results_.size(); ++id)
    slots_[slotOf(text(results_[id]))] = static_cast<ResultId>(id);
}

bool Baseline::addCell(const std::string_view* result) {
  if (!result) {
    cells_.push_back(kNullResult);
    return true;
  }
  // The null counts too: 33 entries in 64 slots give 66 > 64, so the table grows to 128.
  if (results_.size() * 2 > slots_.size())
    growSlots();
  const size_t slot = slotOf(*result);
  if (slots_[slot] == kNullResult) {
    // The largest number is kTextMask; one more would spill into the outcome bits.
    if (results_.size() > kTextMask)
      return false;
    slots_[slot] = static_cast<ResultId>(results_.size());
    results_.push_back(keep(*result));
  }
  cells_.push_back(slots_[slot]);
  return true;
}

Baseline::Span Baseline::cellBytesAt(size_t k) const {
  // Binary search, which relies on cells being added in rising order.
  const auto at = std::lower_bound(cellBytes_.begin(), cellBytes_.end(), k,
                                   [](const std::pair<size_t, Span>& c,
                                      size_t cell) { return c.first < cell; });
  return at != cellBytes_.end() && at->first == k ? at->second : Span{0, kNull};
}

void Baseline::dropTo(Mark mark) {
  cells_.resize(mark.cells);
  cellBytes_.resize(mark.cellBytes);
  outcomes_.resize(mark.outcomes);
  // The result texts that the row added stay, numbered as they are, with
  // the bytes that they lie in.
  if (results_.size() == mark.results)
    bytes_.resize(mark.bytes);
}

void Baseline::addRow(Span name, Span nameBytes, bool withOutcomes) {
  // The row's cells are the last, one per column.
  ResultId* cells = cells_.data() + cells_.size() - files_.size();
  for (size_t b = 0; b < files_.size(); ++b) {
    const Outcome outcome = withOutcomes ? outcomes_[b] : Outcome::Unknown;
    // Text 5 with outcome value 2 becomes 0x20000005.
    cells[b] |= static_cast<ResultId>(outcome) << kTextBits;
  }
  outcomes_.clear();
  lacksOutcomes_ = lacksOutcomes_ || !withOutcomes;
  names_.push_back(name);
  nameBytes_.push_back(nameBytes);
}
