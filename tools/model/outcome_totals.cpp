/*
 * Tallies the outcomes of a store's test rows into one flat array, kOutcomeCount counts per
 * column, and derives each column's pass rate from those counts in integer arithmetic.
 */
#include "model/outcome_totals.h"

#include "model/result_store.h"

OutcomeTotals::OutcomeTotals(const ResultStore& store)
    : counts_(store.resultCount() * kOutcomeCount, 0),
      known_(store.resultCount(), false) {
  const size_t width = store.resultCount();
  for (size_t j = 0; j < width; ++j) {
    known_[j] = store.hasOutcomes(j);
    size_t* counts = &counts_[j * kOutcomeCount];
    // Position 0 is the placeholder, whose row kind is Plain too, so counting must start at 1.
    for (size_t i = 1; i < store.itemCount(); ++i)
      if (store.itemBrief(i).rowKind() == RowKind::Plain)
        ++counts[static_cast<size_t>(store.outcome(i, j))];
  }
}

size_t OutcomeTotals::rated(size_t j) const {
  size_t rated = 0;
  for (size_t k = 0; k < kOutcomeCount; ++k)
    if (Outcomes::isRated(static_cast<Outcome>(k)))
      rated += counts_[j * kOutcomeCount + k];
  return rated;
}

namespace {

/// \a part of \a whole in units of 1 / \a scale, rounded half up.
size_t scaled(size_t part, size_t whole, size_t scale) {
  // Adding half the divisor rounds: 2 of 3 at scale 10000 gives 40003 / 6 = 6667. The whole must
  // not be 0.
  return static_cast<size_t>(
      (static_cast<unsigned long long>(part) * scale * 2 + whole) /
      (2ull * whole));
}

}  // namespace

std::string OutcomeTotals::passRate(size_t j) const {
  const size_t whole = rated(j);
  if (whole == 0)
    return std::string();
  const size_t n = scaled(count(j, Outcome::Pass), whole, 10000);
  // Rounding reaches this as well: 19999 of 20000 gives "1".
  if (n == 10000)
    return "1";
  // Adding 10000 keeps the leading zeros: 625 becomes "10625", then "0.0625".
  std::string text = "0." + std::to_string(10000 + n).substr(1);
  while (text.back() == '0')
    text.pop_back();
  return text == "0." ? "0" : text;
}

std::string OutcomeTotals::passPercent(size_t j) const {
  const size_t whole = rated(j);
  if (whole == 0)
    return std::string();
  const size_t n = scaled(count(j, Outcome::Pass), whole, 1000);
  return std::to_string(n / 10) + "." + std::to_string(n % 10) + "%";
}
