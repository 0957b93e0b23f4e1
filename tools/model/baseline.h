// The table that a run is compared with: one that gridweave wrote earlier
// with -json.
#ifndef GRIDWEAVE_BASELINE_H_
#define GRIDWEAVE_BASELINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/keyed_hash.h"
#include "model/outcome.h"

/// The baseline (--baseline): a table that gridweave wrote earlier with
/// -json, the state that a project accepted.  Holds what the comparison
/// needs, its columns (file and heading) and its test rows (name and
/// results), each text in UTF-8 as the JSON holds it, or none where the
/// JSON holds null, and their outcomes.  A result text is kept once however
/// many cells hold it (runs repeat their texts), each cell a number of it.
/// BaselineReader fills it as it reads the document, through the
/// operations at the end.
class Baseline {
 public:
  /// A text kept in the table's bytes: where it starts and its length,
  /// kNull for a null.
  struct Span {
    size_t at;
    size_t size;
  };
  static constexpr size_t kNull = static_cast<size_t>(-1);
  /// A Span whose size has this bit lies in the Span itself, in the bytes
  /// of at: a text of at most sizeof(size_t) bytes (most results), which
  /// so takes no bytes of the table's own.
  static constexpr size_t kInline = ~(kNull >> 1);
  /// Where the cells, outcomes, bytes and result texts kept so far end, to
  /// drop a row read in part (dropTo).
  struct Mark {
    size_t cells;
    size_t outcomes;
    size_t bytes;
    size_t cellBytes;
    size_t results;
  };
  /// What begins a key (headingKey, rowKey, resultKey) that holds the
  /// bytes of a text that is not well formed: no UTF-8 begins so.
  static constexpr char kBytesKey = '\xFF';

  Baseline();
  Baseline(const Baseline&) = delete;
  Baseline& operator=(const Baseline&) = delete;

  /// The name of the file that it was read from.
  const std::string& name() const { return name_; }
  size_t columnCount() const { return files_.size(); }
  /// The result file of column \a b, as the JSON names it.
  std::string_view file(size_t b) const { return text(files_[b]); }
  /// The heading of column \a b; hasHeading is false where it is null.
  bool hasHeading(size_t b) const { return headings_[b].size != kNull; }
  std::string_view heading(size_t b) const { return text(headings_[b]); }
  /// The number of test rows, and the name of test row \a r.
  size_t rowCount() const { return names_.size(); }
  std::string_view rowName(size_t r) const { return text(names_[r]); }
  /// The result of test row \a r in column \a b; hasResult is false where
  /// it is null.
  bool hasResult(size_t r, size_t b) const {
    return textOf(r * files_.size() + b) != kNullResult;
  }
  std::string_view result(size_t r, size_t b) const {
    return text(results_[textOf(r * files_.size() + b)]);
  }
  /// True when the document holds the bytes of its texts that are not well
  /// formed (a row gives results_bytes), so that the keys below tell such a
  /// text from a well-formed one.
  bool knowsBytes() const { return knowsBytes_; }
  /// The keys by which the comparison matches columns, rows and results:
  /// kBytesKey and the text's bytes where the document holds them, else
  /// its text.
  std::string_view fileKey(size_t b) const {
    return key(fileBytes_[b], files_[b]);
  }
  std::string_view headingKey(size_t b) const {
    return key(headingBytes_[b], headings_[b]);
  }
  std::string_view rowKey(size_t r) const {
    return key(nameBytes_[r], names_[r]);
  }
  std::string_view resultKey(size_t r, size_t b) const {
    const size_t k = r * files_.size() + b;
    return key(cellBytesAt(k), results_[textOf(k)]);
  }
  /// The bytes of the file and heading of column \a b, of the name of test
  /// row \a r, and of its result in column \a b, where the document holds
  /// them; the has...Bytes are false where it does not (a well-formed
  /// text).
  bool hasFileBytes(size_t b) const { return fileBytes_[b].size != kNull; }
  std::string_view fileBytes(size_t b) const { return bytesOf(fileBytes_[b]); }
  bool hasHeadingBytes(size_t b) const {
    return headingBytes_[b].size != kNull;
  }
  std::string_view headingBytes(size_t b) const {
    return bytesOf(headingBytes_[b]);
  }
  bool hasNameBytes(size_t r) const { return nameBytes_[r].size != kNull; }
  std::string_view nameBytes(size_t r) const { return bytesOf(nameBytes_[r]); }
  bool hasResultBytes(size_t r, size_t b) const {
    return cellBytesAt(r * files_.size() + b).size != kNull;
  }
  std::string_view resultBytes(size_t r, size_t b) const {
    return bytesOf(cellBytesAt(r * files_.size() + b));
  }
  /// The format version that the document gives.
  uint64_t format() const { return format_; }
  /// True when every test row gives its outcomes, as a document of format
  /// 2 does; a document of format 1 holds none.
  bool hasOutcomes() const { return format_ >= 2 && !lacksOutcomes_; }
  /// The outcome of test row \a r in column \a b; Unknown where the
  /// document gives none.
  Outcome outcome(size_t r, size_t b) const {
    return static_cast<Outcome>(cells_[r * files_.size() + b] >> kTextBits);
  }

  // Filling, as the reader reads.

  /// Empties the table, to be read from the file \a name.
  void clear(const std::string& name);
  /// Sets the format version that the document gives.
  void setFormat(uint64_t format) { format_ = format; }
  /// Keeps \a text; gives where it was kept, or the text itself where it
  /// is short.
  Span keep(std::string_view text);
  /// Keeps the bytes that \a form, in JsonFormat's form of bytes, stands
  /// for, as a key (kBytesKey before them) in \a span; false when \a form
  /// is not of the form.
  bool keepBytes(std::string_view form, Span* span);
  /// Adds a column of the file \a file and the heading \a heading, with
  /// their bytes.
  void addColumn(Span file, Span heading, Span fileBytes, Span headingBytes) {
    files_.push_back(file);
    headings_.push_back(heading);
    fileBytes_.push_back(fileBytes);
    headingBytes_.push_back(headingBytes);
  }
  /// Adds the next result of the row being read, \a text, or a null where
  /// \a text is null; false when the table holds as many texts as it can
  /// number.
  bool addCell(const std::string_view* text);
  /// Adds \a bytes, the bytes of the result of cell \a cell (counted over
  /// the rows as the results are, from the row's Mark on); nothing for
  /// null.
  void addCellBytes(size_t cell, Span bytes) {
    if (bytes.size != kNull)
      cellBytes_.push_back({cell, bytes});
  }
  /// Tells that a row gave the bytes of its results (null where every one
  /// is well formed).
  void setKnowsBytes() { knowsBytes_ = true; }
  /// Adds the next outcome of the row being read.
  void addOutcome(Outcome outcome) { outcomes_.push_back(outcome); }
  /// Where the row being read begins.
  Mark mark() const {
    return {cells_.size(), outcomes_.size(), bytes_.size(), cellBytes_.size(),
            results_.size()};
  }
  /// The results and the outcomes added since \a mark.
  size_t cellsSince(Mark mark) const { return cells_.size() - mark.cells; }
  size_t outcomesSince(Mark mark) const {
    return outcomes_.size() - mark.outcomes;
  }
  /// Drops what was added since \a mark: a row that is no test row.
  void dropTo(Mark mark);
  /// Ends a test row named \a name, with the bytes of the name; \a
  /// withOutcomes false when it gave none, whose outcomes are then Unknown.
  void addRow(Span name, Span nameBytes, bool withOutcomes);

 private:
  /// The text of \a span, which a short one lies in; empty for a null.
  std::string_view text(const Span& span) const {
    if (span.size == kNull)
      return std::string_view();
    if (span.size & kInline)
      return std::string_view(reinterpret_cast<const char*>(&span.at),
                              span.size & ~kInline);
    return std::string_view(bytes_).substr(span.at, span.size);
  }
  /// The key of a text \a span whose bytes are kept in \a bytes.
  std::string_view key(const Span& bytes, const Span& span) const {
    return text(bytes.size != kNull ? bytes : span);
  }
  /// The bytes of the result of cell \a k (of cells_), kNull for none.
  Span cellBytesAt(size_t k) const;
  /// The bytes kept in \a span, without kBytesKey.
  std::string_view bytesOf(Span span) const {
    return span.size == kNull ? std::string_view() : text(span).substr(1);
  }

  /// The number of a result text: an index into results_, which holds the
  /// null first.
  using ResultId = uint32_t;
  static constexpr ResultId kNullResult = 0;
  /// A cell holds the number of its text in its low kTextBits bits and its
  /// outcome above them.
  static constexpr unsigned kTextBits = 28;
  static constexpr ResultId kTextMask = (ResultId(1) << kTextBits) - 1;
  static_assert(kOutcomeCount <= (1u << (32 - kTextBits)),
                "an outcome fits in the bits above the text's number");

  /// The number of the text of cell \a k (of cells_).
  ResultId textOf(size_t k) const { return cells_[k] & kTextMask; }

  /// Finds the result \a text among those kept; the slot of slots_ that
  /// holds its number, or the empty one where it belongs.
  size_t slotOf(std::string_view text) const;
  /// Doubles slots_ and places every result kept anew.
  void growSlots();

  std::string name_;
  /// Every text kept, one after the other.
  std::string bytes_;
  /// Per column its file and heading; per test row its name.
  std::vector<Span> files_;
  std::vector<Span> headings_;
  std::vector<Span> names_;
  /// The results, row by row, each the number of its text in results_ and
  /// its outcome.
  std::vector<ResultId> cells_;
  /// Every result text once, in the order first met, after the null.
  std::vector<Span> results_;
  /// The numbers of results_ by the hash of their texts (open addressing;
  /// kNullResult marks an empty slot); a power of two, at most half full.
  std::vector<ResultId> slots_;
  KeyedHash hash_;
  /// The bytes of the texts above where the document holds them, kNull
  /// elsewhere, as keys.
  std::vector<Span> fileBytes_;
  std::vector<Span> headingBytes_;
  std::vector<Span> nameBytes_;
  /// The bytes of the results that have them, few as they are, by cell in
  /// the order of cells_.
  std::vector<std::pair<size_t, Span>> cellBytes_;
  /// The outcomes of the row being read, until its end puts them in its
  /// cells.
  std::vector<Outcome> outcomes_;
  uint64_t format_ = 0;
  /// True when a test row gave no outcomes.
  bool lacksOutcomes_ = false;
  bool knowsBytes_ = false;
};

#endif  // GRIDWEAVE_BASELINE_H_
