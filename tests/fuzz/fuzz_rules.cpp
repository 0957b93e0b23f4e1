// The rules file's patterns: the matcher, which takes each piece between
// stars at its first place, agrees with a plain recursive one on every
// pattern and text; a rules file of any bytes is read or refused, and every
// text gets an outcome.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "inputs/line_reader.h"
#include "inputs/outcome_rules.h"
#include "platform/code_page.h"

namespace {

/// Whether \a text matches \a pattern, by trying every way a star may
/// stretch: a character at a time, as the code page makes them.
bool reference(std::string_view pattern, std::string_view text) {
  if (pattern.empty())
    return text.empty();
  if (pattern[0] == '*') {
    for (size_t at = 0;; at += characterLength(text, at)) {
      if (reference(pattern.substr(1), text.substr(at)))
        return true;
      if (at >= text.size())
        return false;
    }
  }
  if (text.empty())
    return false;
  if (pattern[0] == '?')
    return reference(pattern.substr(1), text.substr(characterLength(text, 0)));
  return pattern[0] == text[0] && reference(pattern.substr(1), text.substr(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A pattern, a line feed, a text; short enough for the reference, which
  // takes exponential time on many stars.
  const size_t lf = input.find('\n');
  const std::string_view head = input.substr(0, lf);
  if (lf != std::string_view::npos && size <= 48 &&
      std::count(head.begin(), head.end(), '*') <= 6) {
    const std::string_view pattern = head;
    const std::string_view text = input.substr(lf + 1);
    require(OutcomeRules::matches(pattern, text) == reference(pattern, text));
  }
  // The whole input as a rules file, and each of its lines as a text.
  OutcomeRules rules;
  LineReader in;
  in.openBytes(input);
  const bool read = rules.readLines(in, "rules");
  require(read == rules.given());
  if (!read)
    return 0;
  in.openBytes(input);
  std::string_view line;
  while (in.next(&line))
    require(static_cast<size_t>(rules.outcomeOf(line)) < kOutcomeCount);
  return 0;
}
