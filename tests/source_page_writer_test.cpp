#include "source_page_writer.h"

#include <gtest/gtest.h>

TEST(SourcePageWriterTest, SuffixLength) {
  struct {
    const char* item;
    size_t length;
  } cases[] = {
      {"a.c", 1},   {"dir/x.c", 1}, {"a.cpp", 3}, {".c", 0},  {".cpp", 0},
      {"x.cpp", 3}, {"a.C", 0},     {"a.CPP", 0}, {"a.cc", 0}, {"a.h", 0},
      {"a.cxx", 0}, {"word", 0},    {"c", 0},     {"", 0},    {"a.c.txt", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.length, SourcePageWriter::suffixLength(c.item)) << c.item;
}

TEST(SourcePageWriterTest, LineMarkup) {
  // A brief can hold no comma, but a remark-like text could: the test is
  // on the first byte alone.
  const char* markup[] = {"#x", "*", "-", "+x", ":", ">", "<", "|", ",", "~",
                          "//", "LEFT:", "CENTER:x", "RIGHT: x"};
  const char* text[] = {"", "x", "/", "/x", " #", "left:", "LEFT", "=", "x*"};
  for (const char* t : markup)
    EXPECT_TRUE(SourcePageWriter::isLineMarkup(t)) << t;
  for (const char* t : text)
    EXPECT_FALSE(SourcePageWriter::isLineMarkup(t)) << t;
}
