#include "model/run_history.h"

#include <algorithm>
#include <cstddef>

#include "model/result_store.h"

namespace {

/// The letters of the outcomes, in Outcome's order.
const char kLetters[kOutcomeCount + 1] = "PFECTSxX-?";

/// True for the letter of a failure.
bool failed(char letter) {
  Outcome outcome;
  return RunHistory::letterOutcome(letter, &outcome) &&
         Outcomes::isFailure(outcome);
}

}  // namespace

RunHistory::RunHistory() = default;

char RunHistory::outcomeLetter(Outcome outcome) {
  return kLetters[static_cast<size_t>(outcome)];
}

bool RunHistory::letterOutcome(char letter, Outcome* outcome) {
  for (size_t k = 0; k < kOutcomeCount; ++k)
    if (kLetters[k] == letter) {
      *outcome = static_cast<Outcome>(k);
      return true;
    }
  return false;
}

bool RunHistory::addTest(std::string_view name,
                         std::vector<std::string> letters) {
  if (!testIndex_.emplace(std::string(name), tests_.size()).second)
    return false;
  tests_.push_back({std::string(name), std::move(letters)});
  return true;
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
      for (Test& test : tests_)
        test.letters.emplace_back(runs_.size(), kAbsent);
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
      runs_.back().time == time) {
    runs_.pop_back();
    for (Test& test : tests_)
      for (std::string& letters : test.letters)
        letters.pop_back();
  }
  matchColumns(store);
  runs_.push_back({runs_.empty() ? 1 : runs_.back().number + 1, time, label});
  for (Test& test : tests_)
    for (std::string& letters : test.letters)
      letters.push_back(kAbsent);
  const size_t width = store.resultCount();
  testOf_.assign(store.itemCount(), kNone);
  std::vector<bool> seen(tests_.size(), false);
  for (size_t i = 1; i < store.itemCount(); ++i) {
    const ItemBrief& item = store.itemBrief(i);
    if (item.rowKind() != RowKind::Plain)
      continue;
    const std::string name(item.item());
    auto at = testIndex_.find(name);
    if (at == testIndex_.end()) {
      addTest(name, std::vector<std::string>(
                        columns_.size(), std::string(runs_.size(), kAbsent)));
      seen.push_back(false);
      at = testIndex_.find(name);
    }
    // A second row of a name has no history of its own.
    if (seen[at->second])
      continue;
    seen[at->second] = true;
    testOf_[i] = at->second;
    Test& test = tests_[at->second];
    for (size_t j = 0; j < width; ++j)
      test.letters[columnOf_[j]].back() = outcomeLetter(store.outcome(i, j));
  }
  trim();
  summarise(store);
}

void RunHistory::trim() {
  if (runs_.size() > kMaxRuns) {
    const size_t drop = runs_.size() - kMaxRuns;
    runs_.erase(runs_.begin(),
                runs_.begin() + static_cast<std::ptrdiff_t>(drop));
    for (Test& test : tests_)
      for (std::string& letters : test.letters)
        letters.erase(0, drop);
  }
  const auto held = [](const std::string& letters) {
    return letters.find_first_not_of(kAbsent) != std::string::npos;
  };
  // The columns that some test was in, and where each goes.
  std::vector<size_t> columnTo(columns_.size(), kNone);
  size_t kept = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    bool any = false;
    for (size_t t = 0; t < tests_.size() && !any; ++t)
      any = held(tests_[t].letters[c]);
    if (any) {
      if (kept != c)
        columns_[kept] = std::move(columns_[c]);
      columnTo[c] = kept++;
    }
  }
  columns_.resize(kept);
  std::vector<size_t> testTo(tests_.size(), kNone);
  size_t tests = 0;
  for (size_t t = 0; t < tests_.size(); ++t) {
    Test& test = tests_[t];
    size_t to = 0;
    for (size_t c = 0; c < test.letters.size(); ++c)
      if (columnTo[c] != kNone) {
        if (to != c)
          test.letters[to] = std::move(test.letters[c]);
        ++to;
      }
    test.letters.resize(to);
    if (std::any_of(test.letters.begin(), test.letters.end(), held)) {
      if (tests != t)
        tests_[tests] = std::move(test);
      testTo[t] = tests++;
    }
  }
  tests_.resize(tests);
  testIndex_.clear();
  for (size_t t = 0; t < tests_.size(); ++t)
    testIndex_.emplace(tests_[t].name, t);
  for (size_t& t : testOf_)
    t = t == kNone ? kNone : testTo[t];
  for (size_t& c : columnOf_)
    c = c == kNone ? kNone : columnTo[c];
}

RunHistory::Figures RunHistory::figures(size_t i, size_t j) const {
  Figures figures;
  const size_t t = testOf_[i];
  const size_t c = columnOf_[j];
  if (t == kNone || c == kNone)
    return figures;
  const std::string& letters = tests_[t].letters[c];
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
      const std::string& letters = tests_[testOf_[i]].letters[columnOf_[j]];
      if (now.flaky)
        flaky_.push_back({i, j});
      if (!failed(letters.back()))
        continue;
      // The run before that it was in, if any, did not fail.
      const size_t before =
          letters.size() < 2
              ? std::string::npos
              : letters.find_last_not_of(kAbsent, letters.size() - 2);
      if (before == std::string::npos || !failed(letters[before]))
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
