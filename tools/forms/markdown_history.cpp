// What -md shows of the history, with --history: in the head, the window's
// runs, the new failures, the flaky cells and those failing longest.
#include "forms/markdown_form.h"

#include <string>

// The counts always appear when there is a history, while each list writes nothing when its cells
// are none. The last argument picks the figures that follow each cell: the run since which it is
// as now, or, for the flaky ones, its flips.
void MarkdownForm::addHistory() {
  const RunHistory* history = options_.history;
  if (!history)
    return;
  addHistoryCounts(*history);
  addHistoryCells(*history, "New failures:", history->newFailures(), true);
  addHistoryCells(*history, "Flaky:", history->flaky(), false);
  addHistoryCells(*history, "Failing longest:", history->longestFailing(),
                  true);
}

void MarkdownForm::addHistoryCounts(const RunHistory& history) {
  const std::vector<RunHistory::Run>& runs = history.runs();
  // A line end ahead of the text leaves a blank line after the finished line before it; without it
  // Markdown would join the two into one paragraph.
  endLine(head_);
  head_.append("History ");
  inlineName(history.name(), head_);
  head_.append(": run ");
  // back() needs at least one run in the history.
  head_.append(std::to_string(runs.back().number));
  if (!runs.back().label.empty()) {
    head_.append(" (");
    inlineText(runs.back().label, head_);
    head_.append(')');
  }
  head_.append(", ");
  head_.append(std::to_string(runs.size()));
  head_.append(runs.size() == 1 ? " run kept; " : " runs kept; ");
  head_.append(std::to_string(history.newFailures().size()));
  head_.append(" new failures, ");
  head_.append(std::to_string(history.flaky().size()));
  head_.append(" flaky.");
  endLine(head_);
}

void MarkdownForm::addHistoryCells(const RunHistory& history, const char* title,
                                   const std::vector<RunHistory::Cell>& cells,
                                   bool since) {
  if (cells.empty())
    return;
  endLine(head_);
  head_.append(title);
  // The loop stops at kListed, but endList gets the full size, so two cells beyond the limit end
  // the list with " and 2 more.".
  for (size_t k = 0; k < cells.size() && k < RunHistory::kListed; ++k) {
    const RunHistory::Cell& cell = cells[k];
    head_.append(k > 0 ? ", " : " ");
    inlineText(store_.itemBrief(cell.item).item(), head_);
    head_.append(" in <i>");
    addColumnName(cell.column, BaselineComparison::kNone, head_);
    head_.append("</i>");
    addHistoryFigures(history, cell, since);
  }
  endList(cells.size(), RunHistory::kListed);
}

void MarkdownForm::addHistoryFigures(const RunHistory& history,
                                     const RunHistory::Cell& cell, bool since) {
  const RunHistory::Figures figures = history.figures(cell.item, cell.column);
  if (since) {
    // figures.since is an index into runs(), not a run's number; the number shown is the one that
    // run carries.
    const RunHistory::Run& run = history.runs()[figures.since];
    head_.append(" (since run ");
    head_.append(std::to_string(run.number));
    if (!run.label.empty()) {
      head_.append(" / ");
      inlineText(run.label, head_);
    }
    head_.append(')');
    return;
  }
  // Three flips over ten runs give " (3 flips in 10 runs)".
  head_.append(" (");
  head_.append(std::to_string(figures.flips));
  head_.append(" flips in ");
  head_.append(std::to_string(figures.runs));
  head_.append(" runs)");
}
