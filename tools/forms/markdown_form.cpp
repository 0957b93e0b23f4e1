#include "forms/markdown_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "files/file_util.h"
#include "forms/source_listing.h"
#include "forms/visible_byte.h"
#include "model/baseline.h"
#include "model/outcome_totals.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/file_name.h"

namespace {

/// The characters that Markdown inline text may read as markup, which a
/// backslash before them makes plain: escapes, code spans, emphasis,
/// links, raw HTML and autolinks, entities, table cells, strikethrough, a
/// heading's closing #s, and GitHub's math.
struct EscapedBytes {
  constexpr EscapedBytes() : is() {
    // The loop also visits the literal's closing NUL; the comparison leaves its entry false, as
    // NUL is a control byte and is handled as one.
    for (const char c : "\\`*_[]<&|~#$")
      is[static_cast<unsigned char>(c)] = c != '\0';
  }
  bool is[256];
};
constexpr EscapedBytes kEscaped;

/// True when \a text holds "www" (in any case) right before \a at.
bool followsWww(std::string_view text, size_t at) {
  // Keeps at - 3, which is unsigned, from wrapping round.
  if (at < 3)
    return false;
  for (size_t k = at - 3; k < at; ++k)
    if (text[k] != 'w' && text[k] != 'W')
      return false;
  return true;
}

/// True when -md marks a character that a reader sees as \a sight, whose
/// first byte is \a first, rather than writing it: what cannot be seen,
/// but a byte of no character, which becomes U+FFFD in UTF-8; in a
/// \a listing, as in the report's, a tab and an invisible character are
/// as they are.
bool isMarked(Sight sight, unsigned char first, bool listing) {
  switch (sight) {
    case Sight::Control:
      return !(listing && first == '\t');
    case Sight::Invisible:
      return !listing;
    case Sight::Noncharacter:
      return true;
    default:
      return false;
  }
}

/// True when one of the eight bytes at \a p is no printable ASCII: a
/// control byte, DEL or a byte above 0x7F.
bool mayBeUnseen(const unsigned char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (((word - kOnes * 0x20) & ~word) | word | (word + kOnes)) &
         (kOnes << 7);
}

/// Writes \a text, of the code page or (\a utf8) in UTF-8, to \a out by
/// what a reader sees of it: each run of what isMarked in one <kbd>, its
/// controls and bytes by value ("\x85"), its invisible characters by code
/// point ("U+200B"), as the report shows them; \a plain escapes each run
/// between.
template <typename Plain>
void writeBySight(std::string_view text, bool utf8, bool listing,
                  TextBuffer& out, Plain plain) {
  const CodePageCharacters& characters = codePageCharacters();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  auto see = [&](size_t at) {
    return utf8 ? seeUtf8(p + at, n - at) : characters.see(p + at, n - at);
  };
  size_t done = 0;
  size_t at = 0;
  while (at < n) {
    // Printable ASCII, eight bytes at a time where there are eight.
    if (at + 8 <= n && !mayBeUnseen(p + at)) {
      at += 8;
      continue;
    }
    if (p[at] >= 0x20 && p[at] < 0x7F) {
      ++at;
      continue;
    }
    Glyph glyph = see(at);
    if (!isMarked(glyph.sight, p[at], listing)) {
      at += glyph.length;
      continue;
    }
    plain(text.substr(done, at - done));
    out.append("<kbd>");
    do {
      if (glyph.sight == Sight::Control)
        appendVisibleBytes(out, text.substr(at, glyph.length));
      else
        appendCodePoint(out, glyph.point);
      at += glyph.length;
    } while (at < n && isMarked((glyph = see(at)).sight, p[at], listing));
    out.append("</kbd>");
    done = at;
  }
  plain(text.substr(done));
}

}  // namespace

MarkdownForm::MarkdownForm(const ResultStore& store,
                           const TableOptions& options, OutputGuard* guard)
    : store_(store), options_(options), guard_(guard),
      rows_(store, options, LinkRule::Listing), out_(nullptr),
      lineEnd_(OutputFile::lineEnd()) {}

bool MarkdownForm::writeTo(OutputFile& out) {
  out_ = &out;
  rows_.survey();
  addRows();
  if (!options_.pageName.empty())
    addListings();
  // A listed file is an output: nothing is written, and the run is ended.
  if (refused())
    return true;
  std::string_view title =
      store_.itemCount() > 1 ? store_.itemBrief(1).brief() : "";
  if (title.empty())
    title = "gridweave";
  head_.append("# ");
  inlineText(title, head_);
  endLine(head_);
  endLine(head_);
  head_.append("Test rows: ");
  head_.append(std::to_string(rows_.testRows()));
  head_.append(". Rows whose results differ: ");
  head_.append(std::to_string(rows_.differing().size()));
  head_.append(".");
  if (rows_.keepsOutcomes()) {
    head_.append(" Rows whose outcomes differ: ");
    head_.append(std::to_string(rows_.outcomeDiffering().size()));
    head_.append(". Rows that fail everywhere: ");
    head_.append(std::to_string(rows_.failingEverywhere()));
    head_.append(".");
  }
  endLine(head_);
  addColumns();
  addTotals();
  addUnlisted();
  if (rows_.baseline()) {
    addBaselineCounts();
    addOutcomeChanges();
  }
  addKnown();
  addHistory();
  TextBuffer legend;
  if (differing_.count > 0) {
    endLine(legend);
    legend.append(
        "Odd cells, whose text is not their row's most common text, are in "
        "bold; in a row where no text is most common, every cell is in "
        "italics.");
    endLine(legend);
  }
  fit(head_.size() + legend.size());
  const std::string cut = note();
  return writeLines(head_.view()) && writeLines(cut) && writePart(changed_) &&
         writeLines(legend.view()) && writePart(differing_) &&
         writePart(all_) && writePart(listings_);
}

void MarkdownForm::addColumns() {
  const size_t width = rows_.columnCount();
  if (width == 0)
    return;
  endLine(head_);
  head_.append("Columns: ");
  for (size_t j = 0; j < width; ++j) {
    if (j > 0)
      head_.append(", ");
    inlineColumnName(j, head_);
    head_.append(" (");
    inlineName(store_.resultName(j), head_);
    head_.append(")");
  }
  head_.append(".");
  endLine(head_);
}

void MarkdownForm::addUnlisted() {
  const std::vector<UnlistedTest>& tests = store_.unlisted();
  if (tests.empty())
    return;
  endLine(head_);
  head_.append(std::to_string(tests.size()));
  head_.append(tests.size() == 1 ? " test is not in the item list: "
                                 : " tests are not in the item list: ");
  const size_t shown = std::min(tests.size(), kUnlistedShown);
  for (size_t k = 0; k < shown; ++k) {
    if (k > 0)
      head_.append(", ");
    inlineText(tests[k].name, head_);
  }
  if (shown < tests.size()) {
    head_.append(" and ");
    head_.append(std::to_string(tests.size() - shown));
    head_.append(" more");
  }
  head_.append(".");
  endLine(head_);
}

void MarkdownForm::addRows() {
  // A table needs a column.
  if (!options_.testNameColumn && rows_.columnCount() == 0)
    return;
  const bool withGroups = hasDifferingGroup();
  openTables(withGroups);
  Part textsOnly;
  TableRow row;
  while (rows_.next(row))
    keepRow(row, withGroups, textsOnly);
  appendItems(textsOnly, differing_);
  addGoneRows();
}

bool MarkdownForm::hasDifferingGroup() {
  bool withGroups = false;
  TableRow row;
  while (!withGroups && rows_.next(row))
    withGroups = row.isTest() && row.differs() && row.group != 0;
  rows_.restart();
  return withGroups;
}

void MarkdownForm::openTables(bool withGroups) {
  const BaselineComparison* baseline = rows_.baseline();
  if (baseline &&
      (baseline->changed().size() + baseline->goneRows().size()) > 0) {
    endLine(changed_.open);
    changed_.open.append(
        "Rows that changed since the baseline; a cell that changed shows the "
        "baseline's text after \"was:\", struck through.");
    endLine(changed_.open);
    endLine(changed_.open);
    addTableHead(false, true, changed_.open);
  }
  endLine(differing_.open);
  addTableHead(withGroups, false, differing_.open);
  endLine(all_.open);
  all_.open.append("<details>");
  endLine(all_.open);
  all_.open.append("<summary>Every row</summary>");
  endLine(all_.open);
  endLine(all_.open);
  addTableHead(false, false, all_.open);
  endLine(all_.close);
  all_.close.append("</details>");
  endLine(all_.close);
}

void MarkdownForm::keepRow(const TableRow& row, bool withGroups,
                           Part& textsOnly) {
  const uint64_t limit = options_.maxBytes;
  // Item 1's row heads the tables (and is a test row of the baseline's
  // where its name is no section's).
  if (row.isTest() && row.change != RowChange::Same) {
    ++changed_.count;
    if (!changed_.full(limit)) {
      addChangedRow(row, changed_.bytes);
      changed_.ends.push_back(changed_.bytes.size());
    }
  }
  if (row.index == 1)
    return;
  ++all_.count;
  addRowTo(all_, row, false, limit);
  if (!row.isTest() || !row.differs())
    return;
  // The rows whose outcomes differ come first, those that differ only in
  // their texts after them.
  ++differing_.count;
  Part& part = rows_.keepsOutcomes() && !rows_.outcomesDiffer(row.index)
                   ? textsOnly
                   : differing_;
  addRowTo(part, row, withGroups, limit);
}

void MarkdownForm::appendItems(const Part& from, Part& to) {
  size_t begin = 0;
  for (const size_t end : from.ends) {
    if (to.full(options_.maxBytes))
      break;
    to.bytes.append(from.bytes.view().substr(begin, end - begin));
    to.ends.push_back(to.bytes.size());
    begin = end;
  }
}

void MarkdownForm::addGoneRows() {
  const BaselineComparison* baseline = rows_.baseline();
  if (!baseline)
    return;
  for (const size_t r : baseline->goneRows()) {
    ++changed_.count;
    if (!changed_.full(options_.maxBytes)) {
      addGoneRow(r, changed_.bytes);
      changed_.ends.push_back(changed_.bytes.size());
    }
  }
}

void MarkdownForm::addBaselineCounts() {
  const BaselineComparison& compared = *rows_.baseline();
  const Baseline& baseline = compared.baseline();
  endLine(head_);
  head_.append("Since the baseline '");
  inlineName(baseline.name(), head_);
  head_.append("': ");
  if (!compared.anyChange()) {
    head_.append("nothing changed.");
    endLine(head_);
    return;
  }
  bool first = true;
  // Rows are counted after commas, columns, which are named, after
  // semicolons.
  auto count = [&](size_t n, const char* one, const char* more) {
    if (n == 0)
      return false;
    head_.append(first ? "" : one[1] == 'c' ? "; " : ", ");
    first = false;
    head_.append(std::to_string(n));
    head_.append(n == 1 ? one : more);
    return true;
  };
  if (count(compared.changedRows(), " row changed", " rows changed")) {
    head_.append(" (");
    head_.append(std::to_string(compared.changedCells()));
    head_.append(compared.changedCells() == 1 ? " cell)" : " cells)");
  }
  count(compared.newRows(), " row is new", " rows are new");
  count(compared.goneRows().size(), " row is gone", " rows are gone");
  // The columns by their headings, else their files.
  auto names = [&](const std::vector<size_t>& columns, bool run) {
    head_.append(": ");
    for (size_t k = 0; k < columns.size(); ++k) {
      head_.append(k > 0 ? ", " : "");
      const size_t c = columns[k];
      if (run && !rows_.heading(c).empty())
        inlineCell(1, c, rows_.heading(c), head_);
      else if (run)
        inlineName(store_.resultName(c), head_);
      else
        inlineUtf8(baseline.heading(c).empty() ? baseline.file(c)
                                               : baseline.heading(c),
                   head_);
    }
  };
  if (count(compared.newColumns().size(), " column is new", " columns are new"))
    names(compared.newColumns(), true);
  if (count(compared.goneColumns().size(), " column is gone",
            " columns are gone"))
    names(compared.goneColumns(), false);
  head_.append(".");
  endLine(head_);
}

void MarkdownForm::addTotals() {
  const OutcomeTotals totals(store_);
  bool known = false;
  for (size_t j = 0; j < totals.columnCount(); ++j)
    known = known || totals.known(j);
  if (!known)
    return;
  endLine(head_);
  head_.append("| Column |");
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    head_.append(' ');
    head_.append(Outcomes::name(static_cast<Outcome>(k)));
    head_.append(" |");
  }
  head_.append(" pass rate |");
  endLine(head_);
  head_.append("| --- |");
  for (size_t k = 0; k <= kOutcomeCount; ++k)
    head_.append(" ---: |");
  endLine(head_);
  for (size_t j = 0; j < totals.columnCount(); ++j) {
    head_.append("| ");
    addColumnName(j, BaselineComparison::kNone, head_);
    head_.append(" |");
    for (size_t k = 0; k < kOutcomeCount; ++k) {
      head_.append(' ');
      head_.append(std::to_string(totals.count(j, static_cast<Outcome>(k))));
      head_.append(" |");
    }
    const std::string rate = totals.passPercent(j);
    head_.append(' ');
    head_.append(rate.empty() ? std::string_view("\xE2\x80\x93") : rate);
    head_.append(" |");
    endLine(head_);
  }
}

void MarkdownForm::addColumnName(size_t j, size_t b, TextBuffer& out) {
  if (j != BaselineComparison::kNone) {
    if (!rows_.heading(j).empty())
      inlineCell(1, j, rows_.heading(j), out);
    else
      inlineName(store_.resultName(j), out);
    return;
  }
  const Baseline& baseline = rows_.baseline()->baseline();
  inlineUtf8(
      baseline.heading(b).empty() ? baseline.file(b) : baseline.heading(b),
      out);
}

void MarkdownForm::addOutcomeChanges() {
  const BaselineComparison& compared = *rows_.baseline();
  if (!compared.outcomesCompared())
    return;
  endLine(head_);
  head_.append("Outcomes since the baseline: ");
  head_.append(std::to_string(compared.regressed().size()));
  head_.append(compared.regressed().size() == 1 ? " cell regressed, "
                                                : " cells regressed, ");
  head_.append(std::to_string(compared.fixed().size()));
  head_.append(" fixed.");
  endLine(head_);
  // Each list names at most kListed cells, and how many more there are.
  const size_t kListed = 100;
  const auto list =
      [&](const char* title,
          const std::vector<BaselineComparison::OutcomeCell>& cells) {
        if (cells.empty())
          return;
        endLine(head_);
        head_.append(title);
        for (size_t k = 0; k < cells.size() && k < kListed; ++k) {
          const BaselineComparison::OutcomeCell& cell = cells[k];
          head_.append(k > 0 ? ", " : " ");
          if (cell.item != BaselineComparison::kNone)
            inlineText(store_.itemBrief(cell.item).item(), head_);
          else
            inlineUtf8(compared.baseline().rowName(cell.row), head_);
          head_.append(" in <i>");
          addColumnName(cell.column, cell.baselineColumn, head_);
          head_.append("</i> (");
          head_.append(Outcomes::name(cell.was));
          head_.append(" to ");
          head_.append(Outcomes::name(cell.now));
          head_.append(')');
        }
        endList(cells.size(), kListed);
      };
  list("Regressed:", compared.regressed());
  list("Fixed:", compared.fixed());
}

void MarkdownForm::addOutcome(size_t i, size_t j, TextBuffer& out) {
  const Outcome outcome = store_.outcome(i, j);
  if (Outcomes::isKnown(outcome) && outcome != Outcome::None) {
    out.append("<code>");
    out.append(Outcomes::name(outcome));
    out.append("</code> ");
  }
  addKnownMark(i, j, out);
}

// A missing result is marked, so that it can be told from an empty one, which leaves the cell
// blank.
void MarkdownForm::addResult(std::string_view text, bool present,
                             TextBuffer& out) {
  if (!present)
    out.append("<kbd>no result</kbd>");
  else
    inlineText(text, out);
}

// An empty old text gets a mark of its own, because an empty del element would show nothing after
// "was:".
void MarkdownForm::addWas(std::string_view utf8, bool present,
                          TextBuffer& out) {
  out.append("was: <del>");
  if (!present)
    out.append("<kbd>no result</kbd>");
  else if (utf8.empty())
    out.append("<kbd>empty</kbd>");
  else
    inlineUtf8(utf8, out);
  out.append("</del>");
}

void MarkdownForm::addChangedRow(const TableRow& row, TextBuffer& out) {
  const BaselineComparison& compared = *rows_.baseline();
  out.append(row.change == RowChange::New ? "| new |" : "| changed |");
  if (row.hasLabel)
    addLabel(row, out);
  for (size_t j = 0; j < rows_.columnCount(); ++j) {
    out.append(' ');
    addOutcome(row.index, j, out);
    if (store_.hasResult(row.index, j))
      inlineCell(row.index, j, row.texts[j], out);
    else
      addResult(row.texts[j], false, out);
    if (row.changed(j)) {
      out.append("<br>");
      addWas(compared.was(row.index, j), compared.hadResult(row.index, j), out);
    }
    out.append(" |");
  }
  endLine(out);
}

// Walks the run's columns, not the baseline's, so that each old result stands under the heading it
// was matched to. If column 0 matches the baseline's column 1, the first result cell shows
// result(r, 1); a column without a match gets an empty cell.
void MarkdownForm::addGoneRow(size_t r, TextBuffer& out) {
  const BaselineComparison& compared = *rows_.baseline();
  const Baseline& baseline = compared.baseline();
  out.append("| gone |");
  if (options_.testNameColumn) {
    out.append(' ');
    inlineUtf8(baseline.rowName(r), out);
    out.append(" |");
  }
  for (size_t j = 0; j < rows_.columnCount(); ++j) {
    const size_t b = compared.baselineColumn(j);
    out.append(' ');
    if (b != BaselineComparison::kNone)
      addWas(baseline.result(r, b), baseline.hasResult(r, b), out);
    out.append(" |");
  }
  endLine(out);
}

void MarkdownForm::addTableHead(bool withGroups, bool withChanges,
                                TextBuffer& out) {
  const size_t width = rows_.columnCount();
  size_t columns = width;
  out.append('|');
  if (withGroups) {
    out.append(" Section |");
    ++columns;
  }
  if (withChanges) {
    out.append(" Change |");
    ++columns;
  }
  if (options_.testNameColumn) {
    out.append(' ');
    if (store_.itemCount() > 1)
      inlineText(rows_.labelOf(1), out);
    out.append(" |");
    ++columns;
  }
  for (size_t j = 0; j < width; ++j) {
    out.append(' ');
    inlineCell(1, j, rows_.heading(j), out);
    if (withChanges &&
        rows_.baseline()->baselineColumn(j) == BaselineComparison::kNone)
      out.append(" <i>(new)</i>");
    out.append(" |");
  }
  endLine(out);
  out.append('|');
  for (size_t c = 0; c < columns; ++c)
    out.append(" --- |");
  endLine(out);
}

void MarkdownForm::addRowTo(Part& part, const TableRow& row, bool withGroups,
                            uint64_t limit) {
  if (part.full(limit))
    return;
  // The texts that addRow writes, each in no fewer than half its bytes (a
  // character of the code page takes at most twice its UTF-8 bytes): a row
  // whose texts take more than twice the limit is never kept, and is not
  // built.
  uint64_t least = 0;
  for (size_t j = 0; j < rows_.columnCount(); ++j)
    if (!row.isTest() || store_.hasResult(row.index, j))
      least += row.texts[j].size();
  if (least / 2 > limit) {
    part.ended = true;
    return;
  }
  addRow(row, withGroups, part.bytes);
  part.ends.push_back(part.bytes.size());
}

void MarkdownForm::addRow(const TableRow& row, bool withGroups,
                          TextBuffer& out) {
  const size_t width = rows_.columnCount();
  // A cell's text, in the element \a tag where it is not empty; a result
  // file's missing line is marked, as a control byte is; a test's cell
  // \a j begins with the mark of its outcome (not with \a outcome false),
  // and every cell \a j shows its text as read where the code page could
  // not hold it.
  auto cell = [&](std::string_view text, std::string_view tag, bool missing,
                  size_t j = BaselineComparison::kNone, bool outcome = true) {
    const bool tagged = !tag.empty() && (missing || !text.empty());
    out.append(' ');
    if (j != BaselineComparison::kNone && outcome)
      addOutcome(row.index, j, out);
    if (tagged) {
      out.append('<');
      out.append(tag);
      out.append('>');
    }
    if (missing)
      out.append("<kbd>no result</kbd>");
    else if (j == BaselineComparison::kNone)
      inlineText(text, out);
    else
      inlineCell(row.textsOf, j, text, out);
    if (tagged) {
      out.append("</");
      out.append(tag);
      out.append('>');
    }
    out.append(" |");
  };
  out.append('|');
  if (withGroups)
    cell(row.group ? rows_.labelOf(row.group) : std::string_view(), {}, false);
  if (!row.isTest()) {
    // A heading or section row, with the column headings, in bold.
    if (row.hasLabel)
      cell(row.label, "b", false);
    for (size_t j = 0; j < width; ++j)
      cell(row.texts[j], "b", false, j, false);
    endLine(out);
    return;
  }
  if (row.hasLabel)
    addLabel(row, out);
  for (size_t j = 0; j < width; ++j)
    cell(row.texts[j],
         row.odd(j)   ? "b"
         : row.tied() ? "i"
                      : "",
         !store_.hasResult(row.index, j), j);
  endLine(out);
}

void MarkdownForm::addLabel(const TableRow& row, TextBuffer& out) {
  const ItemBrief& item = *row.item;
  // The texts as read, where the code page could not hold them.
  const ResultStore::ExactItem* read = store_.exactItem(row.index);
  const auto name = [&] {
    if (read)
      inlineUtf8(read->item, out);
    else
      inlineText(item.item(), out);
  };
  out.append(' ');
  if (row.link) {
    out.append('[');
    name();
    out.append("](#a");
    out.append(std::to_string(row.link));
    out.append(')');
  } else {
    name();
  }
  if (row.showsBrief && !item.brief().empty()) {
    out.append("<br>");
    if (read)
      inlineUtf8(read->brief, out);
    else
      inlineText(item.brief(), out);
  }
  out.append(" |");
}

void MarkdownForm::addListings() {
  const uint64_t limit = options_.maxBytes;
  endLine(listings_.open);
  listings_.open.append("## Sources");
  endLine(listings_.open);
  const size_t itemCount = store_.itemCount();
  for (size_t i = 1; i < itemCount; ++i) {
    const ItemBrief& item = store_.itemBrief(i);
    if (!item.isSource())
      continue;
    ++listings_.count;
    if (listings_.full(limit) || refused())
      continue;
    TextBuffer& out = listings_.bytes;
    endLine(out);
    out.append("<details id=\"a");
    out.append(std::to_string(item.number()));
    out.append("\"><summary>");
    const ResultStore::ExactItem* read = store_.exactItem(i);
    if (read)
      htmlUtf8(read->item, out);
    else
      htmlText(item.item(), false, out);
    if (options_.briefColumn && !item.brief().empty()) {
      out.append(" \xE2\x80\x94 ");
      if (read)
        htmlUtf8(read->brief, out);
      else
        htmlText(item.brief(), false, out);
    }
    out.append("</summary>");
    endLine(out);
    const std::array<std::string, 2> files = item.listedFiles();
    const std::array<std::string, 2> names = store_.listedFileNames(i);
    listFile(files[0], names[0], false, out);
    listFile(files[1], names[1], true, out);
    endLine(out);
    out.append("</details>");
    endLine(out);
    listings_.ends.push_back(out.size());
  }
}

void MarkdownForm::listFile(const std::string& name, const std::string& file,
                            bool missing, TextBuffer& out) {
  if (refused())
    return;
  SourceListing in(converter_);
  bool isOutput = false;
  const bool opened = in.openListed(file, guard_, &isOutput, &directories_);
  // A file that is an output ends the document, which is then dropped.
  if (isOutput)
    return;
  if (!opened) {
    if (missing) {
      endLine(out);
      out.append("<p>'");
      htmlText(name, false, out);
      out.append("' cannot be opened.</p>");
      endLine(out);
    }
    return;
  }
  // A blank line ends the block of the file's name, so that the listing is
  // a block of its own, which only its </pre> ends.
  endLine(out);
  out.append("<p>");
  htmlText(name, false, out);
  out.append("</p>");
  endLine(out);
  endLine(out);
  out.append("<pre>");
  endLine(out);
  std::string_view source;
  while (in.next(&source)) {
    htmlText(source, true, out);
    endLine(out);
  }
  out.append("</pre>");
  endLine(out);
  if (in.failed()) {
    endLine(out);
    out.append("<p>'");
    htmlText(name, false, out);
    out.append("' cannot be read.</p>");
    endLine(out);
  }
}

// Gives room to the parts in the order of this array, the changed rows first and the table of
// every row last. With a limit of 1000 and 300 reserved there is room for 700: changed rows of 200
// leave 500, differing rows of 600 are cut to the longest prefix within 500, and the two parts
// after them get nothing.
void MarkdownForm::fit(uint64_t headSize) {
  const uint64_t limit = options_.maxBytes;
  Part* const parts[] = {&changed_, &differing_, &listings_, &all_};
  uint64_t whole = headSize;
  bool held = true;
  for (Part* part : parts) {
    whole += part->size(part->ends.size());
    // A part that stopped rendering has fewer ends than count, so its size is not its full size
    // and the quick way out below must not be taken.
    held = held && part->ends.size() == part->count;
  }
  if (held && whole <= limit) {
    for (Part* part : parts)
      part->kept = part->count;
    return;
  }
  // Room for the note as long as it can be: every part left out whole.
  for (Part* part : parts) {
    part->kept = 0;
    part->cut = part->count > 0;
  }
  const uint64_t reserved = headSize + note().size();
  // Unsigned, so a head and note above the limit must give 0 and not wrap round.
  uint64_t room = limit > reserved ? limit - reserved : 0;
  bool dropped = false;
  for (Part* part : parts) {
    part->cut = false;
    if (part->count == 0)
      continue;
    // Once a part is cut, the less important ones are left out whole, even where a few of their
    // items would fit.
    size_t n = dropped ? 0 : part->ends.size();
    while (n > 0 && part->size(n) > room)
      --n;
    part->kept = n;
    // The loop above leaves n at 0 or at a size within room, so this cannot wrap as long as
    // size(0) is 0.
    room -= part->size(n);
    part->cut = n < part->count;
    dropped = dropped || part->cut;
  }
}

// Reads kept and cut, so it tells of the state fit has set: 12 differing rows with 5 kept give "7
// of 12 rows whose results differ". When nothing is cut it is empty, and writeLines then writes
// nothing.
std::string MarkdownForm::note() const {
  struct Clause {
    const Part* part;
    const char* what;
  };
  const Clause clauses[] = {{&changed_, "rows that changed since the baseline"},
                            {&differing_, "rows whose results differ"},
                            {&all_, "rows of the table of every row"},
                            {&listings_, "listings"}};
  std::string text;
  for (const Clause& clause : clauses) {
    if (!clause.part->cut)
      continue;
    text += text.empty() ? "" : ", ";
    text += std::to_string(clause.part->count - clause.part->kept);
    text += " of ";
    text += std::to_string(clause.part->count);
    text += ' ';
    text += clause.what;
  }
  if (text.empty())
    return text;
  // The leading line end makes a blank line, which sets the note apart as a paragraph.
  std::string line(lineEnd_);
  line += "Left out to keep this document within ";
  line += std::to_string(options_.maxBytes);
  line += options_.maxBytes == 1 ? " byte: " : " bytes: ";
  line += text;
  line += '.';
  line += lineEnd_;
  return line;
}

bool MarkdownForm::writeLines(std::string_view bytes) {
  while (!bytes.empty()) {
    // Without a newline find gives npos, and the smaller value takes the rest: "ab\ncd" is written
    // as 3 bytes and then 2. The loop's test keeps size() - 1 from wrapping.
    const size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
    if (!out_->write(bytes.substr(0, end)))
      return false;
    bytes.remove_prefix(end);
  }
  return true;
}

bool MarkdownForm::writePart(const Part& part) {
  // A part with nothing kept is left out with its heading and closing, and ends[kept - 1] is never
  // read at 0.
  if (part.kept == 0)
    return true;
  return writeLines(part.open.view()) &&
         writeLines(part.bytes.view().substr(0, part.ends[part.kept - 1])) &&
         writeLines(part.close.view());
}

// Inline text shows exactly its characters.  The bytes of kEscaped have a
// backslash before them; so does the ":" of "://" and the "." of "www.",
// which would begin a link.  An "@" has an empty comment before it, since
// a mail address is found in the text whatever escapes it holds.  What a
// reader cannot see is marked (writeBySight).
void MarkdownForm::inlineText(std::string_view text, TextBuffer& out) {
  writeBySight(text, false, false, out, [&](std::string_view run) {
    escapeInline(encoder_.encode(run), out);
  });
}

void MarkdownForm::inlineColumnName(size_t j, TextBuffer& out) {
  // The heading as inlineCell writes it, then what columnName adds to it.
  const std::string name = rows_.columnName(j);
  const std::string_view heading = rows_.heading(j);
  if (heading.empty()) {
    inlineText(name, out);
    return;
  }
  inlineCell(1, j, heading, out);
  inlineText(std::string_view(name).substr(heading.size()), out);
}

void MarkdownForm::inlineCell(size_t n, size_t j, std::string_view text,
                              TextBuffer& out) {
  const std::string* exact =
      store_.hasExactTexts(j) ? store_.exactText(n, j) : nullptr;
  if (exact)
    inlineUtf8(*exact, out);
  else
    inlineText(text, out);
}

void MarkdownForm::inlineName(std::string_view name, TextBuffer& out) {
  if (namesAreUtf8())
    inlineUtf8(name, out);
  else
    inlineText(name, out);
}

void MarkdownForm::htmlUtf8(std::string_view utf8, TextBuffer& out) {
  writeBySight(utf8, true, false, out,
               [&](std::string_view run) { escapeHtml(run, out); });
}

void MarkdownForm::inlineUtf8(std::string_view utf8, TextBuffer& out) {
  writeBySight(utf8, true, false, out,
               [&](std::string_view run) { escapeInline(run, out); });
}

void MarkdownForm::htmlText(std::string_view text, bool listing,
                            TextBuffer& out) {
  writeBySight(text, false, listing, out, [&](std::string_view run) {
    escapeHtml(encoder_.encode(run), out);
  });
}

void MarkdownForm::escapeInline(std::string_view utf8, TextBuffer& out) {
  size_t done = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    const char* before = nullptr;
    if (kEscaped.is[c] || (c == ':' && utf8.substr(at + 1, 2) == "//") ||
        (c == '.' && followsWww(utf8, at)))
      before = "\\";
    else if (c == '@')
      before = "<!-- -->";
    if (!before)
      continue;
    out.append(utf8.substr(done, at - done));
    out.append(before);
    done = at;
  }
  out.append(utf8.substr(done));
}

void MarkdownForm::escapeHtml(std::string_view utf8, TextBuffer& out) {
  size_t done = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    const char* reference = c == '&'   ? "&amp;"
                            : c == '<' ? "&lt;"
                            : c == '>' ? "&gt;"
                            : c == '"' ? "&quot;"
                                       : nullptr;
    if (!reference)
      continue;
    out.append(utf8.substr(done, at - done));
    out.append(reference);
    done = at + 1;
  }
  out.append(utf8.substr(done));
}
