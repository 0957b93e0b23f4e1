#include "model/baseline_comparison.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/baseline.h"
#include "model/keyed_hash.h"
#include "model/result_store.h"
#include "model/section_walk.h"
#include "platform/file_name.h"
#include "platform/utf8_encoder.h"

namespace {

/// \a name without its directories: what follows its last / or \ (the
/// baseline may come from another platform; in UTF-8 either is always
/// itself).
std::string_view withoutDirectories(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

/// \a name with each \ made /, so that a path named on Windows is the
/// same path named elsewhere.
std::string withSlashes(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

/// Per key, how many columns left unmatched have it, and the last of them.
using KeyCounts =
    std::unordered_map<std::string_view, std::pair<size_t, size_t>, KeyedHash>;

/// Counts the keys \a keys of the columns that \a matched leaves (kNone).
KeyCounts countKeys(const std::vector<std::string>& keys,
                    const std::vector<size_t>& matched) {
  KeyCounts counts;
  for (size_t c = 0; c < keys.size(); ++c) {
    if (matched[c] != BaselineComparison::kNone || keys[c].empty())
      continue;
    auto& count = counts[keys[c]];
    ++count.first;
    count.second = c;
  }
  return counts;
}

/// The key by which \a text, of the run, is compared with the baseline's
/// keys (Baseline::resultKey): its UTF-8, or where it does not convert and
/// \a bytes (the baseline holds the bytes of such texts) kBytesKey and its
/// bytes, put in \a held.
std::string_view runKey(Utf8Encoder& encoder, std::string_view text, bool bytes,
                        std::string& held) {
  const std::string_view utf8 = encoder.encode(text);
  if (!bytes || !encoder.replaced())
    return utf8;
  held.assign(1, Baseline::kBytesKey);
  held.append(text.data(), text.size());
  return held;
}

/// runKey for the text of item \a n in result \a j: every character as
/// read, where the code page could not hold it.
std::string_view cellKey(const ResultStore& store, Utf8Encoder& encoder,
                         size_t n, size_t j, bool bytes, std::string& held) {
  const std::string* exact =
      store.hasExactTexts(j) ? store.exactText(n, j) : nullptr;
  return exact ? std::string_view(*exact)
               : runKey(encoder, store.result(n, j), bytes, held);
}

/// A table's keys of its columns, by column: its heading, where it has one
/// that is not empty, its file's name as it was given (the whole path), and
/// that name without its directories; in UTF-8, as the baseline holds them,
/// or where the baseline holds the bytes of a text that is not well formed,
/// those.
struct ColumnKeys {
  std::vector<std::string> headings;
  std::vector<std::string> paths;
  std::vector<std::string> files;
};

/// The keys of the run's columns in \a store, against \a baseline.
ColumnKeys runColumnKeys(const ResultStore& store, const Baseline& baseline) {
  const size_t width = store.resultCount();
  Utf8Encoder encoder;
  const bool bytes = baseline.knowsBytes();
  std::string held;
  ColumnKeys keys{std::vector<std::string>(width),
                  std::vector<std::string>(width),
                  std::vector<std::string>(width)};
  for (size_t j = 0; j < width; ++j) {
    if (store.itemCount() > 1 && store.hasResult(1, j))
      keys.headings[j] = cellKey(store, encoder, 1, j, bytes, held);
    const std::string& name = store.resultName(j);
    keys.paths[j] = withSlashes(
        namesAreUtf8() ? name
                       : std::string(runKey(encoder, name, bytes, held)));
    keys.files[j] = withoutDirectories(keys.paths[j]);
  }
  return keys;
}

/// The keys of \a baseline's columns.
ColumnKeys baselineColumnKeys(const Baseline& baseline) {
  const size_t width = baseline.columnCount();
  ColumnKeys keys{std::vector<std::string>(width),
                  std::vector<std::string>(width),
                  std::vector<std::string>(width)};
  for (size_t b = 0; b < width; ++b) {
    keys.headings[b] = baseline.headingKey(b);
    keys.paths[b] = withSlashes(std::string(baseline.fileKey(b)));
    keys.files[b] = withoutDirectories(keys.paths[b]);
  }
  return keys;
}

}  // namespace

BaselineComparison::BaselineComparison()
    : baseline_(nullptr), width_(0), changedRows_(0), changedCells_(0),
      newRows_(0) {}

void BaselineComparison::matchColumns(const ResultStore& store) {
  const Baseline& baseline = *baseline_;
  const size_t width = baseline.columnCount();
  columns_.assign(width_, kNone);
  runColumns_.assign(width, kNone);
  const ColumnKeys run = runColumnKeys(store, baseline);
  const ColumnKeys old = baselineColumnKeys(baseline);
  matchColumnsBy(run.headings, old.headings);
  matchColumnsBy(run.paths, old.paths);
  matchColumnsBy(run.files, old.files);
  for (size_t j = 0; j < std::min(width_, width); ++j) {
    if (columns_[j] == kNone && runColumns_[j] == kNone) {
      columns_[j] = j;
      runColumns_[j] = j;
    }
  }
  for (size_t j = 0; j < width_; ++j)
    if (columns_[j] == kNone)
      newColumns_.push_back(j);
  for (size_t b = 0; b < width; ++b)
    if (runColumns_[b] == kNone)
      goneColumns_.push_back(b);
}

void BaselineComparison::matchColumnsBy(const std::vector<std::string>& runKeys,
                                        const std::vector<std::string>& keys) {
  const KeyCounts inRun = countKeys(runKeys, columns_);
  const KeyCounts inBaseline = countKeys(keys, runColumns_);
  for (const auto& [key, count] : inRun) {
    const auto found = inBaseline.find(key);
    if (count.first != 1 || found == inBaseline.end() ||
        found->second.first != 1)
      continue;
    columns_[count.second] = found->second.second;
    runColumns_[found->second.second] = count.second;
  }
}

void BaselineComparison::compare(const ResultStore& store,
                                 const Baseline& baseline) {
  baseline_ = &baseline;
  width_ = store.resultCount();
  changedRows_ = changedCells_ = newRows_ = 0;
  changed_.clear();
  goneRows_.clear();
  newColumns_.clear();
  goneColumns_.clear();
  matchColumns(store);
  matchRows(store);
  compareCells(store);
  markHolders(store);
  regressed_.clear();
  fixed_.clear();
  outcomesCompared_ = baseline.hasOutcomes();
  unlistedRegressedCells_ = unlistedRegressedTests_ = 0;
  if (outcomesCompared_) {
    compareOutcomes(store);
    compareUnlisted(store);
  }
}

void BaselineComparison::matchRows(const ResultStore& store) {
  const Baseline& baseline = *baseline_;
  // Per name, the first of the baseline's rows of that name still to be
  // matched; each row leads to the next of its name.
  const size_t rowCount = baseline.rowCount();
  std::unordered_map<std::string_view, size_t, KeyedHash> firstOf;
  std::vector<size_t> nextOf(rowCount, kNone);
  for (size_t r = rowCount; r-- > 0;) {
    const auto [at, added] = firstOf.emplace(baseline.rowKey(r), r);
    if (!added) {
      nextOf[r] = at->second;
      at->second = r;
    }
  }
  std::vector<bool> matched(rowCount, false);
  const size_t itemCount = store.itemCount();
  rows_.assign(itemCount, kNone);
  isTest_.assign(itemCount, false);
  Utf8Encoder encoder;
  const bool bytes = baseline.knowsBytes();
  std::string held;
  for (size_t i = 1; i < itemCount; ++i) {
    const ItemBrief& item = store.itemBrief(i);
    if (item.rowKind() != RowKind::Plain)
      continue;
    isTest_[i] = true;
    const auto at = firstOf.find(runKey(encoder, item.item(), bytes, held));
    if (at == firstOf.end() || at->second == kNone)
      continue;
    const size_t r = at->second;
    at->second = nextOf[r];
    matched[r] = true;
    rows_[i] = r;
  }
  for (size_t r = 0; r < rowCount; ++r)
    if (!matched[r])
      goneRows_.push_back(r);
}

void BaselineComparison::compareCells(const ResultStore& store) {
  const Baseline& baseline = *baseline_;
  const size_t itemCount = store.itemCount();
  rowChanges_.assign(itemCount, RowChange::Same);
  cells_.assign(itemCount * width_, CellChange::Same);
  Utf8Encoder encoder;
  const bool bytes = baseline.knowsBytes();
  std::string held;
  for (size_t i = 1; i < itemCount; ++i) {
    if (!isTest_[i])
      continue;
    CellChange* cells = cells_.data() + i * width_;
    const size_t r = rows_[i];
    if (r == kNone) {
      std::fill(cells, cells + width_, CellChange::New);
      rowChanges_[i] = RowChange::New;
      ++newRows_;
      changed_.push_back(i);
      continue;
    }
    size_t changedHere = 0;
    for (size_t j = 0; j < width_; ++j) {
      const size_t b = columns_[j];
      if (b == kNone) {
        cells[j] = CellChange::New;
        continue;
      }
      const bool has = store.hasResult(i, j);
      if (has == baseline.hasResult(r, b) &&
          (!has || cellKey(store, encoder, i, j, bytes, held) ==
                       baseline.resultKey(r, b)))
        continue;
      cells[j] = CellChange::Changed;
      ++changedHere;
    }
    if (changedHere == 0)
      continue;
    rowChanges_[i] = RowChange::Changed;
    ++changedRows_;
    changedCells_ += changedHere;
    changed_.push_back(i);
  }
}

void BaselineComparison::markHolders(const ResultStore& store) {
  // A heading or section row holds a change of a test row below it, as the
  // survey holds the rows that differ.
  SectionWalk walk;
  for (size_t i = 1; i < store.itemCount(); ++i) {
    const RowKind kind = store.itemBrief(i).rowKind();
    walk.meet(i, kind);
    if (kind == RowKind::Plain && rowChanges_[i] != RowChange::Same)
      walk.forEachHolder(
          [this](size_t holder) { rowChanges_[holder] = RowChange::Changed; });
  }
}

void BaselineComparison::addOutcome(const OutcomeCell& cell) {
  switch (Outcomes::change(cell.was, cell.now)) {
    case OutcomeChange::Regressed:
      regressed_.push_back(cell);
      break;
    case OutcomeChange::Fixed:
      fixed_.push_back(cell);
      break;
    case OutcomeChange::Same:
      break;
  }
}

void BaselineComparison::compareOutcomes(const ResultStore& store) {
  const Baseline& baseline = *baseline_;
  // The run's test rows, each cell against the baseline's (none for a new
  // row or column), and the cells of gone columns in matched rows.
  for (size_t i = 1; i < store.itemCount(); ++i) {
    if (!isTest_[i])
      continue;
    const size_t r = rows_[i];
    for (size_t j = 0; j < width_; ++j) {
      const size_t b = columns_[j];
      const Outcome was =
          r == kNone || b == kNone ? Outcome::None : baseline.outcome(r, b);
      addOutcome({i, j, r, b, was, store.outcome(i, j)});
    }
    for (size_t b : goneColumns_)
      if (r != kNone)
        addOutcome({i, kNone, r, b, baseline.outcome(r, b), Outcome::None});
  }
  // The gone rows' cells, every one of them gone.
  for (size_t r : goneRows_)
    for (size_t b = 0; b < baseline.columnCount(); ++b)
      addOutcome(
          {kNone, runColumns_[b], r, b, baseline.outcome(r, b), Outcome::None});
}

void BaselineComparison::compareUnlisted(const ResultStore& store) {
  const std::vector<UnlistedTest>& tests = store.unlisted();
  if (tests.empty())
    return;
  // A test that the baseline holds as a row is a row gone from the run,
  // compared as gone above.
  const Baseline& baseline = *baseline_;
  std::unordered_set<std::string_view, KeyedHash> rows;
  for (size_t r = 0; r < baseline.rowCount(); ++r)
    rows.insert(baseline.rowKey(r));
  Utf8Encoder encoder;
  const bool bytes = baseline.knowsBytes();
  std::string held;
  for (const UnlistedTest& test : tests) {
    if (rows.count(runKey(encoder, test.name, bytes, held)) > 0)
      continue;
    size_t regressed = 0;
    for (const UnlistedTest::Cell& cell : test.cells)
      if (Outcomes::change(Outcome::None, cell.outcome) ==
          OutcomeChange::Regressed)
        ++regressed;
    unlistedRegressedCells_ += regressed;
    unlistedRegressedTests_ += regressed > 0 ? 1 : 0;
  }
}

bool BaselineComparison::hadResult(size_t i, size_t j) const {
  return baseline_->hasResult(rows_[i], columns_[j]);
}

std::string_view BaselineComparison::was(size_t i, size_t j) const {
  return baseline_->result(rows_[i], columns_[j]);
}
