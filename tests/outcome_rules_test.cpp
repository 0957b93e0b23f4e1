// The patterns of a rules file, and the rules read from one.
#include "inputs/outcome_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_messages.h"
#include "inputs/line_reader.h"

// In a pattern a star takes any run of characters, even an empty one, and a question mark takes
// exactly one. The match must reach the end of the text, so a star can't always stop at the first
// fit: for 'a*bc' on 'abcbc' it has to take 'bc', or two characters would be left over.
TEST(OutcomeRulesTest, PatternsMatchWholeTexts) {
  const struct {
    const char* pattern;
    std::string text;
    bool matches;
  } cases[] = {
      {"ok", "ok", true},
      {"ok", "ok ", false},
      {"ok", "o", false},
      {"", "", true},
      {"", "x", false},
      {"*", "", true},
      {"*", "anything at all", true},
      {"**", "x", true},
      {"?", "x", true},
      {"?", "", false},
      {"?", "xy", false},
      {"o?", "ok", true},
      {"exit status *", "exit status 3", true},
      {"exit status *", "exit status ", true},
      {"exit status *", "exit status", false},
      {"* / exit status *", "a / b / exit status 1", true},
      {"* / exit status *", "exit status 1", false},
      {"*killed by SIG*", "started / killed by SIGABRT", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc c", true},
      {"a*b*c", "acb", false},
      {"a*bc", "abcbc", true},
      {"*ab", "aab", true},
      {"*ab", "ab", true},
      {"*ab", "b", false},
      {"a?c*", "abc", true},
      {"a?c*", "ac", false},
      {"*?", "", false},
      {"*?*?", "x", false},
      {"*?*?", "xy", true},
      // A text much longer than the pattern, which a backtracking matcher
      // would take a long time over.
      {"*a*a*a*a*a*b", std::string(20000, 'a'), false},
      {"*a*a*a*a*a*b", std::string(20000, 'a') + "b", true},
  };
  // The failure message shows 40 characters at most, for two of the texts run to 20,000 and more.
  for (const auto& c : cases)
    EXPECT_EQ(OutcomeRules::matches(c.pattern, c.text), c.matches)
        << "'" << c.pattern << "' on '" << c.text.substr(0, 40) << "'";
}

TEST(OutcomeRulesTest, TheFirstRuleThatMatchesGivesTheOutcome) {
  OutcomeRules rules;
  LineReader in;
  // Blanks around the crash pattern and the CR must be dropped, or 'killed by SIGSEGV' would not
  // match it.
  in.openBytes(
      "# comment\n\n  crash   killed by *  \r\nfail * / exit status *\n"
      "pass ok*\nskip ok # SKIP*\nerror\n");
  ASSERT_TRUE(rules.readLines(in, "rules"));
  EXPECT_TRUE(rules.given());
  EXPECT_EQ(rules.outcomeOf("killed by SIGSEGV"), Outcome::Crash);
  EXPECT_EQ(rules.outcomeOf("x / exit status 1"), Outcome::Fail);
  // Both 'ok*' and 'ok # SKIP*' match this text; the pass rule stands first and wins.
  EXPECT_EQ(rules.outcomeOf("ok # SKIP later"), Outcome::Pass);
  // The bare 'error' line has an empty pattern, which matches only an empty text, so 'other' below
  // finds no rule.
  EXPECT_EQ(rules.outcomeOf(""), Outcome::Error);
  EXPECT_EQ(rules.outcomeOf("other"), Outcome::Unknown);

  OutcomeRules none;
  // Input without rules is read successfully, and every outcome asked of it stays Unknown.
  in.openBytes("");
  ASSERT_TRUE(none.readLines(in, "rules"));
  EXPECT_EQ(none.outcomeOf("ok"), Outcome::Unknown);

  OutcomeRules bad;
  in.openBytes("pass ok\npassed ok\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(bad.readLines(in, "rules"));
  EXPECT_EQ(capturedMessages(), "rules (2): error: no outcome 'passed'\n");
}
