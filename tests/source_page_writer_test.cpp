#include "source_page_writer.h"

#include <gtest/gtest.h>

TEST(SourcePageWriterTest, LineMarkup) {
  // A brief can hold no comma, but a remark-like text could: the test is
  // on the first byte alone.
  const char* markup[] = {"#x", "*",     "-",        "+x",      ":",
                          ">",  "<",     "|",        ",",       "~",
                          "//", "LEFT:", "CENTER:x", "RIGHT: x"};
  const char* text[] = {"", "x", "/", "/x", " #", "left:", "LEFT", "=", "x*"};
  for (const char* t : markup)
    EXPECT_TRUE(SourcePageWriter::isLineMarkup(t)) << t;
  for (const char* t : text)
    EXPECT_FALSE(SourcePageWriter::isLineMarkup(t)) << t;
}
