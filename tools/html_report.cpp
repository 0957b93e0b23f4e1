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
  constexpr SpecialBytes() : is() {
    for (int c = 0; c < 256; ++c)
      is[c] = isControl(static_cast<unsigned char>(c)) || c == '&' ||
              c == '<' || c == '>' || c == '"' || c == '\'';
  }
  bool is[256];
};
constexpr SpecialBytes kSpecial;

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
  if (c >= 0x80)
    return utf8 && utf8SequenceLength(
                       reinterpret_cast<const unsigned char*>(text.data()) + at,
                       text.size() - at) == 0;
  return isControl(c) && !(c == '\t' && listing);
}

}  // namespace

HtmlReport::HtmlReport(const ResultStore& store)
    : store_(store), testNameColumn_(true), briefColumn_(true),
      sourceListings_(false), guard_(nullptr), out_(&file_), testRows_(0),
      lineEnd_(OutputFile::lineEnd()) {}

bool HtmlReport::write() {
  if (!openOutputOrStandardOutput(file_, outputName_, Dots::Table))
    return false;
  // Nothing may reach a reader before the listed files are known to be no
  // output.
  if (sourceListings_ && file_.canBeWatched() && guard_ &&
      !guard_->checkListings(store_)) {
    file_.abandon();
    return false;
  }
  // Memory may have run out while the survey or a line grew: it is given
  // back for the message.
  return fillOutput(
      file_, outputName_, [&] { return writeTo(file_); },
      [&] {
        line_.release();
        std::vector<int32_t>().swap(common_);
        std::vector<size_t>().swap(differing_);
      });
}

bool HtmlReport::writeTo(OutputFile& out) {
  out_ = &out;
  line_.clear();
  survey();
  return writeHead() && writeSummary() && writeTable() &&
         (!sourceListings_ || writeSources()) && line("</body>") &&
         line("</html>");
}

void HtmlReport::survey() {
  const size_t itemCount = store_.itemCount();
  const size_t width = store_.resultCount();
  common_.assign(itemCount, kAgrees);
  differing_.clear();
  oddCells_.assign(width, 0);
  tiedCells_.assign(width, 0);
  testRows_ = 0;
  // The heading row and the section row above the test row at hand; 0
  // for none.
  size_t heading = 0;
  size_t section = 0;
  for (size_t i = 1; i < itemCount; ++i) {
    const RowKind kind = store_.itemBrief(i).rowKind();
    if (kind == Heading) {
      heading = i;
      section = 0;
      continue;
    }
    if (kind == Section) {
      section = i;
      continue;
    }
    ++testRows_;
    const int32_t common = commonColumn(i);
    common_[i] = common;
    if (common == kAgrees)
      continue;
    differing_.push_back(i);
    if (heading)
      common_[heading] = kHolds;
    if (section)
      common_[section] = kHolds;
    for (size_t j = 0; j < width; ++j) {
      if (common == kTie)
        ++tiedCells_[j];
      else if (store_.result(i, j) != store_.result(i, common))
        ++oddCells_[j];
    }
  }
}

int32_t HtmlReport::commonColumn(size_t i) {
  const size_t width = store_.resultCount();
  // Most rows agree: one look at each cell tells.
  size_t j = 1;
  while (j < width && store_.result(i, j) == store_.result(i, 0))
    ++j;
  if (j >= width)
    return kAgrees;
  texts_.resize(width);
  for (size_t k = 0; k < width; ++k)
    texts_[k] = store_.result(i, k);
  // A row that differs mostly holds a few texts, counted one by one; one
  // that holds many is sorted, so that the cells of one text stand
  // together.
  tally_.clear();
  for (size_t k = 0; k < width && tally_.size() <= kFewTexts; ++k) {
    size_t t = 0;
    while (t < tally_.size() && texts_[tally_[t].column] != texts_[k])
      ++t;
    if (t == tally_.size())
      tally_.push_back(Tally{static_cast<uint32_t>(k), 0});
    ++tally_[t].count;
  }
  if (tally_.size() > kFewTexts) {
    order_.resize(width);
    for (size_t k = 0; k < width; ++k)
      order_[k] = static_cast<uint32_t>(k);
    std::sort(order_.begin(), order_.end(),
              [&](uint32_t a, uint32_t b) { return texts_[a] < texts_[b]; });
    tally_.clear();
    for (size_t at = 0; at < width; ++at) {
      if (at > 0 && texts_[order_[at]] == texts_[order_[at - 1]])
        ++tally_.back().count;
      else
        tally_.push_back(Tally{order_[at], 1});
    }
  }
  // The most common text is the one whose count no other reaches.
  const Tally* best = &tally_[0];
  bool tie = false;
  for (const Tally& t : tally_) {
    if (t.count > best->count) {
      best = &t;
      tie = false;
    } else if (&t != best && t.count == best->count) {
      tie = true;
    }
  }
  return tie ? kTie : static_cast<int32_t>(best->column);
}

void HtmlReport::text(std::string_view text, TextMode mode) {
  const bool utf8 = inUtf8();
  const bool listing = mode == TextMode::Listing;
  size_t done = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80 && utf8) {
      // A character is copied whole.
      const size_t length = utf8SequenceLength(
          reinterpret_cast<const unsigned char*>(text.data()) + at,
          text.size() - at);
      if (length > 0) {
        at += length - 1;
        continue;
      }
    } else if (!isSpecial(c) || (c == '\t' && listing)) {
      continue;
    }
    line_.append(text.substr(done, at - done));
    done = at + 1;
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

bool HtmlReport::line(std::string_view tail) {
  line_.append(tail);
  line_.append(lineEnd_);
  const bool written = out_->write(line_.view());
  line_.clear();
  return written;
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
  ok = ok && line("</title>") && line("<style>");
  // A line per rule, with the platform's line ends.
  std::string_view style = kStyle;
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
  line_.append("<p class=\"counts\">Test rows: <b id=\"rows\">");
  number(testRows_);
  line_.append("</b>. Rows whose results differ: <b id=\"differing\">");
  number(differing_.size());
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
    const std::string_view heading =
        store_.itemCount() > 1 ? store_.result(1, j) : "";
    line_.append("<tr><th>");
    if (heading.empty()) {
      line_.append("column ");
      number(j + 1);
    } else {
      text(heading);
    }
    line_.append("</th><td>");
    number(oddCells_[j]);
    line_.append("</td><td>");
    number(tiedCells_[j]);
    ok = line("</td></tr>");
  }
  if (width > 0)
    ok = ok && line("</tbody>") && line("</table>") && line("</div>");
  if (!differing_.empty())
    ok = ok && line("<div class=\"part\">") &&
         line("<p>Rows whose results differ:</p>") &&
         line("<ul class=\"differing\">");
  for (size_t i : differing_) {
    if (!ok)
      break;
    line_.append("<li><a href=\"#r");
    number(store_.itemBrief(i).number());
    line_.append("\">");
    text(store_.itemBrief(i).item());
    ok = line("</a></li>");
  }
  if (!differing_.empty())
    ok = ok && line("</ul>") && line("</div>");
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
  const size_t itemCount = store_.itemCount();
  bool ok = line(testNameColumn_ ? "<table class=\"results names\">"
                                 : "<table class=\"results\">") &&
            line("<thead>");
  bool inHead = true;
  for (size_t i = 1; i < itemCount && ok; ++i) {
    if (inHead && store_.itemBrief(i).rowKind() != Heading) {
      inHead = false;
      ok = line("</thead>") && line("<tbody>");
    }
    ok = ok && writeRow(i, inHead);
  }
  if (inHead)
    ok = ok && line("</thead>") && line("<tbody>");
  return ok && line("</tbody>") && line("</table>");
}

bool HtmlReport::writeRow(size_t i, bool inHead) {
  const ItemBrief& item = store_.itemBrief(i);
  const RowKind kind = item.rowKind();
  const size_t width = store_.resultCount();
  const int32_t common = common_[i];
  std::string_view name = item.item();
  std::string_view brief = item.brief();
  if (kind > Plain) {
    // A heading or section row: header cells, item 1's texts, as in the
    // wiki table.
    if (inHead)
      line_.append("<tr>");
    else
      line_.append(kind == Heading ? "<tr class=\"heading"
                                   : "<tr class=\"section");
    if (!inHead)
      line_.append(common == kAgrees ? " agrees\">" : "\">");
    if (testNameColumn_) {
      line_.append("<th>");
      text(briefColumn_ && !brief.empty() ? brief : name);
      line_.append("</th>");
    }
    for (size_t j = 0; j < width; ++j) {
      line_.append("<th>");
      text(store_.result(1, j));
      line_.append("</th>");
    }
    return line("</tr>");
  }
  line_.append("<tr id=\"r");
  number(item.number());
  line_.append(common == kAgrees ? "\" class=\"agrees\">"
                                 : "\" class=\"differs\">");
  if (testNameColumn_) {
    line_.append("<th scope=\"row\">");
    const bool linked = sourceListings_ && item.isSource();
    if (linked) {
      line_.append("<a href=\"#a");
      number(item.number());
      line_.append("\">");
    }
    text(name);
    if (linked)
      line_.append("</a>");
    if (briefColumn_) {
      line_.append("<br><span class=\"brief\">");
      text(brief);
      line_.append("</span>");
    }
    line_.append("</th>");
  }
  const std::string_view commonText =
      common >= 0 ? store_.result(i, common) : std::string_view();
  for (size_t j = 0; j < width; ++j) {
    const std::string_view value = store_.result(i, j);
    const bool odd = common >= 0 && value != commonText;
    if (value.empty() || odd || common == kTie) {
      line_.append("<td class=\"");
      if (value.empty())
        line_.append(odd || common == kTie ? "missing " : "missing");
      if (odd)
        line_.append("odd");
      else if (common == kTie)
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
    if (briefColumn_ && !item.brief().empty()) {
      line_.append(" <span class=\"brief\">");
      text(item.brief());
      line_.append("</span>");
    }
    // The header first, as on the page.
    ok = line("</summary>") && listFile(item.headerName(), false) &&
         listFile(std::string(item.item()), true);
    if (item.rowKind() == Plain) {
      line_.append("<p class=\"back\"><a href=\"#r");
      number(item.number());
      ok = ok && line("\">Back to the row</a></p>");
    }
    ok = ok && line("</details>");
  }
  return ok && line("</section>");
}

bool HtmlReport::listFile(const std::string& name, bool missing) {
  if (refused())
    return true;
  SourceListing in(converter_);
  Opening found;
  FileId id;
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
  if (ok && in.failed()) {
    line_.append("<p class=\"unlisted\">'");
    text(name);
    ok = line("' cannot be read.</p>");
  }
  return ok;
}
