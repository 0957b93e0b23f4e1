// The items of the item-brief file and the result texts of every result file.
#ifndef GRIDWEAVE_RESULT_STORE_H_
#define GRIDWEAVE_RESULT_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "file_bytes.h"
#include "name_index.h"
#include "text_buffer.h"

/// How the row of an item is written; a kind above Plain takes its data cells
/// from item 1, a kind above Section is a header row of the wiki table.
enum RowKind { Plain = 0, Section = 1, Heading = 2 };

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
  /// The record's position in the item list; -1 for the placeholder.
  int32_t index() const { return index_; }
  /// The number of the item's anchor on the source page, which the links of
  /// the wiki table name; 0 for an item that takes none.
  int32_t number() const { return number_; }

  /// True for a section name, one that begins with "[": its row repeats the
  /// column headings, and it takes no number.
  bool isSection() const { return isSectionName(item_); }
  /// True for a heading name, one that begins with "[=": a heading row of
  /// the table wherever it stands.
  bool isHeading() const {
    return isSection() && item_.size() >= 2 && item_[1] == '=';
  }
  /// True for an item that takes the next anchor number: every real item
  /// that is no section, whether or not the page gives it a section.
  bool takesNumber() const { return takesNumber(item_); }
  /// True for a C or C++ test source (x.c, x.cpp, but no section), which
  /// has a section on the source page.
  bool isSource() const {
    return takesNumber() && sourceSuffixLength(item_) > 0;
  }
  /// The name of a source's header file: x.h for x.c, x.hpp for x.cpp.
  std::string headerName() const;
  /// The kind of the item's row: item 1 and every heading make a heading
  /// row, a section a section row, every other item a test row.
  RowKind rowKind() const {
    if (index_ == 1 || isHeading())
      return Heading;
    return isSection() ? Section : Plain;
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
};

/// Texts copied in, in blocks that never move, so that a view of a text
/// stays valid for as long as the arena lives.
class TextArena {
 public:
  /// Copies \a text in; gives the copy.
  std::string_view add(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  size_t room_ = 0;
};

/// One result file's column: a cell per item, placeholder included.
///
/// A cell is 8 bytes.  A text of up to 7 bytes lies in the cell itself; a
/// longer one is a reference, the place and length of the text either in
/// the result file's own bytes, which the column keeps (see keepBytes), or
/// in the column's buffer of copied texts.  A replaced copy is dropped when
/// the buffer is compacted, so the column's memory follows its live texts
/// however often its file repeats an item.
class Result1 {
 public:
  /// A result of \a count empty cells.
  Result1(std::string_view name, size_t count);

  /// The text of cell \a n.
  std::string_view text(size_t n) const { return textOf(&result_[n], n); }
  /// Copies \a count cells from cell \a n on to \a to, each \a stride cells
  /// after the one before, for a writer that reads many columns a row at a
  /// time.
  void copyCells(size_t n, size_t count, uint64_t* to, size_t stride) const;
  /// The text of the cell at \a cell, a copy of cell \a n (or the cell
  /// itself), valid as long as that copy is.
  std::string_view textOf(const uint64_t* cell, size_t n) const;
  /// Starts loading cell \a n itself into the cache.
  void prefetchCell(size_t n) const {
#if defined(__GNUC__)
    __builtin_prefetch(result_.data() + n, 1);
#else
    (void)n;
#endif
  }
  /// Replaces the text of cell \a n; a text that lies in the kept bytes is
  /// referenced there, any other is copied.
  void setText(size_t n, std::string_view text);

  /// Keeps \a bytes, the result file's own, for the texts that lie in them.
  void keepBytes(FileBytes bytes);
  /// Ends the filling: the live texts of a kept file are copied out in item
  /// order and the file is given back; a buffer of copies that is mostly
  /// replaced texts is compacted.
  void finish();

 private:
  /// A cell is inline while its top bit is clear: the top byte holds the
  /// length, the bytes below (in memory order) the text.  A reference has
  /// the top bit set, kCopied when the text is a copy, a length of
  /// kLengthBits bits and a place of kPlaceBits bits.  A text too long for
  /// the length field has kLongLength there, and its place is the index of
  /// its entry in long_.
  static constexpr uint64_t kReference = uint64_t(1) << 63;
  static constexpr uint64_t kCopied = uint64_t(1) << 62;
  static constexpr unsigned kLengthBits = 22;
  static constexpr unsigned kPlaceBits = 40;
  static constexpr uint64_t kLongLength = (uint64_t(1) << kLengthBits) - 1;
  static constexpr uint64_t kPlaceMask = (uint64_t(1) << kPlaceBits) - 1;
  static constexpr size_t kInlineText = 7;

  /// Where a text lies that is too long for a cell's length field.
  struct LongText {
    uint64_t place;
    uint64_t length;
  };

  /// True when the reference \a cell names an entry of long_.
  static bool isLong(uint64_t cell) {
    return ((cell >> kPlaceBits) & kLongLength) == kLongLength;
  }
  /// The length of the text that the reference \a cell names, and where.
  void decode(uint64_t cell, uint64_t* place, uint64_t* length) const;
  /// A reference to \a length bytes at \a place, among the copies when
  /// \a copied.
  uint64_t reference(bool copied, uint64_t place, uint64_t length);
  /// Takes the text of \a cell out of the count of live bytes.
  void forget(uint64_t cell);
  /// setText for a text that is neither inline nor a short reference into
  /// the kept bytes.
  void setOtherText(size_t n, std::string_view text);
  /// Copies \a text among the copies; gives its place.
  uint64_t copy(std::string_view text);
  /// Moves the live copies to the front of the buffer, in their order.
  void compactCopies();
  /// Gives the copies a buffer of \a room bytes.
  void moveCopies(size_t room);
  /// Copies every live text, in the order of the cells, into a buffer of its
  /// own, and gives the kept bytes back.
  void layOutInItemOrder();

  /// The result file's name as it was given.
  std::string name_;
  /// Cell n belongs to the item at position n.
  std::vector<uint64_t> result_;
  /// The result file's bytes, when it was held whole.
  FileBytes bytes_;
  /// The copied texts: the first copiesUsed_ of copiesRoom_ bytes.
  std::unique_ptr<char[]> copies_;
  size_t copiesUsed_;
  size_t copiesRoom_;
  /// The texts too long for a cell's length field.
  std::vector<LongText> long_;
  /// The bytes of the live texts that lie in bytes_ and among the copies.
  uint64_t liveInBytes_;
  uint64_t liveCopies_;
};

/// Holds the item list and the result columns.  Items are added first; once
/// the list is fixed, results are added and filled by item name.
class ResultStore {
 public:
  ResultStore();
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  /// Makes room for \a count more items, if memory allows.
  void reserveItems(size_t count);
  /// Keeps \a bytes, the item-brief file's own, for the texts of items that
  /// lie in them; all other texts are copied.
  void keepItemBytes(FileBytes bytes);
  /// Appends an item; false when an item of that name was added before (the
  /// item is appended all the same).
  bool addItemBrief(std::string_view item, std::string_view brief,
                    std::string_view remark) {
    return addItemBrief(item, brief, remark, itemIndex_.hashOf(item));
  }
  /// addItemBrief for an item whose hash prefetchItem gave.
  bool addItemBrief(std::string_view item, std::string_view brief,
                    std::string_view remark, uint64_t hash);
  /// Appends an item without entering its name in the index, which
  /// enterItemBriefs does for all such items at once.
  void appendItemBrief(std::string_view item, std::string_view brief,
                       std::string_view remark);
  /// Enters the names of the items appended since, in their order; gives
  /// in \a repeated the positions of the items whose name was taken.
  void enterItemBriefs(std::vector<size_t>* repeated);
  /// Ends the item phase for good.
  void fixItemBriefs();
  /// Appends a result column with an empty cell per item.
  void addResult(std::string_view name);
  /// Keeps \a bytes, the last result file's own, for its texts.
  void keepResultBytes(FileBytes bytes);
  /// Sets the text of the named item in the last result; false when no item
  /// bears the name.
  bool setResult(std::string_view item, std::string_view text) {
    return setResult(item, text, itemIndex_.hashOf(item));
  }
  /// setResult for an item whose hash prefetchItem gave.
  bool setResult(std::string_view item, std::string_view text, uint64_t hash) {
    int32_t k = findItem(item, hash);
    if (k >= 0)
      setResultAt(k, text);
    return k >= 0;
  }
  /// The position of the first item named \a item, whose hash prefetchItem
  /// gave, or -1.
  int32_t findItem(std::string_view item, uint64_t hash) const {
    return itemIndex_.find(item, hash);
  }
  /// Starts loading the cell of item \a k (-1: none) in the last result.
  void prefetchCell(int32_t k) const;
  /// Sets the text of item \a k, a position that findItem gave, in the last
  /// result.
  void setResultAt(int32_t k, std::string_view text);
  /// Starts loading what addItemBrief or setResult needs to find \a item;
  /// gives the hash to pass to it.
  uint64_t prefetchItem(std::string_view item) const {
    uint64_t hash = itemIndex_.hashOf(item);
    itemIndex_.prefetch(hash);
    return hash;
  }
  /// Ends the filling of the last result.
  void finishResult();

  /// The number of items, placeholder included.
  size_t itemCount() const { return itemBriefs_.size(); }
  /// The number of result columns.
  size_t resultCount() const { return results_.size(); }
  /// The item at position \a n.
  const ItemBrief& itemBrief(size_t n) const;
  /// The text of item \a n in result \a idx.
  std::string_view result(size_t n, size_t idx) const;
  /// The result column \a idx, for reading its cells one after the other.
  const Result1& column(size_t idx) const;
  /// \a text where it stays valid: in the kept item bytes, or copied.
  std::string_view keep(std::string_view text);

  std::vector<ItemBrief> itemBriefs_;
  /// Item name to the position of the first item of that name.
  NameIndex itemIndex_;
  /// The items before this position are entered in itemIndex_.
  size_t itemsEntered_;
  /// The anchor number of the last item that took one.
  int32_t lastNumber_;
  std::vector<Result1> results_;
  bool itemBriefsFixed_;
  /// The item-brief file's bytes, and the item texts copied from elsewhere.
  FileBytes itemBytes_;
  TextArena itemTexts_;
};

// Inline implementations: the readers set every cell and the writers read
// every cell through these.

inline uint64_t Result1::reference(bool copied, uint64_t place,
                                   uint64_t length) {
  uint64_t cell = kReference | (copied ? kCopied : 0);
  if (length >= kLongLength) {
    long_.push_back(LongText{place, length});
    place = long_.size() - 1;
    length = kLongLength;
  }
  GW_ASSERT(place <= kPlaceMask);
  return cell | length << kPlaceBits | place;
}

inline void Result1::decode(uint64_t cell, uint64_t* place,
                            uint64_t* length) const {
  *place = cell & kPlaceMask;
  *length = (cell >> kPlaceBits) & kLongLength;
  if (isLong(cell)) {
    const LongText& text = long_[*place];
    *place = text.place;
    *length = text.length;
  }
}

inline void Result1::copyCells(size_t n, size_t count, uint64_t* to,
                               size_t stride) const {
  GW_ASSERT(n + count <= result_.size());
  const uint64_t* from = result_.data() + n;
  const char* const copies = copies_.get();
  const char* const file = bytes_.view().data();
  for (size_t i = 0; i < count; ++i) {
    const uint64_t cell = from[i];
    to[i * stride] = cell;
#if defined(__GNUC__)
    // The texts are read soon after, in another order.
    if ((cell & kReference) && !isLong(cell))
      __builtin_prefetch((cell & kCopied ? copies : file) +
                         (cell & kPlaceMask));
#endif
  }
}

inline std::string_view Result1::textOf(const uint64_t* where, size_t n) const {
  GW_ASSERT(n < result_.size());
  const uint64_t cell = *where;
  if (!(cell & kReference))
    return std::string_view(reinterpret_cast<const char*>(where),
                            static_cast<size_t>(cell >> 56));
  uint64_t place, length;
  decode(cell, &place, &length);
  const char* base = cell & kCopied ? copies_.get() : bytes_.view().data();
  return std::string_view(base + place, static_cast<size_t>(length));
}

inline const Result1& ResultStore::column(size_t idx) const {
  GW_ASSERT(itemBriefsFixed_);
  GW_ASSERT(idx < results_.size());
  return results_[idx];
}

inline void Result1::setText(size_t n, std::string_view text) {
  GW_ASSERT(n < result_.size());
  uint64_t& cell = result_[n];
  if (cell & kReference)
    forget(cell);
  const size_t size = text.size();
  if (size <= kInlineText) {
    uint64_t bytes = static_cast<uint64_t>(size) << 56;
    copyBytes(reinterpret_cast<char*>(&bytes), text.data(), size);
    cell = bytes;
  } else if (size < kLongLength && bytes_.holds(text)) {
    cell = kReference | static_cast<uint64_t>(size) << kPlaceBits |
           static_cast<uint64_t>(text.data() - bytes_.view().data());
    liveInBytes_ += size;
  } else {
    setOtherText(n, text);
  }
}

inline void ResultStore::prefetchCell(int32_t k) const {
  if (k >= 0)
    results_.back().prefetchCell(static_cast<size_t>(k));
}

inline void ResultStore::setResultAt(int32_t k, std::string_view text) {
  GW_ASSERT(itemBriefsFixed_ && !results_.empty());
  results_.back().setText(static_cast<size_t>(k), text);
}

inline std::string_view ResultStore::result(size_t n, size_t idx) const {
  GW_ASSERT(itemBriefsFixed_);
  GW_ASSERT(idx < results_.size());
  return results_[idx].text(n);
}

#endif  // GRIDWEAVE_RESULT_STORE_H_
