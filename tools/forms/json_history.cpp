// What -json holds of the history, with --history: the file, the runs of
// the window, per test row of the run and column its letters and figures,
// the tests of the window that the run lacks, and the summaries: new
// failures, flaky cells, the longest failing.
#include "forms/json_form.h"

#include <vector>

// Without a history nothing is written, not even the key, and that counts as success. Otherwise
// the first function opens the object and the last call, with true, closes it, so the order of the
// calls must stay.
bool JsonForm::writeHistory() {
  const RunHistory* history = options_.history;
  if (!history)
    return true;
  return writeHistoryRuns(*history) && writeHistoryRows(*history) &&
         writeHistoryGone(*history) &&
         writeHistoryCells(*history, "new_failures", history->newFailures(),
                           false) &&
         writeHistoryCells(*history, "flaky", history->flaky(), false) &&
         writeHistoryCells(*history, "longest_failing",
                           history->longestFailing(), true);
}

bool JsonForm::writeHistoryRuns(const RunHistory& history) {
  const std::vector<RunHistory::Run>& runs = history.runs();
  line_.append("\"history\": {\"file\": ");
  name(history.name());
  line_.append(", \"version\": ");
  number(RunHistory::kVersion);
  line_.append(", \"max_runs\": ");
  number(RunHistory::kMaxRuns);
  line_.append(", \"runs\": [");
  // All runs share one line. number is the run's own number, which need not equal its index r.
  for (size_t r = 0; r < runs.size(); ++r) {
    line_.append(r > 0 ? ", {\"run\": " : "{\"run\": ");
    number(runs[r].number);
    line_.append(", \"time\": ");
    if (runs[r].time.empty())
      line_.append("null");
    else
      string(runs[r].time);
    line_.append(", \"label\": ");
    if (runs[r].label.empty())
      line_.append("null");
    else
      string(runs[r].label);
    line_.append('}');
  }
  return line("],");
}

bool JsonForm::writeHistoryRows(const RunHistory& history) {
  const std::vector<RunHistory::Run>& runs = history.runs();
  bool ok = line("\"rows\": [");
  const size_t width = store_.resultCount();
  bool first = true;
  // Starts at 1, since item 0 is no row of the table. Items that the history does not know as
  // tests are skipped.
  for (size_t i = 1; i < store_.itemCount() && ok; ++i) {
    if (history.testOf(i) == RunHistory::kNone)
      continue;
    // How many rows are still to come is not known because of the skipped items, so the comma is
    // written when the next row starts. This ends the line of the row before it.
    if (!first)
      ok = line(",");
    first = false;
    line_.append("{\"name\": ");
    string(store_.itemBrief(i).item());
    line_.append(", \"columns\": [");
    for (size_t j = 0; j < width; ++j) {
      // Figures are asked for by the run's item and column, while letters take the history's own
      // test and column, hence the mapping through testOf and columnOf.
      const RunHistory::Figures figures = history.figures(i, j);
      line_.append(j > 0 ? ", {\"outcomes\": \"" : "{\"outcomes\": \"");
      line_.append(history.letters(history.testOf(i), history.columnOf(j)));
      line_.append("\", \"runs\": ");
      number(figures.runs);
      line_.append(", \"flips\": ");
      number(figures.flips);
      line_.append(", \"since\": ");
      // since is an index into the runs and is turned into a run number: index 2 among runs 5, 6
      // and 7 is written as 7.
      number(runs[figures.since].number);
      line_.append(", \"flaky\": ");
      line_.append(figures.flaky ? "true}" : "false}");
    }
    line_.append("]}");
  }
  // The last row is still in line_.
  return ok && (first || line()) && line("],");
}

bool JsonForm::writeHistoryGone(const RunHistory& history) {
  // Marks the history's tests that an item of the run maps to. Those left unmarked are the ones
  // written below.
  std::vector<bool> inRun(history.testCount(), false);
  for (size_t i = 1; i < store_.itemCount(); ++i)
    if (history.testOf(i) != RunHistory::kNone)
      inRun[history.testOf(i)] = true;
  line_.append("\"gone\": [");
  bool none = true;
  for (size_t t = 0; t < history.testCount(); ++t) {
    if (inRun[t])
      continue;
    line_.append(none ? "{\"name\": " : ", {\"name\": ");
    none = false;
    string(history.testName(t));
    line_.append(", \"outcomes\": [");
    // Goes through the history's columns and not the run's, as these tests have no item in the run
    // to ask by.
    for (size_t c = 0; c < history.columns().size(); ++c) {
      line_.append(c > 0 ? ", \"" : "\"");
      line_.append(history.letters(t, c));
      line_.append('"');
    }
    line_.append("]}");
  }
  return line("],");
}

// Item and column of each cell are the run's, as figures() expects. The parameter key hides the
// member function, so the quotes are added by hand.
bool JsonForm::writeHistoryCells(const RunHistory& history,
                                 std::string_view key,
                                 const std::vector<RunHistory::Cell>& cells,
                                 bool last) {
  const std::vector<RunHistory::Run>& runs = history.runs();
  line_.append('"');
  line_.append(key);
  line_.append("\": [");
  for (size_t k = 0; k < cells.size(); ++k) {
    line_.append(k > 0 ? ", {\"name\": " : "{\"name\": ");
    string(store_.itemBrief(cells[k].item).item());
    line_.append(", \"column\": ");
    number(cells[k].column);
    line_.append(", \"since\": ");
    number(runs[history.figures(cells[k].item, cells[k].column).since].number);
    line_.append('}');
  }
  // The last list also closes the history's object. The comma stays in both cases, because the
  // counts come next.
  return line(last ? "]}," : "],");
}
