// The items of the item-brief file and the result texts of every result file.
#ifndef GRIDWEAVE_RESULT_STORE_H_
#define GRIDWEAVE_RESULT_STORE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

/// One result file's column: a text per item, placeholder included.
class Result1 {
 public:
  Result1(std::string_view name, size_t count);

  /// The text of cell \a n.
  std::string_view text(size_t n) const;
  /// Replaces the text of cell \a n.
  void setText(size_t n, std::string_view text);

 private:
  /// The result file's name as it was given.
  std::string name_;
  /// Cell n belongs to the item at position n.
  std::vector<std::string> result_;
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
  bool setResult(std::string_view item, std::string_view text);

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
  std::unordered_map<std::string, int32_t> itemIndex_;
  std::vector<Result1> results_;
  bool itemBriefsFixed_;
};

#endif  // GRIDWEAVE_RESULT_STORE_H_
