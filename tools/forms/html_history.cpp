// What the report shows of the history, with --history: in the cells of
// the rows shown cell by cell a strip of the last outcomes (a letter each,
// in the colour of its kind), and in the summary the window's runs, the new
// failures, the flaky cells and those failing longest.
#include "forms/html_report.h"

#include <string>

namespace {

/// The class of the letter \a letter of the strip: its colour, by kind.
const char* letterClass(char letter) {
  // Both kinds of x share a class. Skips, "-", "?", "." and any letter not listed fall to the
  // muted "skip", so a new letter still shows, without a colour of its own.
  switch (letter) {
    case 'P':
      return "pass";
    case 'F':
    case 'C':
      return "fail";
    case 'E':
    case 'T':
      return "warn";
    case 'x':
    case 'X':
      return "expect";
    default:
      return "skip";
  }
}

/// The most letters that a strip shows, the last ones.
constexpr size_t kStrip = 10;

}  // namespace

// The class names after .strip are the ones that letterClass returns; a class without a rule here
// would take the colour of the text around it.
const char HtmlReport::kHistoryStyle[] = R"css(
.strip{font:85% ui-monospace,monospace;letter-spacing:.1em;margin-right:.3em}
.strip .pass{color:var(--pass)}
.strip .fail{color:var(--fail);font-weight:700}
.strip .warn{color:var(--warn);font-weight:700}
.strip .skip{color:var(--skip)}
.strip .expect{color:var(--expect)}
ul.history{margin:.2em 0 .6em;padding-left:1.2em}
)css";

// A cell that spans several columns has no single history, and a row may have no test in the
// history at all; neither gets a strip.
void HtmlReport::historyStrip(const TableRow& row, size_t j, size_t span) {
  const RunHistory* history = options_.history;
  if (!history || span != 1 || history->testOf(row.index) == RunHistory::kNone)
    return;
  // The history numbers tests and columns in its own way, so the row and j are translated first.
  const std::string_view letters =
      history->letters(history->testOf(row.index), history->columnOf(j));
  // With 14 letters the strip starts at 4 and shows 4 to 13; with 6 it starts at 0, and the
  // comparison keeps the unsigned difference from wrapping.
  const size_t from = letters.size() > kStrip ? letters.size() - kStrip : 0;
  line_.append("<span class=\"strip\" title=\"the last runs, oldest first\">");
  for (size_t k = from; k < letters.size(); ++k) {
    line_.append("<span class=\"");
    line_.append(letterClass(letters[k]));
    line_.append("\">");
    line_.append(letters[k]);
    line_.append("</span>");
  }
  line_.append("</span> ");
}

// The lists of new and longest failures tell since which run a cell fails; the flaky list tells
// its flips instead. A failed write stops the chain, while an empty list does not.
bool HtmlReport::writeHistory() {
  const RunHistory* history = options_.history;
  if (!history)
    return true;
  return writeHistoryCounts(*history) &&
         writeHistoryCells(*history, "New failures:", "new-failures",
                           history->newFailures(), true) &&
         writeHistoryCells(*history, "Flaky:", "flaky", history->flaky(),
                           false) &&
         writeHistoryCells(*history, "Failing longest:", "failing-longest",
                           history->longestFailing(), true);
}

// Needs at least one run, since the last one is named as the current run. The counts are of all
// the cells, also where the lists that follow are cut short.
bool HtmlReport::writeHistoryCounts(const RunHistory& history) {
  const std::vector<RunHistory::Run>& runs = history.runs();
  line_.append("<p class=\"counts\">History ");
  text(history.name(), TextMode::Listing);
  line_.append(": run <b id=\"run\">");
  number(runs.back().number);
  line_.append("</b>");
  if (!runs.back().label.empty()) {
    line_.append(" (");
    text(runs.back().label);
    line_.append(')');
  }
  line_.append(", runs kept: <b id=\"runs-kept\">");
  number(runs.size());
  line_.append("</b>, new failures: <b id=\"new-failures\">");
  number(history.newFailures().size());
  line_.append("</b>, flaky: <b id=\"flaky\">");
  number(history.flaky().size());
  line_.append("</b>. A strip shows a cell's last outcomes, oldest first: ");
  line_.append("P pass, F fail, E error, C crash, T timeout, S skip, ");
  line_.append("x xfail, X xpass, - none, ? unknown, . not run.");
  return line("</p>");
}

bool HtmlReport::writeHistoryCells(const RunHistory& history, const char* title,
                                   const char* kind,
                                   const std::vector<RunHistory::Cell>& cells,
                                   bool since) {
  if (cells.empty())
    return true;
  bool ok = openList(title, "history", kind);
  // At most kListed cells are written out; a list with two more than that ends in "and 2 more".
  for (size_t k = 0; k < cells.size() && k < RunHistory::kListed && ok; ++k) {
    const RunHistory::Cell& cell = cells[k];
    linkItem(cell.item);
    line_.append("in ");
    columnName(cell.column);
    historyFigures(history, cell, since);
    ok = line("</li>");
  }
  if (ok && cells.size() > RunHistory::kListed) {
    line_.append("<li>and ");
    number(cells.size() - RunHistory::kListed);
    ok = line(" more</li>");
  }
  return ok && line("</ul>");
}

void HtmlReport::historyFigures(const RunHistory& history,
                                const RunHistory::Cell& cell, bool since) {
  const RunHistory::Figures figures = history.figures(cell.item, cell.column);
  if (since) {
    // figures.since is a place in runs(), not a run's number. The number shown is the run's own,
    // as in ": since run 12 / nightly", so it need not match the place.
    const RunHistory::Run& run = history.runs()[figures.since];
    line_.append(": since run ");
    number(run.number);
    if (!run.label.empty()) {
      line_.append(" / ");
      text(run.label);
    }
    return;
  }
  // For flaky cells the text is, for example, ": 4 flips in 9 runs".
  line_.append(": ");
  number(figures.flips);
  line_.append(" flips in ");
  number(figures.runs);
  line_.append(" runs");
}
