#include "model/baseline.h"

Baseline::Baseline() {}

void Baseline::clear(const std::string& name) {
  name_ = name;
  bytes_.clear();
  files_.clear();
  headings_.clear();
  names_.clear();
  cells_.clear();
  outcomes_.clear();
  format_ = 0;
  lacksOutcomes_ = false;
}

Baseline::Span Baseline::keep(std::string_view text) {
  const Span span{bytes_.size(), text.size()};
  bytes_ += text;
  return span;
}

void Baseline::dropTo(Mark mark) {
  cells_.resize(mark.cells);
  outcomes_.resize(mark.outcomes);
  bytes_.resize(mark.bytes);
}

void Baseline::addRow(Span name, bool withOutcomes) {
  if (!withOutcomes) {
    outcomes_.resize(cells_.size(), Outcome::Unknown);
    lacksOutcomes_ = true;
  }
  names_.push_back(name);
}
