// The rules that give gridweave's own result texts their outcomes.
#ifndef GRIDWEAVE_OUTCOME_RULES_H_
#define GRIDWEAVE_OUTCOME_RULES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

class LineReader;

/// A rules file (--rules): a rule per line, an outcome's word, blanks, and
/// a pattern to the line's end ("crash killed by *"), which a whole result
/// text must match: "*" stands for any run of characters, "?" for one, any
/// other byte for itself.  Blank lines and lines that begin with "#" give
/// nothing.  The first rule that a text matches gives its outcome, so that
/// a last rule "*" gives the rest theirs; a text that no rule matches is
/// unknown.  A pattern is matched in time linear in the text, at most its
/// length times the pattern's.
class OutcomeRules {
 public:
  /// Reads the rules file \a name; false after its message when it cannot
  /// be opened or read, or a line names no outcome.
  bool read(const std::string& name);
  /// read on lines open already, which the messages call \a name.
  bool readLines(LineReader& in, const std::string& name);
  /// True once a rules file was read.
  bool given() const { return given_; }
  /// The outcome of the result text \a text by the first rule it matches;
  /// Unknown where none does.
  Outcome outcomeOf(std::string_view text) const;

  /// True when the whole of \a text matches \a pattern.
  static bool matches(std::string_view pattern, std::string_view text);

 private:
  struct Rule {
    Outcome outcome;
    std::string pattern;
  };
  std::vector<Rule> rules_;
  bool given_ = false;
};

#endif  // GRIDWEAVE_OUTCOME_RULES_H_
