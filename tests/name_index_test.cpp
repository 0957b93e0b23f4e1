#include "name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NameIndexTest, FindsWhatWasEntered) {
  NameIndex index;
  const std::string longName(300, 'x');
  const std::string names[] = {"a.c", "", std::string("n\0ul", 4), "exactly20bytes_long_",
                               "twentyone_bytes_long_", longName, "A.c"};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    ASSERT_TRUE(index.insert(names[i], static_cast<int32_t>(i + 1))) << i;
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    EXPECT_EQ(static_cast<int32_t>(i + 1), index.find(names[i])) << i;
  EXPECT_FALSE(index.insert("a.c", 99));
  EXPECT_FALSE(index.insert(longName, 99));
  EXPECT_EQ(1, index.find("a.c"));
  EXPECT_EQ(-1, index.find("a.C"));
  EXPECT_EQ(-1, index.find(std::string("n\0u", 3)));
  EXPECT_EQ(-1, index.find(longName + "x"));
  EXPECT_EQ(-1, index.find(std::string(299, 'x')));
}

TEST(NameIndexTest, KeepsEveryNameWhileItGrows) {
  // The index keeps long names where they lie: they must outlive it.
  std::vector<std::string> names;
  for (int i = 0; i < 100000; ++i)
    names.push_back("t" + std::to_string(i) + (i % 3 ? ".c" : std::string(30, 'p')));
  NameIndex index;
  for (int i = 0; i < 100000; ++i)
    ASSERT_TRUE(index.insert(names[i], i));
  EXPECT_EQ(100000u, index.size());
  for (int i = 0; i < 100000; i += 7)
    ASSERT_EQ(i, index.find("t" + std::to_string(i) + (i % 3 ? ".c" : std::string(30, 'p'))));
  EXPECT_EQ(-1, index.find("t100000.c"));
}
