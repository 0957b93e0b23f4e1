#include "inputs/input_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "captured_messages.h"
#include "inputs/line_reader.h"
#include "model/result_store.h"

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

TEST(InputReaderTest, ResultLinesCutAsSplitCutsThem) {
  // Lines of every length up to a few hundred bytes, their commas and line
  // feeds at every place of a 64-byte mask, over several fills of masks
  // and a last line shorter than a mask without its line feed; bytes with
  // the top bit set and one below a comma look like neither.  A line whose
  // text is a CR alone has no text.
  std::string run = "x.c,\r\nunknown.c,\r\n";
  for (int i = 0; i < 3000; ++i) {
    std::string line(static_cast<size_t>(i * 7 % 230), 'a' + i % 26);
    for (size_t k = 0; k < line.size(); k += 1 + (i + k) % 37)
      line[k] = "\xac\x8a+ \t\r,"[(i + k) % 7];
    run += line + (i % 5 == 0 ? "\r\n" : "\n");
  }
  run += "last,line";
  const char* p = run.data();
  const char* end = p + run.size();
  FieldScan scan(p, end);
  std::vector<std::string_view> clms;
  size_t lines = 0;
  while (p < end) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    std::string_view line(p, (lf ? lf : end) - p);
    if (lf && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    InputReader::split(line, clms, 2);
    std::string_view item, text;
    const bool two = InputReader::cutResultLine(scan, p, &item, &text);
    ASSERT_EQ(clms.size() == 2 && !clms[0].empty(), two) << lines;
    if (two) {
      EXPECT_EQ(clms[0], item) << lines;
      EXPECT_EQ(clms[1], text) << lines;
    }
    EXPECT_EQ(lf ? lf + 1 : end, p) << lines;
    ++lines;
  }
  EXPECT_EQ(3003u, lines);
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
  // A line whose text is empty, or a CR alone, sets nothing and names no
  // item.
  results.openBytes("a.c,1\nnone,2\nb.c,3,more\nb.c,\na.c,\r\nunknown.c,\r\n");
  EXPECT_TRUE(reader.readResultLines(results, "res"));
  EXPECT_EQ("res (2): error: not found 'none'\n", capturedMessages());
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
            capturedMessages());
  EXPECT_EQ(1u, store.itemCount());
}
