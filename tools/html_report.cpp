/*
 * Turns the merged table into one HTML document, built a line at a time. text and number add to
 * line_, and line completes it with a tail and a line end, hands it to the output in one write and
 * clears it. The rows are surveyed first, because the summary stands above the table and needs its
 * counts before a row is written. The results are chained, so after a failed write nothing more
 * goes out. A listed file that the guard refuses is no failed write: the listings stop, the
 * document is still closed, and the caller learns of it from the guard.
 */
#include "html_report.h"

#include <algorithm>

#include "code_page.h"
#include "file_util.h"
#include "result_store.h"
#include "source_listing.h"
#include "utf8_converter.h"

namespace {

/// True for a control byte: below 0x20, and DEL.
constexpr bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

/// The bytes that text does not copy as they are.
struct SpecialBytes {
  // A constexpr constructor fills the table at compile time. The tab counts as special here, since
  // a listing alone keeps it; text makes that exception itself. No byte from 0x80 up is marked.
  constexpr SpecialBytes() : is() {
    for (int c = 0; c < 256; ++c)
      is[c] = isControl(static_cast<unsigned char>(c)) || c == '&' ||
              c == '<' || c == '>' || c == '"' || c == '\'';
  }
  bool is[256];
};
constexpr SpecialBytes kSpecial;

// The parameter is unsigned so that a byte from 0x80 up indexes the upper half of the table; a
// signed char would give a negative index.
bool isSpecial(unsigned char c) { return kSpecial.is[c]; }

/// True when the report is in UTF-8, where a byte that is no part of a
/// character would show as nothing or as U+FFFD.
bool inUtf8() {
  return codePageCharacters().kind() == CodePageCharacters::Kind::Utf8;
}

/// True when the byte at \a at of \a text is shown as its value, "\x1B":
/// a control byte (but a tab in a listing) and, in a report in UTF-8, a
/// byte that is no part of a well-formed character.
bool showsAsValue(std::string_view text, size_t at, bool listing, bool utf8) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  // Outside UTF-8 a high byte is taken as part of the code page's text and is not marked. In UTF-8
  // a sequence length of 0 means that no well-formed character starts here.
  if (c >= 0x80)
    return utf8 && utf8SequenceLength(
                       reinterpret_cast<const unsigned char*>(text.data()) + at,
                       text.size() - at) == 0;
  return isControl(c) && !(c == '\t' && listing);
}

}  // namespace

// The store and the options are held by reference and must outlive the report. The guard may be
// null, which leaves listed files unchecked. out_ stays null until writeTo sets it, so line must
// not run before.
HtmlReport::HtmlReport(const ResultStore& store, const TableOptions& options,
                       OutputGuard* guard)
    : store_(store), options_(options), guard_(guard),
      rows_(store, options, LinkRule::Listing), out_(nullptr),
      lineEnd_(OutputFile::lineEnd()) {}

// Clearing line_ drops what a failed earlier run may have left in it. The survey has to come
// before writeSummary, which reads the counts and the differing rows.
bool HtmlReport::writeTo(OutputFile& out) {
  out_ = &out;
  line_.clear();
  rows_.survey();
  return writeHead() && writeSummary() && writeTable() &&
         (options_.pageName.empty() || writeSources()) && line("</body>") &&
         line("</html>");
}

void HtmlReport::text(std::string_view text, TextMode mode) {
  const bool utf8 = inUtf8();
  const bool listing = mode == TextMode::Listing;
  // Bytes from done up to at are plain and not copied yet, so a plain stretch goes over in one
  // append. For "a<b" the loop stops at 1, appends "a" and "&lt;", sets done to 2, and the append
  // after the loop adds "b".
  size_t done = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80 && utf8) {
      // A character is copied whole.
      const size_t length = utf8SequenceLength(
          reinterpret_cast<const unsigned char*>(text.data()) + at,
          text.size() - at);
      if (length > 0) {
        // The loop's own step adds the last byte. done stays where it is, so the character is
        // copied with the plain bytes around it.
        at += length - 1;
        continue;
      }
    } else if (!isSpecial(c) || (c == '\t' && listing)) {
      continue;
    }
    line_.append(text.substr(done, at - done));
    done = at + 1;
    // Each continue goes on with the for loop, past the marking code below; a byte that must be
    // shown as its value takes the default and reaches it.
    switch (c) {
      case '&':
        line_.append("&amp;");
        continue;
      case '<':
        line_.append("&lt;");
        continue;
      case '>':
        line_.append("&gt;");
        continue;
      case '"':
        line_.append("&quot;");
        continue;
      case '\'':
        line_.append("&#39;");
        continue;
      default:
        break;
    }
    // A run of control bytes, and bytes that are no character, in one mark.
    size_t end = at;
    // The byte at at passes this test itself, so end is at least at + 1 and the step back to end -
    // 1 below cannot stall the loop. In "a\r\x01b" the run covers 1 and 2, giving one span around
    // \r\x01.
    while (end < text.size() && showsAsValue(text, end, listing, utf8))
      ++end;
    if (mode != TextMode::Title)
      line_.append("<span class=\"ctl\">");
    for (; at < end; ++at) {
      const unsigned char b = static_cast<unsigned char>(text[at]);
      if (b == '\t') {
        line_.append("\\t");
      } else if (b == '\r') {
        line_.append("\\r");
      } else {
        // The high four bits give the first digit and the low four the second: 0x1B gives 1 and
        // 11, written \x1B. In a listing no tab gets here, because showsAsValue ends the run
        // before it.
        line_.append("\\x");
        line_.append("0123456789ABCDEF"[b >> 4]);
        line_.append("0123456789ABCDEF"[b & 15]);
      }
    }
    if (mode != TextMode::Title)
      line_.append("</span>");
    done = end;
    at = end - 1;
  }
  line_.append(text.substr(done));
}

void HtmlReport::number(size_t n) { line_.append(std::to_string(n)); }

// The tail is written as it is, so it may hold markup but no text from the inputs, which has to go
// through text. The buffer is cleared even when the write fails.
bool HtmlReport::line(std::string_view tail) {
  line_.append(tail);
  line_.append(lineEnd_);
  const bool written = out_->write(line_.view());
  line_.clear();
  return written;
}

bool HtmlReport::writeHead() {
  // Items are numbered from 1, so a count of 1 means that there are none. The title then falls
  // back to the program's name, as it does for an empty brief.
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
  ok = ok && line("</title>") && line("<style>");
  // A line per rule, with the platform's line ends.
  std::string_view style = kStyle;
  // Empty lines, such as the one that opens the literal, are skipped. Both limits to size() serve
  // a last line without a line feed: find gives npos there, and removing end + 1 bytes would go
  // past the end.
  while (ok && !style.empty()) {
    const size_t end = std::min(style.find('\n'), style.size());
    if (end > 0)
      ok = line(style.substr(0, end));
    style.remove_prefix(std::min(end + 1, style.size()));
  }
  ok = ok && line("</style>") && line("</head>") && line("<body>");
  line_.append("<h1>");
  text(title);
  return ok && line("</h1>");
}

bool HtmlReport::writeSummary() {
  const size_t width = store_.resultCount();
  line_.append("<div class=\"summary\">");
  bool ok = line();
  const std::vector<size_t>& differing = rows_.differing();
  line_.append("<p class=\"counts\">Test rows: <b id=\"rows\">");
  number(rows_.testRows());
  line_.append("</b>. Rows whose results differ: <b id=\"differing\">");
  number(differing.size());
  ok = ok && line("</b>.</p>");
  ok = ok && line("<div class=\"parts\">");
  if (width > 0)
    ok = ok && line("<div class=\"part\">") &&
         line("<table class=\"columns\">") &&
         line(
             "<thead><tr><th>Result</th><th>Odd cells</th>"
             "<th>Tied cells</th></tr></thead>") &&
         line("<tbody>");
  for (size_t j = 0; j < width && ok; ++j) {
    const std::string_view heading = rows_.heading(j);
    line_.append("<tr><th>");
    // A column without a heading is named by its position, counted from 1: j = 0 gives "column 1".
    if (heading.empty()) {
      line_.append("column ");
      number(j + 1);
    } else {
      text(heading);
    }
    line_.append("</th><td>");
    number(rows_.oddCells(j));
    line_.append("</td><td>");
    number(rows_.tiedCells(j));
    ok = line("</td></tr>");
  }
  if (width > 0)
    ok = ok && line("</tbody>") && line("</table>") && line("</div>");
  if (!differing.empty())
    ok = ok && line("<div class=\"part\">") &&
         line("<p>Rows whose results differ:</p>") &&
         line("<ul class=\"differing\">");
  for (size_t i : differing) {
    if (!ok)
      break;
    // The target is the id that writeRow gives the row, "r" and the item's number; both must be
    // built alike.
    line_.append("<li><a href=\"#r");
    number(store_.itemBrief(i).number());
    line_.append("\">");
    text(store_.itemBrief(i).item());
    ok = line("</a></li>");
  }
  if (!differing.empty())
    ok = ok && line("</ul>") && line("</div>");
  // The second closing div ends the summary before the checkbox, which must be an earlier sibling
  // of the table: the style sheet hides agreeing rows through that relation.
  return ok && line("</div>") &&
         line(
             "<p class=\"legend\">Marks: <span class=\"odd\">odd</span> a "
             "text other than its row's most common text; "
             "<span class=\"tie\">tied</span> a text of a row where no text "
             "is most common; <span class=\"missing\"></span> the result "
             "file has no line for the test; <span class=\"ctl\">\\r</span> "
             "<span class=\"ctl\">\\t</span> <span class=\"ctl\">\\x00</span> "
             "a carriage return, a tab, another control byte.</p>") &&
         line("</div>") &&
         line(
             "<input type=\"checkbox\" id=\"only-differences\">"
             "<label for=\"only-differences\">Show only the rows whose "
             "results differ</label>");
}

bool HtmlReport::writeTable() {
  bool ok = line(options_.testNameColumn ? "<table class=\"results names\">"
                                         : "<table class=\"results\">") &&
            line("<thead>");
  bool inHead = true;
  TableRow row;
  while (ok && rows_.next(row)) {
    // The first row of another shape ends the head. When no such row comes, the code after the
    // loop closes the head and opens an empty body.
    if (inHead && row.shape != RowShape::Head) {
      inHead = false;
      ok = line("</thead>") && line("<tbody>");
    }
    ok = ok && writeRow(row);
  }
  if (inHead)
    ok = ok && line("</thead>") && line("<tbody>");
  return ok && line("</tbody>") && line("</table>");
}

bool HtmlReport::writeRow(const TableRow& row) {
  const size_t width = rows_.columnCount();
  if (!row.isTest()) {
    // A heading or section row: header cells, item 1's texts, as in the
    // wiki table.
    if (row.shape == RowShape::Head)
      line_.append("<tr>");
    else
      line_.append(row.shape == RowShape::Heading ? "<tr class=\"heading"
                                                  : "<tr class=\"section");
    // A heading or section row whose texts agree gets the class agrees too, so the checkbox hides
    // it along with the agreeing tests.
    if (row.shape != RowShape::Head)
      line_.append(row.differs() ? "\">" : " agrees\">");
    if (row.hasLabel) {
      line_.append("<th>");
      text(row.label);
      line_.append("</th>");
    }
    for (size_t j = 0; j < width; ++j) {
      line_.append("<th>");
      text(row.texts[j]);
      line_.append("</th>");
    }
    return line("</tr>");
  }
  const ItemBrief& item = *row.item;
  line_.append("<tr id=\"r");
  number(item.number());
  line_.append(row.differs() ? "\" class=\"differs\">"
                             : "\" class=\"agrees\">");
  if (row.hasLabel) {
    line_.append("<th scope=\"row\">");
    // A link of 0 means none; any other value is the number in the id of a block that writeSources
    // writes.
    if (row.link) {
      line_.append("<a href=\"#a");
      number(row.link);
      line_.append("\">");
    }
    text(item.item());
    if (row.link)
      line_.append("</a>");
    if (row.showsBrief) {
      line_.append("<br><span class=\"brief\">");
      text(item.brief());
      line_.append("</span>");
    }
    line_.append("</th>");
  }
  for (size_t j = 0; j < width; ++j) {
    const std::string_view value = row.texts[j];
    const bool odd = row.odd(j);
    // An empty odd cell gets "missing odd", an empty tied one "missing tie", and an empty cell of
    // an agreeing row just "missing". Odd wins over tied. The words "no result" come from the
    // style sheet, so the cell itself stays empty.
    if (value.empty() || odd || row.tied()) {
      line_.append("<td class=\"");
      if (value.empty())
        line_.append(odd || row.tied() ? "missing " : "missing");
      if (odd)
        line_.append("odd");
      else if (row.tied())
        line_.append("tie");
      line_.append("\">");
    } else {
      line_.append("<td>");
    }
    text(value);
    line_.append("</td>");
  }
  return line("</tr>");
}

bool HtmlReport::writeSources() {
  const size_t itemCount = store_.itemCount();
  bool any = false;
  // Looks for a source first, so that a report without one gets no empty section.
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
    text(item.item());
    if (options_.briefColumn && !item.brief().empty()) {
      line_.append(" <span class=\"brief\">");
      text(item.brief());
      line_.append("</span>");
    }
    // The header first, as on the page.
    ok = line("</summary>") && listFile(item.headerName(), false) &&
         listFile(std::string(item.item()), true);
    // The link needs a row id to land on, and writeRow gives one to test rows alone.
    if (item.rowKind() == Plain) {
      line_.append("<p class=\"back\"><a href=\"#r");
      number(item.number());
      ok = ok && line("\">Back to the row</a></p>");
    }
    ok = ok && line("</details>");
  }
  return ok && line("</section>");
}

// Gives false for a failed write alone. A refusal gives true, and so does a file that cannot be
// opened or read, once its note, if one is due, is written.
bool HtmlReport::listFile(const std::string& name, bool missing) {
  if (refused())
    return true;
  SourceListing in(converter_);
  Opening found;
  FileId id;
  // The guard is asked before opened is looked at, so it also judges a name that could not be
  // opened.
  const bool opened = in.open(name, &found, &id);
  // A file that is an output ends the report, which is then dropped.
  if (guard_ && !guard_->checkListed(name, found, id))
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
  // The lines read before the error stay in the listing, and the note follows the closed pre
  // element.
  if (ok && in.failed()) {
    line_.append("<p class=\"unlisted\">'");
    text(name);
    ok = line("' cannot be read.</p>");
  }
  return ok;
}
