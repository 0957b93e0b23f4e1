#include "forms/html_report.h"

#include <algorithm>
#include <array>

#include "files/file_util.h"
#include "forms/source_listing.h"
#include "forms/visible_byte.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/file_name.h"
#include "platform/unicode_text.h"
#include "platform/utf8_converter.h"

namespace {

/// True for a control byte: below 0x20, and DEL.
constexpr bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

/// The bytes that text does not copy as they are.
struct SpecialBytes {
  constexpr SpecialBytes() : is() {
    for (int c = 0; c < 256; ++c)
      is[c] = c >= 0x80 || isControl(static_cast<unsigned char>(c)) ||
              c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
  }
  bool is[256];
};
constexpr SpecialBytes kSpecial;

/// How text shows a character: as it is, its bytes by value ("\x85"), or
/// its code point ("U+200B").
enum class Shown { Plain, Bytes, CodePoint };

/// How text shows the character that begins at \a at of \a text, and its
/// length, by what the code page says a reader sees of it; \a listing as in
/// a listing, where a tab is itself and invisible characters are as they
/// are.  An entity (& < > " ') is Plain here.
Shown look(std::string_view text, size_t at, bool listing, size_t* length,
           uint32_t* point) {
  const Glyph glyph = codePageCharacters().see(
      reinterpret_cast<const unsigned char*>(text.data()) + at,
      text.size() - at);
  *length = glyph.length;
  *point = glyph.point;
  switch (glyph.sight) {
    case Sight::Seen:
      return Shown::Plain;
    case Sight::Control:
      return text[at] == '\t' && listing ? Shown::Plain : Shown::Bytes;
    case Sight::NoCharacter:
      return Shown::Bytes;
    case Sight::Invisible:
      return listing ? Shown::Plain : Shown::CodePoint;
    case Sight::Noncharacter:
      return Shown::CodePoint;
  }
  return Shown::Plain;
}

/// Where the characters of \a text, from \a at on, reach \a most: the
/// first end of a character at or after it.
size_t characterEndFrom(std::string_view text, size_t at, size_t most) {
  const CodePageCharacters& characters = codePageCharacters();
  if (characters.kind() == CodePageCharacters::Kind::SingleByte)
    return most;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
  while (at < most)
    at += characters.length(p + at, text.size() - at);
  return at;
}

/// The part of \a odd that differs from \a common, [*from, *to): after
/// their longest common beginning and before their longest common end (that
/// does not reach into the beginning), each cut where a character of the
/// code page ends.  Linear in the texts' lengths.
void differingPart(std::string_view odd, std::string_view common, size_t* from,
                   size_t* to) {
  const size_t shorter = std::min(odd.size(), common.size());
  size_t begin = 0;
  while (begin < shorter && odd[begin] == common[begin])
    ++begin;
  // The last whole character of odd within the common beginning: the
  // characters of both are the same up to there.
  size_t start = 0;
  const CodePageCharacters& characters = codePageCharacters();
  if (characters.kind() == CodePageCharacters::Kind::SingleByte) {
    start = begin;
  } else {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(odd.data());
    while (start < odd.size()) {
      const size_t next =
          start + characters.length(p + start, odd.size() - start);
      if (next > begin)
        break;
      start = next;
    }
  }
  size_t end = 0;
  while (end < shorter - start &&
         odd[odd.size() - 1 - end] == common[common.size() - 1 - end])
    ++end;
  *from = start;
  *to = characterEndFrom(odd, start, odd.size() - end);
}

}  // namespace

HtmlReport::HtmlReport(const ResultStore& store, const TableOptions& options,
                       OutputGuard* guard)
    : store_(store), options_(options), guard_(guard),
      rows_(store, options, LinkRule::Listing, MissingRule::Apart),
      out_(nullptr), lineEnd_(OutputFile::lineEnd()), printColumns_(1),
      nextDiffering_(0), movesAt_(0), groupEnd_(0) {}

bool HtmlReport::writeTo(OutputFile& out) {
  out_ = &out;
  line_.clear();
  rows_.survey();
  const size_t width = std::max<size_t>(rows_.columnCount(), 1);
  const size_t lines = (width + kPrintColumns - 1) / kPrintColumns;
  printColumns_ = (width + lines - 1) / lines;
  nextDiffering_ = 0;
  movesAt_ = 0;
  groupEnd_ = 0;
  return writeHead() && writeSummary() && writeTable() &&
         (options_.pageName.empty() || writeSources()) && line("<script>") &&
         writeStyle(kScript) && line("</script>") && line("</body>") &&
         line("</html>");
}

void HtmlReport::text(std::string_view text, TextMode mode) {
  const bool listing = mode == TextMode::Listing;
  size_t done = 0;
  size_t at = 0;
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!kSpecial.is[c] || (c == '\t' && listing)) {
      ++at;
      continue;
    }
    const char* entity = c == '&'    ? "&amp;"
                         : c == '<'  ? "&lt;"
                         : c == '>'  ? "&gt;"
                         : c == '"'  ? "&quot;"
                         : c == '\'' ? "&#39;"
                                     : nullptr;
    if (entity) {
      line_.append(text.substr(done, at - done));
      line_.append(entity);
      done = ++at;
      continue;
    }
    size_t length;
    uint32_t point;
    Shown shown = look(text, at, listing, &length, &point);
    if (shown == Shown::Plain) {
      at += length;
      continue;
    }
    // A run of what cannot be seen, in one mark.
    line_.append(text.substr(done, at - done));
    if (mode != TextMode::Title)
      line_.append("<span class=\"ctl\">");
    while (shown != Shown::Plain) {
      if (shown == Shown::CodePoint)
        appendCodePoint(line_, point);
      else
        appendVisibleBytes(line_, text.substr(at, length));
      at += length;
      if (at >= text.size())
        break;
      shown = look(text, at, listing, &length, &point);
    }
    if (mode != TextMode::Title)
      line_.append("</span>");
    done = at;
  }
  line_.append(text.substr(done));
}

void HtmlReport::cell(size_t n, size_t j, std::string_view value) {
  readText(store_.hasExactTexts(j) ? store_.exactText(n, j) : nullptr, value);
}

void HtmlReport::readText(const std::string* exact, std::string_view value) {
  if (!exact) {
    text(value);
    return;
  }
  // A run that the code page holds as text, each character that it lacks
  // as a decimal character reference.
  if (!unicode_)
    unicode_ = std::make_unique<UnicodeText>();
  unicode_->inRuns(
      *exact, [&](std::string_view run) { text(run); },
      [&](std::string_view reference) { line_.append(reference); });
}

void HtmlReport::number(size_t n) { line_.append(std::to_string(n)); }

bool HtmlReport::line(std::string_view tail) {
  line_.append(tail);
  line_.append(lineEnd_);
  const bool written = out_->write(line_.view());
  line_.clear();
  return written;
}

bool HtmlReport::writeStyle(std::string_view style) {
  // A line per rule, with the platform's line ends.
  bool ok = true;
  while (ok && !style.empty()) {
    const size_t end = std::min(style.find('\n'), style.size());
    if (end > 0)
      ok = line(style.substr(0, end));
    style.remove_prefix(std::min(end + 1, style.size()));
  }
  return ok;
}

bool HtmlReport::writeHead() {
  std::string_view title =
      store_.itemCount() > 1 ? store_.itemBrief(1).brief() : "";
  if (title.empty())
    title = "gridweave";
  bool ok = line("<!DOCTYPE html>") && line("<html>") && line("<head>");
  line_.append("<meta charset=\"");
  text(htmlCharsetName(), TextMode::Title);
  ok = ok && line("\">") &&
       line(
           "<meta name=\"viewport\" "
           "content=\"width=device-width, initial-scale=1\">");
  line_.append("<title>");
  text(title, TextMode::Title);
  ok = ok && line("</title>") && line("<style>") && writeStyle(kStyle) &&
       (!rows_.baseline() || writeStyle(kBaselineStyle)) &&
       (!showsOutcomes() || writeStyle(kOutcomeStyle)) &&
       (!options_.known || writeStyle(kKnownStyle)) &&
       (!options_.history || writeStyle(kHistoryStyle));
  // The table's measures: its columns, the rows of its sticky head (one
  // line each), which every target's scroll margin clears, and the height
  // of a body row, for the groups not yet laid out.
  line_.append(":root{--columns:");
  number(rows_.columnCount());
  line_.append(";--head-rows:");
  number(rows_.headRows());
  // On paper the columns wrap: as many lines to a row as a line of
  // kPrintColumns at most needs, the columns spread evenly over them.
  line_.append(options_.testNameColumn ? ";--names:1" : ";--names:0");
  line_.append(";--print-columns:");
  number(printColumns_);
  line_.append(";--print-lines:");
  number((std::max<size_t>(rows_.columnCount(), 1) + printColumns_ - 1) /
         printColumns_);
  line_.append(options_.testNameColumn && options_.briefColumn
                   ? ";--row-height:4em}"
                   : ";--row-height:2.2em}");
  ok = ok && line() && writeColumnRules() && line("</style>") &&
       line("</head>") && line("<body>");
  line_.append("<h1>");
  text(title);
  return ok && line("</h1>");
}

void HtmlReport::columnName(size_t j) {
  // A heading that the code page could not hold is named as read.
  const std::string name = rows_.columnName(j);
  const std::string* read = store_.itemCount() > 1 && store_.hasExactTexts(j)
                                ? store_.exactText(1, j)
                                : nullptr;
  if (!read) {
    text(name);
    return;
  }
  readText(read, {});
  text(std::string_view(name).substr(rows_.heading(j).size()));
}

void HtmlReport::oddColumns(const TableRow& row) {
  line_.append("<span class=\"cols\">");
  if (row.tied()) {
    line_.append("tied: every column");
  } else {
    line_.append("odd: ");
    columnNames(row, false);
  }
  line_.append("</span>");
}

void HtmlReport::linkItem(size_t i) {
  line_.append("<li><a href=\"#r");
  number(store_.itemBrief(i).number());
  line_.append("\">");
  text(store_.itemBrief(i).item());
  line_.append("</a> ");
}

void HtmlReport::columnNames(const TableRow& row, bool changed) {
  size_t named = 0;
  size_t more = 0;
  for (size_t j = 0; j < rows_.columnCount(); ++j) {
    if (!(changed ? row.changed(j) : row.odd(j)))
      continue;
    if (named == kNamedColumns) {
      ++more;
      continue;
    }
    if (named++ > 0)
      line_.append(", ");
    columnName(j);
  }
  if (more > 0) {
    line_.append(" and ");
    number(more);
    line_.append(" more");
  }
}

bool HtmlReport::writeUnlisted() {
  const std::vector<UnlistedTest>& tests = store_.unlisted();
  if (tests.empty())
    return true;
  line_.append("<p class=\"unlisted\"><b id=\"unlisted\">");
  number(tests.size());
  line_.append(tests.size() == 1 ? "</b> test is not in the item list: "
                                 : "</b> tests are not in the item list: ");
  const size_t shown = std::min(tests.size(), kUnlistedShown);
  for (size_t k = 0; k < shown; ++k) {
    line_.append(k > 0 ? ", <code>" : "<code>");
    text(tests[k].name);
    line_.append("</code>");
  }
  if (shown < tests.size()) {
    line_.append(" and ");
    number(tests.size() - shown);
    line_.append(" more");
  }
  return line(".</p>");
}

bool HtmlReport::writeSummary() {
  return writeCounts() && writeTotals() && writeUnlisted() &&
         writeBaselineCounts() && writeOutcomeChanges() && writeKnown() &&
         writeHistory() && writeBoxes() && line("<div class=\"summary\">") &&
         line("<div class=\"parts\">") && writeColumnCounts() &&
         writeDifferingPart() && writeChangedPart() && line("</div>") &&
         writeLegend() && line("</div>");
}

bool HtmlReport::writeCounts() {
  line_.append("<p class=\"counts\">Test rows: <b id=\"rows\">");
  number(rows_.testRows());
  line_.append("</b>. Rows whose results differ: <b id=\"differing\">");
  number(rows_.differing().size());
  outcomeCounts();
  return line("</b>.</p>");
}

bool HtmlReport::writeBoxes() {
  // The box before the summary's links, in the order of tabbing too, and
  // focused as the page opens: with nothing focused Chromium looks for the
  // tab key's first stop through the whole page, laying out every group of
  // rows it passes (minutes on 200,000 rows); from an element focused, only
  // up to the next stop.
  return line(
             "<input type=\"checkbox\" id=\"only-differences\" autofocus>"
             "<label for=\"only-differences\">Show only the rows whose "
             "results differ</label>") &&
         writeOutcomesBox() && writeChangedBox() && writeColumnChoice();
}

bool HtmlReport::writeColumnCounts() {
  const size_t width = store_.resultCount();
  if (width == 0)
    return true;
  bool ok = line("<details class=\"part\" open>") &&
            line("<summary>Odd and tied cells by column</summary>") &&
            line("<table class=\"columns\">") &&
            line(
                "<thead><tr><th>Result</th><th>Odd cells</th>"
                "<th>Tied cells</th></tr></thead>") &&
            line("<tbody>");
  for (size_t j = 0; j < width && ok; ++j) {
    line_.append("<tr><th>");
    columnName(j);
    // The column's file as it was named, beside its heading.
    line_.append("<br><span class=\"file\">");
    text(narrowFromName(store_.resultName(j)));
    line_.append("</span></th><td>");
    number(rows_.oddCells(j));
    line_.append("</td><td>");
    number(rows_.tiedCells(j));
    ok = line("</td></tr>");
  }
  return ok && line("</tbody>") && line("</table>") && line("</details>");
}

bool HtmlReport::writeDifferingPart() {
  if (rows_.differing().empty())
    return true;
  bool ok = line("<details class=\"part\" open>") &&
            line("<summary>Rows whose results differ</summary>") &&
            line("<ul class=\"differing\">");
  TableRow row;
  // Those whose outcomes differ first.
  for (size_t i : rows_.differingOutcomesFirst()) {
    if (!ok)
      break;
    rows_.peek(i, row);
    linkItem(i);
    oddColumns(row);
    ok = line("</li>");
  }
  return ok && line("</ul>") && line("</details>");
}

bool HtmlReport::writeLegend() {
  return line(
      "<p class=\"legend\">Marks: <span class=\"odd\">odd</span> a "
      "result other than its row's most common one, the part of its "
      "text that differs <mark>marked</mark>; <span class=\"tie\">"
      "tied</span> a result of a row where no result is most common; "
      "<span class=\"note\">empty</span> an empty text; "
      "<span class=\"note\">no result</span> the result file has no "
      "line for the test; <span class=\"ctl\">\\r</span> "
      "<span class=\"ctl\">\\t</span> <span class=\"ctl\">\\x00</span> "
      "a carriage return, a tab, another control character (or a byte "
      "that is no part of a character); <span class=\"ctl\">U+200B"
      "</span> an invisible or format character. A row whose results "
      "agree shows its result once, across the columns.</p>");
}

bool HtmlReport::writeColumnChoice() {
  // A radio button per column, beside the boxes before the table, where
  // the rules of writeColumnRules find it; their labels in a line below.
  const size_t width = rows_.columnCount();
  if (width < 2)
    return true;
  bool ok = true;
  for (size_t j = 0; j <= width && ok; ++j) {
    line_.append("<input type=\"radio\" name=\"only-column\" id=\"column-");
    number(j);
    ok = line(j == 0 ? "\" class=\"choice\" checked>" : "\" class=\"choice\">");
  }
  ok = ok && line(rows_.baseline()
                      ? "<p class=\"choices\">Show only the rows where this "
                        "column is odd or changed: "
                        "<label for=\"column-0\">any column</label>"
                      : "<p class=\"choices\">Show only the rows where this "
                        "column is odd: <label for=\"column-0\">any "
                        "column</label>");
  for (size_t j = 0; j < width && ok; ++j) {
    line_.append("<label for=\"column-");
    number(j + 1);
    line_.append("\">");
    columnName(j);
    ok = line("</label>");
  }
  return ok && line("</p>");
}

bool HtmlReport::writeColumnRules() {
  // Per column, what its radio button does on screen: the rows odd there
  // are shown (the style sheet hides the others), and its label shows that
  // it is chosen (in a weight and a line as well as colours, which forced
  // colours keep) or focused.  Each rule ends in a class or a tag, so that
  // the browser asks it of those elements alone.
  const size_t width = rows_.columnCount();
  if (width < 2)
    return true;
  // A rule "#column-J<selector>J<body>" about column j, made in line_.
  const auto rule = [this](size_t j, std::string_view selector,
                           std::string_view body) {
    line_.append("#column-");
    number(j);
    line_.append(selector);
    number(j);
    return line(body);
  };
  bool ok = line("@media screen{");
  for (size_t j = 0; j <= width && ok; ++j) {
    if (j > 0)
      ok = rule(j, ":checked~table.results>tbody>tr.col", "{display:flex}");
    ok = ok &&
         rule(j, ":checked~.choices>label[for=column-",
              "]{background:var(--target);border-color:var(--link);"
              "font-weight:600;text-decoration:underline}") &&
         rule(j, ":focus-visible~.choices>label[for=column-",
              "]{outline:2px solid var(--link)}");
  }
  return ok && line("}");
}

void HtmlReport::openGroup(size_t i) {
  // Until the group holds its most rows, or a row takes it past its most
  // cells: a row that differs or a heading or section row has a cell per
  // column, a row that agrees one.
  const std::vector<size_t>& differing = rows_.differing();
  const size_t label = options_.testNameColumn ? 1 : 0;
  const size_t width = rows_.columnCount();
  size_t rows = 0;
  size_t cells = 0;
  size_t shown = 0;
  size_t changed = 0;
  size_t outcomes = 0;
  size_t k = i;
  const BaselineComparison* baseline = rows_.baseline();
  while (k < store_.itemCount() && rows < kGroupRows && cells < kGroupCells) {
    bool wide = store_.itemBrief(k).rowKind() != RowKind::Plain;
    if (nextDiffering_ < differing.size() && differing[nextDiffering_] == k) {
      ++nextDiffering_;
      ++shown;
      wide = true;
    }
    // A row that changed since the baseline has a cell per column.
    if (baseline && baseline->rowChange(k) != RowChange::Same) {
      ++changed;
      wide = wide || baseline->rowChange(k) == RowChange::Changed;
    }
    cells += label + (wide ? width : std::min<size_t>(width, 1));
    outcomes += rows_.outcomesDiffer(k) ? 1 : 0;
    ++rows;
    ++k;
  }
  groupEnd_ = k;
  // How many rows it holds, and how many the box for differing rows leaves
  // (the test rows, with about one heading or section row each), for the
  // height that it takes before it is laid out.
  group_ =
      "<tbody style=\"--rows:" + std::to_string(rows) +
      ";--shown:" + std::to_string(2 * shown) +
      (baseline ? ";--changed:" + std::to_string(changed) : "") +
      (rows_.keepsOutcomes() ? ";--outcomes:" + std::to_string(outcomes) : "") +
      "\">";
}

bool HtmlReport::writeTable() {
  bool ok = line(options_.testNameColumn ? "<table class=\"results names\">"
                                         : "<table class=\"results\">") &&
            line("<thead>");
  bool inHead = true;
  bool inGroup = false;
  TableRow row;
  while (ok && rows_.next(row)) {
    if (inHead && row.shape != RowShape::Head) {
      inHead = false;
      ok = line("</thead>");
    }
    std::string_view group;
    if (!inHead && row.index >= groupEnd_) {
      if (inGroup) {
        line_.append("</tbody>");
        line_.append(lineEnd_);
      }
      openGroup(row.index);
      group = group_;
      inGroup = true;
    }
    ok = ok && writeRow(row, group);
  }
  if (inHead)
    ok = ok && line("</thead>");
  if (!inGroup)
    ok = ok && line("<tbody>");
  return ok && line("</tbody>") && line("</table>");
}

bool HtmlReport::writeRow(const TableRow& row, std::string_view group) {
  if (!group.empty()) {
    line_.append(group);
    line_.append(lineEnd_);
  }
  if (!row.isTest())
    return writeHeadingRow(row);
  // Every test row is a stop of the tab key: wherever the reader is (a
  // jump, a click, a search), the next stop is near, and the browser lays
  // out no far group of rows looking for it.
  line_.append("<tr id=\"r");
  number(row.item->number());
  line_.append(row.differs() ? "\" tabindex=\"0\" class=\"differs"
                             : "\" tabindex=\"0\" class=\"agrees");
  outcomeClasses(row);
  changeClasses(row);
  columnClasses(row);
  line_.append("\">");
  if (row.hasLabel)
    testLabel(row);
  if (row.differs())
    ++movesAt_;
  testCells(row);
  return line("</tr>");
}

bool HtmlReport::writeHeadingRow(const TableRow& row) {
  // Header cells, item 1's texts, as in the wiki table.
  if (row.shape == RowShape::Head)
    line_.append("<tr>");
  else
    line_.append(row.shape == RowShape::Heading ? "<tr class=\"heading"
                                                : "<tr class=\"section");
  if (row.shape != RowShape::Head) {
    line_.append(row.differs() ? "" : " agrees");
    changeClasses(row);
    line_.append("\">");
  }
  if (row.hasLabel) {
    line_.append("<th>");
    text(row.label);
    line_.append("</th>");
  }
  for (size_t j = 0; j < rows_.columnCount(); ++j) {
    line_.append("<th>");
    cell(row.textsOf, j, row.texts[j]);
    newColumnNote(j);
    line_.append("</th>");
  }
  return line("</tr>");
}

void HtmlReport::testLabel(const TableRow& row) {
  const ItemBrief& item = *row.item;
  line_.append("<th scope=\"row\">");
  if (row.link) {
    line_.append("<a href=\"#a");
    number(row.link);
    line_.append("\">");
  }
  const ResultStore::ExactItem* read = store_.exactItem(row.index);
  readText(read ? &read->item : nullptr, item.item());
  if (row.link)
    line_.append("</a>");
  if (row.showsBrief) {
    line_.append("<span class=\"brief\">");
    readText(read ? &read->brief : nullptr, item.brief());
    line_.append("</span>");
  }
  if (row.differs()) {
    oddColumns(row);
    moves();
  }
  changeNote(row);
  line_.append("</th>");
}

void HtmlReport::columnClasses(const TableRow& row) {
  if (rows_.columnCount() < 2)
    return;
  for (size_t j = 0; j < rows_.columnCount(); ++j)
    if (row.odd(j) || row.changed(j)) {
      line_.append(" col");
      number(j + 1);
    }
}

void HtmlReport::moves() {
  const std::vector<size_t>& differing = rows_.differing();
  if (differing.size() < 2)
    return;
  line_.append("<span class=\"moves\">");
  if (movesAt_ > 0) {
    line_.append("<a href=\"#r");
    number(store_.itemBrief(differing[movesAt_ - 1]).number());
    line_.append("\" rel=\"prev\">previous</a>");
  }
  if (movesAt_ + 1 < differing.size()) {
    line_.append(movesAt_ > 0 ? " <a href=\"#r" : "<a href=\"#r");
    number(store_.itemBrief(differing[movesAt_ + 1]).number());
    line_.append("\" rel=\"next\">next</a>");
  }
  line_.append("</span>");
}

void HtmlReport::testCells(const TableRow& row) {
  // A report without a baseline asks nothing of it, cell by cell.
  if (row.changes)
    testCellsOf<true>(row);
  else
    testCellsOf<false>(row);
}

template <bool kBaseline>
void HtmlReport::testCellsOf(const TableRow& row) {
  const size_t width = rows_.columnCount();
  // A row whose results agree: its result once, across the columns.  (A
  // row that differs, or that changed since a baseline, has a cell per
  // column, or per run of neighbours that share a result.)
  const bool once = !row.differs() && row.change != RowChange::Changed;
  const bool tied = row.tied();
  const size_t end = once ? std::min<size_t>(width, 1) : width;
  size_t span = 1;
  for (size_t j = 0; j < end; j += span) {
    const bool empty = row.texts[j].empty();
    const bool odd = row.odd(j);
    const bool changed = kBaseline && row.changed(j);
    span = once ? width : runFrom<kBaseline>(row, j);
    line_.append("<td");
    if (span > 1) {
      line_.append(" colspan=\"");
      number(span);
      line_.append("\"");
    }
    if (empty || odd || tied || changed) {
      line_.append(" class=\"");
      if (empty)
        line_.append(row.isMissing(j) ? "missing" : "empty");
      if (empty && (odd || tied))
        line_.append(" ");
      if (changed)
        line_.append(odd     ? "odd changed\">"
                     : tied  ? "tie changed\">"
                     : empty ? " changed\">"
                             : "changed\">");
      else if (odd)
        line_.append("odd\">");
      else if (tied)
        line_.append("tie\">");
      else
        line_.append("\">");
    } else {
      line_.append(">");
    }
    outcomeMark(row, j);
    knownMark(row, j, span);
    if (!once)
      historyStrip(row, j, span);
    cellText(row, j);
    if (changed)
      wasText(row, j);
    line_.append("</td>");
  }
}

template <bool kBaseline>
size_t HtmlReport::runFrom(const TableRow& row, size_t j) const {
  // An odd, a changed or a known cell stands alone, a run holds one
  // outcome, and it ends where a printed line does, so that on paper no
  // cell reaches past its line.
  const auto alone = [&row, this](size_t k) {
    return row.odd(k) || (kBaseline && row.changed(k)) ||
           (options_.known && options_.known->knownAt(row.index, k));
  };
  if (alone(j))
    return 1;
  size_t k = j + 1;
  while (k < rows_.columnCount() && k % printColumns_ != 0 && !alone(k) &&
         row.same(j, k) &&
         store_.outcome(row.index, k) == store_.outcome(row.index, j) &&
         sameExactText(row.index, j, k))
    ++k;
  return k - j;
}

bool HtmlReport::sameExactText(size_t n, size_t j, size_t k) const {
  if (!store_.hasExactTexts(j) && !store_.hasExactTexts(k))
    return true;
  const std::string* a =
      store_.hasExactTexts(j) ? store_.exactText(n, j) : nullptr;
  const std::string* b =
      store_.hasExactTexts(k) ? store_.exactText(n, k) : nullptr;
  return a == b || (a && b && *a == *b);
}

void HtmlReport::cellText(const TableRow& row, size_t j) {
  const std::string_view value = row.texts[j];
  if (value.empty()) {
    line_.append(row.isMissing(j) ? "<span class=\"note\">no result</span>"
                                  : "<span class=\"note\">empty</span>");
    return;
  }
  // A text that the code page could not hold is written whole, as read.
  if (!row.odd(j) ||
      (store_.hasExactTexts(j) && store_.exactText(row.textsOf, j))) {
    cell(row.textsOf, j, value);
    return;
  }
  // The part that differs from the most common text, where that is not
  // the whole text; where the odd text lacks what the common one has
  // there, a mark of nothing.
  size_t from;
  size_t to;
  differingPart(value, row.commonText(), &from, &to);
  if (from == 0 && to == value.size()) {
    text(value);
    return;
  }
  text(value.substr(0, from));
  if (from == to) {
    line_.append("<mark class=\"gap\"></mark>");
  } else {
    line_.append("<mark>");
    text(value.substr(from, to - from));
    line_.append("</mark>");
  }
  text(value.substr(to));
}

bool HtmlReport::writeSources() {
  const size_t itemCount = store_.itemCount();
  bool any = false;
  for (size_t i = 1; i < itemCount && !any; ++i)
    any = store_.itemBrief(i).isSource();
  if (!any)
    return true;
  bool ok = line("<section class=\"sources\">") && line("<h2>Sources</h2>");
  for (size_t i = 1; i < itemCount && ok && !refused(); ++i) {
    const ItemBrief& item = store_.itemBrief(i);
    if (!item.isSource())
      continue;
    line_.append("<details id=\"a");
    number(item.number());
    line_.append("\"><summary>");
    const ResultStore::ExactItem* read = store_.exactItem(i);
    readText(read ? &read->item : nullptr, item.item());
    if (options_.briefColumn && !item.brief().empty()) {
      line_.append(" <span class=\"brief\">");
      readText(read ? &read->brief : nullptr, item.brief());
      line_.append("</span>");
    }
    const std::array<std::string, 2> files = item.listedFiles();
    const std::array<std::string, 2> names = store_.listedFileNames(i);
    ok = line("</summary>") && listFile(files[0], names[0], false) &&
         listFile(files[1], names[1], true);
    if (item.rowKind() == RowKind::Plain) {
      line_.append("<p class=\"back\"><a href=\"#r");
      number(item.number());
      ok = ok && line("\">Back to the row</a></p>");
    }
    ok = ok && line("</details>");
  }
  return ok && line("</section>");
}

bool HtmlReport::listFile(const std::string& name, const std::string& file,
                          bool missing) {
  if (refused())
    return true;
  SourceListing in(converter_);
  bool isOutput = false;
  const bool opened = in.openListed(file, guard_, &isOutput, &directories_);
  // A file that is an output ends the report, which is then dropped.
  if (isOutput)
    return true;
  if (!opened) {
    if (!missing)
      return true;
    line_.append("<p class=\"unlisted\">'");
    text(name);
    return line("' cannot be opened.</p>");
  }
  line_.append("<p class=\"file\">");
  text(name);
  bool ok = line("</p>") && line("<pre>");
  std::string_view source;
  while (ok && in.next(&source)) {
    text(source, TextMode::Listing);
    ok = line();
  }
  ok = ok && line("</pre>");
  if (ok && in.failed()) {
    line_.append("<p class=\"unlisted\">'");
    text(name);
    ok = line("' cannot be read.</p>");
  }
  return ok;
}
