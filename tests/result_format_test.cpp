// Telling a result file's format, and the rules of the test runners'
// formats: TAP's test lines, DejaGnu's result words, the worst of a test's
// results.
#include "inputs/result_format.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_messages.h"
#include "inputs/dejagnu_reader.h"
#include "inputs/input_reader.h"
#include "inputs/junit_reader.h"
#include "inputs/line_reader.h"
#include "inputs/result_tally.h"
#include "inputs/tap_reader.h"
#include "inputs/xml_reader.h"
#include "model/result_store.h"
#include "platform/code_page.h"
#include "platform/utf8_converter.h"
#include "using_code_page.h"
#include "utf16_text.h"

namespace {

/// The name of the format of a file that begins with \a bytes.
std::string formatOf(const std::string& bytes) {
  // The reader function stands for the format: two formats are told apart by comparing their read
  // pointers, so no name has to be kept in ResultFormat.
  const ResultFormat* format = ResultFormat::of(bytes);
  // A null format is the answer for bytes that open like no test runner's file, and is an expected
  // result here, not a failure.
  if (!format)
    return "own";
  if (format->read == &JUnitReader::read)
    return "junit";
  if (format->read == &TapReader::read)
    return "tap";
  if (format->read == &DejaGnuReader::read)
    return "dejagnu";
  // A format that is recognised but missing from the comparisons above gives a name that no row
  // expects, so a new format shows up as a mismatch until it is added here.
  return "?";
}

}  // namespace

// Accepted openings stand beside near misses: "1..4" is a plan but "1..4x" is not, and "ok" needs
// white space or the line's end after it, so "okay.c,passed" stays an own table. Blank lines
// before the first text are skipped, yet a space on the line of the tag itself makes "
// <testsuite>" own. A DejaGnu opening needs a configuration, target or host line besides "Test run
// by".
TEST(ResultFormatTest, TheFirstLinesTellTheFormat) {
  // The bytes are a std::string because the UTF-16 rows hold zero bytes, which would end a C
  // string early. The last row fills kHeadSize with line ends, so its "ok 1" begins just past the
  // head that is judged.
  const struct {
    std::string bytes;
    const char* format;
  } cases[] = {
      {"", "own"},
      {"[t],gcc\nok 1 - a.c\n", "own"},
      {"<?xml version=\"1.0\"?>\n<testsuites/>", "junit"},
      {"\xEF\xBB\xBF<?xml version='1.0'?>", "junit"},
      {"\n  \t\r\n<testsuite name=\"x\">", "junit"},
      {"<testsuites>", "junit"},
      {"<testsuite/>", "junit"},
      {"<testsuite", "junit"},
      {"<?xml", "junit"},
      // Any XML is read as XML, which refuses what is no runner's.
      {"<?xml-stylesheet href=\"a\"?>", "junit"},
      {"<testsuitex>", "junit"},
      {"<!-- made by a tool -->\n<testsuite>", "junit"},
      {"<!DOCTYPE x>", "junit"},
      {"<_x/>", "junit"},
      {"<\xE8\xA1\xA8/>", "junit"},
      {" <testsuite>", "own"},
      {"<", "own"},
      {"< testsuite>", "own"},
      {"<=a.c,ok\n", "own"},
      {"<!x>", "own"},
      {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", false),
       "junit"},
      {"TAP version 14\nok 1\n", "tap"},
      {"TAP version 13 \n", "tap"},
      {"TAP version x\n", "own"},
      {"1..4\n", "tap"},
      {"1..0 # SKIP no network\n", "tap"},
      {"1..\n", "own"},
      {"1..4x\n", "own"},
      {"ok\n", "tap"},
      {"ok 1 - a.c,passed\n", "tap"},
      {"not ok 2\n", "tap"},
      {"ok\t- a.c\n", "tap"},
      {"okay.c,passed\n", "own"},
      {"ok,passed\n", "own"},
      {"not okay\n", "own"},
      {utf16("\r\nok 1 - a.c\r\n", false), "tap"},
      {"Test run by me on Mon\nNative configuration is x86_64-linux-gnu\n",
       "dejagnu"},
      {"Test run by me\n\nTarget is s390x-linux-gnu\nHost   is x86_64\n",
       "dejagnu"},
      {"Test run by me\nok 1\n", "own"},
      {"Test run by me\n", "own"},
      {std::string(ResultFormat::kHeadSize, '\n') + "ok 1\n", "own"},
  };
  // Only the first 80 bytes are printed on failure, since the row built from kHeadSize would flood
  // the report.
  for (const auto& c : cases)
    EXPECT_EQ(c.format, formatOf(c.bytes))
        << testing::PrintToString(c.bytes.substr(0, 80));
}

TEST(TapReaderTest, TestLines) {
  const struct {
    const char* line;
    bool test;
    uint64_t number;
    const char* description;
    const char* text;
    TapReader::Rank rank;
  } cases[] = {
      {"ok 1 - a.c", true, 1, "a.c", "ok", TapReader::Rank::Ok},
      {"not ok 12 a.c  ", true, 12, "a.c", "not ok", TapReader::Rank::NotOk},
      {"ok", true, 0, "", "ok", TapReader::Rank::Ok},
      {"ok - dash", true, 0, "dash", "ok", TapReader::Rank::Ok},
      {"ok 3", true, 3, "", "ok", TapReader::Rank::Ok},
      {"ok 3rd test", true, 0, "3rd test", "ok", TapReader::Rank::Ok},
      {"ok 4 -- twice", true, 4, "-- twice", "ok", TapReader::Rank::Ok},
      {"ok 5 - net # SKIP no network ", true, 5, "net", "ok # SKIP no network",
       TapReader::Rank::Skip},
      {"ok 5 # skipped: later", true, 5, "", "ok # skipped: later",
       TapReader::Rank::Skip},
      {"not ok 6 - t # TODO fix, soon", true, 6, "t", "not ok # TODO fix, soon",
       TapReader::Rank::NotOkTodo},
      {"ok 7 - t # todo", true, 7, "t", "ok # todo", TapReader::Rank::OkTodo},
      {"not ok 8 - t # SKIP", true, 8, "t", "not ok # SKIP",
       TapReader::Rank::Skip},
      {"ok 9 - a \\# b \\\\ c # just a comment", true, 9, "a # b \\ c", "ok",
       TapReader::Rank::Ok},
      {"ok 10 - #", true, 10, "", "ok", TapReader::Rank::Ok},
      {"okay", false, 0, "", "", TapReader::Rank::Ok},
      {" ok 1 - indented", false, 0, "", "", TapReader::Rank::Ok},
      {"not ok", true, 0, "", "not ok", TapReader::Rank::NotOk},
      {"not  ok", false, 0, "", "", TapReader::Rank::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TapReader::Test test;
    ASSERT_EQ(c.test, TapReader::parseTest(c.line, &test));
    // The other columns of a row that is no test line are only fillers, so they are not compared.
    if (!c.test)
      continue;
    EXPECT_EQ(c.number, test.number);
    EXPECT_EQ(c.description, test.description);
    EXPECT_EQ(c.text, test.text());
    EXPECT_EQ(c.rank, test.rank);
  }
}

// A description ends at its first unescaped "#" wherever it stands: the
// reader looks at eight bytes at a time, and at the line's last eight.
TEST(TapReaderTest, TheDescriptionEndsWhereverTheHashStands) {
  // What the description of a test line that ends in \a tail is: up to
  // the first "#" that no backslash escapes, each escape undone.
  const auto described = [](const std::string& tail) {
    std::string out;
    // This is the plain byte-by-byte rule, kept simple so that the reader's faster search can be
    // checked against it.
    for (size_t i = 0; i < tail.size() && tail[i] != '#'; ++i) {
      // A backslash escapes only "#" or another backslash. Before any other character, or as the
      // last byte of the tail, it is an ordinary character and stays in the description. The bound
      // on i comes first so that the last byte has no look ahead.
      if (tail[i] == '\\' && i + 1 < tail.size() &&
          (tail[i + 1] == '#' || tail[i + 1] == '\\'))
        ++i;
      out += tail[i];
    }
    return out;
  };
  // The heads are 3, 8 and 16 bytes long, so the description begins both on and off a multiple of
  // eight. With tails of 1 to 20 bytes and the mark at each place in them, the mark falls in whole
  // steps of eight as well as in the shorter rest: 3 heads, 210 places and 2 marks make 1260
  // lines.
  for (const char* head : {"ok ", "ok 12 - ", "not ok 123456 - "}) {
    for (size_t size = 1; size <= 20; ++size) {
      for (size_t at = 0; at < size; ++at) {
        for (const char mark : {'#', '\\'}) {
          std::string tail(size, 'x');
          // The filler is a letter that is neither digit nor dash, so the tail cannot be taken for
          // a part of the number or of the separator in the head.
          tail[at] = mark;
          const std::string line = head + tail;
          SCOPED_TRACE(line);
          TapReader::Test test;
          ASSERT_TRUE(TapReader::parseTest(line, &test));
          EXPECT_EQ(described(tail), test.description);
        }
      }
    }
  }
}

// Ranks grow from the worst word to the best, and a tally that keeps the lowest rank relies on
// that order. The test fixes the order and not the values, so words can be added between others.
TEST(DejaGnuReaderTest, ResultWordsAndTheirRanks) {
  const char* const worstFirst[] = {
      "ERROR: a",    "FAIL: a",        "UNRESOLVED: a", "XPASS: a",
      "KPASS: a",    "WARNING: a",     "KFAIL: a",      "XFAIL: a",
      "UNTESTED: a", "UNSUPPORTED: a", "PASS: a"};
  // Starting at -1, the value for a line without a result word, makes the first comparison also
  // prove that "ERROR" is recognised.
  int last = -1;
  for (const char* line : worstFirst) {
    size_t length = 0;
    const int rank = DejaGnuReader::rankOf(line, &length);
    EXPECT_GT(rank, last) << line;
    EXPECT_EQ(std::string(line).find(':'), length) << line;
    last = rank;
  }
  size_t length;
  // A result word counts only at the start of the line, in capitals, spelled in full and directly
  // followed by a colon. "UNSUPPORTEDS" is one letter longer than the longest word, and
  // "PASSPASSPASSPASS" begins with a real one.
  for (const char* line :
       {"PASS", "PASS a", "pass: a", " PASS: a", "PASSED: a", "PAS: a", "P: a",
        ": a", "ZERO: a", "UNSUPPORTEDS: a", "PASSPASSPASSPASS: a", "PASS-: a",
        "FAIL"})
    EXPECT_EQ(-1, DejaGnuReader::rankOf(line, &length)) << line;
  // A word alone on its line, and one whose letter begins others.
  EXPECT_EQ(DejaGnuReader::rankOf("FAIL: a", &length),
            DejaGnuReader::rankOf("FAIL:", &length));
  // Both calls write length, and the compiler may run them in either order; the check holds
  // because both lines have the same word, here of four letters.
  EXPECT_EQ(4u, length);
  EXPECT_EQ(DejaGnuReader::rankOf("UNSUPPORTED: a", &length),
            DejaGnuReader::rankOf("UNSUPPORTED:x", &length));
  // The colon alone ends the word, so "UNSUPPORTED:x" needs no space after it and gives the same
  // eleven letters.
  EXPECT_EQ(11u, length);
}

// Each run of spaces, tabs and line ends becomes one space, and white space at both ends goes, so
// a text of nothing else becomes empty.
TEST(JUnitReaderTest, WhiteSpaceIsSqueezed) {
  EXPECT_EQ("a b c", JUnitReader::squeezed(" \r\n a\t\tb\n\n c \n"));
  EXPECT_EQ("", JUnitReader::squeezed(" \n\t"));
  EXPECT_EQ("x", JUnitReader::squeezed("x"));
}

// A text is kept whole up to its limit; a longer one is cut after a whole
// character of the code page and marked, however the limit falls in it.
TEST(ResultTallyTest, ALongTextIsCutAfterAWholeCharacter) {
  // Where a character ends depends on the code page, so the test cannot go on without a UTF-8 one.
  UsingCodePage page("C.UTF-8", "65001");
  ASSERT_TRUE(page.loaded());
  const size_t most = ResultTally::kMaxText;
  const std::string mark = ResultTally::kCutMark;
  const std::string a(most, 'a');
  // The limit applies after trimming, and the mark is added beyond it: a text of most + 1 bytes
  // gives most bytes and the mark. In the fourth row the three-byte character starts at most - 2
  // and would end one byte over, so most - 2 bytes stay. In the fifth it ends exactly at the limit
  // and stays, and only "!" goes.
  struct {
    std::string text, kept;
  } const cases[] = {
      {a, a},
      {"  " + a + "\n", a},
      {a + "b", a + mark},
      // A character of three bytes across the limit goes whole.
      {a.substr(2) + "\xe2\x82\xac", a.substr(2) + mark},
      {a.substr(3) + "\xe2\x82\xac!", a.substr(3) + "\xe2\x82\xac" + mark},
      {"x,  y\t z", "x, y z"},
  };
  // The size is printed instead of the text, which may be as long as the limit.
  for (const auto& c : cases)
    EXPECT_EQ(c.kept, ResultTally::wholeText(c.text)) << c.text.size();
}

// A test of several results gets the worst, with how many were that bad;
// names and texts are trimmed, and texts kept whole.
TEST(ResultTallyTest, TheWorstOfSeveralResults) {
  ResultStore store;
  InputReader reader(store);
  LineReader items;
  // The items have to be in the store before the tally runs, as results are matched to them by
  // name. The heading line is item 1, so a.c, b.c and c.c are items 2, 3 and 4.
  items.openBytes("[t],d\na.c,1\nb.c,2\nc.c,3\n");
  ASSERT_TRUE(reader.readItemBriefLines(items, "items"));
  testing::internal::CaptureStderr();
  {
    const std::string file = "run,1.sum";
    ResultTally tally(store, file, &TapReader::outcomeOf);
    // The arguments are the name, the text, the rank (lower is worse) and the line for messages.
    // The ranks 3, 1, 1 and 2 of a.c have their worst, 1, twice in four results, and the first
    // text of that rank is kept: "FAIL, badly (2 of 4)".
    tally.add("a.c", "PASS", 3, 1);
    tally.add(" a.c ", "FAIL, badly", 1, 2);
    tally.add("a.c", "FAIL again", 1, 3);
    tally.add("a.c", "XFAIL", 2, 4);
    // A single result gets no count after its text.
    tally.add("b.c", " only ", 3, 5);
    tally.add("none.c", "PASS", 3, 6);
    tally.add(" ", "PASS", 3, 7);
    tally.finish();
  }
  EXPECT_EQ("run,1.sum (6): error: not found 'none.c'\n", capturedMessages());
  // Texts and the heading are whole, commas included.
  EXPECT_EQ("run,1.sum", store.result(1, 0));
  EXPECT_EQ("FAIL, badly (2 of 4)", store.result(2, 0));
  EXPECT_EQ("only", store.result(3, 0));
  EXPECT_EQ("", store.result(4, 0));
}

namespace {

/// The outcome that the result file \a bytes, in a test runner's format,
/// gives the item \a item; "unread" where it is refused.
std::string outcomeOf(const std::string& bytes, const std::string& item) {
  // A new store for each call keeps the results of one case from reaching the next. The strings
  // returned on the way out are not names of outcomes, so a failed row tells at which step it
  // stopped.
  ResultStore store;
  InputReader reader(store);
  LineReader in;
  in.openBytes("[t],d\n" + item + ",x\nother,y\n");
  if (!reader.readItemBriefLines(in, "items"))
    return "no items";
  const ResultFormat* format = ResultFormat::of(bytes);
  if (!format)
    return "own";
  in.openBytes(bytes);
  // The messages are caught only to keep them out of the test's output. GoogleTest allows one
  // capture of stderr at a time, so it has to end before any of the returns below, or the next
  // call would abort.
  testing::internal::CaptureStderr();
  const bool read = ResultFormat::readResult(*format, in, "run", store);
  capturedMessages();
  if (!read)
    return "unread";
  // A test that the file does not name has no result.
  if (store.outcome(store.itemCount() - 1, 0) != Outcome::None)
    return "other has one";
  // Item 2 is the first line after the heading, the item asked for; "other" is the last one in the
  // store.
  return std::string(Outcomes::name(store.outcome(2, 0)));
}

bool readsXml() {
  XmlReader xml;
  xml.open("<a/>");
  XmlNode node;
  // The document is read to its end before the fault is looked at, so that a missing parser is
  // noticed whether opening or reading reports it.
  while (xml.next(&node)) {
  }
  return xml.fault() != XmlFault::NoParser;
}

}  // namespace

// Each format's own words, by its table, and the worst of several results.
TEST(ResultFormatTest, EachFormatsWordsGiveTheirOutcomes) {
  // This opening also marks the XML rows: those that begin with it are passed over when the build
  // has no XML parser.
  const std::string xml = "<testsuite name=\"s\">";
  // Where a test has several results the worst decides, not the first or last: pass, xfail and
  // fail give fail. After "Bail out!" a planned test without a line of its own gets error under
  // its number, here "2" of three. DejaGnu's "a.c -O0" and "a.c -O2" both count for a.c.
  const struct {
    std::string bytes;
    const char* item;
    const char* outcome;
  } cases[] = {
      {"1..2\nok 1 - a\n", "a", "pass"},
      {"1..2\nnot ok 1 - a\n", "a", "fail"},
      {"1..2\nok 1 - a # SKIP no network\n", "a", "skip"},
      {"1..2\nnot ok 1 - a # TODO later\n", "a", "xfail"},
      {"1..2\nok 1 - a # todo later\n", "a", "xpass"},
      {"1..3\nok 1 - x\nBail out! disk\n", "2", "error"},
      {"1..2\nok 1 - a\nnot ok 2 - a # TODO\nnot ok 3 - a\n", "a", "fail"},
      {"Test run by u\nNative configuration is x\n=== t tests ===\n"
       "PASS: a.c -O0\nXFAIL: a.c -O2\n",
       "a.c", "xfail"},
      {"Test run by u\nTarget is x\n=== t tests ===\nKFAIL: a.c\n", "a.c",
       "xfail"},
      {"Test run by u\nTarget is x\n=== t tests ===\nKPASS: a.c\n", "a.c",
       "xpass"},
      {"Test run by u\nTarget is x\n=== t tests ===\nUNRESOLVED: a.c\n", "a.c",
       "error"},
      {"Test run by u\nTarget is x\n=== t tests ===\nUNSUPPORTED: a.c\n", "a.c",
       "skip"},
      {"Test run by u\nTarget is x\n=== t tests ===\nUNTESTED: a.c\n", "a.c",
       "skip"},
      {"Test run by u\nTarget is x\n=== t tests ===\nPASS: a.c\nFAIL: a.c\n",
       "a.c", "fail"},
      {"Test run by u\nTarget is x\n=== t tests ===\nERROR: a.c\n", "a.c",
       "error"},
      {"Test run by u\nTarget is x\n=== t tests ===\nWARNING: a.c\n", "a.c",
       "unknown"},
      {xml + "<testcase name=\"a\"/></testsuite>", "a", "pass"},
      {xml + "<testcase name=\"a\"><failure/></testcase></testsuite>", "a",
       "fail"},
      {xml + "<testcase name=\"a\"><error/></testcase></testsuite>", "a",
       "error"},
      {xml + "<testcase name=\"a\"><skipped/></testcase></testsuite>", "a",
       "skip"},
      // pytest's expected failure; its non-strict unexpected pass is a
      // plain pass.
      {xml + "<testcase name=\"a\"><skipped type=\"pytest.xfail\" "
             "message=\"bug 1\"/></testcase></testsuite>",
       "a", "xfail"},
      // GoogleTest's skipped and disabled tests, CTest's unrun ones.
      {xml + "<testcase name=\"a\" status=\"run\" result=\"skipped\">"
             "<skipped message=\"x\"/></testcase></testsuite>",
       "a", "skip"},
      {xml + "<testcase name=\"a\" status=\"run\" result=\"skipped\"/>"
             "</testsuite>",
       "a", "skip"},
      {xml + "<testcase name=\"a\" status=\"notrun\"/></testsuite>", "a",
       "skip"},
      {xml + "<testcase name=\"a\" status=\"disabled\"/></testsuite>", "a",
       "skip"},
      {xml + "<testcase name=\"a\"><skipped/><failure/><error/></testcase>"
             "</testsuite>",
       "a", "error"},
  };
  const bool xmlRead = readsXml();
  for (const auto& c : cases) {
    if (!xmlRead && c.bytes.compare(0, xml.size(), xml) == 0)
      continue;
    EXPECT_EQ(outcomeOf(c.bytes, c.item), c.outcome) << c.bytes;
  }
  // TRX's words.
  const struct {
    const char* word;
    const char* outcome;
  } trx[] = {
      {"Passed", "pass"},          {"PassedButRunAborted", "pass"},
      {"Completed", "pass"},       {"Failed", "fail"},
      {"Error", "error"},          {"Aborted", "error"},
      {"Disconnected", "error"},   {"Timeout", "timeout"},
      {"NotExecuted", "skip"},     {"NotRunnable", "skip"},
      {"Inconclusive", "unknown"}, {"Pending", "unknown"},
      {"Strange", "unknown"},
  };
  // TRX files are XML too and go through the same recognition and reader as JUnit's, so without a
  // parser there is nothing to check. The word "Strange" stands for one that the table lacks,
  // which gives unknown and not a refusal.
  for (const auto& c : trx) {
    if (!xmlRead)
      break;
    const std::string bytes =
        std::string(
            "<?xml version=\"1.0\"?><TestRun><Results><UnitTestResult "
            "testId=\"t\" testName=\"a\" outcome=\"") +
        c.word + "\"/></Results></TestRun>";
    EXPECT_EQ(outcomeOf(bytes, "a"), c.outcome) << c.word;
  }
}

// The table of regressions, as the manual page prints it.
TEST(OutcomeTest, RegressionsAndFixes) {
  // In these rows, leaving pass is a regression whatever comes instead, even a skip or no result.
  // Fixed needs an earlier bad outcome: fail to pass is a fix, skip or none to pass is not. One
  // bad outcome turning into another, as fail into error, counts as the same.
  const struct {
    Outcome was, now;
    OutcomeChange change;
  } cases[] = {
      {Outcome::Pass, Outcome::Pass, OutcomeChange::Same},
      {Outcome::Pass, Outcome::Fail, OutcomeChange::Regressed},
      {Outcome::Pass, Outcome::Skip, OutcomeChange::Regressed},
      {Outcome::Pass, Outcome::None, OutcomeChange::Regressed},
      {Outcome::Pass, Outcome::Unknown, OutcomeChange::Regressed},
      {Outcome::Pass, Outcome::Xfail, OutcomeChange::Regressed},
      {Outcome::Skip, Outcome::Fail, OutcomeChange::Regressed},
      {Outcome::Xfail, Outcome::Xpass, OutcomeChange::Regressed},
      {Outcome::Xfail, Outcome::Skip, OutcomeChange::Same},
      {Outcome::Skip, Outcome::Pass, OutcomeChange::Same},
      {Outcome::None, Outcome::Fail, OutcomeChange::Regressed},
      {Outcome::None, Outcome::Skip, OutcomeChange::Regressed},
      {Outcome::None, Outcome::Pass, OutcomeChange::Same},
      {Outcome::None, Outcome::None, OutcomeChange::Same},
      {Outcome::None, Outcome::Unknown, OutcomeChange::Same},
      {Outcome::Fail, Outcome::Pass, OutcomeChange::Fixed},
      {Outcome::Crash, Outcome::Pass, OutcomeChange::Fixed},
      {Outcome::Xpass, Outcome::Pass, OutcomeChange::Fixed},
      {Outcome::Fail, Outcome::Error, OutcomeChange::Same},
      {Outcome::Fail, Outcome::None, OutcomeChange::Same},
      {Outcome::Unknown, Outcome::Fail, OutcomeChange::Same},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Outcomes::change(c.was, c.now), c.change)
        << Outcomes::name(c.was) << " to " << Outcomes::name(c.now);
  // Each outcome's name has to parse back to it. The cast relies on the values running from 0 to
  // kOutcomeCount - 1 without gaps.
  for (size_t k = 0; k < kOutcomeCount; ++k) {
    Outcome parsed;
    const Outcome outcome = static_cast<Outcome>(k);
    EXPECT_TRUE(Outcomes::parse(Outcomes::name(outcome), &parsed));
    EXPECT_EQ(parsed, outcome);
  }
}

// A message or text of any length gives the cell that the whole of it
// gives: the reader keeps only as much of it as a cell can hold.
TEST(JUnitReaderTest, ALongMessageGivesTheCellOfItsWholeText) {
  XmlReader probe;
  probe.open("<a/>");
  if (probe.fault() == XmlFault::NoParser)
    GTEST_SKIP() << "this build has no XML parser";
  UsingCodePage page("C.UTF-8", "65001");
  ASSERT_TRUE(page.loaded());
  // White space and characters of three and four bytes are mixed so that a limit on the bytes kept
  // can fall inside either. Seven pieces make 6 + 6 * 7 = 48 bytes, and 625 such rounds make
  // exactly 30000. The four-byte character is a literal of its own, because "\x9e" followed by
  // "ab" would be read as one longer hexadecimal escape.
  std::string longText;
  for (int i = 0; longText.size() < 30000; ++i)
    longText += i % 7 == 0 ? "  \xe6\x97\xa5\t"
                           : "\xf0\x9d\x84\x9e"
                             "ab ";
  // The long text comes once as an attribute and once as an element's content, where the message
  // "failed" does not show in the cell. The cut at 4090 falls after a whole character: 85 rounds
  // of 48 bytes, a piece of 6 and a character of 4. What follows it, the note on retries, must not
  // be lost with the part of the message that is dropped.
  const struct {
    std::string children;
    std::string text;
  } cases[] = {
      {"<failure message=\"" + longText + "\"/>", "failed: " + longText},
      {"<error message=\"failed\">" + longText + "</error>",
       "error: " + longText},
      {"<failure message=\"" + longText.substr(0, 4090) + "\"/><flakyFailure/>",
       "failed: " + longText.substr(0, 4090) + " (retried: 1 failed)"},
  };
  for (const auto& c : cases) {
    ResultStore store;
    InputReader reader(store);
    LineReader in;
    in.openBytes("[t],d\na.c,1\n");
    ASSERT_TRUE(reader.readItemBriefLines(in, "items"));
    in.openBytes("<testsuite name=\"s\"><testcase name=\"a.c\">" + c.children +
                 "</testcase></testsuite>\n");
    // The format is put together by hand, so the JUnit reader is used directly and
    // ResultFormat::of has no say in the result.
    const ResultFormat kJUnit = {&JUnitReader::recognises, &JUnitReader::read,
                                 &JUnitReader::outcomeOf};
    ASSERT_TRUE(ResultFormat::readResult(kJUnit, in, "r.xml", store));
    // The cell is the whole text in the narrow code page, cut there.
    std::string narrow = c.text;
    // The conversion can change the number of bytes, so it has to come before wholeText cuts;
    // characters that the code page lacks are marked as they are in the cell.
    if (!textsAreUtf8())
      Utf8Converter(Utf8Converter::Lacking::Mark).convert(c.text, narrow);
    // The expected cell goes through wholeText itself, so this test holds for any limit and any
    // mark.
    EXPECT_EQ(ResultTally::wholeText(narrow), store.result(2, 0))
        << c.children.substr(0, 40);
  }
}
