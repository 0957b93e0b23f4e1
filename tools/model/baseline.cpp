#include "model/baseline.h"

#include <algorithm>
#include <cstring>

#include "model/json_format.h"

Baseline::Baseline() {}

void Baseline::clear(const std::string& name) {
  name_ = name;
  bytes_.clear();
  files_.clear();
  headings_.clear();
  names_.clear();
  cells_.clear();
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
  if (!JsonFormat::readBytes(form, bytes_)) {
    bytes_.resize(at);
    return false;
  }
  *span = Span{at, bytes_.size() - at};
  return true;
}

Baseline::Span Baseline::cellBytesAt(size_t k) const {
  const auto at = std::lower_bound(cellBytes_.begin(), cellBytes_.end(), k,
                                   [](const std::pair<size_t, Span>& c,
                                      size_t cell) { return c.first < cell; });
  return at != cellBytes_.end() && at->first == k ? at->second : Span{0, kNull};
}

void Baseline::dropTo(Mark mark) {
  cells_.resize(mark.cells);
  cellBytes_.resize(mark.cellBytes);
  outcomes_.resize(mark.outcomes);
  bytes_.resize(mark.bytes);
}

void Baseline::addRow(Span name, Span nameBytes, bool withOutcomes) {
  if (!withOutcomes) {
    outcomes_.resize(cells_.size(), Outcome::Unknown);
    lacksOutcomes_ = true;
  }
  names_.push_back(name);
  nameBytes_.push_back(nameBytes);
}
