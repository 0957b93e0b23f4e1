#include "input_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_reader.h"
#include "result_store.h"

namespace {

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string_view> clms{"stale"};
  InputReader::split(line, clms);
  return std::vector<std::string>(clms.begin(), clms.end());
}

}  // namespace

TEST(InputReaderTest, SplitAndTrim) {
  using Fields = std::vector<std::string>;
  struct {
    std::string line;
    Fields fields;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a,b", {"a", "b"}},
      {"a,", {"a"}},
      {"a, ", {"a", ""}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {" \t\v\f\r\na b \t, c ", {"a b", "c"}},
      {"   ", {""}},
      {"\"q,u\"", {"\"q", "u\""}},
      {"\xa0x\xa0,\x85", {"\xa0x\xa0", "\x85"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.fields, fieldsOf(c.line)) << testing::PrintToString(c.line);
}

TEST(InputReaderTest, ItemBriefsAndResults) {
  ResultStore store;
  InputReader reader(store);
  LineReader items;
  // Read as a pipe is, so that the texts are copied; the end-to-end suite
  // reads files held whole.
  items.openBytes("[t],d\n\na.c,A,remark,4th\n ,x\nb.c\nb.c,B\n[s],S\n");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(reader.readItemBriefLines(items, "items"));
  LineReader results;
  results.openBytes("a.c,1\nnone,2\nb.c,3,more\nb.c,\n");
  EXPECT_TRUE(reader.readResultLines(results, "res"));
  EXPECT_EQ("res (2): error: not found 'none'\n",
            testing::internal::GetCapturedStderr());
  ASSERT_EQ(5u, store.itemCount());
  EXPECT_EQ("remark", store.itemBrief(2).remark());
  EXPECT_EQ("", store.itemBrief(3).remark());
  EXPECT_EQ("1", store.result(2, 0));
  EXPECT_EQ("3", store.result(3, 0));
}

TEST(InputReaderTest, FilesThatCannotBeOpened) {
  ResultStore store;
  InputReader reader(store);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(reader.readItemBriefs(testing::TempDir() + "missing"));
  EXPECT_EQ("'" + testing::TempDir() + "missing' cannot be opened.\n",
            testing::internal::GetCapturedStderr());
  EXPECT_EQ(1u, store.itemCount());
}
