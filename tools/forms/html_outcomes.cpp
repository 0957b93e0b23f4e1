// What the HTML report shows of outcomes: each column's totals and pass
// rate before the rows, each cell's outcome as a word in its colour, and
// with a baseline the cells that regressed and were fixed.  A report of no
// column that keeps outcomes has none of it.
#include "forms/html_report.h"

#include "model/baseline.h"
#include "model/outcome_totals.h"

namespace {

/// The class of the mark of \a outcome: its colour, by kind.
const char* markClass(Outcome outcome) {
  // Both parts of the class come from here: "o" is the frame that every mark shares, the second
  // word picks the colour rule in kOutcomeStyle. Fail and Crash share one colour, and an outcome
  // with no case of its own gets the skip colour, so a new kind still has a valid class.
  switch (outcome) {
    case Outcome::Pass:
      return "o pass";
    case Outcome::Fail:
    case Outcome::Crash:
      return "o fail";
    case Outcome::Error:
    case Outcome::Timeout:
      return "o warn";
    case Outcome::Xfail:
    case Outcome::Xpass:
      return "o expect";
    default:
      return "o skip";
  }
}

}  // namespace

// The box works through the sibling selector "~", so it must stand before the results table and
// under the same parent. While it is checked, heading and section rows go too, as outcomeClasses
// marks test rows alone, and the height estimate moves from the groups to the single rows.
// writeStyle writes line by line and drops the empty first one.
const char HtmlReport::kOutcomeStyle[] = R"css(
.o{font:600 85% ui-monospace,monospace;border:1px solid currentColor;border-radius:3px;padding:0 .2em}
.o.pass{color:var(--pass)}
.o.fail{color:var(--fail)}
.o.warn{color:var(--warn)}
.o.skip{color:var(--skip)}
.o.expect{color:var(--expect)}
table.totals td{text-align:right}
ul.outcomes{margin:.2em 0 .6em;padding-left:1.2em}
tr.fails-everywhere>th[scope=row]{border-left:4px solid var(--fail)}
#only-outcomes{margin:0 .4em .8em 1.2em}
#only-outcomes:checked~table.results>tbody>tr:not(.outcomes-differ){display:none}
#only-outcomes:checked~table.results>tbody{content-visibility:visible;contain-intrinsic-size:none}
#only-outcomes:checked~table.results>tbody>tr{content-visibility:auto;contain-intrinsic-size:auto var(--row-height)}
@media print{#only-outcomes,label[for=only-outcomes]{display:none}}
)css";

// One column that keeps outcomes is enough. writeHead asks the same question before it writes
// kOutcomeStyle, so the totals table and its style come together.
bool HtmlReport::showsOutcomes() const {
  for (size_t j = 0; j < store_.resultCount(); ++j)
    if (store_.hasOutcomes(j))
      return true;
  return false;
}

bool HtmlReport::writeTotals() {
  if (!showsOutcomes())
    return true;
  const OutcomeTotals totals(store_);
  line_.append(
      "<table class=\"columns totals\" id=\"totals\"><thead><tr>"
      "<th>Result</th>");
  // The cells below run over the same range in the same order, which keeps each count under its
  // heading. The cast needs the outcomes to be numbered from 0 without gaps.
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    line_.append("<th>");
    line_.append(Outcomes::name(static_cast<Outcome>(k)));
    line_.append("</th>");
  }
  bool ok = line("<th>pass rate</th></tr></thead>") && line("<tbody>");
  for (size_t j = 0; j < totals.columnCount() && ok; ++j) {
    line_.append("<tr><th>");
    columnName(j);
    line_.append("</th>");
    for (size_t k = 0; k < kOutcomeCount; ++k) {
      line_.append("<td>");
      number(totals.count(j, static_cast<Outcome>(k)));
      line_.append("</td>");
    }
    const std::string rate = totals.passPercent(j);
    line_.append("<td>");
    // An empty rate becomes a dash. The entity is appended directly, since text() would escape its
    // ampersand.
    line_.append(rate.empty() ? std::string_view("&ndash;") : rate);
    ok = line("</td></tr>");
  }
  return ok && line("</tbody></table>");
}

// Called by writeCounts while the <b> of the differing count is still open: this closes it first
// and leaves its own last <b> open for the caller's "</b>.". Returning early therefore leaves the
// markup balanced too.
void HtmlReport::outcomeCounts() {
  if (!rows_.keepsOutcomes())
    return;
  line_.append(
      "</b>. Rows whose outcomes differ: <b id=\"outcomes-differing\">");
  number(rows_.outcomeDiffering().size());
  line_.append("</b>. Rows that fail everywhere: <b id=\"fails-everywhere\">");
  number(rows_.failingEverywhere());
}

bool HtmlReport::writeOutcomesBox() {
  if (!rows_.keepsOutcomes())
    return true;
  return line(
      "<input type=\"checkbox\" id=\"only-outcomes\">"
      "<label for=\"only-outcomes\">Show only the rows whose outcomes "
      "differ</label>");
}

// Appends inside the class attribute that writeRow has opened, hence the leading spaces. The two
// tests are independent.
void HtmlReport::outcomeClasses(const TableRow& row) {
  if (rows_.outcomesDiffer(row.index))
    line_.append(" outcomes-differ");
  if (rows_.failsEverywhere(row.index))
    line_.append(" fails-everywhere");
}

// For a run of joined cells, j is its first column; runFrom ends a run where the outcome changes,
// so one mark speaks for all of it. The space after the mark parts it from the cell's text.
void HtmlReport::outcomeMark(const TableRow& row, size_t j) {
  const Outcome outcome = store_.outcome(row.index, j);
  if (!Outcomes::isKnown(outcome) || outcome == Outcome::None)
    return;
  line_.append("<span class=\"");
  line_.append(markClass(outcome));
  line_.append("\">");
  line_.append(Outcomes::name(outcome));
  line_.append("</span> ");
}

bool HtmlReport::writeOutcomeChanges() {
  const BaselineComparison* compared = rows_.baseline();
  if (!compared || !compared->outcomesCompared())
    return true;
  line_.append(
      "<p class=\"counts\">Outcomes since the baseline: regressed: "
      "<b id=\"regressed\">");
  number(compared->regressed().size());
  line_.append("</b>, fixed: <b id=\"fixed\">");
  number(compared->fixed().size());
  bool ok = line("</b>.</p>");
  const Baseline& baseline = compared->baseline();
  // Pass 0 lists the regressed cells, pass 1 the fixed ones. An empty list gets no heading, as its
  // count of 0 is already in the paragraph above.
  for (int fixed = 0; fixed < 2 && ok; ++fixed) {
    const std::vector<BaselineComparison::OutcomeCell>& cells =
        fixed ? compared->fixed() : compared->regressed();
    if (cells.empty())
      continue;
    ok = line(fixed ? "<p>Fixed:</p><ul class=\"outcomes fixed\">"
                    : "<p>Regressed:</p><ul class=\"outcomes regressed\">");
    for (size_t k = 0; k < cells.size() && ok; ++k) {
      const BaselineComparison::OutcomeCell& cell = cells[k];
      // linkItem opens the <li> and ends with a space; the other branch has to do both itself,
      // with the row's name taken from the baseline because there is no item to link to.
      if (cell.item != BaselineComparison::kNone) {
        linkItem(cell.item);
      } else {
        line_.append("<li>");
        baselineText(baseline.rowName(cell.row), true);
        line_.append(' ');
      }
      line_.append("in ");
      // Without a column in this report, the baseline's heading names it, or its file where that
      // heading is empty.
      if (cell.column != BaselineComparison::kNone)
        columnName(cell.column);
      else
        baselineText(baseline.heading(cell.baselineColumn).empty()
                         ? baseline.file(cell.baselineColumn)
                         : baseline.heading(cell.baselineColumn),
                     true);
      line_.append(": <span class=\"");
      line_.append(markClass(cell.was));
      line_.append("\">");
      line_.append(Outcomes::name(cell.was));
      line_.append("</span> to <span class=\"");
      line_.append(markClass(cell.now));
      line_.append("\">");
      line_.append(Outcomes::name(cell.now));
      ok = line("</span></li>");
    }
    ok = ok && line("</ul>");
  }
  return ok;
}
