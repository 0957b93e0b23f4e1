#include "model/run_history.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/result_store.h"

namespace {

/// The letters of the outcomes, in Outcome's order.
constexpr char kLetters[kOutcomeCount + 1] = "PFECTSxX-?";

/// Per byte, the outcome whose letter it is, kOutcomeCount for none: the
/// letters of a history of 100 runs of 20,000 x 100 cells are looked up
/// 200 million times.
/// Likewise 1 for a byte that is no letter of a history file's words.
struct LetterTable {
  uint8_t outcome[256];
  uint8_t other[256];
  constexpr LetterTable() : outcome(), other() {
    for (size_t k = 0; k < 256; ++k) {
      outcome[k] = static_cast<uint8_t>(kOutcomeCount);
      other[k] = 1;
    }
    for (size_t k = 0; k < kOutcomeCount; ++k) {
      outcome[static_cast<unsigned char>(kLetters[k])] =
          static_cast<uint8_t>(k);
      other[static_cast<unsigned char>(kLetters[k])] = 0;
    }
    other[static_cast<unsigned char>(RunHistory::kAbsent)] = 0;
  }
};
constexpr LetterTable kLetterTable;

/// True for the letter of a failure.
bool failed(char letter) {
  const uint8_t outcome =
      kLetterTable.outcome[static_cast<unsigned char>(letter)];
  return outcome < kOutcomeCount &&
         Outcomes::isFailure(static_cast<Outcome>(outcome));
}

}  // namespace

RunHistory::RunHistory() = default;

char RunHistory::outcomeLetter(Outcome outcome) {
  return kLetters[static_cast<size_t>(outcome)];
}

bool RunHistory::letterOutcome(char letter, Outcome* outcome) {
  const uint8_t k = kLetterTable.outcome[static_cast<unsigned char>(letter)];
  if (k >= kOutcomeCount)
    return false;
  *outcome = static_cast<Outcome>(k);
  return true;
}

bool RunHistory::areLetters(std::string_view word) {
  // Without a branch per letter: a history's words are read whole.
  unsigned other = 0;
  for (const char letter : word)
    other |= kLetterTable.other[static_cast<unsigned char>(letter)];
  return other == 0;
}

bool RunHistory::addTest(std::string_view name, std::string_view words) {
  if (!testIndex_.emplace(std::string(name), tests_.size()).second)
    return false;
  // The reader's tests share a stride with room for the run that addTable
  // adds, so that it moves nothing.
  const size_t runs = runs_.size();
  if (tests_.empty())
    stride_ = runs + 1;
  tests_.push_back({std::string(name), std::string()});
  std::string& letters = tests_.back().letters;
  letters.assign(columns_.size() * stride_, kAbsent);
  for (size_t c = 0; c < columns_.size(); ++c)
    words.copy(&letters[c * stride_], runs, c * (runs + 1));
  return true;
}

void RunHistory::widen(size_t width, size_t held, size_t stride) {
  for (Test& test : tests_) {
    std::string letters(columns_.size() * stride, kAbsent);
    for (size_t c = 0; c < width; ++c)
      letters.replace(c * stride, held, test.letters, c * stride_, held);
    test.letters = std::move(letters);
  }
  stride_ = stride;
}

void RunHistory::matchColumns(const ResultStore& store) {
  const size_t width = store.resultCount();
  columnOf_.assign(width, kNone);
  std::vector<bool> taken(columns_.size(), false);
  std::vector<Column> now(width);
  for (size_t j = 0; j < width; ++j) {
    if (store.itemCount() > 1 && store.hasResult(1, j))
      now[j].heading = std::string(store.result(1, j));
    now[j].file = store.resultName(j);
  }
  // By a key that one column alone has in each, the heading first, then
  // the file, so that a column whose heading changed keeps its history.
  const auto matchBy = [&](std::string Column::*key) {
    for (size_t j = 0; j < width; ++j) {
      const std::string& mine = now[j].*key;
      if (columnOf_[j] != kNone || mine.empty())
        continue;
      size_t inRun = 0;
      for (size_t k = 0; k < width; ++k)
        inRun += columnOf_[k] == kNone && now[k].*key == mine;
      size_t found = kNone;
      size_t inHistory = 0;
      for (size_t c = 0; c < columns_.size(); ++c)
        if (!taken[c] && columns_[c].*key == mine) {
          ++inHistory;
          found = c;
        }
      if (inRun == 1 && inHistory == 1) {
        columnOf_[j] = found;
        taken[found] = true;
      }
    }
  };
  matchBy(&Column::heading);
  matchBy(&Column::file);
  for (size_t j = 0; j < width; ++j) {
    if (columnOf_[j] == kNone) {
      columnOf_[j] = columns_.size();
      columns_.push_back(now[j]);
    } else {
      columns_[columnOf_[j]] = now[j];
    }
  }
}

void RunHistory::addTable(const ResultStore& store, const std::string& label,
                          const std::string& time) {
  // A run of the last run's label and time is that run again (the forms of
  // one CI job, written one after the other): it takes the last run's place.
  if (!label.empty() && !runs_.empty() && runs_.back().label == label &&
      runs_.back().time == time)
    runs_.pop_back();
  const size_t width = columns_.size();
  matchColumns(store);
  const size_t held = runs_.size();
  if (columns_.size() != width || held + 1 > stride_)
    widen(width, held, std::max(stride_, held + 1));
  runs_.push_back({runs_.empty() ? 1 : runs_.back().number + 1, time, label});
  for (Test& test : tests_)
    for (size_t c = 0; c < columns_.size(); ++c)
      test.letters[c * stride_ + held] = kAbsent;
  const size_t resultWidth = store.resultCount();
  testOf_.assign(store.itemCount(), kNone);
  std::vector<bool> seen(tests_.size(), false);
  std::string name;
  for (size_t i = 1; i < store.itemCount(); ++i) {
    const ItemBrief& item = store.itemBrief(i);
    if (item.rowKind() != RowKind::Plain)
      continue;
    name.assign(item.item());
    auto at = testIndex_.find(name);
    if (at == testIndex_.end()) {
      at = testIndex_.emplace(name, tests_.size()).first;
      tests_.push_back({name, std::string(columns_.size() * stride_, kAbsent)});
      seen.push_back(false);
    }
    // A second row of a name has no history of its own.
    if (seen[at->second])
      continue;
    seen[at->second] = true;
    testOf_[i] = at->second;
    std::string& letters = tests_[at->second].letters;
    for (size_t j = 0; j < resultWidth; ++j)
      letters[columnOf_[j] * stride_ + held] =
          outcomeLetter(store.outcome(i, j));
  }
  trim();
  summarise(store);
}

void RunHistory::trim() {
  const size_t drop = runs_.size() > kMaxRuns ? runs_.size() - kMaxRuns : 0;
  if (drop > 0)
    runs_.erase(runs_.begin(),
                runs_.begin() + static_cast<std::ptrdiff_t>(drop));
  const std::vector<size_t> columnTo = keepColumns(drop);
  const std::vector<size_t> testTo = keepTests(columnTo, drop);
  for (size_t& t : testOf_)
    t = t == kNone ? kNone : testTo[t];
  for (size_t& c : columnOf_)
    c = c == kNone ? kNone : columnTo[c];
}

bool RunHistory::holds(const Test& test, size_t c, size_t drop) const {
  const size_t runs = runs_.size();
  const char* from = test.letters.data() + c * stride_ + drop;
  return std::find_if(from, from + runs, [](char letter) {
           return letter != kAbsent;
         }) != from + runs;
}

std::vector<size_t> RunHistory::keepColumns(size_t drop) {
  // The columns that some test was in, and where each goes.
  std::vector<size_t> columnTo(columns_.size(), kNone);
  size_t kept = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    bool any = false;
    for (size_t t = 0; t < tests_.size() && !any; ++t)
      any = holds(tests_[t], c, drop);
    if (any) {
      if (kept != c)
        columns_[kept] = std::move(columns_[c]);
      columnTo[c] = kept++;
    }
  }
  columns_.resize(kept);
  return columnTo;
}

std::vector<size_t> RunHistory::keepTests(const std::vector<size_t>& columnTo,
                                          size_t drop) {
  const size_t width = columnTo.size();
  const bool moved = drop > 0 || columns_.size() != width;
  std::vector<size_t> testTo(tests_.size(), kNone);
  size_t tests = 0;
  for (size_t t = 0; t < tests_.size(); ++t) {
    Test& test = tests_[t];
    bool any = false;
    for (size_t c = 0; c < width && !any; ++c)
      any = columnTo[c] != kNone && holds(test, c, drop);
    if (!any)
      continue;
    if (moved)
      moveLetters(test, columnTo, drop);
    if (tests != t)
      tests_[tests] = std::move(test);
    testTo[t] = tests++;
  }
  const bool dropped = tests != tests_.size();
  tests_.resize(tests);
  if (dropped) {
    testIndex_.clear();
    for (size_t t = 0; t < tests_.size(); ++t)
      testIndex_.emplace(tests_[t].name, t);
  }
  return testTo;
}

void RunHistory::moveLetters(Test& test, const std::vector<size_t>& columnTo,
                             size_t drop) {
  // The window's letters of the columns kept move down in place, each to a
  // place before its own.
  const size_t runs = runs_.size();
  char* letters = &test.letters[0];
  for (size_t c = 0; c < columnTo.size(); ++c)
    if (columnTo[c] != kNone)
      std::copy(letters + c * stride_ + drop,
                letters + c * stride_ + drop + runs,
                letters + columnTo[c] * stride_);
  test.letters.resize(columns_.size() * stride_);
}

RunHistory::Figures RunHistory::figures(size_t i, size_t j) const {
  Figures figures;
  const size_t t = testOf_[i];
  const size_t c = columnOf_[j];
  if (t == kNone || c == kNone)
    return figures;
  const std::string_view letters = this->letters(t, c);
  // Most cells hold one outcome in every run.
  if (!letters.empty() && letters[0] != kAbsent &&
      letters.substr(1) == letters.substr(0, letters.size() - 1)) {
    figures.runs = letters.size();
    return figures;
  }
  char before = 0;
  int flaky = 0;  // 1: a pass seen; 2: then a failure
  for (size_t k = 0; k < letters.size(); ++k) {
    const char letter = letters[k];
    if (letter == kAbsent)
      continue;
    ++figures.runs;
    if (before != 0 && letter != before) {
      ++figures.flips;
      figures.since = k;
    } else if (before == 0) {
      figures.since = k;
    }
    before = letter;
    if (letter == 'P')
      flaky = flaky == 2 ? 3 : std::max(flaky, 1);
    else if (flaky == 1 && failed(letter))
      flaky = 2;
  }
  figures.flaky = flaky == 3;
  return figures;
}

bool RunHistory::isFlaky(size_t i, size_t j) const {
  return figures(i, j).flaky;
}

void RunHistory::summarise(const ResultStore& store) {
  newFailures_.clear();
  flaky_.clear();
  longestFailing_.clear();
  std::vector<std::pair<size_t, Cell>> failing;
  for (size_t i = 1; i < store.itemCount(); ++i) {
    if (testOf_[i] == kNone)
      continue;
    for (size_t j = 0; j < store.resultCount(); ++j) {
      const Figures now = figures(i, j);
      const std::string_view letters = this->letters(testOf_[i], columnOf_[j]);
      if (now.flaky)
        flaky_.push_back({i, j});
      if (!failed(letters.back()))
        continue;
      // The run before that it was in, if any, did not fail.
      const size_t before =
          letters.size() < 2
              ? std::string_view::npos
              : letters.find_last_not_of(kAbsent, letters.size() - 2);
      if (before == std::string_view::npos || !failed(letters[before]))
        newFailures_.push_back({i, j});
      failing.push_back({now.since, {i, j}});
    }
  }
  std::stable_sort(
      failing.begin(), failing.end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < failing.size() && k < kListed; ++k)
    longestFailing_.push_back(failing[k].second);
}
