// The items of the item-brief file and the result texts of every result file.
#ifndef GRIDWEAVE_RESULT_STORE_H_
#define GRIDWEAVE_RESULT_STORE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/keyed_hash.h"
#include "model/name_index.h"
#include "model/outcome.h"
#include "platform/check.h"
#include "platform/machine.h"
#include "platform/text_buffer.h"

/// How the row of an item is written; a kind above Plain takes its data cells
/// from item 1, a kind above Section is a header row of the wiki table.
enum class RowKind : uint8_t { Plain, Section, Heading };

/// One item: a line of the item-brief file.  Its texts are views of bytes
/// that the store keeps for as long as it lives.  The questions that the
/// readers and writers ask of an item are answered here, so that the table
/// and the source page agree on them.
class ItemBrief {
 public:
  /// The placeholder at position 0: empty texts, index -1, no number.
  ItemBrief();
  ItemBrief(std::string_view item, std::string_view brief,
            std::string_view remark, int32_t index, int32_t number);

  /// The item name, never empty for a real item.
  std::string_view item() const { return item_; }
  /// The brief description; may be empty.
  std::string_view brief() const { return brief_; }
  /// The optional remark; empty when the line had no third field.
  std::string_view remark() const { return remark_; }
  /// True for an item that a test runner's file named, with no item list:
  /// its name is whole, commas included.
  bool fromRunner() const { return fromRunner_; }
  /// True for an item that the result files named, with no item list: a
  /// section or a test by what they named, whatever its name looks like.
  bool isFound() const { return found_ != Found::No; }
  /// Makes the item one that the result files named: a section (a runner's
  /// suite) when \a section, else a test; \a fromRunner as fromRunner.
  void setFound(bool section, bool fromRunner) {
    found_ = section ? Found::Section : Found::Test;
    fromRunner_ = fromRunner;
  }
  /// The record's position in the item list; -1 for the placeholder.
  int32_t index() const { return index_; }
  /// The number of the item's anchor on the source page, which the links of
  /// the wiki table name; 0 for an item that takes none.
  int32_t number() const { return number_; }

  /// True for a section name, one that begins with "[": its row repeats the
  /// column headings, and it takes no number.
  bool isSection() const {
    return found_ == Found::No ? isSectionName(item_)
                               : found_ == Found::Section;
  }
  /// True for a heading name, one that begins with "[=": a heading row of
  /// the table wherever it stands.
  bool isHeading() const {
    return found_ == Found::No && isSection() && item_.size() >= 2 &&
           item_[1] == '=';
  }
  /// True for an item that takes the next anchor number: every real item
  /// that is no section, whether or not the page gives it a section.
  bool takesNumber() const {
    return found_ == Found::No ? takesNumber(item_) : found_ == Found::Test;
  }
  /// True for a C or C++ test source (x.c, x.cpp, but no section), which
  /// has a section on the source page.
  bool isSource() const {
    return takesNumber() && sourceSuffixLength(item_) > 0;
  }
  /// The name of a source's header file: x.h for x.c, x.hpp for x.cpp.
  std::string headerName() const;
  /// The files that the page, the report and -md list for a source, in
  /// their order: the header, then the source.
  std::array<std::string, 2> listedFiles() const {
    return {headerName(), std::string(item_)};
  }
  /// True when the name holds a full stop anywhere, as a file name does:
  /// the wiki table links such a test to its anchor, and only a test
  /// without one may say "same as the left".
  bool hasFullStop() const { return item_.find('.') != std::string_view::npos; }
  /// The kind of the item's row: item 1 and every heading make a heading
  /// row, a section a section row, every other item a test row.
  RowKind rowKind() const {
    if (index_ == 1 || isHeading())
      return RowKind::Heading;
    return isSection() ? RowKind::Section : RowKind::Plain;
  }

  /// True when \a name begins with "[".
  static bool isSectionName(std::string_view name) {
    return !name.empty() && name[0] == '[';
  }
  /// True when an item of the name \a name takes an anchor number.
  static bool takesNumber(std::string_view name) {
    return !name.empty() && !isSectionName(name);
  }
  /// The length of the source suffix of \a name: 1 for x.c, 3 for x.cpp
  /// (case-sensitively, and with a name before the dot), 0 for any other
  /// name.  The header's name has an "h" in place of the suffix's first
  /// byte.
  static size_t sourceSuffixLength(std::string_view name);

 private:
  std::string_view item_;
  std::string_view brief_;
  std::string_view remark_;
  int32_t index_;
  int32_t number_;
  /// Whether the result files named the item, and as what.
  enum class Found : uint8_t { No, Test, Section };
  Found found_ = Found::No;
  bool fromRunner_ = false;
};

/// The memory of what the store keeps to the end: the item texts, the cells
/// and the texts of finished columns.  It is handed out in blocks that
/// never move, of 2, 4 and then 8 MiB.
class StoreArena {
 public:
  /// An arena whose first block holds \a firstRoom bytes, the next twice
  /// and then four times as many.
  explicit StoreArena(size_t firstRoom = kFirstRoom) : firstRoom_(firstRoom) {}
  /// Room for \a n bytes, aligned for a cell; valid as long as the arena.
  char* allocate(size_t n);
  /// Copies \a text in; gives the copy.
  std::string_view add(std::string_view text);
  /// Takes the blocks of \a other, which stay where they are and are valid
  /// as long as this arena; \a other is left empty.
  void take(StoreArena& other);

  /// The first block of a store's arena: one large page, which holds the
  /// whole store of a small suite.
  static constexpr size_t kFirstRoom = size_t(2) << 20;

 private:
  std::vector<TextBuffer> blocks_;
  size_t firstRoom_;
};

/// One result file's column: a cell per item, placeholder included.
///
/// A cell is 8 bytes.  A text of up to 7 bytes lies in the cell itself; a
/// longer one is copied into the column's buffer, to which the cell refers.
/// A text that was set a moment before (a run's "ok (2 warnings)", its
/// common messages) is found among the recent copies and shared, not
/// copied again.  A replaced copy is dropped when the buffer is compacted,
/// so the column's memory follows its live texts however often its file
/// repeats an item.  The cells and the texts are read and written through
/// text and setText alone.
class Result1 {
 public:
  /// A result of \a count empty cells, kept in \a arena; \a fromRunner
  /// for the column of a test runner's file.
  Result1(std::string_view name, size_t count, StoreArena& arena,
          bool fromRunner);

  /// The text of cell \a n.
  std::string_view text(size_t n) const;
  /// The result file's name as it was given.
  const std::string& name() const { return name_; }
  /// True when the texts come from a test runner's file, which holds them
  /// whole, commas included, rather than from gridweave's own lines.
  bool fromRunner() const { return fromRunner_; }
  /// True when the user gave the heading (--heading), which is no text of
  /// gridweave's own lines either.
  bool userHeading() const { return userHeading_; }
  /// True when a text was set in cell \a n, the empty text included: the
  /// result file has a line for the item.
  bool hasLine(size_t n) const {
    GW_ASSERT(n < count_);
    return result_[n] != 0;
  }
  /// Replaces the text of cell \a n with a copy of \a text.
  void setText(size_t n, std::string_view text);
  /// Replaces the text of cell \a n with \a text, a long one (at least
  /// kTakenText bytes) that lies in \a memory, which the column then keeps
  /// rather than copy the text.
  void takeText(size_t n, std::string_view text, TextBuffer&& memory);
  /// The shortest text that takeText takes.
  static constexpr size_t kTakenText = (size_t(1) << 23) - 1;
  /// The outcome of cell \a n: Unknown in a column that keeps none.
  Outcome outcome(size_t n) const {
    GW_ASSERT(n < count_);
    return outcomes_ ? static_cast<Outcome>(outcomes_[n]) : Outcome::Unknown;
  }
  /// True when the column keeps an outcome per cell.
  bool hasOutcomes() const { return outcomes_ != nullptr; }
  /// The length of the longest text set, replaced ones included.
  size_t longest() const { return longest_; }

 private:
  friend class ResultStore;

  /// The texts of the \a count cells from cell \a n on, each \a stride
  /// places after the one before in \a texts.
  void texts(size_t n, size_t count, std::string_view* texts,
             size_t stride) const;
  /// Starts loading cell \a n into the cache, for a setText soon after.
  void prefetchCell(size_t n) const { prefetch(&result_[n]); }
  /// Gives the column an outcome per cell, each None, kept in \a arena.
  void keepOutcomes(StoreArena& arena);
  /// Sets the outcome of cell \a n, in a column that keeps them.
  void setOutcome(size_t n, Outcome outcome) {
    GW_ASSERT(n < count_ && outcomes_);
    outcomes_[n] = static_cast<uint8_t>(outcome);
  }
  /// Ends the filling: the live texts are laid out anew in \a arena, in item
  /// order, the order in which the writers read them, and replaced ones are
  /// dropped.
  void finish(StoreArena& arena);

  /// A cell is a number whose top byte is below 0x80 for a text that lies
  /// in the cell: the byte is the text's length, the cell's seven other
  /// bytes in memory (which ones depends on the byte order) hold the text.
  /// A cell of no line is 0; the empty text set is kEmptyLine, whose
  /// length is 0 all the same.
  /// A cell with the top bit set refers to texts: its low kPlaceBits bits
  /// are the place of the text, the bits above them its length, or
  /// kLongLength when the length lies in the 8 bytes in front of the text.
  static constexpr uint64_t kReference = uint64_t(1) << 63;
  static constexpr unsigned kPlaceBits = 40;
  static constexpr uint64_t kPlaceMask = (uint64_t(1) << kPlaceBits) - 1;
  static constexpr uint64_t kLongLength = (uint64_t(1) << 23) - 1;
  /// In the length in front of a text, the bit that tells a text that
  /// takeText took: the 8 bytes behind the length give its address.
  static constexpr uint64_t kTaken = uint64_t(1) << 63;
  static constexpr size_t kInlineText = 7;
  static constexpr uint64_t kEmptyLine = 1;
  /// Replaced copies are dropped once they outweigh the live ones by this
  /// much, so that compacting often costs little.
  static constexpr size_t kSlack = size_t(1) << 20;
  /// The texts of a column that finish leaves in filling_ rather than copy
  /// into the arena, where none was replaced and they are long: this many
  /// bytes in all, and this many a cell.
  static constexpr size_t kKeptInPlace = size_t(16) << 20;
  static constexpr size_t kLongTexts = 4096;

  /// Where in a cell's memory its inline text begins: after the top byte
  /// where that comes first.
  static constexpr size_t kInlineAt = kBigEndian ? 1 : 0;
  /// The bytes of the texts that the reference \a cell takes, length
  /// included.
  size_t sizeOf(uint64_t cell) const;
  /// Counts the text of the reference \a cell, which a cell no longer
  /// holds, as replaced; the memory of a taken one goes.
  void drop(uint64_t cell) {
    replaced_ += sizeOf(cell);
    if (!taken_.empty())
      dropTaken(cell);
  }
  /// drop for a text that takeText took.
  void dropTaken(uint64_t cell);
  /// Copies the texts of every cell, in item order, to \a to, which has
  /// room for the live ones, and refers the cells to them there.
  void layOut(char* to);
  /// Drops the replaced texts of filling_.
  void compact();
  /// The bytes that the live texts take when each cell has a copy of its
  /// own.
  size_t liveSize() const;
  /// The place among the recent copies where \a text would be.
  uint64_t& recentSlot(std::string_view text);

  /// Cell n belongs to the item at position n; there are count_.
  uint64_t* result_;
  /// The outcome of cell n, a byte each; null where the column keeps none
  /// (gridweave's own texts without rules), so that it costs nothing.
  uint8_t* outcomes_;
  size_t count_;
  /// The texts that the cells refer to: those of filling_ while the column
  /// is filled, then a copy of the live ones in the arena.
  const char* texts_;
  /// The texts set while the column is filled, replaced ones included.
  TextBuffer filling_;
  /// The bytes of filling_ that no cell refers to any more; where cells
  /// share copies, those that a replaced cell referred to, which others may
  /// still refer to.
  size_t replaced_;
  /// True when cells share a copy in filling_.
  bool shared_;
  /// The memory of the texts that takeText took, each text's address
  /// kept in filling_ in place of the text.
  std::vector<TextBuffer> taken_;
  /// The cells of copies made while the column is filled, by a hash of
  /// their text; a slot without a reference is empty.
  std::vector<uint64_t> recent_;
  /// True once finish has laid the texts out: no cell changes any more.
  bool finished_;
  bool fromRunner_;
  bool userHeading_ = false;
  size_t longest_ = 0;
  /// The result file's name as it was given.
  std::string name_;
};

/// A line of a result file cut into its item name and text.
struct ResultLine {
  std::string_view item;
  std::string_view text;
  /// What setResults found: true when an item bears the name.
  bool found;
};

/// A test that the result files name and the item list lacks: its name, and
/// its text and outcome in each result column whose file names it.
struct UnlistedTest {
  /// A column whose file names the test, its text and its outcome there
  /// (Unknown where the column keeps none).
  struct Cell {
    size_t column;
    std::string text;
    Outcome outcome;
  };
  std::string_view name;
  /// The columns that name it, in column order.
  std::vector<Cell> cells;
  /// The text in result column \a column; null where its file does not
  /// name the test.
  const std::string* textIn(size_t column) const;
};

/// Holds the item list and the result columns.  Items are added first; once
/// the list is fixed, results are added and filled by item name.
class ResultStore {
 public:
  ResultStore();
  /// A store of one result column read apart from \a items, whose item list
  /// is fixed, for another thread: it finds the items in \a items, which
  /// must outlive it and stay as they are while it is filled, and
  /// \a items.adopt takes its column once it is read.
  explicit ResultStore(const ResultStore* items);
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  /// Appends an item; false when an item of that name was added before (the
  /// item is appended all the same).
  bool addItemBrief(std::string_view item, std::string_view brief,
                    std::string_view remark);
  /// Appends an item that the result files named, with no item list: a
  /// section when \a section, else a test, its name as fromRunner says;
  /// false when an item of that name was added before (nothing is added).
  bool addFoundItem(std::string_view item, bool section, bool fromRunner);
  /// Appends item 1, the heading row, of a run without an item list: known
  /// by its place alone, so that no test of its name is taken for it.
  void addHeadingItem(std::string_view item);
  /// Ends the item phase for good.
  void fixItemBriefs();
  /// Appends a result column with an empty cell per item; \a fromRunner
  /// for that of a test runner's file.
  void addResult(std::string_view name, bool fromRunner = false);
  /// Sets the text of the named item in the last result; false when no item
  /// bears the name.
  bool setResult(std::string_view item, std::string_view text);
  /// setResult for a text of at least Result1::kTakenText bytes that lies
  /// in \a memory, which the store then keeps rather than copy the text.
  bool takeResult(std::string_view item, std::string_view text,
                  TextBuffer&& memory);
  /// setResult for each of the \a count \a lines in turn, giving in each
  /// line's found what setResult gives.  The lines are looked up together,
  /// so that they do not wait for memory one after the other.
  void setResults(ResultLine* lines, size_t count);
  /// Gives in \a positions[i] the position of the first item named \a
  /// names[i], -1 where none is, for each of the \a count names; looked up
  /// together, as setResults looks its lines up, and the last result's
  /// cells of those found asked for, to be set soon after.
  void findItems(const std::string_view* names, size_t count,
                 int32_t* positions) const;
  /// Sets the text of item 1, the column's heading, in the last result;
  /// \a user for one that the user gave (--heading).
  void setHeading(std::string_view text, bool user = false) {
    GW_ASSERT(itemBriefsFixed_ && !results_.empty() && itemCount() > 1);
    results_.back().setText(1, text);
    results_.back().userHeading_ = user;
  }
  /// Ends the filling of the last result.
  void finishResult();
  /// Appends the result column of \a column, a store made of this one's
  /// items and filled and finished apart, as if it had been read here: its
  /// cells, texts, outcomes and exact texts, and the tests that it names
  /// and the item list lacks, added in the order that it names them.
  /// \a column is left without them.
  void adopt(ResultStore& column);
  /// Gives the last result an outcome per cell, each None until it is set.
  void keepOutcomes();
  /// setResult, and the cell's outcome \a outcome, in a result that keeps
  /// outcomes.
  bool setResult(std::string_view item, std::string_view text, Outcome outcome);
  /// Sets the outcome of item \a n in the last result, which keeps
  /// outcomes.
  void setOutcome(size_t n, Outcome outcome) {
    GW_ASSERT(!results_.empty());
    results_.back().setOutcome(n, outcome);
  }

  /// True when an item bears the name \a item.
  bool hasItem(std::string_view item) const {
    return items_->itemIndex_.find(item) >= 0;
  }
  /// The position of the first item named \a item; -1 when none is.
  int32_t itemPosition(std::string_view item) const {
    return items_->itemIndex_.find(item);
  }
  /// Sets the text of the item at position \a n in the last result.
  void setResultAt(size_t n, std::string_view text) {
    GW_ASSERT(itemBriefsFixed_ && !results_.empty());
    results_.back().setText(n, text);
  }
  /// setResultAt, and the cell's outcome \a outcome, in a result that
  /// keeps outcomes.
  void setResultAt(size_t n, std::string_view text, Outcome outcome) {
    GW_ASSERT(itemBriefsFixed_ && !results_.empty());
    results_.back().setText(n, text);
    results_.back().setOutcome(n, outcome);
  }

  /// The number of items, placeholder included.
  size_t itemCount() const { return items_->itemBriefs_.size(); }
  /// The number of result columns.
  size_t resultCount() const { return results_.size(); }
  /// The item at position \a n.
  const ItemBrief& itemBrief(size_t n) const;
  /// The text of item \a n in result \a idx; empty when the result file
  /// has no line for the item.
  std::string_view result(size_t n, size_t idx) const;
  /// The name of the result file of column \a idx, as it was given.
  const std::string& resultName(size_t idx) const {
    GW_ASSERT(idx < results_.size());
    return results_[idx].name();
  }
  /// True when the user gave the heading of result \a idx (--heading).
  bool userHeading(size_t idx) const {
    GW_ASSERT(idx < results_.size());
    return results_[idx].userHeading();
  }
  /// True when the texts of result \a idx come from a test runner's file.
  bool fromRunner(size_t idx) const {
    GW_ASSERT(idx < results_.size());
    return results_[idx].fromRunner();
  }
  /// True when result \a idx has a line for item \a n, whatever its text.
  bool hasResult(size_t n, size_t idx) const {
    GW_ASSERT(itemBriefsFixed_ && idx < results_.size());
    return results_[idx].hasLine(n);
  }
  /// The outcome of item \a n in result \a idx: Unknown in a result that
  /// keeps none.
  Outcome outcome(size_t n, size_t idx) const {
    GW_ASSERT(itemBriefsFixed_ && idx < results_.size());
    return results_[idx].outcome(n);
  }
  /// True when result \a idx keeps an outcome per item: a test runner's
  /// file, or one read with rules.
  bool hasOutcomes(size_t idx) const {
    GW_ASSERT(idx < results_.size());
    return results_[idx].hasOutcomes();
  }
  /// The texts of the \a count items from item \a n on, in every result:
  /// the text of item n + r in result idx goes to texts[r * resultCount()
  /// + idx].  Gathered a column at a time, which is what a writer of rows
  /// of many columns spends least on.
  void rowTexts(size_t n, size_t count, std::string_view* texts) const;
  /// The length of the longest text that the table shows: an item's name,
  /// brief or remark, or a result's (one replaced included).
  size_t longestText() const;
  /// Every file that the listings name: each source's listedFileNames, in
  /// the order of the items.
  std::vector<std::string> listedFiles() const;
  /// The files that the listings of item \a n show, as ItemBrief's
  /// listedFiles, named as the system is to be given them (nameFromNarrow),
  /// on Windows by the item's name as read where the code page could not
  /// hold it.
  std::array<std::string, 2> listedFileNames(size_t n) const;

  /// The texts of an item as a Unicode item-brief file held them.
  struct ExactItem {
    std::string item;
    std::string brief;
    std::string remark;
  };
  /// Keeps the texts of the last item added as read, where the code page
  /// could not hold one of them whole.
  void setExactItem(std::string_view item, std::string_view brief,
                    std::string_view remark);
  /// The texts of item \a n as read, where setExactItem kept them; null for
  /// nearly every item.
  const ExactItem* exactItem(size_t n) const {
    const std::unordered_map<size_t, ExactItem>& exact = items_->exactItems_;
    if (exact.empty())
      return nullptr;
    const auto found = exact.find(n);
    return found == exact.end() ? nullptr : &found->second;
  }

  /// Keeps \a text as the last result column's text of the test \a name,
  /// which the item list lacks; nothing once keepUnlisted(false).
  void addUnlisted(std::string_view name, std::string_view text,
                   Outcome outcome = Outcome::Unknown);
  /// Sets the outcome of unlisted test \a k in the last result, which
  /// names it.
  void setUnlistedOutcome(size_t k, Outcome outcome);
  /// With \a on false, addUnlisted keeps nothing: for a run whose forms
  /// and gate never ask for unlisted, which then costs no memory.
  void keepUnlisted(bool on) { keepUnlisted_ = on; }
  /// False after keepUnlisted(false).
  bool keepsUnlisted() const { return keepUnlisted_; }
  /// The tests that the result files name and the item list lacks, in the
  /// order first named.
  const std::vector<UnlistedTest>& unlisted() const { return unlisted_; }

  /// Keeps \a utf8, the text of the named item in the last result as a
  /// Unicode file held it, where the narrow code page could not hold it
  /// whole: \a narrow is the text set, which stands for it in every form of
  /// the code page and in every comparison.
  void setExactText(std::string_view item, std::string_view narrow,
                    std::string_view utf8);
  /// True when result \a idx keeps such texts; false for nearly every one,
  /// whose cells the forms then write as they always did.
  bool hasExactTexts(size_t idx) const {
    return idx < exact_.size() && !exact_[idx].empty();
  }
  /// The text of item \a n in result \a idx in UTF-8, as it was read, when
  /// setExactText kept it and the cell still holds its narrow text; null
  /// otherwise.
  const std::string* exactText(size_t n, size_t idx) const;

 private:
  std::vector<UnlistedTest> unlisted_;
  /// A name of unlisted_ to its place there.
  /// Made at the first: a column read apart, which names none as a rule,
  /// makes no index.
  std::unique_ptr<NameIndex> unlistedIndex_;
  bool keepUnlisted_ = true;
  /// A text kept by setExactText: as set in the cell, and as read.
  struct ExactText {
    std::string narrow;
    std::string utf8;
  };
  /// Per result, the texts that the code page could not hold, by item.
  std::vector<std::unordered_map<size_t, ExactText>> exact_;
  /// The items whose texts the code page could not hold, by position.
  std::unordered_map<size_t, ExactItem> exactItems_;
  /// The items in the order of adding; position 0 holds the placeholder.
  std::vector<ItemBrief> itemBriefs_;
  /// Item name to the position of the first item of that name.
  NameIndex itemIndex_;
  /// A column per result file, in the order of reading.
  std::vector<Result1> results_;
  /// True once the item list is fixed and results may be added.
  bool itemBriefsFixed_;
  /// The anchor number of the last item that took one.
  int32_t lastNumber_;
  /// The length of the longest text of an item.
  size_t longestItem_ = 0;
  /// The item texts, the cells, the texts of finished columns.
  StoreArena arena_;
  /// The store whose items these are: this one, or the one that a store of
  /// one column read apart was made of.
  const ResultStore* items_;
};

// Inline implementations: the readers set every cell and the writers read
// every cell through these.

inline std::string_view Result1::text(size_t n) const {
  GW_ASSERT(n < count_);
  const uint64_t& cell = result_[n];
  if (!(cell & kReference))
    return std::string_view(reinterpret_cast<const char*>(&cell) + kInlineAt,
                            static_cast<size_t>(cell >> 56));
  const char* text = texts_ + (cell & kPlaceMask);
  uint64_t length = (cell >> kPlaceBits) & kLongLength;
  if (length == kLongLength) {
    std::memcpy(&length, text - 8, 8);
    if (length & kTaken) {
      length &= ~kTaken;
      uint64_t address;
      std::memcpy(&address, text, 8);
      text = reinterpret_cast<const char*>(static_cast<uintptr_t>(address));
    }
  }
  return std::string_view(text, static_cast<size_t>(length));
}

inline void Result1::setText(size_t n, std::string_view text) {
  GW_ASSERT(n < count_ && !finished_);
  uint64_t& cell = result_[n];
  const uint64_t old = cell;
  const size_t size = text.size();
  longest_ = size > longest_ ? size : longest_;
  uint64_t* recent = nullptr;
  if (size > kInlineText && size < kLongLength) {
    recent = &recentSlot(text);
    const uint64_t copy = *recent;
    if ((copy & kReference) && ((copy >> kPlaceBits) & kLongLength) == size &&
        std::memcmp(texts_ + (copy & kPlaceMask), text.data(), size) == 0) {
      // The same text set again leaves the cell as it was.
      if (old != copy) {
        if (old & kReference)
          drop(old);
        cell = copy;
        shared_ = true;
      }
      return;
    }
  }
  if (old & kReference)
    drop(old);
  if (size <= kInlineText) {
    uint64_t bytes = static_cast<uint64_t>(size) << 56;
    copyBytes(reinterpret_cast<char*>(&bytes) + kInlineAt, text.data(), size);
    // An empty text is still a line, which the cell of no line is not.
    cell = bytes | (size == 0 ? kEmptyLine : 0);
    return;
  }
  // The old text is no longer the cell's: a compaction must not keep it.
  cell = 0;
  if (2 * replaced_ > filling_.size() + kSlack)
    compact();
  uint64_t length = size;
  if (size >= kLongLength) {
    filling_.append(
        std::string_view(reinterpret_cast<const char*>(&length), 8));
    length = kLongLength;
  }
  const uint64_t place = filling_.size();
  GW_ASSERT(place <= kPlaceMask);
  filling_.append(text);
  texts_ = filling_.data();
  cell = kReference | length << kPlaceBits | place;
  if (recent)
    *recent = cell;
}

inline bool ResultStore::setResult(std::string_view item,
                                   std::string_view text) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  const int32_t k = items_->itemIndex_.find(item);
  if (k < 0)
    return false;
  results_.back().setText(static_cast<size_t>(k), text);
  return true;
}

inline bool ResultStore::setResult(std::string_view item, std::string_view text,
                                   Outcome outcome) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  const int32_t k = items_->itemIndex_.find(item);
  if (k < 0)
    return false;
  results_.back().setText(static_cast<size_t>(k), text);
  results_.back().setOutcome(static_cast<size_t>(k), outcome);
  return true;
}

inline void Result1::texts(size_t n, size_t count, std::string_view* to,
                           size_t stride) const {
  GW_ASSERT(n + count <= count_);
  for (size_t i = 0; i < count; ++i) {
    const uint64_t cell = result_[n + i];
    // The texts are read soon after, in another order.
    if (cell & kReference)
      prefetch(texts_ + (cell & kPlaceMask));
    to[i * stride] = text(n + i);
  }
}

inline std::string_view ResultStore::result(size_t n, size_t idx) const {
  GW_ASSERT(itemBriefsFixed_);
  GW_ASSERT(idx < results_.size());
  return results_[idx].text(n);
}

#endif  // GRIDWEAVE_RESULT_STORE_H_
