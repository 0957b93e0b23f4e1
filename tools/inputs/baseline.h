// Reading the table that a run is compared with: one that gridweave wrote
// earlier with -json.
#ifndef GRIDWEAVE_BASELINE_H_
#define GRIDWEAVE_BASELINE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

class LineReader;

/// The baseline (--baseline): a table that gridweave wrote earlier with
/// -json, the state that a project accepted.  Holds what the comparison
/// needs, its columns (file and heading) and its test rows (name and
/// results), each text in UTF-8 as the JSON holds it, or none where the
/// JSON holds null; every other row, key and value is read past.  The
/// document is read as it comes, with nlohmann-json's event interface, so
/// that only these texts are kept.
class Baseline {
 public:
  Baseline();
  Baseline(const Baseline&) = delete;
  Baseline& operator=(const Baseline&) = delete;

  /// Reads the file \a name; false after its message when it cannot be
  /// opened or read, is no table that -json writes, or is of a later format
  /// than this program's.  Memory running out is reported with the file.
  bool read(const std::string& name);
  /// read on \a bytes in memory, which the messages call \a name.
  bool readBytes(std::string_view bytes, const std::string& name);

  /// The name that read was given.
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
    return cells_[r * files_.size() + b].size != kNull;
  }
  std::string_view result(size_t r, size_t b) const {
    return text(cells_[r * files_.size() + b]);
  }
  /// The format version that the document gives.
  uint64_t format() const { return format_; }
  /// True when every test row gives its outcomes, as a document of format
  /// 2 does; a document of format 1 holds none.
  bool hasOutcomes() const { return format_ >= 2 && !lacksOutcomes_; }
  /// The outcome of test row \a r in column \a b; Unknown where the
  /// document gives none.
  Outcome outcome(size_t r, size_t b) const {
    return outcomes_[r * files_.size() + b];
  }

 private:
  /// Takes the events of the document and keeps what it needs
  /// (baseline.cpp).
  class Parser;

  /// A text kept in bytes_: where it starts and its length, kNull for a
  /// null.
  struct Span {
    size_t at;
    size_t size;
  };
  static constexpr size_t kNull = static_cast<size_t>(-1);

  /// Reads the document from \a in, open on the file.
  bool readFrom(LineReader& in);
  /// The text of \a span; empty for a null.
  std::string_view text(Span span) const {
    return span.size == kNull
               ? std::string_view()
               : std::string_view(bytes_).substr(span.at, span.size);
  }

  std::string name_;
  /// Every text kept, one after the other.
  std::string bytes_;
  /// Per column its file and heading; per test row its name; the results,
  /// row by row.
  std::vector<Span> files_;
  std::vector<Span> headings_;
  std::vector<Span> names_;
  std::vector<Span> cells_;
  /// The outcomes, cell for cell of cells_.
  std::vector<Outcome> outcomes_;
  uint64_t format_ = 0;
  /// True when a test row gave no outcomes.
  bool lacksOutcomes_ = false;
};

#endif  // GRIDWEAVE_BASELINE_H_
