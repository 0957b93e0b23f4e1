// A small GoogleTest suite whose XML report the end-to-end suite reads: a
// test that passes, one that fails twice, one that skips itself, a disabled
// one and one that throws; built with FAILING_ENVIRONMENT, a global
// environment whose SetUp fails, outside any test.
#include <gtest/gtest.h>

TEST(Math, Adds) { EXPECT_EQ(2, 1 + 1); }
TEST(Math, Fails) {
  EXPECT_EQ(3, 1 + 1) << "one plus one, as ever";
  EXPECT_TRUE(false);
}
TEST(Math, Skips) { GTEST_SKIP() << "not <here> & now"; }
TEST(Math, DISABLED_Off) {}
TEST(Other, Throws) { throw 1; }

#ifdef FAILING_ENVIRONMENT
class Database : public testing::Environment {
 public:
  void SetUp() override { ADD_FAILURE() << "no database, as ever"; }
};
testing::Environment* const database =
    testing::AddGlobalTestEnvironment(new Database);
#endif
