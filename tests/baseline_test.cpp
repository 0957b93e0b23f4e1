#include "inputs/baseline_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "model/baseline_comparison.h"
#include "model/result_store.h"
#include "model/row_model.h"

namespace {

/// A -json document of \a columns (file, heading; "~" for a null heading)
/// and \a rows (kind, name, results; "~" for null), as -json writes it,
/// with the keys that the baseline reads past.
std::string document(
    const std::vector<std::pair<std::string, std::string>>& columns,
    const std::vector<std::vector<std::string>>& rows) {
  auto text = [](const std::string& t) {
    return t == "~" ? std::string("null") : "\"" + t + "\"";
  };
  std::string json = "{\"gridweave_format\": 1,\n\"columns\": [\n";
  for (size_t b = 0; b < columns.size(); ++b)
    json += (b ? ",\n" : "") + std::string("{\"file\": ") +
            text(columns[b].first) +
            ", \"heading\": " + text(columns[b].second) + "}";
  json += "\n],\n\"rows\": [\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    json += (r ? ",\n" : "") + std::string("{\"kind\": ") + text(rows[r][0]) +
            ", \"name\": " + text(rows[r][1]) +
            ", \"brief\": \"b\", \"link\": null, \"results\": [";
    for (size_t k = 2; k < rows[r].size(); ++k)
      json += (k > 2 ? ", " : "") + text(rows[r][k]);
    json += "], \"odd\": [0], \"sources\": []}";
  }
  json +=
      "\n],\n\"counts\": {\"tests\": 1, \"odd\": [0, 1]},\n"
      "\"baseline\": {\"file\": \"x\", \"gone_rows\": [{\"name\": "
      "\"y\"}]}\n}\n";
  return json;
}

/// The message that reading \a bytes as a baseline writes; empty when it
/// is read.
std::string fault(const std::string& bytes) {
  Baseline baseline;
  testing::internal::CaptureStderr();
  const bool read = BaselineReader(baseline).readBytes(bytes, "b.json");
  const std::string message = capturedMessages();
  EXPECT_EQ(read, message.empty()) << bytes;
  return message;
}

}  // namespace

TEST(BaselineTest, KeepsColumnsAndTestRows) {
  Baseline baseline;
  // A byte-order mark is read past; CR LF too.
  std::string json =
      "\xEF\xBB\xBF" + document({{"dir/a.txt", "A"}, {"b.txt", "~"}},
                                {{"head", "[t]", "A", "~"},
                                 {"test", "x.c", "ok", ""},
                                 {"section", "[s]", "A", "~"},
                                 {"test", "caf\xC3\xA9", "~", "\\u00e9\\n"}});
  for (size_t at = 0; (at = json.find('\n', at)) != std::string::npos; at += 2)
    json.insert(at, "\r");
  ASSERT_TRUE(BaselineReader(baseline).readBytes(json, "b.json"));
  ASSERT_EQ(baseline.columnCount(), 2u);
  EXPECT_EQ(baseline.file(0), "dir/a.txt");
  EXPECT_TRUE(baseline.hasHeading(0));
  EXPECT_EQ(baseline.heading(0), "A");
  EXPECT_FALSE(baseline.hasHeading(1));
  ASSERT_EQ(baseline.rowCount(), 2u);
  EXPECT_EQ(baseline.rowName(0), "x.c");
  EXPECT_EQ(baseline.rowName(1), "caf\xC3\xA9");
  EXPECT_TRUE(baseline.hasResult(0, 0));
  EXPECT_EQ(baseline.result(0, 0), "ok");
  // The empty text is no missing result.
  EXPECT_TRUE(baseline.hasResult(0, 1));
  EXPECT_EQ(baseline.result(0, 1), "");
  EXPECT_FALSE(baseline.hasResult(1, 0));
  EXPECT_EQ(baseline.result(1, 1), "\xC3\xA9\n");
}

// A result text is kept once for every cell that holds it: each cell reads
// back its own, across rows and columns, past a dropped row that met a text
// first, with more texts than the first table of them holds, escaped or
// long.
TEST(BaselineTest, KeepsEachResultTextOnce) {
  const std::string wide = "warning: unused variable 'x' [-Wunused-variable]";
  const std::string big(100000, 'w');
  std::vector<std::vector<std::string>> rows = {
      {"head", "[t]", "compiler version 1", wide, "~"}};
  std::vector<std::vector<std::string>> expected;
  for (int r = 0; r < 300; ++r) {
    const std::string n = std::to_string(r);
    const std::vector<std::string> results = {
        r % 2 ? "compiler version 1" : "ok", "distinct text number " + n,
        r % 3 ? wide : (r % 5 ? "" : "~")};
    rows.push_back({"test", "test " + n, results[0], results[1], results[2]});
    expected.push_back(results);
  }
  rows.push_back({"test", "escaped", "tab\\there \\u00e9", big, "~"});
  expected.push_back({"tab\\there \\u00e9", big, "~"});
  Baseline baseline;
  ASSERT_TRUE(BaselineReader(baseline).readBytes(
      document({{"a", "A"}, {"b", "B"}, {"c", "C"}}, rows), "b.json"));
  ASSERT_EQ(baseline.rowCount(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) {
    EXPECT_EQ(baseline.rowName(r), rows[r + 1][1]);
    for (size_t b = 0; b < 3; ++b) {
      const bool has = expected[r][b] != "~";
      EXPECT_EQ(baseline.hasResult(r, b), has) << r << " " << b;
      if (has && r + 1 < expected.size()) {
        EXPECT_EQ(baseline.result(r, b), expected[r][b]) << r << " " << b;
      }
    }
  }
  EXPECT_EQ(baseline.result(expected.size() - 1, 0), "tab\there \xC3\xA9");
  EXPECT_EQ(baseline.resultKey(expected.size() - 1, 1), big);
}

// Format 2 gives a test row's outcomes, a word per cell; format 1 none.
TEST(BaselineTest, KeepsOutcomesOfFormat2) {
  const std::string head =
      "{\"gridweave_format\": 2, \"columns\": [{\"file\": \"a\"}, "
      "{\"file\": \"b\"}], \"rows\": [{\"kind\": \"head\", \"name\": \"t\", "
      "\"results\": [\"A\", \"B\"], \"outcomes\": null}, {\"kind\": \"test\", "
      "\"name\": \"x\", \"results\": [\"ok\", null], \"outcomes\": ";
  Baseline baseline;
  ASSERT_TRUE(BaselineReader(baseline).readBytes(
      head + "[\"pass\", \"none\"]}]}", "b.json"));
  EXPECT_TRUE(baseline.hasOutcomes());
  EXPECT_EQ(baseline.outcome(0, 0), Outcome::Pass);
  EXPECT_EQ(baseline.outcome(0, 1), Outcome::None);
  // One text, an outcome per cell; the outcomes before the results; a row
  // that gives none has unknown ones, beside rows that do.
  ASSERT_TRUE(BaselineReader(baseline).readBytes(
      head + "[\"pass\", \"none\"]}, {\"kind\": \"test\", \"name\": \"y\", "
             "\"outcomes\": [\"fail\", \"xfail\"], \"results\": [\"ok\", "
             "\"ok\"]}, "
             "{\"kind\": \"test\", \"name\": \"z\", \"results\": [\"ok\", "
             "\"A\"]}]}",
      "b.json"));
  EXPECT_FALSE(baseline.hasOutcomes());
  EXPECT_EQ(baseline.outcome(0, 0), Outcome::Pass);
  EXPECT_EQ(baseline.outcome(1, 0), Outcome::Fail);
  EXPECT_EQ(baseline.outcome(1, 1), Outcome::Xfail);
  EXPECT_EQ(baseline.result(1, 1), "ok");
  EXPECT_EQ(baseline.outcome(2, 0), Outcome::Unknown);
  EXPECT_EQ(baseline.result(2, 1), "A");
  ASSERT_TRUE(BaselineReader(baseline).readBytes(
      document({{"a", "A"}}, {{"test", "x", "ok"}}), "b.json"));
  EXPECT_EQ(baseline.format(), 1u);
  EXPECT_FALSE(baseline.hasOutcomes());
  // A word that is no outcome, or one too few.
  EXPECT_NE(fault(head + "[\"passed\", \"none\"]}]}"), "");
  EXPECT_NE(fault(head + "[\"pass\"]}]}"), "");
}

TEST(BaselineTest, RefusesWhatIsNoTableOfJson) {
  const std::string good = document({{"a", "A"}}, {{"test", "x.c", "ok"}});
  EXPECT_EQ(fault(good), "");
  const std::string quote =
      "'b.json' is not a table that gridweave -json wrote: ";
  struct Case {
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"", quote + "not JSON in UTF-8 at byte 0.\n"},
      {"{\"gridweave_format\": 1, x",
       quote + "not JSON in UTF-8 at byte 25.\n"},
      {"\xFF\xFE{\0", quote + "not JSON in UTF-8 at byte 1.\n"},
      {"{\"a\": \"\xC3\"}", quote + "not JSON in UTF-8 at byte 9.\n"},
      {good + "{}", quote + "not JSON in UTF-8 at byte " +
                        std::to_string(good.size() + 1) + ".\n"},
      {"[1]", quote + "unexpected at byte 1.\n"},
      {"\"text\"", quote + "unexpected at byte 6.\n"},
      {"{\"gridweave_format\": \"1\"}", quote + "unexpected at byte 24.\n"},
      {"{\"gridweave_format\": 1.0}", quote + "unexpected at byte 25.\n"},
      {"{\"gridweave_format\": 0}", quote + "unexpected at byte 23.\n"},
      {"{\"gridweave_format\": 1, \"columns\": [{\"heading\": \"A\"}], "
       "\"rows\": []}",
       quote + "unexpected at byte 52.\n"},
      {"{\"gridweave_format\": 1, \"columns\": [], \"rows\": [{\"kind\": "
       "\"test\", \"name\": \"x\", \"results\": [\"1\"]}]}",
       quote + "unexpected at byte 95.\n"},
      {"{\"gridweave_format\": 1, \"columns\": [], \"rows\": [{\"kind\": "
       "\"test\", \"name\": \"x\", \"results\": {}}]}",
       quote + "unexpected at byte 90.\n"},
      {"{\"gridweave_format\": 1, \"rows\": [], \"columns\": []}",
       quote + "unexpected at byte 33.\n"},
      {"{\"columns\": [], \"rows\": []}", quote + "no \"gridweave_format\".\n"},
      {"{\"gridweave_format\": 1, \"columns\": []}", quote + "no \"rows\".\n"},
      {document({{"a", "A"}}, {{"head", "~", "A"}, {"test", "~", "ok"}}),
       quote + "its tests have no names (-notestname).\n"},
      {"{\"gridweave_format\": 3, \"a\": [}",
       "'b.json' is of -json format 3, later than this gridweave's 2.\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fault(c.bytes), c.message) << c.bytes;
}

namespace {

/// A run's store: \a items (a name each) and \a columns (file, then the
/// texts of the items in order; "~" for no line).
struct Comparison {
  ResultStore store;
  Baseline baseline;
  BaselineComparison compared;

  Comparison(const std::vector<std::string>& items,
             const std::vector<std::vector<std::string>>& columns,
             const std::string& json) {
    for (const std::string& item : items)
      store.addItemBrief(item, "b", "");
    store.fixItemBriefs();
    for (const auto& column : columns) {
      store.addResult(column[0]);
      for (size_t i = 1; i < column.size(); ++i)
        if (column[i] != "~")
          store.setResult(items[i - 1], column[i]);
      store.finishResult();
    }
    EXPECT_TRUE(BaselineReader(baseline).readBytes(json, "b.json"));
    compared.compare(store, baseline);
  }
  /// The baseline's column of each of the run's, "-" for none.
  std::string matched() const {
    std::string text;
    for (size_t j = 0; j < store.resultCount(); ++j) {
      const size_t b = compared.baselineColumn(j);
      text += b == BaselineComparison::kNone ? '-' : static_cast<char>('0' + b);
    }
    return text;
  }
  /// The cells of item \a i: s(ame), c(hanged), n(ew).
  std::string cells(size_t i) const {
    std::string text;
    const CellChange* cells = compared.cells(i);
    for (size_t j = 0; cells && j < store.resultCount(); ++j)
      text += "scn"[static_cast<int>(cells[j])];
    return text;
  }
};

}  // namespace

TEST(BaselineComparisonTest, MatchesColumnsByHeadingThenFileThenPosition) {
  const std::string json = document({{"old/a.txt", "A"},
                                     {"b.txt", "B"},
                                     {"c.txt", "C"},
                                     {"d.txt", "D"},
                                     {"e.txt", "E"}},
                                    {{"head", "[t]", "A", "B", "C", "D", "E"}});
  struct Case {
    std::vector<std::pair<std::string, std::string>> columns;
    std::string matched;
    std::string gone;
  };
  const Case cases[] = {
      // The same columns in another order, by their headings alone.
      {{{"x", "E"}, {"y", "D"}, {"z", "C"}, {"u", "B"}, {"v", "A"}},
       "43210",
       ""},
      // A renamed heading by the file's name, its directories left aside;
      // a heading that two columns of the run share is no key.
      {{{"new/a.txt", "A2"}, {"b.txt", "C"}, {"c.txt", "C"}}, "012", "34"},
      // Neither heading nor file: by position, where that column is left.
      {{{"p", "P"}, {"q", "B"}, {"r", "R"}, {"s", "S"}, {"t", "T"}, {"w", "W"}},
       "01234-",
       ""},
      // A column that the baseline lacks, in the middle, and one gone.
      {{{"a.txt", "A"},
        {"n", "N"},
        {"b.txt", "B"},
        {"c.txt", "C"},
        {"e.txt", "E"}},
       "0-124",
       "3"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> columns;
    for (const auto& column : c.columns)
      columns.push_back({column.first, column.second});
    Comparison run({"[t]"}, columns, json);
    EXPECT_EQ(run.matched(), c.matched);
    std::string gone;
    for (size_t b : run.compared.goneColumns())
      gone += static_cast<char>('0' + b);
    EXPECT_EQ(gone, c.gone);
    EXPECT_EQ(run.compared.newColumns().size(),
              static_cast<size_t>(
                  std::count(c.matched.begin(), c.matched.end(), '-')));
  }
}

TEST(BaselineComparisonTest, ComparesCellsOfRowsMatchedByName) {
  // A repeated name: the k-th row with the k-th; a row gone, a row new; an
  // empty text apart from a missing one.
  const std::string json =
      document({{"a", "A"}, {"b", "B"}}, {{"head", "[t]", "A", "B"},
                                          {"test", "x.c", "1", "2"},
                                          {"test", "r.c", "r1", "r2"},
                                          {"section", "[s]", "A", "B"},
                                          {"test", "r.c", "s1", "~"},
                                          {"test", "gone.c", "g", "g"},
                                          {"test", "e.c", "", "~"}});
  Comparison run({"[t]", "r.c", "x.c", "[s]", "r.c", "new.c", "e.c"},
                 {{"a", "A", "r1", "1", "~", "~", "n", "~"},
                  {"b", "B", "r2", "2", "~", "~", "n", ""}},
                 json);
  EXPECT_EQ(run.matched(), "01");
  EXPECT_EQ(run.cells(2), "ss");
  EXPECT_EQ(run.cells(3), "ss");
  EXPECT_EQ(run.cells(4), "");
  // The second r.c has no line: its first text is missing, not "s1".
  EXPECT_EQ(run.cells(5), "cs");
  EXPECT_EQ(run.cells(6), "nn");
  EXPECT_EQ(run.cells(7), "cc");
  EXPECT_EQ(run.compared.rowChange(2), RowChange::Same);
  EXPECT_EQ(run.compared.rowChange(5), RowChange::Changed);
  EXPECT_EQ(run.compared.rowChange(6), RowChange::New);
  EXPECT_TRUE(run.compared.hadResult(5, 0));
  EXPECT_EQ(run.compared.was(5, 0), "s1");
  EXPECT_TRUE(run.compared.hadResult(7, 0));
  EXPECT_EQ(run.compared.was(7, 0), "");
  EXPECT_FALSE(run.compared.hadResult(7, 1));
  EXPECT_EQ(run.compared.changedRows(), 2u);
  EXPECT_EQ(run.compared.changedCells(), 3u);
  EXPECT_EQ(run.compared.newRows(), 1u);
  EXPECT_EQ(run.compared.changed(), (std::vector<size_t>{5, 6, 7}));
  ASSERT_EQ(run.compared.goneRows(), std::vector<size_t>{3});
  EXPECT_EQ(run.baseline.rowName(3), "gone.c");
  EXPECT_TRUE(run.compared.anyChange());

  // The row model hands the changes to every form.
  RowOptions options;
  options.baseline = &run.compared;
  RowModel rows(run.store, options, LinkRule::None);
  TableRow row;
  std::string seen;
  while (rows.next(row)) {
    seen += row.changes ? (row.changed(0) ? "c"
                           : row.isNew(0) ? "n"
                                          : "s")
                        : "-";
    seen += "scn"[static_cast<int>(row.change)];
  }
  // The heading (item 1) and the section above the rows that changed hold
  // a change.
  EXPECT_EQ(seen, "-cssss-cccnncc");
}

TEST(BaselineComparisonTest, NothingChanged) {
  const std::string json =
      document({{"a", "A"}}, {{"head", "[t]", "A"}, {"test", "x.c", "ok"}});
  Comparison run({"[t]", "x.c"}, {{"a", "A", "ok"}}, json);
  EXPECT_FALSE(run.compared.anyChange());
  EXPECT_TRUE(run.compared.changed().empty());
}

// The bytes of the texts that are not well formed are kept beside them, as
// the keys by which the comparison matches; a document without them (an
// earlier gridweave's) keeps the texts alone; bytes of no form are refused.
TEST(BaselineTest, KeepsTheBytesOfTextsThatAreNotWellFormed) {
  const std::string json =
      "{\"gridweave_format\": 2, \"columns\": [{\"file\": \"a\", "
      "\"file_bytes\": null, \"heading\": \"\xEF\xBF\xBD\", \"heading_bytes\": "
      "\"\\\\xE9\"}, {\"file\": \"b\", \"heading\": null}], \"rows\": [\n"
      "{\"kind\": \"test\", \"name\": \"n\xEF\xBF\xBD\", \"name_bytes\": "
      "\"n\\\\xE9\", \"results\": [\"caf\xEF\xBF\xBD\", \"ok\"], "
      "\"results_bytes\": [\"caf\\\\xE9 \\\\x5C\", null]},\n"
      "{\"kind\": \"head\", \"name\": \"h\", \"results\": [\"x\", \"y\"], "
      "\"results_bytes\": [\"\\\\x01\", \"\\\\x02\"]},\n"
      "{\"kind\": \"test\", \"name\": \"w\", \"name_bytes\": null, "
      "\"results\": [\"x\", null], \"results_bytes\": null}]}";
  Baseline baseline;
  ASSERT_TRUE(BaselineReader(baseline).readBytes(json, "b.json"));
  EXPECT_TRUE(baseline.knowsBytes());
  ASSERT_EQ(2u, baseline.rowCount());
  EXPECT_EQ("\xFF\xE9", baseline.headingKey(0));
  EXPECT_EQ("", baseline.headingKey(1));
  EXPECT_EQ("a", baseline.fileKey(0));
  EXPECT_EQ("\xFFn\xE9", baseline.rowKey(0));
  EXPECT_EQ("n\xEF\xBF\xBD", baseline.rowName(0));
  EXPECT_EQ("n\xE9", baseline.nameBytes(0));
  EXPECT_EQ(
      "\xFF"
      "caf\xE9 \\",
      baseline.resultKey(0, 0));
  EXPECT_EQ("caf\xE9 \\", baseline.resultBytes(0, 0));
  EXPECT_TRUE(baseline.hasResultBytes(0, 0));
  EXPECT_FALSE(baseline.hasResultBytes(0, 1));
  EXPECT_EQ("ok", baseline.resultKey(0, 1));
  EXPECT_EQ("w", baseline.rowKey(1));
  EXPECT_FALSE(baseline.hasNameBytes(1));
  EXPECT_FALSE(baseline.hasResultBytes(1, 0));

  Baseline earlier;
  ASSERT_TRUE(BaselineReader(earlier).readBytes(
      document({{"a", "A"}}, {{"test", "x.c", "caf\xEF\xBF\xBD"}}), "b.json"));
  EXPECT_FALSE(earlier.knowsBytes());
  EXPECT_EQ("caf\xEF\xBF\xBD", earlier.resultKey(0, 0));

  const std::string quote =
      "'b.json' is not a table that gridweave -json wrote: unexpected at "
      "byte ";
  const std::string head =
      "{\"gridweave_format\": 2, \"columns\": [{\"file\": \"a\"}], \"rows\": "
      "[{\"kind\": \"test\", \"name\": \"x\", \"results\": [\"1\"], ";
  for (const std::string& bad :
       {std::string("\"results_bytes\": [\"\\\\xe9\"]"),
        std::string("\"results_bytes\": [\"\\\\x9\"]"),
        std::string("\"results_bytes\": [\"\xC3\xA9\"]"),
        std::string("\"results_bytes\": [null, null]"),
        std::string("\"results_bytes\": \"\""),
        std::string("\"name_bytes\": 1")}) {
    const std::string message = fault(head + bad + "}]}");
    EXPECT_EQ(0u, message.find(quote)) << bad << ": " << message;
  }
}
