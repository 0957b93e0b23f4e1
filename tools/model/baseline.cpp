#include "model/baseline.h"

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
  cellBytesFrom_ = 0;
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

void Baseline::addCellBytes(Span bytes, Mark row) {
  if (cellBytes_.empty())
    cellBytesFrom_ = row.cells;
  // The rows between that gave none.
  if (cellBytesFrom_ + cellBytes_.size() < row.cells)
    cellBytes_.resize(row.cells - cellBytesFrom_, Span{0, kNull});
  cellBytes_.push_back(bytes);
  knowsBytes_ = true;
}

void Baseline::dropTo(Mark mark) {
  cells_.resize(mark.cells);
  if (cellBytesFrom_ + cellBytes_.size() > mark.cells)
    cellBytes_.resize(mark.cells > cellBytesFrom_ ? mark.cells - cellBytesFrom_
                                                  : 0);
  outcomes_.resize(mark.outcomes);
  bytes_.resize(mark.bytes);
}

void Baseline::addRow(Span name, Span nameBytes, bool withOutcomes) {
  // A row whose results are all well formed gives no bytes.
  if (!cellBytes_.empty())
    cellBytes_.resize(cells_.size() - cellBytesFrom_, Span{0, kNull});
  if (!withOutcomes) {
    outcomes_.resize(cells_.size(), Outcome::Unknown);
    lacksOutcomes_ = true;
  }
  names_.push_back(name);
  nameBytes_.push_back(nameBytes);
}
