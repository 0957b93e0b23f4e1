#include "result_store.h"

#include <gtest/gtest.h>

TEST(ResultStoreTest, NewStoreHoldsThePlaceholder) {
  ResultStore store;
  EXPECT_EQ(1u, store.itemCount());
  EXPECT_EQ(0u, store.resultCount());
  const ItemBrief& placeholder = store.itemBrief(0);
  EXPECT_EQ("", placeholder.item());
  EXPECT_EQ("", placeholder.brief());
  EXPECT_EQ("", placeholder.remark());
  EXPECT_EQ(-1, placeholder.index());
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
  store.fixItemBriefs();
  store.addResult("one");
  EXPECT_TRUE(store.setResult("foo.c", "first"));
  EXPECT_TRUE(store.setResult("foo.c", "second"));
  EXPECT_FALSE(store.setResult("FOO.c", "case"));
  EXPECT_FALSE(store.setResult("", "empty"));
  store.addResult("two");
  EXPECT_TRUE(store.setResult("bar.c", "b2"));
  EXPECT_EQ(2u, store.resultCount());
  EXPECT_EQ("second", store.result(1, 0));
  EXPECT_EQ("", store.result(2, 0));
  EXPECT_EQ("", store.result(1, 1));
  EXPECT_EQ("b2", store.result(2, 1));
  EXPECT_EQ("", store.result(0, 0));
}

TEST(ResultStoreTest, ResultOfAnEmptyItemListHasOneEmptyCell) {
  ResultStore store;
  store.fixItemBriefs();
  store.addResult("r");
  EXPECT_FALSE(store.setResult("a", "x"));
  EXPECT_EQ("", store.result(0, 0));
}

TEST(ResultStoreTest, ListsGrowPastTheReservedRoom) {
  ResultStore store;
  for (int i = 0; i < 2000; ++i)
    ASSERT_TRUE(store.addItemBrief("item" + std::to_string(i), "", ""));
  store.fixItemBriefs();
  for (int r = 0; r < 150; ++r) {
    store.addResult("r");
    ASSERT_TRUE(store.setResult("item1999", std::to_string(r)));
  }
  EXPECT_EQ(2001u, store.itemCount());
  EXPECT_EQ("149", store.result(2000, 149));
  EXPECT_EQ("0", store.result(2000, 0));
}

TEST(ResultStoreTest, TextsOfAnyLengthSurviveReplacementAndCompaction) {
  ResultStore store;
  const std::string lengths[] = {"", "x", std::string(127, 'a'), std::string(128, 'b'),
                                 std::string(20000, 'c'), std::string("z\0z", 3)};
  for (int i = 0; i < 6; ++i)
    store.addItemBrief("i" + std::to_string(i), "", "");
  store.fixItemBriefs();
  for (int round = 0; round < 2; ++round) {
    store.addResult("r");
    for (int i = 0; i < 6; ++i)
      store.setResult("i" + std::to_string(i), "replaced later");
    for (int i = 5; i >= 0; --i)
      store.setResult("i" + std::to_string(i), lengths[i]);
    store.finishResult();
  }
  for (size_t idx = 0; idx < 2; ++idx)
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(lengths[i], store.result(i + 1, idx)) << idx << " " << i;
}

TEST(ResultStoreDeathTest, PreconditionsAreAsserted) {
  ResultStore store;
  store.addItemBrief("a", "", "");
  EXPECT_DEATH(store.addResult("r"), "itemBriefsFixed_");
  EXPECT_DEATH(store.itemBrief(2), "n < itemBriefs_.size\\(\\)");
  store.fixItemBriefs();
  EXPECT_DEATH(store.result(0, 0), "idx < results_.size\\(\\)");
  store.addResult("r");
  EXPECT_DEATH(store.result(2, 0), "n < result_.size\\(\\)");
}
