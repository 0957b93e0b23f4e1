// What -md shows of the known list: in each known cell a mark with the
// entry's note, and in the head the counts, the cells no longer failing,
// the entries expired and matching no test, and the cells known.
#include "forms/markdown_form.h"

#include <string>

#include "model/run_time.h"

namespace {

/// The most cells or entries that each list names; how many more there
/// are follows.
const size_t kKnownListed = 100;

}  // namespace

// Adds nothing without a known list or for a cell that it does not know, so a caller need not test
// first. A note "slow disk" gives "<i>known: slow disk</i> ", whose last space parts the mark from
// what follows in the cell.
void MarkdownForm::addKnownMark(size_t i, size_t j, TextBuffer& out) {
  const KnownFailures* known = options_.known;
  const KnownEntry* entry = known ? known->knownAt(i, j) : nullptr;
  if (!entry)
    return;
  out.append("<i>known");
  if (!entry->note.empty()) {
    out.append(": ");
    inlineText(entry->note, out);
  }
  out.append("</i> ");
}

// Ends the lists of the history too, so the caller passes its own limit. The test comes before the
// subtraction because both are unsigned: 130 entries with 100 listed give " and 30 more.", and
// exactly 100 give only the full stop.
void MarkdownForm::endList(size_t count, size_t listed) {
  if (count > listed) {
    head_.append(" and ");
    head_.append(std::to_string(count - listed));
    head_.append(" more");
  }
  head_.append('.');
  endLine(head_);
}

// The counts come first and stand even when every list is empty. Cells and entries that call for a
// change to the list go ahead of the plain list of known cells, which may be long.
void MarkdownForm::addKnown() {
  const KnownFailures* known = options_.known;
  if (!known)
    return;
  addKnownCounts(*known);
  addKnownCells(*known, "No longer failing: remove it from the known list:",
                known->noLongerFailing());
  addKnownEntries(*known, "Expired:", known->expired());
  addKnownEntries(*known, "Matching no test:", known->unmatched());
  addKnownCells(*known, "Known:", known->known());
}

void MarkdownForm::addKnownCounts(const KnownFailures& known) {
  endLine(head_);
  head_.append("Known list ");
  inlineName(known.name(), head_);
  if (known.dayGiven()) {
    head_.append(" on ");
    head_.append(RunTime::dateOf(known.day()));
  }
  head_.append(": ");
  // These are the full sizes, so they can exceed what the lists below name, which stop at
  // kKnownListed.
  head_.append(std::to_string(known.known().size()));
  head_.append(" known, ");
  head_.append(std::to_string(known.noLongerFailing().size()));
  head_.append(" no longer failing, ");
  head_.append(std::to_string(known.expired().size()));
  head_.append(" expired, ");
  head_.append(std::to_string(known.unmatched().size()));
  head_.append(" matching no test.");
  endLine(head_);
}

void MarkdownForm::addKnownCells(const KnownFailures& known, const char* title,
                                 const std::vector<KnownFailures::Cell>& list) {
  // Returning before the title keeps a title with no cells out of the head.
  if (list.empty())
    return;
  endLine(head_);
  head_.append(title);
  for (size_t k = 0; k < list.size() && k < kKnownListed; ++k) {
    head_.append(k > 0 ? ", " : " ");
    inlineText(store_.itemBrief(list[k].item).item(), head_);
    head_.append(" in <i>");
    // The cell belongs to a column of the run, so the baseline's column is passed as kNone.
    addColumnName(list[k].column, BaselineComparison::kNone, head_);
    head_.append("</i>");
    // A cell holds the index of its entry, which leads to the note.
    addKnownNote(known.entries()[list[k].entry]);
  }
  endList(list.size(), kKnownListed);
}

void MarkdownForm::addKnownEntries(const KnownFailures& known,
                                   const char* title,
                                   const std::vector<size_t>& list) {
  if (list.empty())
    return;
  endLine(head_);
  head_.append(title);
  for (size_t k = 0; k < list.size() && k < kKnownListed; ++k) {
    // The list holds indices into entries(), not line numbers; the line shown is the entry's own.
    const KnownEntry& entry = known.entries()[list[k]];
    head_.append(k > 0 ? ", line " : " line ");
    head_.append(std::to_string(entry.line));
    head_.append(' ');
    inlineText(entry.test, head_);
    // An entry without an end day is shown by its line and test alone, which lets the expired and
    // the unmatched entries share this code.
    if (entry.hasUntil) {
      head_.append(" until ");
      head_.append(RunTime::dateOf(entry.until));
    }
    addKnownNote(entry);
  }
  endList(list.size(), kKnownListed);
}

void MarkdownForm::addKnownNote(const KnownEntry& entry) {
  // An empty note adds nothing, so no empty brackets follow the cell or entry.
  if (entry.note.empty())
    return;
  head_.append(" (");
  inlineText(entry.note, head_);
  head_.append(')');
}
