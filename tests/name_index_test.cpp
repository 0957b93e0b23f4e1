#include "model/name_index.h"

#include "model/keyed_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

TEST(NameIndexTest, FindsWhatWasEntered) {
  NameIndex index;
  const std::string longName(300, 'x');
  const std::string names[] = {"a.c",
                               "",
                               std::string("n\0ul", 4),
                               "exactly20bytes_long_",
                               "twentyone_bytes_long_",
                               longName,
                               "A.c"};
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
    names.push_back("t" + std::to_string(i) +
                    (i % 3 ? ".c" : std::string(30, 'p')));
  NameIndex index;
  for (int i = 0; i < 100000; ++i)
    ASSERT_TRUE(index.insert(names[i], i));
  EXPECT_EQ(100000u, index.size());
  for (int i = 0; i < 100000; i += 7)
    ASSERT_EQ(i, index.find("t" + std::to_string(i) +
                            (i % 3 ? ".c" : std::string(30, 'p'))));
  EXPECT_EQ(-1, index.find("t100000.c"));
}

TEST(NameIndexTest, NamesWhoseTagsMatchAreStillTwo) {
  // A slot is told from another by the upper half of the hash, and only
  // then are the names compared.  In an index of 16 slots, two names with
  // the same upper half are placed so that looking up the second walks over
  // the first: the slots from its home to the first one's are filled.
  const uint64_t kSeed = 20261222;
  const size_t kSlots = 16;
  NameIndex hasher(kSeed, kSlots);
  auto tag = [&](const std::string& name) {
    return static_cast<uint32_t>(hasher.hashOf(name) >> 32);
  };
  auto home = [&](const std::string& name) {
    return hasher.hashOf(name) & (kSlots - 1);
  };
  std::unordered_map<uint32_t, std::string> byTag;
  std::string first, second;
  for (int i = 0; first.empty(); ++i) {
    std::string name = "n" + std::to_string(i) + ".c";
    auto found = byTag.emplace(tag(name), name);
    // The run of slots between the two homes must leave room in the index.
    if (!found.second &&
        (home(name) - home(found.first->second)) % kSlots < 8) {
      first = found.first->second;
      second = name;
    }
    ASSERT_LT(i, 10000000);
  }
  std::vector<std::string> fillers;
  for (size_t slot = home(first); slot != home(second);
       slot = (slot + 1) % kSlots) {
    for (int i = 0;; ++i) {
      std::string name = "f" + std::to_string(i);
      if (home(name) == slot && tag(name) != tag(first)) {
        fillers.push_back(name);
        break;
      }
    }
  }
  NameIndex index(kSeed, kSlots);
  for (size_t i = 0; i < fillers.size(); ++i)
    ASSERT_TRUE(index.insert(fillers[i], static_cast<int32_t>(10 + i)));
  ASSERT_TRUE(index.insert(second, 2));
  EXPECT_EQ(-1, index.find(first));
  ASSERT_TRUE(index.insert(first, 1));
  EXPECT_EQ(1, index.find(first));
  EXPECT_EQ(2, index.find(second));
  EXPECT_FALSE(index.insert(first, 3));
}

// The tables of the standard library keyed by an input take KeyedHash:
// numbers that all fall into one bucket of libstdc++'s table under
// std::hash (multiples of its bucket counts 85,229 and 172,933) spread as
// any others.
TEST(KeyedHashTest, CraftedNumbersSpreadOverTheBuckets) {
  std::unordered_set<uint64_t, KeyedHash> numbers;
  for (uint64_t i = 1; i <= 100000; ++i)
    numbers.insert(i * 85229 * 172933);
  size_t largest = 0;
  for (size_t b = 0; b < numbers.bucket_count(); ++b)
    largest = std::max(largest, numbers.bucket_size(b));
  EXPECT_LE(largest, 16u);
  // Two seeds key two different hashes of a text.
  EXPECT_NE(KeyedHash(1)("name"), KeyedHash(2)("name"));
}
