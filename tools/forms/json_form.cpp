/*
 * Builds one JSON document out of a result store, with writeTo calling a write function for each
 * part in a fixed order. The helpers append pieces to the shared buffer line_, and line() sends
 * the buffer out and empties it, so a piece added after the last line() call goes out with the
 * next one. Text in the narrow code page passes through string(), which leaves encoder_ knowing
 * whether something had to be replaced. addBytes and addResults read that state, so they must run
 * before another text is encoded. Several functions leave a brace or bracket open for their caller
 * to close.
 */
#include "forms/json_form.h"

#include <array>
#include <string>

#include "model/baseline.h"
#include "model/json_format.h"
#include "platform/file_name.h"

// Keeps references to the store and the options, so both must outlive the form. out_ stays null
// until writeTo sets it, and line() must not be called before that.
JsonForm::JsonForm(const ResultStore& store, const TableOptions& options)
    : store_(store), options_(options), rows_(store, options, LinkRule::None),
      out_(nullptr), lineEnd_(OutputFile::lineEnd()) {}

// Chains the parts with &&, so the first failed write ends the work and leaves the document cut
// short. Each part before the counts ends with its own comma, because the counts follow whichever
// optional parts were written.
bool JsonForm::writeTo(OutputFile& out) {
  out_ = &out;
  // Drops what an earlier call may have left behind, for example one ended by an exception in the
  // middle of a line.
  line_.clear();
  // A long text goes straight to the destination, not through the line.
  line_.setDrain(&OutputFile::drainTo, out_);
  rows_.survey();
  line_.append('{');
  key(JsonFormat::kFormatKey);
  number(JsonFormat::kVersion);
  if (!line(",") || !writeColumns() || !writeRows() || !writeUnlisted() ||
      !writeKnown() || !writeHistory())
    return false;
  addCounts();
  // addCounts has left the tied list open, so the bracket closes that list and the brace closes
  // the counts. The comma is added when the baseline's part follows, since JSON allows none after
  // the last member.
  if (!rows_.baseline())
    return line("]}") && line("}");
  return line("]},") && writeBaseline() && line("}");
}

// Writes one object per column, taking the heading from item 1 of the store. An empty table still
// gives a valid empty list, as the brackets are written outside the loop.
bool JsonForm::writeColumns() {
  const size_t width = rows_.columnCount();
  key(JsonFormat::kColumnsKey);
  bool ok = line("[");
  const OutcomeTotals totals(store_);
  for (size_t j = 0; j < width && ok; ++j) {
    line_.append('{');
    key(JsonFormat::kFileKey);
    // Where names are UTF-8, name() does not run the encoder, and its replaced state would belong
    // to an older text. That is why the bytes below are asked for only where names are not UTF-8.
    name(store_.resultName(j));
    // A name in UTF-8 is well formed.
    addBytes(JsonFormat::kFileBytesKey, store_.resultName(j), !namesAreUtf8());
    line_.append(", ");
    key(JsonFormat::kHeadingKey);
    const bool hasHeading = store_.itemCount() > 1 && store_.hasResult(1, j);
    // The short circuit matters: cell() writes the heading itself, so it must not run where the
    // null below is written instead. A true result means the text came out as read and needs no
    // bytes beside it.
    const bool exact = hasHeading && cell(1, j, store_.result(1, j));
    if (!hasHeading)
      line_.append("null");
    addBytes(JsonFormat::kHeadingBytesKey,
             hasHeading ? store_.result(1, j) : std::string_view(),
             hasHeading && !exact);
    addTotals(totals, j);
    ok = line(j + 1 < width ? "}," : "}");
  }
  return ok && line("],");
}

bool JsonForm::writeRows() {
  key(JsonFormat::kRowsKey);
  bool ok = line("[");
  TableRow row;
  // Counts down to tell the last row, which takes no comma. With three rows, left becomes 2, 1 and
  // 0, giving two lines that end in a comma and one that does not. This depends on rowCount()
  // matching the number of rows that next() yields.
  size_t left = rows_.rowCount();
  while (ok && rows_.next(row)) {
    addRow(row);
    ok = line(--left > 0 ? "}," : "}");
  }
  return ok && line("],");
}

void JsonForm::addCounts() {
  const size_t width = rows_.columnCount();
  line_.append("\"counts\": {\"tests\": ");
  number(rows_.testRows());
  line_.append(", \"differing\": ");
  number(rows_.differing().size());
  line_.append(", \"outcomes_differing\": ");
  number(rows_.outcomeDiffering().size());
  line_.append(", \"fails_everywhere\": ");
  number(rows_.failingEverywhere());
  // The first pass opens the odd list, and the second closes it and opens the tied list, whose
  // bracket the caller closes.
  for (int tied = 0; tied < 2; ++tied) {
    line_.append(tied ? "], \"tied\": [" : ", \"odd\": [");
    for (size_t j = 0; j < width; ++j) {
      if (j > 0)
        line_.append(", ");
      number(tied ? rows_.tiedCells(j) : rows_.oddCells(j));
    }
  }
}

// Gathers the texts of each test into cells_ and present_ and lets addResults write them, as
// addRowResults does for listed rows.
bool JsonForm::writeUnlisted() {
  const std::vector<UnlistedTest>& tests = store_.unlisted();
  if (tests.empty())
    return line("\"unlisted\": [],");
  bool ok = line("\"unlisted\": [");
  for (size_t k = 0; k < tests.size() && ok; ++k) {
    const UnlistedTest& test = tests[k];
    line_.append("{\"name\": ");
    string(test.name);
    addBytes(JsonFormat::kNameBytesKey, test.name);
    line_.append(", ");
    key(JsonFormat::kResultsKey);
    cells_.clear();
    present_.clear();
    // These tests have no item in the store, so cell() must not look up a text as read for them.
    // Without this reset, the item of the last row written would be used.
    cellsOf_ = kNoItem;
    for (size_t j = 0; j < rows_.columnCount(); ++j) {
      const std::string* text = test.textIn(j);
      cells_.push_back(text ? std::string_view(*text) : std::string_view());
      // Keeps a missing result apart from an empty one: both have an empty view in cells_, but the
      // first is written as null and the second as "".
      present_.push_back(text != nullptr);
    }
    addResults();
    ok = line(k + 1 < tests.size() ? "}," : "}");
  }
  return ok && line("],");
}

// Needs a baseline to be present, which writeTo checks first. The object opened here is closed by
// writeGoneRows, so that call has to stay last.
bool JsonForm::writeBaseline() {
  const BaselineComparison& compared = *rows_.baseline();
  line_.append("\"baseline\": {\"file\": ");
  name(compared.baseline().name());
  addBaselineColumns(compared);
  line_.append(", \"new_columns\": ");
  numbers(compared.newColumns());
  line_.append(", \"gone_columns\": ");
  numbers(compared.goneColumns());
  line_.append(", \"changed_rows\": ");
  number(compared.changedRows());
  line_.append(", \"changed_cells\": ");
  number(compared.changedCells());
  line_.append(", \"new_rows\": ");
  number(compared.newRows());
  return addOutcomeCells("regressed", compared.regressed()) &&
         addOutcomeCells("fixed", compared.fixed()) && writeGoneRows(compared);
}

void JsonForm::addBaselineColumns(const BaselineComparison& compared) {
  const Baseline& baseline = compared.baseline();
  line_.append(", \"columns\": [");
  for (size_t b = 0; b < baseline.columnCount(); ++b) {
    line_.append(b > 0 ? ", {\"file\": " : "{\"file\": ");
    utf8String(baseline.file(b));
    line_.append(", \"file_bytes\": ");
    bytesOrNull(baseline.hasFileBytes(b), baseline.fileBytes(b));
    line_.append(", \"heading\": ");
    utf8String(baseline.heading(b), baseline.hasHeading(b));
    line_.append(", \"heading_bytes\": ");
    bytesOrNull(baseline.hasHeadingBytes(b), baseline.headingBytes(b));
    line_.append('}');
  }
  // Has one entry per column of the run, in order, holding the index of its column in the
  // baseline. With two columns of which the second is new, the list is [0, null].
  line_.append("], \"matched\": [");
  for (size_t j = 0; j < rows_.columnCount(); ++j) {
    if (j > 0)
      line_.append(", ");
    const size_t b = compared.baselineColumn(j);
    if (b == BaselineComparison::kNone)
      line_.append("null");
    else
      number(b);
  }
  line_.append(']');
}

// Closes both the list and the baseline's object on either path. The brace of the whole document
// is left to writeTo.
bool JsonForm::writeGoneRows(const BaselineComparison& compared) {
  const std::vector<size_t>& gone = compared.goneRows();
  if (gone.empty())
    return line(", \"gone_rows\": []}");
  bool ok = line(", \"gone_rows\": [");
  for (size_t k = 0; k < gone.size() && ok; ++k) {
    addGoneRow(compared.baseline(), gone[k]);
    ok = line(k + 1 < gone.size() ? "}," : "}");
  }
  return ok && line("]}");
}

void JsonForm::addGoneRow(const Baseline& baseline, size_t r) {
  line_.append("{\"name\": ");
  utf8String(baseline.rowName(r));
  line_.append(", \"name_bytes\": ");
  bytesOrNull(baseline.hasNameBytes(r), baseline.nameBytes(r));
  line_.append(", \"results\": [");
  // The texts are written in a first pass that also notes whether any has bytes. The second list
  // has to follow the complete first one, and shrinks to null when there is nothing to put in it.
  bool anyBytes = false;
  for (size_t b = 0; b < baseline.columnCount(); ++b) {
    if (b > 0)
      line_.append(", ");
    utf8String(baseline.result(r, b), baseline.hasResult(r, b));
    anyBytes = anyBytes || baseline.hasResultBytes(r, b);
  }
  line_.append("], \"results_bytes\": ");
  if (!anyBytes) {
    line_.append("null");
    return;
  }
  for (size_t b = 0; b < baseline.columnCount(); ++b) {
    line_.append(b > 0 ? ", " : "[");
    bytesOrNull(baseline.hasResultBytes(r, b), baseline.resultBytes(r, b));
  }
  line_.append(']');
}

void JsonForm::addTotals(const OutcomeTotals& totals, size_t j) {
  line_.append(", \"totals\": {");
  // Relies on the outcomes being numbered from 0 without gaps up to kOutcomeCount. Their names go
  // in without escaping, so they must hold no quote or backslash.
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    const Outcome outcome = static_cast<Outcome>(k);
    line_.append(k > 0 ? ", \"" : "\"");
    line_.append(Outcomes::name(outcome));
    line_.append("\": ");
    number(totals.count(j, outcome));
  }
  const std::string rate = totals.passRate(j);
  line_.append("}, \"pass_rate\": ");
  // The rate is appended without quotes, so that a reader gets a number and not a string.
  line_.append(rate.empty() ? std::string_view("null") : rate);
}

// The parameter key hides the member function of that name, so the quotes and colon are added by
// hand. For null and for an empty list nothing is written out yet, and the text waits in line_ for
// the next line() call.
bool JsonForm::addOutcomeCells(
    std::string_view key,
    const std::vector<BaselineComparison::OutcomeCell>& cells) {
  const BaselineComparison& compared = *rows_.baseline();
  line_.append(", \"");
  line_.append(key);
  line_.append("\": ");
  if (!compared.outcomesCompared()) {
    line_.append("null");
    return true;
  }
  if (cells.empty()) {
    line_.append("[]");
    return true;
  }
  bool ok = line("[");
  for (size_t k = 0; k < cells.size() && ok; ++k) {
    const BaselineComparison::OutcomeCell& cell = cells[k];
    line_.append("{\"name\": ");
    // A cell without an item belongs to a row that the run lacks, so its name comes from the
    // baseline. That name is in UTF-8 already and must not be converted again.
    if (cell.item != BaselineComparison::kNone)
      string(store_.itemBrief(cell.item).item());
    else
      utf8String(compared.baseline().rowName(cell.row));
    line_.append(", \"column\": ");
    if (cell.column == BaselineComparison::kNone)
      line_.append("null");
    else
      number(cell.column);
    line_.append(", \"baseline_column\": ");
    if (cell.baselineColumn == BaselineComparison::kNone)
      line_.append("null");
    else
      number(cell.baselineColumn);
    line_.append(", \"was\": \"");
    line_.append(Outcomes::name(cell.was));
    line_.append("\", \"now\": \"");
    line_.append(Outcomes::name(cell.now));
    ok = line(k + 1 < cells.size() ? "\"}," : "\"}");
  }
  // Stays in line_ and begins the line that the next key continues.
  line_.append(']');
  return ok;
}

void JsonForm::addChanges(const TableRow& row) {
  // Indexed by the value of row.change, so the order here must match that enumeration.
  static const char* const kChanges[] = {"\"same\"", "\"changed\"", "\"new\""};
  const BaselineComparison& compared = *rows_.baseline();
  const size_t width = rows_.columnCount();
  line_.append(", \"change\": ");
  line_.append(row.isTest() ? kChanges[static_cast<int>(row.change)] : "null");
  // The cells that changed, their texts in the baseline, the new ones.
  for (int part = 0; part < 4; ++part) {
    line_.append(part == 0   ? ", \"changed\": ["
                 : part == 1 ? "], \"was\": ["
                 : part == 2 ? "], \"was_bytes\": ["
                             : "], \"new\": [");
    bool first = true;
    for (size_t j = 0; j < width; ++j) {
      if (part == 3 ? !row.isNew(j) : !row.changed(j))
        continue;
      if (!first)
        line_.append(", ");
      first = false;
      if (part == 1)
        utf8String(compared.was(row.index, j),
                   compared.hadResult(row.index, j));
      else if (part == 2)
        wasBytes(compared, row.index, j);
      else
        number(j);
    }
  }
  line_.append(']');
}

// Leaves the object open, as writeRows closes it together with the comma that depends on the row's
// place.
void JsonForm::addRow(const TableRow& row) {
  line_.append('{');
  // The texts as read, where the code page could not hold them.
  const ResultStore::ExactItem* read = store_.exactItem(row.index);
  addItemTexts(row, read);
  line_.append(", ");
  addRowResults(row);
  addCommon(row);
  addOddAndTied(row);
  addSources(row, read);
  if (rows_.baseline())
    addChanges(row);
}

void JsonForm::addItemTexts(const TableRow& row,
                            const ResultStore::ExactItem* read) {
  const ItemBrief& item = *row.item;
  key(JsonFormat::kKindKey);
  line_.append('"');
  line_.append(JsonFormat::kRowKinds[static_cast<int>(row.shape)]);
  line_.append("\", ");
  key(JsonFormat::kNameKey);
  // itemText writes the text and tells whether it came out as read. Where the row has no label it
  // is skipped, and null is written instead. The bytes must follow directly, while encoder_ still
  // describes this text. Brief and remark work the same way.
  const bool readName =
      row.hasLabel && itemText(read ? &read->item : nullptr, item.item());
  if (!row.hasLabel)
    line_.append("null");
  addBytes(JsonFormat::kNameBytesKey, item.item(), row.hasLabel && !readName);
  line_.append(", \"brief\": ");
  const bool readBrief =
      row.showsBrief && itemText(read ? &read->brief : nullptr, item.brief());
  if (!row.showsBrief)
    line_.append("null");
  addBytes("brief_bytes", item.brief(), row.showsBrief && !readBrief);
  line_.append(", \"remark\": ");
  const bool readRemark =
      itemText(read ? &read->remark : nullptr, item.remark());
  addBytes("remark_bytes", item.remark(), !readRemark);
  line_.append(", \"link\": ");
  if (item.number() > 0)
    number(static_cast<size_t>(item.number()));
  else
    line_.append("null");
}

void JsonForm::addRowResults(const TableRow& row) {
  const size_t width = rows_.columnCount();
  key(JsonFormat::kResultsKey);
  cells_.clear();
  present_.clear();
  // textsOf is the item whose results the row shows, which can differ from row.index in a heading
  // or section row. The texts as read must be looked up under the same item as the texts
  // themselves.
  cellsOf_ = row.textsOf;
  for (size_t j = 0; j < width; ++j) {
    cells_.push_back(row.texts[j]);
    present_.push_back(store_.hasResult(row.textsOf, j));
  }
  addResults();
  line_.append(", ");
  key(JsonFormat::kOutcomesKey);
  if (!row.isTest()) {
    line_.append("null");
    return;
  }
  for (size_t j = 0; j < width; ++j) {
    line_.append(j > 0 ? ", \"" : "[\"");
    line_.append(Outcomes::name(store_.outcome(row.index, j)));
    line_.append('"');
  }
  // The loop opens the list with its first entry, so without columns both brackets are still to be
  // written.
  line_.append(width > 0 ? "]" : "[]");
}

void JsonForm::addCommon(const TableRow& row) {
  const size_t width = rows_.columnCount();
  line_.append(", \"common\": ");
  const bool hasCommon = row.isTest() && !row.tied() && width > 0;
  // Where the results differ, the common text and its column come from the row. Where they don't,
  // the first column stands for all of them. The column is handed to cell() so that it finds the
  // text as read in the right result.
  const std::string_view common = !hasCommon      ? std::string_view()
                                  : row.differs() ? row.commonText()
                                                  : row.texts[0];
  const bool exact =
      hasCommon &&
      cell(row.textsOf, row.differs() ? row.common.column() : 0, common);
  if (!hasCommon)
    line_.append("null");
  addBytes("common_bytes", common, hasCommon && !exact);
}

void JsonForm::addOddAndTied(const TableRow& row) {
  const size_t width = rows_.columnCount();
  for (int tied = 0; tied < 2; ++tied) {
    line_.append(tied ? "], \"tied\": [" : ", \"odd\": [");
    bool first = true;
    // A row that is no test skips the loop and gets two empty lists. The tied list holds either
    // all columns or none, since tied() is asked of the whole row: three columns in a tied row
    // give [0, 1, 2].
    for (size_t j = 0; j < width && row.isTest(); ++j) {
      if (tied ? !row.tied() : !row.odd(j))
        continue;
      if (!first)
        line_.append(", ");
      first = false;
      number(j);
    }
  }
  line_.append(']');
}

void JsonForm::addSources(const TableRow& row,
                          const ResultStore::ExactItem* read) {
  const ItemBrief& item = *row.item;
  line_.append(", \"sources\": [");
  if (!options_.pageName.empty() && item.isSource()) {
    // The exact names are used when the item has texts as read and names are UTF-8. Otherwise both
    // names are converted from the code page. Either way the header comes before the source.
    if (read && namesAreUtf8()) {
      const std::array<std::string, 2> files =
          store_.listedFileNames(row.index);
      utf8String(files[0]);
      line_.append(", ");
      utf8String(files[1]);
    } else {
      string(item.headerName());
      line_.append(", ");
      string(item.item());
    }
  }
  line_.append("]");
}

void JsonForm::key(std::string_view name) {
  line_.append('"');
  line_.append(name);
  line_.append("\": ");
}

// Leaves encoder_ holding the state of this text, which addBytes relies on.
void JsonForm::string(std::string_view text) {
  utf8String(encoder_.encode(text));
}

// Reads the state of the last text encoded, not of the text passed in. Callers therefore give
// false for present when their text did not go through string().
void JsonForm::addBytes(std::string_view name, std::string_view text,
                        bool present) {
  line_.append(", ");
  key(name);
  bytesOrNull(present && encoder_.replaced(), text);
}

void JsonForm::addResults() {
  line_.append('[');
  bool anyReplaced = false;
  replacedCells_.assign(cells_.size(), false);
  for (size_t j = 0; j < cells_.size(); ++j) {
    if (j > 0)
      line_.append(", ");
    if (present_[j]) {
      const bool exact = cell(cellsOf_, j, cells_[j]);
      // The encoder remembers one text at a time, so each cell's state is saved before the next
      // cell replaces it. For a plain text followed by one that did not convert, the flags are
      // false and true, and the second list becomes null and the bytes.
      replacedCells_[j] = !exact && encoder_.replaced();
      anyReplaced = anyReplaced || replacedCells_[j];
    } else {
      line_.append("null");
    }
  }
  line_.append("], ");
  // Null where every result is well formed, as most are.
  key(JsonFormat::kResultsBytesKey);
  if (!anyReplaced) {
    line_.append("null");
    return;
  }
  for (size_t j = 0; j < cells_.size(); ++j) {
    line_.append(j > 0 ? ", " : "[");
    bytesOrNull(replacedCells_[j], cells_[j]);
  }
  line_.append(']');
}

// Row i and column j must both have a counterpart in the baseline, as the indexes found are used
// directly. addChanges asks for cells that the row reports as changed.
void JsonForm::wasBytes(const BaselineComparison& compared, size_t i,
                        size_t j) {
  const Baseline& baseline = compared.baseline();
  const size_t r = compared.baselineRow(i);
  const size_t b = compared.baselineColumn(j);
  bytesOrNull(baseline.hasResultBytes(r, b), baseline.resultBytes(r, b));
}

void JsonForm::bytesOrNull(bool present, std::string_view bytes) {
  if (present)
    bytesString(bytes);
  else
    line_.append("null");
}

void JsonForm::bytesString(std::string_view bytes) {
  // appendBytes adds to form_, so the previous text has to go first. The result is escaped once
  // more below, which doubles each backslash of the form in the document.
  form_.clear();
  JsonFormat::appendBytes(form_, bytes);
  utf8String(form_);
}

void JsonForm::numbers(const std::vector<size_t>& numbers) {
  line_.append('[');
  for (size_t k = 0; k < numbers.size(); ++k) {
    if (k > 0)
      line_.append(", ");
    number(numbers[k]);
  }
  line_.append(']');
}

bool JsonForm::itemText(const std::string* read, std::string_view text) {
  if (!read) {
    string(text);
    return false;
  }
  utf8String(*read);
  return true;
}

// Looks for the text as read first, and falls back to converting the given text when there is no
// item, the result has no such texts, or this cell has none. After true the encoder has not run,
// so its state must not be used for this cell.
bool JsonForm::cell(size_t n, size_t j, std::string_view text) {
  const std::string* exact = n != kNoItem && store_.hasExactTexts(j)
                                 ? store_.exactText(n, j)
                                 : nullptr;
  if (!exact) {
    string(text);
    return false;
  }
  utf8String(*exact);
  return true;
}

void JsonForm::name(std::string_view name) {
  if (namesAreUtf8())
    utf8String(name);
  else
    string(name);
}

void JsonForm::utf8String(std::string_view utf8, bool present) {
  if (!present) {
    line_.append("null");
    return;
  }
  line_.append('"');
  // Marks the start of the stretch not yet copied, so that plain text is appended in whole runs.
  // For a"b the quote at 1 copies the a, writes the escape and sets done to 2, and the b follows
  // after the loop.
  size_t done = 0;
  for (size_t at = 0; at < utf8.size(); ++at) {
    // Unsigned, so that the bytes of multibyte characters, 0x80 and above, count as plain text. As
    // negative values they would fall below 0x20 and be escaped.
    const unsigned char c = static_cast<unsigned char>(utf8[at]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F)
      continue;
    line_.append(utf8.substr(done, at - done));
    done = at + 1;
    switch (c) {
      case '"':
        line_.append("\\\"");
        break;
      case '\\':
        line_.append("\\\\");
        break;
      case '\n':
        line_.append("\\n");
        break;
      case '\r':
        line_.append("\\r");
        break;
      case '\t':
        line_.append("\\t");
        break;
      default:
        line_.append("\\u00");
        line_.append("0123456789abcdef"[c >> 4]);
        line_.append("0123456789abcdef"[c & 15]);
        break;
    }
  }
  line_.append(utf8.substr(done));
  line_.append('"');
}

void JsonForm::number(size_t n) { line_.append(std::to_string(n)); }

bool JsonForm::line(std::string_view tail) {
  line_.append(tail);
  line_.append(lineEnd_);
  // A long text may have gone to the file earlier through the drain, where no caller sees a
  // failure, so that result is checked here as well.
  const bool written = out_->write(line_.view()) && !line_.drainFailed();
  line_.clear();
  return written;
}
