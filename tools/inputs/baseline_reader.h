// Reading the table that a run is compared with: one that gridweave wrote
// earlier with -json.
#ifndef GRIDWEAVE_BASELINE_READER_H_
#define GRIDWEAVE_BASELINE_READER_H_

#include <atomic>
#include <string>
#include <string_view>

#include "model/baseline.h"

class LineReader;

/// Reads a -json document into a Baseline: its columns (file and heading)
/// and its test rows (name, results and outcomes); every other row, key
/// and value is read past.  The document is read as it comes, with
/// nlohmann-json's event interface, so that only these texts are kept.
class BaselineReader {
 public:
  /// A reader that fills \a table; where \a stop is given, a read stops
  /// at the next block once it is set, as if the document ended there.
  explicit BaselineReader(Baseline& table,
                          const std::atomic<bool>* stop = nullptr)
      : table_(table), stop_(stop) {}
  BaselineReader(const BaselineReader&) = delete;
  BaselineReader& operator=(const BaselineReader&) = delete;

  /// Reads the file \a name; false after its message when it cannot be
  /// opened or read, is no table that -json writes, or is of a later format
  /// than this program's.  Memory running out is reported with the file.
  bool read(const std::string& name);
  /// read on \a bytes in memory, which the messages call \a name.
  bool readBytes(std::string_view bytes, const std::string& name);

 private:
  /// Takes the events of the document and keeps what it needs
  /// (baseline_reader.cpp).
  class Parser;

  /// Reads the document from \a in, open on the file.
  bool readFrom(LineReader& in);

  Baseline& table_;
  const std::atomic<bool>* stop_;
};

#endif  // GRIDWEAVE_BASELINE_READER_H_
