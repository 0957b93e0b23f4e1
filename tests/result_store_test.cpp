#include "model/result_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_util.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"

TEST(ResultStoreTest, NewStoreHoldsThePlaceholder) {
  ResultStore store;
  EXPECT_EQ(1u, store.itemCount());
  EXPECT_EQ(0u, store.resultCount());
  // The placeholder is told from an added item by its index of -1; an added item's index is its
  // position.
  const ItemBrief& placeholder = store.itemBrief(0);
  EXPECT_EQ("", placeholder.item());
  EXPECT_EQ("", placeholder.brief());
  EXPECT_EQ("", placeholder.remark());
  EXPECT_EQ(-1, placeholder.index());
}

// A source needs a name before its suffix, the suffix in lower case, and no "[" in front: "a.c" is
// one, ".c", "a.C" and "[x.c" are not. Only the last suffix turns into the header's, so
// "src.c/x.cpp" gives "src.c/x.hpp".
TEST(ItemBriefTest, QuestionsAskedOfAnItem) {
  struct {
    const char* name;
    bool section, heading, number, source, fullStop;
    const char* header;
  } cases[] = {
      {"a.c", false, false, true, true, true, "a.h"},
      {"dir/x.c", false, false, true, true, true, "dir/x.h"},
      {"src.c/x.cpp", false, false, true, true, true, "src.c/x.hpp"},
      {".c", false, false, true, false, true, ""},
      {".cpp", false, false, true, false, true, ""},
      {"a.C", false, false, true, false, true, ""},
      {"a.cc", false, false, true, false, true, ""},
      {"a.c.txt", false, false, true, false, true, ""},
      {"chapter.", false, false, true, false, true, ""},
      {"word", false, false, true, false, false, ""},
      {"[", true, false, false, false, false, ""},
      {"[x.c", true, false, false, false, true, ""},
      {"[=", true, true, false, false, false, ""},
      {"[=C++", true, true, false, false, false, ""},
      {"x[", false, false, true, false, false, ""},
  };
  ResultStore store;
  for (const auto& c : cases)
    store.addItemBrief(c.name, "", "");
  // Runs along with the store's own numbering: "word" is the tenth item to take a number, the four
  // names that begin with "[" get 0, and "x[" goes on with 11.
  int32_t number = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    const ItemBrief& item = store.itemBrief(i + 1);
    EXPECT_EQ(c.section, item.isSection()) << c.name;
    EXPECT_EQ(c.heading, item.isHeading()) << c.name;
    EXPECT_EQ(c.number, item.takesNumber()) << c.name;
    EXPECT_EQ(c.source, item.isSource()) << c.name;
    EXPECT_EQ(c.fullStop, item.hasFullStop()) << c.name;
    // The header column of the table is empty for names that are no source, and headerName() is
    // not asked of them.
    if (c.source) {
      EXPECT_EQ(c.header, item.headerName()) << c.name;
    }
    // Anchors count every item that takes a number, source or not.
    EXPECT_EQ(c.number ? ++number : 0, item.number()) << c.name;
  }
  // The placeholder's empty name does not begin with "[" either, yet it takes no number, so the
  // first item added gets number 1.
  EXPECT_FALSE(store.itemBrief(0).takesNumber());
}

// Without an item list, what the results named decides an item's row,
// whatever its name looks like; the heading item is known by its place
// alone, so that a test of its name is a row of its own.
TEST(ResultStoreTest, ItemsThatTheResultsNamed) {
  ResultStore store;
  store.addHeadingItem("[test]");
  EXPECT_TRUE(store.addFoundItem("[test]", false, true));
  EXPECT_TRUE(store.addFoundItem("[=x] y", false, true));
  EXPECT_TRUE(store.addFoundItem("Math", true, true));
  EXPECT_TRUE(store.addFoundItem("a.c", false, false));
  EXPECT_FALSE(store.addFoundItem("a.c", false, true));
  store.fixItemBriefs();
  ASSERT_EQ(6u, store.itemCount());
  const RowKind kinds[] = {RowKind::Plain, RowKind::Heading, RowKind::Plain,
                           RowKind::Plain, RowKind::Section, RowKind::Plain};
  for (size_t n = 1; n < store.itemCount(); ++n)
    EXPECT_EQ(kinds[n], store.itemBrief(n).rowKind()) << n;
  EXPECT_TRUE(store.itemBrief(3).takesNumber());
  EXPECT_FALSE(store.itemBrief(4).takesNumber());
  EXPECT_TRUE(store.itemBrief(5).isSource());
  EXPECT_TRUE(store.itemBrief(3).fromRunner());
  EXPECT_FALSE(store.itemBrief(5).fromRunner());
  store.addResult("r", true);
  store.setHeading("run", true);
  EXPECT_TRUE(store.setResult("[test]", "passed"));
  store.finishResult();
  EXPECT_EQ("run", store.result(1, 0));
  EXPECT_EQ("passed", store.result(2, 0));
  EXPECT_TRUE(store.userHeading(0));
  EXPECT_TRUE(store.fromRunner(0));
}

TEST(ResultStoreTest, ItemsKeepTheirOrderAndPositions) {
  ResultStore store;
  EXPECT_TRUE(store.addItemBrief("a", "A", ""));
  EXPECT_TRUE(store.addItemBrief("b", "B", "rb"));
  EXPECT_TRUE(store.addItemBrief("c", "", ""));
  ASSERT_EQ(4u, store.itemCount());
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(i, store.itemBrief(i).index());
  EXPECT_EQ("b", store.itemBrief(2).item());
  EXPECT_EQ("B", store.itemBrief(2).brief());
  EXPECT_EQ("rb", store.itemBrief(2).remark());
}

TEST(ResultStoreTest, RepeatedNameGetsARowThatNoResultReaches) {
  ResultStore store;
  store.addItemBrief("a", "first", "");
  store.addItemBrief("b", "", "");
  // The false return reports the repeat, but the row is added all the same, at position 3 with its
  // own brief and remark. The name goes on leading to position 1.
  EXPECT_FALSE(store.addItemBrief("a", "second", "r2"));
  ASSERT_EQ(4u, store.itemCount());
  EXPECT_EQ("second", store.itemBrief(3).brief());
  EXPECT_EQ("r2", store.itemBrief(3).remark());
  store.fixItemBriefs();
  store.addResult("r");
  EXPECT_TRUE(store.setResult("a", "x"));
  EXPECT_EQ("x", store.result(1, 0));
  EXPECT_EQ("", store.result(3, 0));
}

TEST(ResultStoreTest, ResultsFillTheLastColumnByExactName) {
  ResultStore store;
  store.addItemBrief("foo.c", "", "");
  store.addItemBrief("bar.c", "", "");
  store.fixItemBriefs();
  // A second call must change nothing: the lookups below still find both items.
  store.fixItemBriefs();
  store.addResult("one");
  EXPECT_TRUE(store.setResult("foo.c", "first"));
  // Within a column the later text for an item wins, so result(1, 0) is "second".
  EXPECT_TRUE(store.setResult("foo.c", "second"));
  EXPECT_FALSE(store.setResult("FOO.c", "case"));
  // The placeholder's name is empty too, but an empty name must not find it; its cell stays empty,
  // as the last check shows.
  EXPECT_FALSE(store.setResult("", "empty"));
  // A new column may be opened without finishing the one before. From here setResult writes to
  // column 1 only, so bar.c stays empty in column 0.
  store.addResult("two");
  EXPECT_TRUE(store.setResult("bar.c", "b2"));
  EXPECT_EQ(2u, store.resultCount());
  EXPECT_EQ("second", store.result(1, 0));
  EXPECT_EQ("", store.result(2, 0));
  EXPECT_EQ("", store.result(1, 1));
  EXPECT_EQ("b2", store.result(2, 1));
  EXPECT_EQ("", store.result(0, 0));
}

TEST(ResultStoreTest, AnEmptyTextIsALineAndNoLineIsNone) {
  // Inline, copied and replaced texts, before and after the column is
  // finished and laid out anew.
  ResultStore store;
  const char* names[] = {"empty", "set", "long then empty", "empty then long",
                         "none"};
  for (const char* name : names)
    store.addItemBrief(name, "", "");
  store.fixItemBriefs();
  // The first pass reads a column still being filled, the second one that is finished.
  for (int finish = 0; finish < 2; ++finish) {
    store.addResult(finish ? "finished" : "filling");
    store.setResult("empty", "");
    store.setResult("set", "x");
    // These 28 bytes exceed the 7 that fit inline, so the cell goes from a copy to an inline text
    // here, and the other way round for "empty then long".
    store.setResult("long then empty", "a text too long for the cell");
    store.setResult("long then empty", "");
    store.setResult("empty then long", "");
    store.setResult("empty then long", "a text too long for the cell");
    if (finish)
      store.finishResult();
    const size_t idx = static_cast<size_t>(finish);
    EXPECT_EQ(finish ? "finished" : "filling", store.resultName(idx));
    const bool lines[] = {true, true, true, true, false};
    // Only hasResult tells the two cases apart: result() gives "" for "empty", which was set, and
    // for "none", which was not.
    for (size_t n = 0; n < 5; ++n)
      EXPECT_EQ(lines[n], store.hasResult(n + 1, idx)) << names[n];
    EXPECT_FALSE(store.hasResult(0, idx));
    EXPECT_EQ("", store.result(1, idx));
    EXPECT_EQ("", store.result(3, idx));
    EXPECT_EQ("a text too long for the cell", store.result(4, idx));
    EXPECT_EQ("", store.result(5, idx));
  }
}

// Even without items a column has the placeholder's cell, so reading position 0 is valid while
// every name given is refused.
TEST(ResultStoreTest, ResultOfAnEmptyItemListHasOneEmptyCell) {
  ResultStore store;
  store.fixItemBriefs();
  store.addResult("r");
  EXPECT_FALSE(store.setResult("a", "x"));
  EXPECT_EQ("", store.result(0, 0));
}

TEST(ResultStoreTest, TextsOfAnyLengthSurviveReplacementAndCompaction) {
  // Inline texts up to 7 bytes, copies beyond, and a copy too long for a
  // cell's length field.
  ResultStore store;
  // The lengths lie on both sides of the inline limit: "seven b" has 7 bytes and "eight by" 8. The
  // texts with zero bytes are built with an explicit count, since a plain literal would end at the
  // first zero; they fail if a length is ever taken from a terminator.
  const std::string lengths[] = {"",
                                 "x",
                                 "seven b",
                                 "eight by",
                                 std::string(127, 'a'),
                                 std::string(20000, 'c'),
                                 std::string(9 << 20, 'l'),
                                 std::string("z\0z", 3),
                                 std::string("\0\0\0\0\0\0\0", 7)};
  const int kTexts = sizeof lengths / sizeof lengths[0];
  for (int i = 0; i < kTexts; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  for (int round = 0; round < 2; ++round) {
    store.addResult("r");
    // Each cell first gets a 14-byte copy, so that every text under test replaces one and leaves
    // it behind.
    for (int i = 0; i < kTexts; ++i)
      store.setResult("i" + std::to_string(i), "replaced later");
    // Going backwards puts the copies in another order than the cells, so a compaction cannot rely
    // on the two agreeing.
    for (int i = kTexts - 1; i >= 0; --i)
      store.setResult("i" + std::to_string(i), lengths[i]);
    // Only column 0 is finished; column 1 is read back as it was filled.
    if (round == 0)
      store.finishResult();
  }
  for (size_t idx = 0; idx < 2; ++idx)
    for (int i = 0; i < kTexts; ++i)
      EXPECT_EQ(lengths[i], store.result(i + 1, idx)) << idx << " " << i;
}

TEST(ResultStoreTest, ReplacedCopiesAreDroppedAsTheyPileUp) {
  // Texts that do not lie in kept bytes (those of a pipe) are copied; an
  // item given again and again leaves replaced copies behind, which are
  // dropped once they outweigh the live ones, many times over here.  A text
  // too long for a cell's length field moves with the others.
  ResultStore store;
  const int kItems = 10;
  for (int i = 0; i < kItems; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  store.addResult("r");
  std::string last[kItems];
  const std::string huge(5 << 20, 'h');
  for (int round = 0; round < 60000; ++round) {
    // 7 and 10 share no factor, so any ten rounds in a row reach all ten items, and each item is
    // replaced about 6000 times.
    const int i = (round * 7) % kItems;
    // Rounds 5, 20005 and 40005 give the huge text, each time to item i5, which replaces it ten
    // rounds later. The round number at the end makes each text unique, so a stale copy cannot
    // pass for the current one.
    last[i] = round % 20000 == 5
                  ? huge + std::to_string(round)
                  : std::string(60 + round % 50, 'a' + round % 26) +
                        std::to_string(round);
    ASSERT_TRUE(store.setResult("i" + std::to_string(i), last[i]));
    // At round 0 nine items have no text yet, and their empty entries in last match the empty
    // cells.
    if (round % 4999 == 0) {
      for (int k = 0; k < kItems; ++k)
        ASSERT_EQ(last[k], store.result(k + 1, 0)) << round << " " << k;
    }
  }
  store.finishResult();
  for (int k = 0; k < kItems; ++k)
    EXPECT_EQ(last[k], store.result(k + 1, 0)) << k;
}

TEST(ResultStoreTest, CellsThatShareACopyKeepTheirOwnTexts) {
  // A text set again is shared with the cells that have it already.
  // Replacing one of those cells leaves the others' texts, through
  // compactions and the finish, with and without replaced copies.  Texts
  // that differ only in their middle share nothing.
  const int kItems = 500;
  const std::string texts[] = {"ok (2 warnings)",     "segmentation fault",
                               "aaaaaaaaXaaaaaaaa",   "aaaaaaaaYaaaaaaaa",
                               std::string(300, 'p'), "seven b"};
  const int kTexts = sizeof texts / sizeof texts[0];
  ResultStore store;
  for (int i = 0; i < kItems; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  // Every item once: shared copies, none replaced.
  store.addResult("once");
  for (int i = 0; i < kItems; ++i)
    store.setResult("i" + std::to_string(i), texts[i % kTexts]);
  store.finishResult();
  // Items given again and again, now and then with a text of their own.
  store.addResult("again");
  std::string last[kItems];
  for (int round = 0; round < 200000; ++round) {
    const int i = (round * 7) % kItems;
    last[i] = round % 10 == 3 ? texts[0] + std::to_string(round)
                              : texts[(round / 3) % kTexts];
    ASSERT_TRUE(store.setResult("i" + std::to_string(i), last[i]));
    if (round % 19999 == 0) {
      for (int k = 0; k < kItems; ++k)
        ASSERT_EQ(last[k], store.result(k + 1, 1)) << round << " " << k;
    }
  }
  store.finishResult();
  for (int k = 0; k < kItems; ++k) {
    EXPECT_EQ(texts[k % kTexts], store.result(k + 1, 0)) << k;
    EXPECT_EQ(last[k], store.result(k + 1, 1)) << k;
  }
}

TEST(ResultStoreTest, TextsOutliveTheFileTheyWereReadFrom) {
  // A file held whole: its bytes are given back once it has been read,
  // and the names and texts stay (ASan sees any view that outlives them).
  std::string items = "[t],d\n";
  std::string results;
  for (int i = 0; i < 300; ++i) {
    items += "item" + std::to_string(i) + ",brief\n";
    // 37 and 300 share no factor, so each item gets one line, but not in item order.
    results += "item" + std::to_string((i * 37) % 300) +
               ",first text of some length\n";
  }
  const std::string huge(5 << 20, 'h');
  results += "item7," + huge + "\nitem8,short\nitem9,replaced later\nitem9,x\n";
  // Items 100 to 299 are given a second time, which leaves 200 replaced texts among the live ones.
  for (int i = 100; i < 300; ++i)
    results +=
        "item" + std::to_string(i) + ",second text " + std::to_string(i) + "\n";
  ResultStore store;
  InputReader reader(store);
  LineReader in;
  in.openBytes(items);
  ASSERT_TRUE(reader.readItemBriefLines(in, "items"));
  in.openBytes(results);
  ASSERT_TRUE(reader.readResultLines(in, "r"));
  // The reader is moved on to other bytes before the first check, so the checks run with the
  // results no longer open in it.
  in.openBytes("");
  // Item n of the file is at position n + 2, after "[t]".
  ASSERT_EQ(302u, store.itemCount());
  EXPECT_EQ("item299", store.itemBrief(301).item());
  EXPECT_EQ("first text of some length", store.result(2, 0));
  EXPECT_EQ(huge, store.result(9, 0));
  EXPECT_EQ("short", store.result(10, 0));
  EXPECT_EQ("x", store.result(11, 0));
  EXPECT_EQ("second text 299", store.result(301, 0));
}

TEST(ResultStoreTest, LongTextsAreTakenWithTheirMemory) {
  // A text too long to copy is kept in the memory it came in, through
  // replacement, compaction and the finish; a replaced one gives its
  // memory back (ASan sees any view that outlives it).
  const auto memoryOf = [](const std::string& text) {
    TextBuffer memory;
    memory.append("x,");
    memory.append(text);
    return memory;
  };
  const std::string first(Result1::kTakenText, 'f');
  const std::string second(Result1::kTakenText + 5, 's');
  ResultStore store;
  for (int i = 0; i < 3; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  store.addResult("r");
  TextBuffer memory = memoryOf(first);
  const char* at = memory.data() + 2;
  ASSERT_TRUE(store.takeResult("i0", std::string_view(at, first.size()),
                               std::move(memory)));
  EXPECT_EQ(at, store.result(1, 0).data());
  TextBuffer unknown = memoryOf(first);
  EXPECT_FALSE(store.takeResult(
      "nobody", std::string_view(unknown.data() + 2, first.size()),
      std::move(unknown)));
  EXPECT_EQ(first.size() + 2, unknown.size());
  memory = memoryOf(second);
  ASSERT_TRUE(
      store.takeResult("i1", std::string_view(memory.data() + 2, second.size()),
                       std::move(memory)));
  memory = memoryOf(second);
  ASSERT_TRUE(
      store.takeResult("i0", std::string_view(memory.data() + 2, second.size()),
                       std::move(memory)));
  // Replaced copies enough for a compaction, then a taken text replaced by
  // a copy.
  for (int round = 0; round < 40000; ++round)
    store.setResult("i2", std::string(100, 'a' + round % 26));
  store.setResult("i1", "short again");
  store.finishResult();
  EXPECT_EQ(second, store.result(1, 0));
  EXPECT_EQ("short again", store.result(2, 0));
  EXPECT_EQ(std::string(100, 'a' + 39999 % 26), store.result(3, 0));
}

TEST(ResultStoreTest, LongLinesOfAFileAreTakenNotCopied) {
  // A result line too long to copy, read in reads of any size, among
  // others in the same block; given again, and named by no item.
  const std::string huge(Result1::kTakenText + 100, 'h');
  const std::string items = "[t],d\na,1\nb,2\nc,3\n";
  const std::string results = "a,x\nb," + huge + "\nc,after\nb," + huge +
                              "!\nnobody," + huge + "\na,last";
  for (size_t limit : {0, 4096, 1 << 20}) {
    limitInputReads(limit);
    ResultStore store;
    InputReader reader(store);
    LineReader in;
    in.openBytes(items);
    ASSERT_TRUE(reader.readItemBriefLines(in, "items"));
    in.openBytes(results);
    ASSERT_TRUE(reader.readResultLines(in, "r"));
    in.openBytes("");
    EXPECT_EQ("last", store.result(2, 0)) << limit;
    EXPECT_EQ(huge + "!", store.result(3, 0)) << limit;
    EXPECT_EQ("after", store.result(4, 0)) << limit;
    ASSERT_EQ(1u, store.unlisted().size());
    EXPECT_EQ(huge, *store.unlisted()[0].textIn(0));
    limitInputReads(0);
  }
}

TEST(ResultStoreTest, LinesLookedUpTogetherActInTurn) {
  // More lines than a group, a name given twice in one group and across
  // two, and names that no item bears.
  ResultStore store;
  for (int i = 0; i < 50; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  store.addResult("r");
  std::vector<std::string> names, texts;
  // Lines k and k + 50 name the same item unless one of them is a "none" line, as 50 * 7 is a
  // multiple of 50.
  for (int k = 0; k < 100; ++k) {
    names.push_back(k % 9 == 8 ? "none" + std::to_string(k)
                               : "i" + std::to_string(k * 7 % 50));
    texts.push_back("text number " + std::to_string(k));
  }
  std::vector<ResultLine> lines(names.size());
  std::vector<std::string> expected(51);
  for (size_t k = 0; k < names.size(); ++k) {
    lines[k].item = names[k];
    lines[k].text = texts[k];
    if (k % 9 != 8)
      expected[k * 7 % 50 + 1] = texts[k];
  }
  store.setResults(lines.data(), lines.size());
  for (size_t k = 0; k < lines.size(); ++k)
    EXPECT_EQ(k % 9 != 8, lines[k].found) << k;
  for (size_t n = 1; n <= 50; ++n)
    EXPECT_EQ(expected[n], store.result(n, 0)) << n;
}

TEST(ResultStoreTest, RowTextsGatherEveryColumn) {
  ResultStore store;
  for (int i = 0; i < 20; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  for (int j = 0; j < 3; ++j) {
    store.addResult("r");
    // Column 0 has a text for every item, column 1 for every second and column 2 for every third.
    for (int i = 0; i < 20; i += j + 1)
      store.setResult("i" + std::to_string(i), "column " + std::to_string(j) +
                                                   " row " + std::to_string(i));
    store.finishResult();
  }
  // The caller provides the room, one view per cell, laid out row by row: row r, column j is at r
  // * 3 + j.
  std::vector<std::string_view> texts(5 * 3);
  store.rowTexts(9, 5, texts.data());
  for (size_t r = 0; r < 5; ++r)
    for (size_t j = 0; j < 3; ++j)
      EXPECT_EQ(store.result(9 + r, j), texts[r * 3 + j]) << r << " " << j;
  // Position 9 is item i8, and 8 is a multiple of 2 but not of 3, so its third text is empty.
  // Literal texts are needed here because the loop above compares the store only with itself.
  EXPECT_EQ("column 0 row 8", texts[0]);
  EXPECT_EQ("column 1 row 8", texts[1]);
  EXPECT_EQ("", texts[2]);
}

// EXPECT_DEATH runs its statement in a child process, so this store is unchanged by the calls that
// die. The patterns match the text of the failed condition, so renaming a member such as finished_
// in the store means changing them here. Each call is tried just before the step that would make
// it valid, or just past the last valid position.
TEST(ResultStoreDeathTest, PreconditionsAreAsserted) {
  ResultStore store;
  store.addItemBrief("a", "", "");
  EXPECT_DEATH(store.addResult("r"), "itemBriefsFixed_");
  EXPECT_DEATH(store.itemBrief(2), "n < itemBriefs_.size\\(\\)");
  store.fixItemBriefs();
  EXPECT_DEATH(store.result(0, 0), "idx < results_.size\\(\\)");
  store.addResult("r");
  EXPECT_DEATH(store.result(2, 0), "n < count_");
  store.finishResult();
  EXPECT_DEATH(store.setResult("a", "x"), "finished_");
}
