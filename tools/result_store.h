// The items of the item-brief file and the result texts of every result file.
#ifndef GRIDWEAVE_RESULT_STORE_H_
#define GRIDWEAVE_RESULT_STORE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "name_index.h"

/// One item: a line of the item-brief file.
class ItemBrief {
 public:
  /// The placeholder at position 0: empty texts, index -1.
  ItemBrief();
  ItemBrief(std::string_view item, std::string_view brief,
            std::string_view remark, int32_t index);

  /// The item name, never empty for a real item.
  const std::string& item() const { return item_; }
  /// The brief description; may be empty.
  const std::string& brief() const { return brief_; }
  /// The optional remark; empty when the line had no third field.
  const std::string& remark() const { return remark_; }
  /// The record's position in the item list; -1 for the placeholder.
  int32_t index() const { return index_; }

 private:
  std::string item_;
  std::string brief_;
  std::string remark_;
  int32_t index_;
};

/// One result file's column: a text per item, placeholder included.  The
/// texts lie one after the other in one buffer, each behind its length, so
/// that a cell costs no allocation of its own.
class Result1 {
 public:
  /// A result of \a count empty cells; \a buffer is memory to fill texts
  /// into, taken over whatever it holds.
  Result1(std::string_view name, size_t count, std::string buffer = {});

  /// The text of cell \a n.
  std::string_view text(size_t n) const;
  /// Replaces the text of cell \a n.
  void setText(size_t n, std::string_view text);
  /// Lays the texts out anew in cell order, dropping replaced ones, so that
  /// reading the cells in order walks the buffer from front to back.  The
  /// buffer that the texts were filled into is handed back in \a spare.
  void compact(std::string& spare);

 private:
  /// Appends \a text behind its length to \a texts, whose first \a used
  /// bytes are taken; gives where it lies.
  static uint64_t appendText(std::string& texts, size_t& used,
                             std::string_view text);

  /// The result file's name as it was given.
  std::string name_;
  /// Cell n belongs to the item at position n: where its text lies in
  /// texts_; 0 for the empty text.
  std::vector<uint64_t> result_;
  /// The texts, each a variable-length length and the bytes; byte 0 is the
  /// length 0 of the empty text.  Only the first textsUsed_ bytes are taken.
  std::string texts_;
  size_t textsUsed_;
};

/// Holds the item list and the result columns.  Items are added first; once
/// the list is fixed, results are added and filled by item name.
class ResultStore {
 public:
  ResultStore();
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  /// Appends an item; false when an item of that name was added before (the
  /// item is appended all the same).
  bool addItemBrief(std::string_view item, std::string_view brief,
                    std::string_view remark);
  /// Ends the item phase for good.
  void fixItemBriefs();
  /// Appends a result column with an empty cell per item.
  void addResult(std::string_view name);
  /// Sets the text of the named item in the last result; false when no item
  /// bears the name.
  bool setResult(std::string_view item, std::string_view text) {
    return setResult(item, text, NameIndex::hashOf(item));
  }
  /// setResult for an item whose hash prefetchItem gave.
  bool setResult(std::string_view item, std::string_view text, uint64_t hash);
  /// Starts loading what setResult needs to find \a item; gives the hash
  /// to pass to it.
  uint64_t prefetchItem(std::string_view item) const {
    uint64_t hash = NameIndex::hashOf(item);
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

 private:
  std::vector<ItemBrief> itemBriefs_;
  /// Item name to the position of the first item of that name.
  NameIndex itemIndex_;
  std::vector<Result1> results_;
  bool itemBriefsFixed_;
  /// Memory that the next result fills its texts into.
  std::string spare_;
};

// The writers read every cell through these two, so they are inline.

inline std::string_view Result1::text(size_t n) const {
  GW_ASSERT(n < result_.size());
  const unsigned char* p =
      reinterpret_cast<const unsigned char*>(texts_.data()) + result_[n];
  uint64_t length = 0;
  for (int shift = 0;; shift += 7) {
    length |= static_cast<uint64_t>(*p & 0x7F) << shift;
    if (!(*p++ & 0x80))
      break;
  }
  return std::string_view(reinterpret_cast<const char*>(p), length);
}

inline std::string_view ResultStore::result(size_t n, size_t idx) const {
  GW_ASSERT(itemBriefsFixed_);
  GW_ASSERT(idx < results_.size());
  return results_[idx].text(n);
}

#endif  // GRIDWEAVE_RESULT_STORE_H_
