// The rows of the table as every form writes them: one place decides, once
// per row, from the store and the options, how the row is written.
#ifndef GRIDWEAVE_ROW_MODEL_H_
#define GRIDWEAVE_ROW_MODEL_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/baseline_comparison.h"
#include "model/result_store.h"
#include "model/section_walk.h"

/// What the options make of the rows, in every form.
struct RowOptions {
  /// The item cell (cleared by -notestname) and the brief (by -nobrief).
  bool testNameColumn = true;
  bool briefColumn = true;
  /// The -s page: the wiki table's links name it, and the report, -md and
  /// -json list its sources.
  std::string pageName;
  /// The table compared with the baseline (--baseline); null without one.
  const BaselineComparison* baseline = nullptr;
};

/// How a row is written: the kind of its item, and where it stands.
enum class RowShape {
  Head,     ///< a heading row in the table's head: item 1, and the heading
            ///< rows right after it (the wiki moves every "|h" row there)
  Heading,  ///< a later heading row, written in its place in the body
  Section,  ///< a section row
  Test,     ///< a test row
};

/// Where a form links a test's name: nowhere; to the wiki anchor of a name
/// with a full stop (the wiki table, with the brief shown); or, with -s, to
/// the listing of a C or C++ source below the table.
enum class LinkRule { None, FullStop, Listing };

/// What a missing result (a result file without a line for the item) is to
/// a form: the empty text (-md, -json), or a result of its own, apart from
/// an empty text (the report).
enum class MissingRule { AsEmpty, Apart };

/// True when \a a and \a b are the same text: the store shares the copies
/// of a column's common texts, and most texts of a table are short.
inline bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  if (a.data() == b.data())
    return true;
  if (a.size() > 16)
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k])
      return false;
  return true;
}

/// One row as the model decided it, for a form to escape and join.  Its
/// texts are valid until the model gives the next row.
/// What the survey found of a row, in the room of one int32_t: for a test
/// row that differs, the column of a cell that holds its most common text
/// (at), or that no text is most common (tie); for a test row whose cells
/// agree, and for a heading or section row over which (SectionWalk) no
/// test row differs, agreement; for any other heading or section row,
/// holding.  Without a survey every row agrees.
class RowCommon {
 public:
  constexpr RowCommon() : value_(kAgrees) {}
  static constexpr RowCommon agreement() { return RowCommon(kAgrees); }
  static constexpr RowCommon tie() { return RowCommon(kTie); }
  static constexpr RowCommon holding() { return RowCommon(kHolds); }
  static constexpr RowCommon at(size_t column) {
    return RowCommon(static_cast<int32_t>(column));
  }

  /// True for agreement, a tie, holding.
  bool agrees() const { return value_ == kAgrees; }
  bool isTie() const { return value_ == kTie; }
  bool holds() const { return value_ == kHolds; }
  /// True when it names the column of the most common text, column().
  bool hasColumn() const { return value_ >= 0; }
  size_t column() const { return static_cast<size_t>(value_); }
  bool operator==(RowCommon other) const { return value_ == other.value_; }
  bool operator!=(RowCommon other) const { return value_ != other.value_; }

 private:
  static constexpr int32_t kAgrees = -1;
  static constexpr int32_t kTie = -2;
  static constexpr int32_t kHolds = -3;
  explicit constexpr RowCommon(int32_t value) : value_(value) {}

  int32_t value_;
};

struct TableRow {
  /// The item's position in the store, and the item.
  size_t index;
  const ItemBrief* item;
  RowShape shape;
  /// The row's result texts, a cell per result file: a test row's own, item
  /// 1's (the column headings) for every other row; textsOf is the item
  /// whose they are.
  const std::string_view* texts;
  size_t textsOf;
  /// Under MissingRule::Apart, per cell of texts: true where the result
  /// file has no line for the item (the text is then empty); null under
  /// AsEmpty.
  const bool* missing;
  /// Per cell of texts: true where its column comes from a test runner's
  /// file, whose texts are whole, commas included (for a heading, also one
  /// that the user gave).
  const bool* fromRunner;
  /// The label cell: whether there is one (not with -notestname), and in a
  /// test row whether the brief is shown beside the name (not with
  /// -nobrief).
  bool hasLabel;
  bool showsBrief;
  /// The label of a heading or section row, which the wiki table, the
  /// report and -md write as a header: the brief where it is shown and not
  /// empty (labelIsBrief), else the name.
  std::string_view label;
  bool labelIsBrief;
  /// The number that the test's name links to by the form's rule; 0 for
  /// none.
  int32_t link;
  /// True when a cell that repeats its left neighbour may be written as the
  /// wiki table's "same as the left": a test row with both columns whose
  /// name has no full stop.
  bool mayRepeat;
  /// What the survey found (RowCommon), and for a test row that differs a
  /// bit per cell, set where the cell is odd (see odd); null for any other
  /// row.
  RowCommon common;
  const uint64_t* oddBits;
  /// The nearest section or heading row above a row, item 1 aside; 0 for
  /// none.
  size_t group;
  /// Against the baseline: what changed in the row (for a heading or
  /// section row, Changed when it holds a test row that changed or is new),
  /// and per cell of a test row (changes, null without a baseline and for
  /// any other row).
  RowChange change;
  const CellChange* changes;

  bool isTest() const { return shape == RowShape::Test; }
  /// True for a test row whose results differ, and for a heading or section
  /// row above such a row.
  bool differs() const { return !common.agrees(); }
  /// True when no text of the row is most common: every cell is tied.
  bool tied() const { return common.isTie(); }
  /// The row's most common text; empty where there is none.
  std::string_view commonText() const {
    return common.hasColumn() ? texts[common.column()] : std::string_view();
  }
  /// True when the result file of cell \a j has no line for the item, where
  /// the model tells that apart.
  bool isMissing(size_t j) const { return missing && missing[j]; }
  /// True when cells \a j and \a k hold the same result: the same text, and
  /// where the model tells them apart, both a line or both none.
  bool same(size_t j, size_t k) const {
    return sameText(texts[j], texts[k]) &&
           (!missing || missing[j] == missing[k]);
  }
  /// True when cell \a j holds another result than the most common one, as
  /// the survey found.
  bool odd(size_t j) const {
    return oddBits && (oddBits[j / 64] >> (j % 64) & 1);
  }
  /// True when cell \a j is not the baseline's text; isNew when the
  /// baseline has no such cell.
  bool changed(size_t j) const {
    return changes && changes[j] == CellChange::Changed;
  }
  bool isNew(size_t j) const {
    return changes && changes[j] == CellChange::New;
  }
};

/// Calls \a cell with each cell of \a row, of \a width results, in the
/// comma-separated forms: the name and the brief as they were read, where
/// they are shown, then a text per result file; each with true where it
/// comes from a test runner's file (a name that such a file gave, a text of
/// its column).
template <typename Cell>
inline void forEachPlainCell(const TableRow& row, size_t width, Cell cell) {
  if (row.hasLabel)
    cell(row.item->item(), row.item->fromRunner());
  if (row.showsBrief)
    cell(row.item->brief(), row.item->fromRunner());
  for (size_t j = 0; j < width; ++j)
    cell(row.texts[j], row.fromRunner[j]);
}

/// Walks the rows of the table, from item 1 to the last, and decides for
/// each what every form needs of it; a form that shows which results
/// differ has the model survey the table first.  The texts of eight rows
/// are gathered at a time, a column at a time.
///
/// A test row's most common text is the text that more of its cells hold
/// than any other; a cell with another text is odd.  In a row where two or
/// more texts share the top count no text is most common, and every cell of
/// the row is tied.  A missing result is the empty text, or under
/// MissingRule::Apart a result of its own.
class RowModel {
 public:
  RowModel(const ResultStore& store, const RowOptions& options, LinkRule links,
           MissingRule missing = MissingRule::AsEmpty);
  RowModel(const RowModel&) = delete;
  RowModel& operator=(const RowModel&) = delete;

  /// Finds each test row's most common text and the rows that differ, and
  /// the counts below; then starts again at the first row.
  void survey();
  /// Gives the next row in \a row; false after the last.
  bool next(TableRow& row);
  /// Gives in \a row what the survey found of the test row of item \a i,
  /// out of turn: its item, common column and odd cells, but no texts.
  void peek(size_t i, TableRow& row) const;
  /// Starts again at the first row.
  void restart();
  /// Goes on to the row of item \a n, at or after the next row, as if the
  /// rows before it had been given: \a n begins a block of kBlock rows
  /// (1, 1 + kBlock, ...), or is past the last row.  For a writer of rows
  /// on several threads, each with its model.
  void skipTo(size_t n);
  /// The rows gathered together, of which a writer on several threads
  /// gives each a whole number.
  static constexpr size_t kBlock = 8;

  /// The counts of the survey: the test rows, the test rows whose results
  /// differ in order, and per column its odd and its tied cells.
  size_t testRows() const { return testRows_; }
  const std::vector<size_t>& differing() const { return differing_; }
  /// What the survey found of outcomes, where a column keeps them: the
  /// test rows whose cells differ in outcome (two cells of known outcomes,
  /// none included, that are not the same; such a row differs whatever
  /// its texts), in order, and those whose every cell failed (fail, error,
  /// crash, timeout), which agree but do not pass.
  const std::vector<size_t>& outcomeDiffering() const {
    return outcomeDiffering_;
  }
  size_t failingEverywhere() const { return failingEverywhere_; }
  /// How many differing rows agree in their texts and differ in their
  /// outcomes alone; --fail-on=differ, which goes by bytes, leaves them
  /// out.
  size_t differingInOutcomeAlone() const { return outcomeAlone_; }
  /// True when the survey found a column that keeps outcomes.
  bool keepsOutcomes() const { return !outcomeFlags_.empty(); }
  /// True for the test row of item \a i when its outcomes differ, and when
  /// it fails everywhere, as the survey found.
  bool outcomesDiffer(size_t i) const {
    return !outcomeFlags_.empty() && (outcomeFlags_[i] & kOutcomesDiffer);
  }
  bool failsEverywhere(size_t i) const {
    return !outcomeFlags_.empty() && (outcomeFlags_[i] & kFailsEverywhere);
  }
  /// The differing test rows, those whose outcomes differ first, each kind
  /// in order: the order in which the summaries list them.
  std::vector<size_t> differingOutcomesFirst() const;
  size_t oddCells(size_t column) const { return oddCells_[column]; }
  size_t tiedCells(size_t column) const { return tiedCells_[column]; }

  /// The number of rows and of columns.
  size_t rowCount() const { return itemCount_ - 1; }
  /// The number of rows of the shape Head: item 1 and the heading rows right
  /// after it.
  size_t headRows() const;
  size_t columnCount() const { return width_; }
  /// The heading text of column \a j, item 1's result; empty when there is
  /// no item.
  std::string_view heading(size_t j) const {
    return itemCount_ > 1 ? store_.result(1, j) : std::string_view();
  }
  /// The name of column \a j wherever a form names it (a report's counts,
  /// a row's note of odd or changed columns): its heading; "column N" (N
  /// from 1) where the heading is empty; and where another column has the
  /// same heading, the heading and " (column N)".  Unescaped.
  std::string columnName(size_t j) const;
  /// The label of the heading or section row of item \a i, as next gives
  /// it.
  std::string_view labelOf(size_t i) const;
  const ResultStore& store() const { return store_; }
  const RowOptions& options() const { return options_; }
  /// The comparison with the baseline; null without one.
  const BaselineComparison* baseline() const { return options_.baseline; }

 private:
  /// The common entry of a test row of the texts \a texts, \a missing as
  /// TableRow::missing.
  RowCommon commonColumn(const std::string_view* texts, const bool* missing);
  /// Fills the missing marks of \a count rows from item \a n on, whose
  /// texts are \a texts, into \a to.
  void findMissing(size_t n, size_t count, const std::string_view* texts,
                   bool* to) const;
  /// True when the brief of \a item, a heading or section, is its label:
  /// the brief replaces the name in a header cell where it is shown and not
  /// empty.
  bool briefLabels(const ItemBrief& item) const {
    return options_.briefColumn && !item.brief().empty();
  }

  const ResultStore& store_;
  const RowOptions& options_;
  const LinkRule links_;
  const bool apart_;
  const size_t itemCount_;
  const size_t width_;
  /// The item of the next row; true while no row but a heading row came.
  size_t i_;
  bool leading_;
  /// The heading and section rows above the next row; 0 for none.
  /// The heading and section rows above the row that next gives.
  SectionWalk walk_;
  /// The result texts of item 1, and those of a block of rows, row by row.
  std::vector<std::string_view> headTexts_;
  std::vector<std::string_view> blockTexts_;
  /// Per column, whether its texts come from a test runner's file, and
  /// whether its heading does or the user gave it.
  std::unique_ptr<bool[]> fromRunner_;
  std::unique_ptr<bool[]> headFromRunner_;
  /// Under MissingRule::Apart, their missing marks, cell for cell.
  std::unique_ptr<bool[]> headMissing_;
  std::unique_ptr<bool[]> blockMissing_;
  /// Per column, true where another column has the same heading, not
  /// empty.
  std::vector<bool> sharedHeading_;
  /// Per item, what the survey found; empty without a survey.
  std::vector<RowCommon> common_;
  std::vector<size_t> differing_;
  /// Per item, kOutcomesDiffer and kFailsEverywhere; empty where no column
  /// keeps outcomes or without a survey.
  static constexpr uint8_t kOutcomesDiffer = 1;
  static constexpr uint8_t kFailsEverywhere = 2;
  std::vector<uint8_t> outcomeFlags_;
  std::vector<size_t> outcomeDiffering_;
  size_t failingEverywhere_ = 0;
  size_t outcomeAlone_ = 0;
  /// The outcome flags of the test row of item \a i.
  uint8_t outcomeFlagsOf(size_t i) const;
  /// Clears what survey finds; true when a column keeps outcomes.
  bool startSurvey();
  /// Notes the outcome flags of the test row of item \a i, whose common
  /// entry is \a found; gives that entry, a row of one text whose outcomes
  /// differ made one that differs.
  RowCommon surveyOutcomes(size_t i, RowCommon found);
  /// Counts the odd or tied cells of the differing \a row, whose common
  /// entry is \a found, and adds its odd bits to \a bits.
  void countOddCells(const TableRow& row, RowCommon found,
                     std::vector<uint64_t>& bits);
  /// Per row of differing_, in its order, the odd bits of its cells
  /// (TableRow::oddBits), oddWords_ words each; the next of them that next
  /// gives.
  std::vector<uint64_t> oddBits_;
  const size_t oddWords_;
  size_t nextOdd_;
  size_t testRows_;
  std::vector<size_t> oddCells_;
  std::vector<size_t> tiedCells_;
  /// How many cells of a row hold the text of the cell \a column.
  struct Tally {
    uint32_t column;
    uint32_t count;
  };
  /// The most texts of a row that the survey counts one by one.
  static constexpr size_t kFewTexts = 16;
  /// For the survey of a row: the tallies of its texts, and its columns in
  /// the order of their texts.
  std::vector<Tally> tally_;
  std::vector<uint32_t> order_;
};

// Inline: every form takes every row through next.

inline bool RowModel::next(TableRow& row) {
  const size_t i = i_;
  if (i >= itemCount_)
    return false;
  // The texts of a block of rows are gathered a column at a time.
  if ((i - 1) % kBlock == 0) {
    const size_t count = std::min(kBlock, itemCount_ - i);
    store_.rowTexts(i, count, blockTexts_.data());
    if (apart_)
      findMissing(i, count, blockTexts_.data(), blockMissing_.get());
  }
  const ItemBrief& item = store_.itemBrief(i);
  const RowKind kind = item.rowKind();
  if (kind != RowKind::Heading)
    leading_ = false;
  row.index = i;
  row.item = &item;
  row.shape = kind == RowKind::Plain     ? RowShape::Test
              : kind == RowKind::Section ? RowShape::Section
              : leading_                 ? RowShape::Head
                                         : RowShape::Heading;
  row.textsOf = kind > RowKind::Plain ? 1 : i;
  row.texts = kind > RowKind::Plain
                  ? headTexts_.data()
                  : blockTexts_.data() + (i - 1) % kBlock * width_;
  row.missing = !apart_ ? nullptr
                : kind > RowKind::Plain
                    ? headMissing_.get()
                    : blockMissing_.get() + (i - 1) % kBlock * width_;
  row.fromRunner =
      kind > RowKind::Plain ? headFromRunner_.get() : fromRunner_.get();
  row.hasLabel = options_.testNameColumn;
  row.showsBrief = options_.briefColumn;
  row.labelIsBrief = kind > RowKind::Plain && briefLabels(item);
  row.label = row.labelIsBrief ? item.brief() : item.item();
  // The wiki links a name with a full stop, and only a name without one
  // may say "same as the left", in a test row that shows its brief.
  const bool wikiName =
      kind == RowKind::Plain && options_.testNameColumn && options_.briefColumn;
  const bool fileName = wikiName && item.hasFullStop();
  row.mayRepeat = wikiName && !fileName;
  const bool linked = (links_ == LinkRule::FullStop && fileName) ||
                      (links_ == LinkRule::Listing && kind == RowKind::Plain &&
                       !options_.pageName.empty() && item.isSource());
  row.link = linked ? item.number() : 0;
  row.common = common_.empty() ? RowCommon() : common_[i];
  row.oddBits = nullptr;
  if (nextOdd_ < differing_.size() && differing_[nextOdd_] == i)
    row.oddBits = &oddBits_[nextOdd_++ * oddWords_];
  walk_.meet(i, kind);
  row.group = kind != RowKind::Plain ? 0 : walk_.group();
  const BaselineComparison* baseline = options_.baseline;
  row.changes = baseline ? baseline->cells(i) : nullptr;
  row.change = baseline ? baseline->rowChange(i) : RowChange::Same;
  i_ = i + 1;
  return true;
}

#endif  // GRIDWEAVE_ROW_MODEL_H_
