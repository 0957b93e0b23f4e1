// What -json holds of the known list, with --known: the file, the day its
// end dates were judged at, the cells known and no longer failing, each
// with its entry's line and note, and the entries expired and matching no
// test.
#include "forms/json_form.h"

#include "model/run_time.h"

bool JsonForm::writeKnown() {
  const KnownFailures* known = options_.known;
  if (!known)
    return true;
  line_.append("\"known\": {\"file\": ");
  name(known->name());
  line_.append(", \"date\": ");
  if (known->dayGiven()) {
    line_.append('"');
    line_.append(RunTime::dateOf(known->day()));
    line_.append('"');
  } else {
    line_.append("null");
  }
  bool ok = line(",");
  // A list under its key, an object a line, each written by item().
  const auto array = [&](std::string_view key, const auto& list,
                         std::string_view after, const auto& item) {
    line_.append('"');
    line_.append(key);
    if (list.empty()) {
      line_.append("\": []");
      ok = ok && line(after);
      return;
    }
    ok = ok && line("\": [");
    for (size_t k = 0; k < list.size() && ok; ++k) {
      line_.append('{');
      item(list[k]);
      ok = line(k + 1 < list.size() ? "}," : "}");
    }
    ok = ok && line(std::string("]") + std::string(after));
  };
  const auto cell = [&](const KnownFailures::Cell& c) {
    addKnownCell(*known, c);
  };
  const auto listed = [&](size_t e) { addListedEntry(known->entries()[e]); };
  array("cells", known->known(), ",", cell);
  array("no_longer_failing", known->noLongerFailing(), ",", cell);
  array("expired", known->expired(), ",", listed);
  array("unmatched", known->unmatched(), "},", listed);
  return ok;
}

void JsonForm::addKnownCell(const KnownFailures& known,
                            const KnownFailures::Cell& cell) {
  line_.append("\"name\": ");
  string(store_.itemBrief(cell.item).item());
  line_.append(", \"column\": ");
  number(cell.column);
  line_.append(", ");
  addKnownEntry(known.entries()[cell.entry]);
}

void JsonForm::addListedEntry(const KnownEntry& entry) {
  line_.append("\"test\": ");
  string(entry.test);
  line_.append(", ");
  addKnownEntry(entry);
}

void JsonForm::addKnownEntry(const KnownEntry& entry) {
  line_.append("\"line\": ");
  number(entry.line);
  line_.append(", \"note\": ");
  string(entry.note);
  line_.append(", \"either\": ");
  line_.append(entry.either ? "true" : "false");
  line_.append(", \"until\": ");
  if (entry.hasUntil) {
    line_.append('"');
    line_.append(RunTime::dateOf(entry.until));
    line_.append('"');
  } else {
    line_.append("null");
  }
}
