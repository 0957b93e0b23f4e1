#include "model/row_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/result_store.h"

namespace {

/// What the survey found of a row, any column of the most common text
/// taken as column 0: of a row's cells of that text, any one may be named.
RowCommon kindOf(RowCommon common) {
  return common.hasColumn() ? RowCommon::at(0) : common;
}
constexpr RowCommon holds = RowCommon::holding();
constexpr RowCommon agrees = RowCommon::agreement();
constexpr RowCommon tie = RowCommon::tie();
constexpr RowCommon column = RowCommon::at(0);

/// A store of \a items (name, brief) and of \a columns, each the texts of
/// the items in order ("" for no line, "-" for an empty text).
struct Fixture {
  ResultStore store;
  std::vector<TableRow> rows;

  Fixture(const std::vector<std::pair<std::string, std::string>>& items,
          const std::vector<std::vector<std::string>>& columns) {
    for (const auto& item : items)
      store.addItemBrief(item.first, item.second, "");
    store.fixItemBriefs();
    for (const auto& column : columns) {
      store.addResult("r");
      for (size_t i = 0; i < column.size(); ++i)
        if (!column[i].empty())
          store.setResult(items[i].first, column[i] == "-" ? "" : column[i]);
      store.finishResult();
    }
  }
  /// The rows as \a options and \a links make them, after a survey when
  /// \a surveyed.
  RowModel& walk(const RowOptions& options, LinkRule links,
                 bool surveyed = false,
                 MissingRule missing = MissingRule::AsEmpty) {
    model.reset(new RowModel(store, options, links, missing));
    if (surveyed)
      model->survey();
    rows.clear();
    TableRow row;
    while (model->next(row))
      rows.push_back(row);
    return *model;
  }
  std::unique_ptr<RowModel> model;
};

}  // namespace

TEST(RowModelTest, ShapesLabelsTextsAndGroups) {
  Fixture f({{"[t]", "the table"},
             {"[=C]", "C"},
             {"x.c", "a source"},
             {"[=D]", ""},
             {"[s]", "a section"},
             {"word", "no file"},
             {"y.cpp", ""}},
            {{"head A", "", "1", "", "", "2", "3"},
             {"head B", "", "4", "", "", "", "-"}});
  RowOptions options;
  EXPECT_EQ(2u, f.walk(options, LinkRule::None).headRows());
  ASSERT_EQ(7u, f.rows.size());
  const RowShape shapes[] = {
      RowShape::Head,    RowShape::Head, RowShape::Test, RowShape::Heading,
      RowShape::Section, RowShape::Test, RowShape::Test};
  // The brief labels a heading or section row where it is not empty.
  const char* labels[] = {"the table", "C", "", "[=D]", "a section", "", ""};
  const size_t groups[] = {0, 0, 2, 0, 0, 5, 5};
  for (size_t k = 0; k < 7; ++k) {
    const TableRow& row = f.rows[k];
    EXPECT_EQ(k + 1, row.index);
    EXPECT_EQ(shapes[k], row.shape) << k;
    if (!row.isTest()) {
      EXPECT_EQ(labels[k], row.label) << k;
      EXPECT_EQ(labels[k] == std::string(row.item->brief()) && *labels[k],
                row.labelIsBrief)
          << k;
    }
    EXPECT_EQ(groups[k], row.group) << k;
    // A test row shows its own texts, any other row item 1's.
    EXPECT_EQ(row.isTest() ? k + 1 : 1u, row.textsOf);
    EXPECT_EQ(f.store.result(row.textsOf, 1), row.texts[1]) << k;
    EXPECT_EQ(row.differs(), false) << k;
  }
  options.briefColumn = false;
  f.walk(options, LinkRule::None);
  EXPECT_EQ("[t]", f.rows[0].label);
  EXPECT_FALSE(f.rows[0].labelIsBrief);
  EXPECT_EQ("[s]", f.rows[4].label);
}

TEST(RowModelTest, LinksAndSameAsTheLeftByTheFormsRules) {
  Fixture f({{"[t]", "h"}, {"x.c", "b"}, {"notes.txt", "b"}, {"word", "b"}},
            {});
  struct {
    LinkRule links;
    bool name, brief;
    const char* page;
    int32_t link[3];
    bool repeat[3];
  } cases[] = {
      // The wiki links a name with a full stop, in a row that shows its
      // brief; only a name without one may say "same as the left".
      {LinkRule::FullStop, true, true, "", {1, 2, 0}, {false, false, true}},
      {LinkRule::FullStop, true, false, "P", {0, 0, 0}, {false, false, false}},
      {LinkRule::FullStop, false, true, "P", {0, 0, 0}, {false, false, false}},
      // The report and -md link a source to its listing, with -s.
      {LinkRule::Listing, true, true, "", {0, 0, 0}, {false, false, true}},
      {LinkRule::Listing, true, false, "P", {1, 0, 0}, {false, false, false}},
      {LinkRule::None, true, true, "P", {0, 0, 0}, {false, false, true}},
  };
  for (const auto& c : cases) {
    RowOptions options;
    options.testNameColumn = c.name;
    options.briefColumn = c.brief;
    options.pageName = c.page;
    f.walk(options, c.links);
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(c.link[k], f.rows[k + 1].link)
          << static_cast<int>(c.links) << k;
      EXPECT_EQ(c.repeat[k], f.rows[k + 1].mayRepeat) << k;
    }
  }
}

TEST(RowModelTest, SurveyFindsTheMostCommonTextOddAndTiedCells) {
  // A row that agrees, one odd
  // cell, a tie of two, a missing result as the empty text, a row of one
  // text, and rows of more texts than are counted one by one.
  std::vector<std::pair<std::string, std::string>> items = {
      {"[t]", ""},     {"agree", ""}, {"odd", ""},  {"[s]", ""},    {"tie", ""},
      {"missing", ""}, {"[u]", ""},   {"many", ""}, {"manytie", ""}};
  std::vector<std::vector<std::string>> columns(20);
  for (size_t j = 0; j < 20; ++j) {
    const std::string n = std::to_string(j);
    // many: 16 texts of one cell and one of four; manytie: 16 of one cell
    // and two of two.
    columns[j] = {"h" + n,
                  "a",
                  j == 3 ? "b" : "a",
                  "",
                  j % 2 ? "x" : "y",
                  j < 18 ? "" : "-",
                  "",
                  j < 4 ? "common" : "t" + n,
                  j < 2   ? "p"
                  : j < 4 ? "q"
                          : "t" + n};
  }
  Fixture f(items, columns);
  RowModel& model = f.walk(RowOptions(), LinkRule::None, true);
  EXPECT_EQ(6u, model.testRows());
  EXPECT_EQ((std::vector<size_t>{3, 5, 8, 9}), model.differing());
  const RowCommon common[] = {holds,  agrees, column, holds, tie,
                              agrees, holds,  column, tie};
  for (size_t k = 0; k < 9; ++k)
    EXPECT_TRUE(common[k] == kindOf(f.rows[k].common)) << items[k].first;
  EXPECT_TRUE(f.rows[2].odd(3));
  EXPECT_FALSE(f.rows[2].odd(4));
  EXPECT_EQ("a", f.rows[2].commonText());
  EXPECT_EQ("common", f.rows[7].commonText());
  EXPECT_TRUE(f.rows[7].odd(4));
  EXPECT_FALSE(f.rows[7].odd(0));
  EXPECT_TRUE(f.rows[8].tied());
  // Per column: odd in "odd" (column 3) and "many" (from column 4 on),
  // tied in "tie" and "manytie".
  for (size_t j = 0; j < 20; ++j) {
    EXPECT_EQ((j == 3 ? 1u : 0u) + (j >= 4 ? 1u : 0u), model.oddCells(j)) << j;
    EXPECT_EQ(2u, model.tiedCells(j)) << j;
  }
  // Without a survey every row agrees.
  f.walk(RowOptions(), LinkRule::None);
  EXPECT_FALSE(f.rows[2].differs());
}

TEST(RowModelTest, AMissingResultApartFromTheEmptyText) {
  // Per row: four cells ("" no line, "-" the empty text), and what the
  // survey finds under each rule (kindOf: a column, a tie, agreement), and
  // under Apart the odd cells.
  struct Row {
    const char* name;
    std::vector<std::string> cells;
    RowCommon asEmpty, apart;
    std::vector<bool> oddApart;
  };
  const std::vector<Row> rows = {
      {"none", {"", "", "", ""}, agrees, agrees, {}},
      {"empty", {"-", "-", "-", "-"}, agrees, agrees, {}},
      {"both", {"-", "", "-", "-"}, agrees, column, {0, 1, 0, 0}},
      {"split", {"-", "", "-", ""}, agrees, tie, {}},
      {"odd", {"ok", "ok", "-", ""}, tie, column, {0, 0, 1, 1}},
      {"against", {"", "ok", "", "-"}, column, column, {0, 1, 0, 1}},
  };
  std::vector<std::pair<std::string, std::string>> items = {{"[t]", ""}};
  for (const Row& row : rows)
    items.push_back({row.name, ""});
  std::vector<std::vector<std::string>> columns(4);
  for (size_t j = 0; j < 4; ++j) {
    columns[j].push_back("h");
    for (const Row& row : rows)
      columns[j].push_back(row.cells[j]);
  }
  Fixture f(items, columns);
  for (MissingRule rule : {MissingRule::AsEmpty, MissingRule::Apart}) {
    const bool apart = rule == MissingRule::Apart;
    RowModel& model = f.walk(RowOptions(), LinkRule::None, true, rule);
    for (size_t k = 0; k < rows.size(); ++k) {
      const TableRow& row = f.rows[k + 1];
      const Row& want = rows[k];
      EXPECT_TRUE((apart ? want.apart : want.asEmpty) == kindOf(row.common))
          << want.name << apart;
      EXPECT_EQ(apart, row.missing != nullptr);
      for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(apart && want.cells[j].empty(), row.isMissing(j))
            << want.name << j;
        if (apart && row.common.hasColumn()) {
          EXPECT_EQ(want.oddApart[j], row.odd(j)) << want.name << j;
        }
      }
    }
    // The survey counts odd cells by the rule: "both" and "against".
    EXPECT_EQ(apart ? 2u : 1u, model.oddCells(1)) << apart;
    EXPECT_EQ(apart ? 4u : 2u, model.differing().size()) << apart;
  }
  // In a row of more texts than are counted one by one, sorted, a missing
  // result and the empty text stand apart too: three of no line, two
  // empty, fifteen other texts.
  std::vector<std::vector<std::string>> wide(20);
  for (size_t j = 0; j < 20; ++j)
    wide[j] = {"h", j < 3 ? "" : j < 5 ? "-" : "t" + std::to_string(j)};
  Fixture g({{"[t]", ""}, {"many", ""}}, wide);
  g.walk(RowOptions(), LinkRule::None, true, MissingRule::Apart);
  const TableRow& many = g.rows[1];
  ASSERT_TRUE(many.common.hasColumn());
  EXPECT_TRUE(many.isMissing(many.common.column()));
  EXPECT_TRUE(many.odd(3) && many.odd(5) && !many.odd(1));
  g.walk(RowOptions(), LinkRule::None, true);
  ASSERT_TRUE(g.rows[1].common.hasColumn());
  EXPECT_TRUE(!g.rows[1].odd(3) && !g.rows[1].odd(0) && g.rows[1].odd(5));
}

TEST(RowModelTest, AColumnsNameIsItsHeadingOrItsNumber) {
  // Headings: one alone, two alike, an empty one, one empty by no line; a
  // name is the same wherever a form asks for it.
  Fixture f({{"[t]", ""}, {"a.c", ""}},
            {{"gcc", "1"}, {"dup", "1"}, {"-", "1"}, {"dup", "1"}, {"", "1"}});
  RowModel& model = f.walk(RowOptions(), LinkRule::None);
  const std::vector<std::string> want = {"gcc", "dup (column 2)", "column 3",
                                         "dup (column 4)", "column 5"};
  for (size_t j = 0; j < want.size(); ++j)
    EXPECT_EQ(want[j], model.columnName(j)) << j;
  // Without items there is no heading.
  Fixture none({}, {{}, {}});
  EXPECT_EQ("column 2", none.walk(RowOptions(), LinkRule::None).columnName(1));
}

// Outcomes: a row whose cells differ in outcome differs, though its texts
// agree; one that fails in every column is counted apart; the summaries
// list the rows whose outcomes differ first.
TEST(RowModelTest, OutcomesDifferAndFailEverywhere) {
  ResultStore store;
  for (const char* item : {"[t]", "a", "b", "c", "d"})
    store.addItemBrief(item, "", "");
  store.fixItemBriefs();
  const struct {
    const char* item;
    const char* texts[2];
    Outcome outcomes[2];
  } cells[] = {
      {"a", {"skipped", "other"}, {Outcome::Skip, Outcome::Skip}},
      {"b", {"skipped", "skipped"}, {Outcome::Skip, Outcome::Xfail}},
      {"c", {"FAIL", "ERROR"}, {Outcome::Fail, Outcome::Error}},
      {"d", {"ok", "ok"}, {Outcome::Pass, Outcome::Unknown}},
  };
  for (size_t j = 0; j < 2; ++j) {
    store.addResult("r");
    store.keepOutcomes();
    for (const auto& c : cells)
      store.setResult(c.item, c.texts[j], c.outcomes[j]);
    store.finishResult();
  }
  RowOptions options;
  RowModel model(store, options, LinkRule::None);
  model.survey();
  EXPECT_TRUE(model.keepsOutcomes());
  EXPECT_EQ(model.differing(), (std::vector<size_t>{2, 3, 4}));
  EXPECT_EQ(model.outcomeDiffering(), (std::vector<size_t>{3, 4}));
  EXPECT_EQ(model.differingOutcomesFirst(), (std::vector<size_t>{3, 4, 2}));
  EXPECT_EQ(model.failingEverywhere(), 1u);
  EXPECT_EQ(model.differingInOutcomeAlone(), 1u);
  EXPECT_TRUE(model.failsEverywhere(4));
  // The row of one text: it differs, with no odd cell.
  TableRow row;
  model.peek(3, row);
  EXPECT_TRUE(row.differs());
  EXPECT_FALSE(row.odd(0) || row.odd(1));
  // An unknown outcome differs from none.
  EXPECT_FALSE(model.outcomesDiffer(5));
}
