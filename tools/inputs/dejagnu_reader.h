// Result files in DejaGnu's summary form (.sum), as GCC, binutils and GDB
// write them.
#ifndef GRIDWEAVE_DEJAGNU_READER_H_
#define GRIDWEAVE_DEJAGNU_READER_H_

#include <string_view>

#include "model/outcome.h"

class LineReader;
class ResultTally;
struct ResultHead;

/// Reads a DejaGnu summary: under each "=== TOOL tests ===" heading, up to
/// its "=== TOOL Summary ===" (or "=== TOOL Summary for VARIANT ==="), each
/// line that begins with a result word and
/// a colon ("FAIL: gcc.dg/x.c  -O2  execution test") gives a result of the
/// test that the text up to its first blank names (GCC gives a line per
/// option set of a test file): the word itself.
class DejaGnuReader {
 public:
  /// True for a file whose first two lines are DejaGnu's header: "Test run
  /// by ...", then "Native configuration is ..." or "Target is ...".
  static bool recognises(const ResultHead& head);
  /// Reads the file into \a tally.
  static bool read(LineReader& in, ResultTally& tally);

  /// The rank of the result word that \a line begins with, followed by a
  /// colon, worst first; -1 when it begins with none.  \a length gives the
  /// word's length.
  static int rankOf(std::string_view line, size_t* length);
  /// The outcome of the result word of rank \a rank.
  static Outcome outcomeOf(int rank);
};

#endif  // GRIDWEAVE_DEJAGNU_READER_H_
