// What the options make of the table, in every form.
#ifndef GRIDWEAVE_TABLE_OPTIONS_H_
#define GRIDWEAVE_TABLE_OPTIONS_H_

#include <cstdint>
#include <string>

#include "forms/output_mode.h"
#include "model/known_failures.h"
#include "model/row_model.h"
#include "model/run_history.h"

/// The options of the table: those of its rows (RowOptions), the form and
/// what only some forms take.
struct TableOptions : RowOptions {
  /// The form, an entry of kOutputModes.
  const OutputMode* mode = kOutputModes;
  /// The -o file; empty for standard output.
  std::string outputName;
  /// The text that replaces a repeated long cell of the wiki table (-l).
  std::string sameAsLeft = "same as the left";
  /// The most bytes of a -md document (--max-bytes).
  uint64_t maxBytes = 1000000;
  /// The known list (--known) and what the table made of it; null
  /// without one.
  const KnownFailures* known = nullptr;
  /// The history (--history) with the run added; null without one.
  const RunHistory* history = nullptr;
};

#endif  // GRIDWEAVE_TABLE_OPTIONS_H_
