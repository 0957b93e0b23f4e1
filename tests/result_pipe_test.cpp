// A result file read through a pipe, which is read in blocks of what the
// pipe holds: lines longer than a block, lines that end where a block ends,
// a line end cut between two blocks.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "captured_messages.h"
#include "inputs/input_reader.h"
#include "inputs/line_reader.h"
#include "inputs/xml_reader.h"
#include "model/result_store.h"

namespace {

/// Writes each piece into the pipe \a fd once the one before has been read
/// from \a readFd, so that each read of the pipe gives one piece whole (a
/// piece of at most PIPE_BUF bytes is written at once); then closes \a fd.
void feed(int fd, int readFd, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    for (;;) {
      int waiting = 0;
      if (ioctl(readFd, FIONREAD, &waiting) != 0 || waiting == 0)
        break;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ASSERT_EQ(static_cast<ssize_t>(piece.size()),
              write(fd, piece.data(), piece.size()));
  }
  close(fd);
}

}  // namespace

TEST(ResultPipeTest, LinesAcrossTheBlocksOfAPipe) {
  ResultStore store;
  InputReader reader(store);
  LineReader items;
  items.openBytes("[t],d\na.c,b\nlong.c,b\nb.c,b\nc.c,b\nd.c,b\n");
  ASSERT_TRUE(reader.readItemBriefLines(items, "items"));

  // Line 1 ends where the first block ends; the long line (6) spans many
  // blocks, its CR LF cut between two; line 7 ends where a block ends, and
  // line 9 has no line feed.
  const std::string longText(300000, 'x');
  std::string bytes = "[t],run\n";
  std::vector<std::string> pieces = {bytes};
  const std::string lines =
      "a.c,first\r\nnone.c,1\n,skipped\n\nlong.c," + longText + "\r\n" +
      "b.c,ends a block\nc.c,last but one\nd.c,no line feed";
  const size_t cr = lines.find('\r', lines.find("long.c,"));
  const size_t blockEnd = lines.find("c.c,");
  size_t at = 0;
  while (at < lines.size()) {
    size_t size = std::min<size_t>(4096, lines.size() - at);
    if (at < cr + 1 && at + size > cr + 1)
      size = cr + 1 - at;
    if (at < blockEnd && at + size > blockEnd)
      size = blockEnd - at;
    pieces.push_back(lines.substr(at, size));
    at += size;
  }
  size_t cutLineEnds = 0, blockLineEnds = 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    cutLineEnds += pieces[i - 1].back() == '\r' && pieces[i][0] == '\n';
    blockLineEnds += pieces[i - 1].back() == '\n';
  }
  ASSERT_EQ(1u, cutLineEnds);
  ASSERT_EQ(2u, blockLineEnds);

  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::thread writer(feed, fds[1], fds[0], pieces);
  testing::internal::CaptureStderr();
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  const bool read = reader.readResult(name);
  const std::string messages = capturedMessages();
  writer.join();
  close(fds[0]);
  ASSERT_TRUE(read);
  EXPECT_EQ(name + " (3): error: not found 'none.c'\n", messages);
  EXPECT_EQ("run", store.result(1, 0));
  EXPECT_EQ("first", store.result(2, 0));
  EXPECT_EQ(longText, store.result(3, 0));
  EXPECT_EQ("ends a block", store.result(4, 0));
  EXPECT_EQ("last but one", store.result(5, 0));
  EXPECT_EQ("no line feed", store.result(6, 0));
}

// What a pipe gives a byte or a few at a time is told all the same: a
// byte-order mark is still a mark, and a test runner's file is known by
// its first lines and read in its format (TAP after blank lines, JUnit XML
// whose first line comes in pieces).
TEST(ResultPipeTest, MarksAndFormatsToldThroughShortReads) {
  XmlReader xml;
  xml.open("<a/>");
  const bool haveXml = xml.fault() != XmlFault::NoParser;
  std::string utf16;
  for (char c : std::string("[t],run\na.c,ok"))
    utf16 += std::string(1, c) + '\0';
  const struct {
    std::vector<std::string> pieces;
    const char* heading;  // null where the format names no heading
    const char* cell;
  } cases[] = {
      {{"\xEF", "\xBB", "\xBF[t],run\na.c,ok\n"}, "run", "ok"},
      {{"\xFF", std::string("\xFE", 1) + utf16}, "run", "ok"},
      {{"\n", "  \r\n", "o", "k 1 - a.c # SK", "IP later\n", "1..1\n"},
       nullptr,
       "ok # SKIP later"},
      {{"<?x", "ml version=\"1.0\"?>\n<testsuite name=\"s\"><testcase nam",
        "e=\"a.c\"><failure message=\"no\"/></testcase></testsuite>\n"},
       "s",
       "failed: no"},
  };
  for (const auto& c : cases) {
    if (c.pieces[0][0] == '<' && !haveXml)
      continue;
    ResultStore store;
    InputReader reader(store);
    LineReader items;
    items.openBytes("[t],d\na.c,b\n");
    ASSERT_TRUE(reader.readItemBriefLines(items, "items"));
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    std::thread writer(feed, fds[1], fds[0], c.pieces);
    const bool read = reader.readResult("/dev/fd/" + std::to_string(fds[0]));
    writer.join();
    close(fds[0]);
    ASSERT_TRUE(read);
    if (c.heading) {
      EXPECT_EQ(c.heading, store.result(1, 0));
    }
    EXPECT_EQ(c.cell, store.result(2, 0));
  }
}
