// What the report shows of the known list: in each known cell a mark with
// the entry's note, and in the summary the cells known, those no longer
// failing, and the entries expired and matching no test.  A report of a run
// without --known has none of it.
#include "forms/html_report.h"

#include "model/run_time.h"

const char HtmlReport::kKnownStyle[] = R"css(
.known{font-style:italic;border:1px dashed currentColor;border-radius:3px;padding:0 .2em}
ul.known{margin:.2em 0 .6em;padding-left:1.2em}
)css";

// A cell may cover the columns j to j + span - 1, of which any can be known: with j 2 and span 3
// the columns 2, 3 and 4 are asked in turn. The first entry found gives the note, and entries of
// later columns are not shown.
void HtmlReport::knownMark(const TableRow& row, size_t j, size_t span) {
  const KnownFailures* known = options_.known;
  if (!known)
    return;
  const KnownEntry* entry = nullptr;
  for (size_t k = j; k < j + span && !entry; ++k)
    entry = known->knownAt(row.index, k);
  if (!entry)
    return;
  line_.append("<span class=\"known\">known");
  knownNote(*entry);
  line_.append("</span> ");
}

// Leaves the list open for the caller to close with "</ul>"; the history's lists use it too. The
// arguments go into the page as they are, not through text, so they have to be valid markup.
// "known" and "expired" give the class "known expired".
bool HtmlReport::openList(std::string_view title, std::string_view list,
                          std::string_view kind) {
  line_.append("<p>");
  line_.append(title);
  line_.append("</p><ul class=\"");
  line_.append(list);
  line_.append(' ');
  line_.append(kind);
  return line("\">");
}

// What calls for a change to the known list comes first, and the cells that are simply known come
// last.
bool HtmlReport::writeKnown() {
  const KnownFailures* known = options_.known;
  if (!known)
    return true;
  return writeKnownCounts(*known) &&
         writeKnownCells(*known,
                         "No longer failing: remove it from the known list:",
                         "no-longer-failing", known->noLongerFailing()) &&
         writeKnownEntries(*known, "Expired:", "expired", known->expired()) &&
         writeKnownEntries(*known, "Matching no test:", "unmatched",
                           known->unmatched()) &&
         writeKnownCells(*known, "Known:", "cells", known->known());
}

bool HtmlReport::writeKnownCounts(const KnownFailures& known) {
  line_.append("<p class=\"counts\">Known list ");
  text(known.name(), TextMode::Listing);
  // The day is named only when one was given.
  if (known.dayGiven()) {
    line_.append(" on ");
    line_.append(RunTime::dateOf(known.day()));
  }
  line_.append(": known: <b id=\"known\">");
  number(known.known().size());
  line_.append("</b>, no longer failing: <b id=\"no-longer-failing\">");
  number(known.noLongerFailing().size());
  line_.append("</b>, expired: <b id=\"expired\">");
  number(known.expired().size());
  line_.append("</b>, matching no test: <b id=\"unmatched\">");
  number(known.unmatched().size());
  return line("</b>.</p>");
}

bool HtmlReport::writeKnownCells(const KnownFailures& known, const char* title,
                                 const char* kind,
                                 const std::vector<KnownFailures::Cell>& list) {
  // An empty list leaves out its title as well, and returns true so that the lists after it are
  // still written.
  if (list.empty())
    return true;
  bool ok = openList(title, "known", kind);
  for (size_t k = 0; k < list.size() && ok; ++k) {
    linkItem(list[k].item);
    line_.append("in ");
    columnName(list[k].column);
    // The cell holds the place of its entry in entries(), not the entry itself.
    knownNote(known.entries()[list[k].entry]);
    ok = line("</li>");
  }
  return ok && line("</ul>");
}

bool HtmlReport::writeKnownEntries(const KnownFailures& known,
                                   const char* title, const char* kind,
                                   const std::vector<size_t>& list) {
  if (list.empty())
    return true;
  bool ok = openList(title, "known", kind);
  for (size_t k = 0; k < list.size() && ok; ++k) {
    const KnownEntry& entry = known.entries()[list[k]];
    line_.append("<li>line ");
    number(entry.line);
    line_.append(": ");
    text(entry.test);
    if (entry.hasUntil) {
      line_.append(" (until ");
      line_.append(RunTime::dateOf(entry.until));
      line_.append(')');
    }
    knownNote(entry);
    ok = line("</li>");
  }
  return ok && line("</ul>");
}

// Brings its own ": ", so that without a note the mark is just "known" with nothing trailing, and
// with one it reads "known: slow host".
void HtmlReport::knownNote(const KnownEntry& entry) {
  if (entry.note.empty())
    return;
  line_.append(": ");
  text(entry.note);
}
