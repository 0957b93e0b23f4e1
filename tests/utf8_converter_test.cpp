/*
 * Checks that a well-formed UTF-8 sequence gives its length in bytes, and a malformed or cut one
 * gives 0.
 */
#include "platform/utf8_converter.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8SequenceTest, Length) {
  struct {
    std::string bytes;
    size_t length;
  } cases[] = {
      {"a", 1},
      {std::string(1, '\0'), 1},
      {"\xc3\xa9", 2},
      {"\xe2\x82\xac", 3},
      {"\xf0\x9f\x98\x80", 4},
      {"\xc3", 0},              // cut short
      {"\xc0\xaf", 0},          // overlong
      {"\xe0\x80\xaf", 0},      // overlong
      {"\xed\xa0\x80", 0},      // surrogate
      {"\xf4\x90\x80\x80", 0},  // above U+10FFFF
      {"\x80", 0},              // continuation byte
      {"\xff", 0},
      {"\xe2\x82x", 0},
  };
  for (const auto& c : cases) {
    // The size passed bounds the sequence: "\xc3" announces two bytes but has one, so the result
    // is 0.
    EXPECT_EQ(c.length,
              utf8SequenceLength(
                  reinterpret_cast<const unsigned char*>(c.bytes.data()),
                  c.bytes.size()))
        << testing::PrintToString(c.bytes);
  }
}
