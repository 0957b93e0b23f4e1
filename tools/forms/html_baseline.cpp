// What the HTML report shows of a baseline: the counts of what changed, the
// links to the rows that did, the box that shows only them, the marks of
// the cells that changed with the baseline's texts beside them.  A report
// without a baseline has none of it, not a byte.
#include "forms/html_report.h"
#include "model/baseline.h"
#include "platform/code_page.h"
#include "platform/file_name.h"

namespace {

/// "1 row" or "N rows" of \a what.
std::string counted(size_t n, const char* one, const char* more) {
  // The words carry their own leading space: 1 gives "1 cell", while 0 and 2 give "0 cells" and "2
  // cells".
  return std::to_string(n) + (n == 1 ? one : more);
}

}  // namespace

// The filter works without a script: "~" reaches only later siblings, so the box has to stand
// before the table under the same parent. While it is checked, the table body is no longer skipped
// as one block with one estimated height; each row is skipped on its own, with the height of a
// single row as its estimate.
const char HtmlReport::kBaselineStyle[] = R"css(
td.changed,.legend .changed{border-left:3px solid var(--link)}
.was{display:block;color:var(--muted);font-size:90%}
.since{color:var(--link)}
th>.since{display:block;font-size:90%}
ul.changed{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.1em 1.2em}
ul.changed a,.since{unicode-bidi:isolate}
#only-changed{margin:0 .4em .8em 1.2em}
#only-changed:checked~table.results tr.unchanged{display:none}
#only-changed:checked~table.results>tbody{content-visibility:visible;contain-intrinsic-size:none}
#only-changed:checked~table.results>tbody>tr{content-visibility:auto;contain-intrinsic-size:auto var(--row-height)}
@media print{#only-changed,label[for=only-changed]{display:none}}
)css";

// Tells a result that the baseline lacks from one whose text is empty, as both would otherwise
// look like a blank. The text has to be UTF-8; it is converted only where the report's texts are
// in another code page.
void HtmlReport::baselineText(std::string_view utf8, bool present) {
  if (!present) {
    line_.append("<span class=\"note\">no result</span>");
    return;
  }
  if (utf8.empty()) {
    line_.append("<span class=\"note\">empty</span>");
    return;
  }
  // The report is in the narrow code page; the baseline's texts in UTF-8.
  if (textsAreUtf8()) {
    text(utf8);
    return;
  }
  converter_.convert(utf8, converted_);
  text(converted_);
}

bool HtmlReport::writeBaselineCounts() {
  const BaselineComparison* compared = rows_.baseline();
  if (!compared)
    return true;
  const Baseline& baseline = compared->baseline();
  line_.append("<p class=\"counts\">Since the baseline '");
  text(narrowFromName(baseline.name()));
  line_.append("': rows changed: <b id=\"changed\">");
  number(compared->changedRows());
  line_.append("</b> (");
  line_.append(counted(compared->changedCells(), " cell", " cells"));
  line_.append("), new: <b id=\"new\">");
  number(compared->newRows());
  line_.append("</b>, gone: <b id=\"gone\">");
  number(compared->goneRows().size());
  line_.append("</b>");
  // The columns by their names.
  const std::vector<size_t>& newColumns = compared->newColumns();
  const std::vector<size_t>& goneColumns = compared->goneColumns();
  // The first pass lists the new columns, the second the gone ones. Their numbers count different
  // things: a new column is one of the run's, named by columnName, while a gone one exists only in
  // the baseline and takes its heading there, or its file name when the heading is empty. Two new
  // and one gone read "; columns new: a, b; columns gone: c".
  for (int gone = 0; gone < 2; ++gone) {
    const std::vector<size_t>& columns = gone ? goneColumns : newColumns;
    if (columns.empty())
      continue;
    line_.append(gone ? "; columns gone: " : "; columns new: ");
    for (size_t k = 0; k < columns.size(); ++k) {
      if (k > 0)
        line_.append(", ");
      const size_t c = columns[k];
      if (!gone)
        columnName(c);
      else
        baselineText(baseline.heading(c).empty() ? baseline.file(c)
                                                 : baseline.heading(c),
                     true);
    }
  }
  return line(".</p>") &&
         line(
             "<p class=\"legend\">Since the baseline: <span "
             "class=\"changed\">changed</span> a result other than the "
             "baseline's, whose text follows \"was:\"; a row marked new is "
             "one that the baseline lacks, one marked gone one that the run "
             "lacks.</p>");
}

// The id ties the box to its label and to the rules of kBaselineStyle, so it has to change in all
// three together.
bool HtmlReport::writeChangedBox() {
  if (!rows_.baseline())
    return true;
  return line(
      "<input type=\"checkbox\" id=\"only-changed\">"
      "<label for=\"only-changed\">Show only the rows that changed since "
      "the baseline</label>");
}

// Without a baseline, or when no row changed or went, the part is left out and that counts as
// success. Gone rows alone are enough for it to appear.
bool HtmlReport::writeChangedPart() {
  const BaselineComparison* compared = rows_.baseline();
  if (!compared ||
      (compared->changed().empty() && compared->goneRows().empty()))
    return true;
  bool ok = line("<details class=\"part\" open>") &&
            line("<summary>Rows that changed since the baseline</summary>") &&
            line("<ul class=\"changed\">");
  TableRow row;
  // The first failed write ends the loop, and through ok also skips the gone rows and the closing
  // tags.
  for (size_t k = 0; k < compared->changed().size() && ok; ++k) {
    const size_t i = compared->changed()[k];
    rows_.peek(i, row);
    linkItem(i);
    changeNote(row);
    ok = line("</li>");
  }
  const Baseline& baseline = compared->baseline();
  // A gone row has no place in the run's table to link to, so only its name from the baseline is
  // shown.
  for (size_t k = 0; k < compared->goneRows().size() && ok; ++k) {
    line_.append("<li>");
    baselineText(baseline.rowName(compared->goneRows()[k]), true);
    ok = line(" <span class=\"since\">gone</span></li>");
  }
  return ok && line("</ul>") && line("</details>");
}

// Each class begins with a space because it is added to a class attribute that the caller has
// open. A row that is the same gets "unchanged" whether it is a test or not, as that is what the
// box hides; a row that differs but is no test gets no class, so it stays visible without a mark.
void HtmlReport::changeClasses(const TableRow& row) {
  if (!rows_.baseline())
    return;
  line_.append(row.change == RowChange::Same  ? " unchanged"
               : !row.isTest()                ? ""
               : row.change == RowChange::New ? " new"
                                              : " changed");
}

// Any change other than New is told by its columns, as in "changed: a", so a row that is the same
// has nothing to say.
void HtmlReport::changeNote(const TableRow& row) {
  if (!rows_.baseline() || row.change == RowChange::Same)
    return;
  line_.append("<span class=\"since\">");
  if (row.change == RowChange::New) {
    line_.append("new");
  } else {
    line_.append("changed: ");
    columnNames(row, true);
  }
  line_.append("</span>");
}

void HtmlReport::newColumnNote(size_t j) {
  const BaselineComparison* compared = rows_.baseline();
  if (compared && compared->baselineColumn(j) == BaselineComparison::kNone)
    line_.append(" <span class=\"note\">new</span>");
}

// Only for a report with a baseline, as the comparison is used without a check. hadResult is
// passed along so that a missing result reads "no result" and an empty text "empty".
void HtmlReport::wasText(const TableRow& row, size_t j) {
  const BaselineComparison& compared = *rows_.baseline();
  line_.append("<span class=\"was\">was: <del>");
  baselineText(compared.was(row.index, j), compared.hadResult(row.index, j));
  line_.append("</del></span>");
}
