#include "inputs/line_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

/// Adds \a bytes to \a cutter in pieces of \a piece bytes through room,
/// cutting lines after each piece, and the rest at the end.
Lines cutInPieces(LineCutter& cutter, const std::string& bytes, size_t piece) {
  Lines lines;
  std::string_view line;
  for (size_t at = 0; at < bytes.size();) {
    size_t room;
    char* to = cutter.room(&room);
    const size_t n = std::min({room, piece, bytes.size() - at});
    bytes.copy(to, n, at);
    cutter.added(n);
    at += n;
    while (cutter.next(&line))
      lines.emplace_back(line);
  }
  if (cutter.rest(&line))
    lines.emplace_back(line);
  return lines;
}

}  // namespace

// Lines are the same however the bytes come: a CR before an LF in the next
// piece is still dropped, a CR anywhere else kept, and the bytes after the
// last LF are the last line.
TEST(LineCutterTest, LinesAreTheSameInPiecesOfAnySize) {
  const std::string longLine(3 * LineCutter::kBlockSize + 7, 'y');
  struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\rc\n\r\n\n", {"a", "b\rc", "", ""}},
      {"last\r", {"last\r"}},
      {"x\ny", {"x", "y"}},
      {std::string("n\0l\x1A\r\r\n", 7), {std::string("n\0l\x1A\r", 5)}},
      {longLine + "\r\n" + longLine + "\n", {longLine, longLine}},
      {"", {}},
  };
  for (const auto& c : cases)
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(4096),
                         LineCutter::kBlockSize}) {
      LineCutter cutter;
      cutter.clear();
      EXPECT_EQ(c.lines, cutInPieces(cutter, c.bytes, piece))
          << piece << " " << testing::PrintToString(c.bytes.substr(0, 12));
    }
}

// A CR that ends one block and the LF that begins the next: the block is
// cut before the CR is known to end a line, and withoutCr, the one rule,
// drops it from the line that the block ends.
TEST(LineCutterTest, ACrBeforeAnLfAcrossABlockEdge) {
  LineCutter cutter;
  cutter.clear();
  cutter.append("one\r\ntwo\r");
  std::string_view block;
  ASSERT_TRUE(cutter.nextBlock(&block));
  EXPECT_EQ("one\r\n", block);
  EXPECT_FALSE(cutter.nextBlock(&block));
  cutter.append("\nthree");
  ASSERT_TRUE(cutter.nextBlock(&block));
  EXPECT_EQ("two\r\n", block);
  EXPECT_EQ("two", LineCutter::withoutCr(block.substr(0, block.size() - 1)));
  ASSERT_TRUE(cutter.rest(&block));
  EXPECT_EQ("three", block);
  EXPECT_FALSE(cutter.rest(&block));
  EXPECT_EQ("", LineCutter::withoutCr("\r"));
  EXPECT_EQ("\r\r", std::string(LineCutter::withoutCr("\r\r\r")));
}

// A line longer than a block is a block of its own, and giveBlock hands its
// memory over: the view stays valid and the cutter goes on with the bytes
// after it.  A dropped mark stays in held, and setBegin(0) keeps it there
// while more bytes come.
TEST(LineCutterTest, LongLinesAloneAndTheBytesHandedOut) {
  const std::string longLine(2 * LineCutter::kBlockSize, 'L');
  LineCutter cutter;
  cutter.clear();
  cutInPieces(cutter, "", 1);
  cutter.append("a\nb\n" + longLine);
  std::string_view block;
  ASSERT_TRUE(cutter.nextBlock(&block));
  EXPECT_EQ("a\nb\n", block);
  EXPECT_FALSE(cutter.nextBlock(&block));
  cutter.append("\nc\nd");
  ASSERT_TRUE(cutter.nextBlock(&block));
  EXPECT_EQ(longLine + "\n", block);
  TextBuffer given;
  cutter.giveBlock(&given);
  EXPECT_EQ(longLine + "\n", block);
  EXPECT_TRUE(block.data() >= given.data() &&
              block.data() + block.size() <= given.data() + given.size());
  ASSERT_TRUE(cutter.nextBlock(&block));
  EXPECT_EQ("c\n", block);
  ASSERT_TRUE(cutter.rest(&block));
  EXPECT_EQ("d", block);

  LineCutter marked;
  marked.clear();
  marked.append("\xEF\xBB\xBFx\n");
  marked.drop(3);
  marked.setBegin(0);
  marked.append("y\n");
  EXPECT_EQ("\xEF\xBB\xBFx\ny\n", marked.held());
  marked.setBegin(3);
  std::string_view line;
  ASSERT_TRUE(marked.next(&line));
  EXPECT_EQ("x", line);
}
