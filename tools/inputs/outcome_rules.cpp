#include "inputs/outcome_rules.h"

#include "files/message.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "platform/code_page.h"

namespace {

/// The length of a run of \a pattern that \a text matches from \a at, the
/// pattern holding no "*"; npos where it does not match there.
size_t matchAt(std::string_view piece, std::string_view text, size_t at) {
  const size_t from = at;
  for (const char c : piece) {
    if (at >= text.size())
      return std::string_view::npos;
    if (c == '?') {
      at += characterLength(text, at);
    } else {
      if (text[at] != c)
        return std::string_view::npos;
      ++at;
    }
  }
  return at - from;
}

}  // namespace

bool OutcomeRules::matches(std::string_view pattern, std::string_view text) {
  // The pattern is pieces between stars: the first must match at the
  // start, the last at the end, and each one between at the first place
  // after the one before that it matches, which leaves the most room for
  // the rest.
  size_t star = pattern.find('*');
  if (star == std::string_view::npos)
    return matchAt(pattern, text, 0) == text.size();
  const size_t first = matchAt(pattern.substr(0, star), text, 0);
  if (first == std::string_view::npos)
    return false;
  size_t at = first;
  for (;;) {
    pattern.remove_prefix(star + 1);
    star = pattern.find('*');
    if (star == std::string_view::npos)
      break;
    const std::string_view piece = pattern.substr(0, star);
    if (piece.empty())
      continue;
    for (;;) {
      if (at >= text.size())
        return false;
      const size_t length = matchAt(piece, text, at);
      if (length != std::string_view::npos) {
        at += length;
        break;
      }
      at += characterLength(text, at);
    }
  }
  // The last piece ends the text: it is tried at each character from at.
  for (;;) {
    if (matchAt(pattern, text, at) == text.size() - at)
      return true;
    if (at >= text.size())
      return false;
    at += characterLength(text, at);
  }
}

bool OutcomeRules::read(const std::string& name) {
  LineReader in;
  if (!in.open(name)) {
    reportCannotOpen(name, Dots::Input);
    return false;
  }
  return readLines(in, name);
}

bool OutcomeRules::readLines(LineReader& in, const std::string& name) {
  rules_.clear();
  std::string_view line;
  size_t lineNo = 0;
  while (in.next(&line)) {
    ++lineNo;
    line = InputReader::trim(line.data(), line.data() + line.size());
    if (line.empty() || line[0] == '#')
      continue;
    size_t end = 0;
    while (end < line.size() && !InputReader::isSpace(line[end]))
      ++end;
    Rule rule;
    if (!Outcomes::parse(line.substr(0, end), &rule.outcome)) {
      reportNoOutcome(name, lineNo, line.substr(0, end));
      return false;
    }
    const std::string_view rest = line.substr(end);
    rule.pattern = InputReader::trim(rest.data(), rest.data() + rest.size());
    rules_.push_back(std::move(rule));
  }
  if (in.failed()) {
    reportCannotRead(name, Dots::Input);
    return false;
  }
  given_ = true;
  return true;
}

Outcome OutcomeRules::outcomeOf(std::string_view text) const {
  for (const Rule& rule : rules_)
    if (matches(rule.pattern, text))
      return rule.outcome;
  return Outcome::Unknown;
}
