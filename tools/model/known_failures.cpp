/*
 * Finds the known-list entry of a table cell by binary search.
 */
#include "model/known_failures.h"

#include <algorithm>

const KnownEntry* KnownFailures::knownAt(size_t i, size_t j) const {
  // known_ is in the table's order: by item, then column.
  const auto at = std::lower_bound(
      known_.begin(), known_.end(), std::make_pair(i, j),
      [](const Cell& cell, const std::pair<size_t, size_t>& key) {
        return cell.item < key.first ||
               (cell.item == key.first && cell.column < key.second);
      });
  // The search stops at the first cell not before (i, j), perhaps a later one: (2, 5) when asked
  // for (2, 3).
  if (at == known_.end() || at->item != i || at->column != j)
    return nullptr;
  // Points into entries_, so a later add may invalidate it.
  return &entries_[at->entry];
}
