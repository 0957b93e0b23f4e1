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
  const std::vector<KnownEntry>& entries = known->entries();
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
  const auto entry = [&](const KnownEntry& e) {
    line_.append("\"line\": ");
    number(e.line);
    line_.append(", \"note\": ");
    string(e.note);
    line_.append(", \"either\": ");
    line_.append(e.either ? "true" : "false");
    line_.append(", \"until\": ");
    if (e.hasUntil) {
      line_.append('"');
      line_.append(RunTime::dateOf(e.until));
      line_.append('"');
    } else {
      line_.append("null");
    }
  };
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
    line_.append("\"name\": ");
    string(store_.itemBrief(c.item).item());
    line_.append(", \"column\": ");
    number(c.column);
    line_.append(", ");
    entry(entries[c.entry]);
  };
  const auto listed = [&](size_t index) {
    const KnownEntry& e = entries[index];
    line_.append("\"test\": ");
    string(e.test);
    line_.append(", ");
    entry(e);
  };
  array("cells", known->known(), ",", cell);
  array("no_longer_failing", known->noLongerFailing(), ",", cell);
  array("expired", known->expired(), ",", listed);
  array("unmatched", known->unmatched(), "},", listed);
  return ok;
}
