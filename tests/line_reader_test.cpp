#include "inputs/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/utf16_converter.h"
#include "platform/utf8_converter.h"

namespace {

std::vector<std::string> readAll(LineReader& in) {
  std::vector<std::string> lines;
  std::string_view line;
  while (in.next(&line))
    lines.emplace_back(line);
  return lines;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  LineReader in;
  in.openBytes(bytes);
  return readAll(in);
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(LineReaderTest, LineEnds) {
  struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\n\r\n\n", {"", "", ""}},
      {"a\r", {"a\r"}},
      {"a\r\r\n", {"a\r"}},
      {"a\rb\n", {"a\rb"}},
      {std::string("x\0y\x1az\n\x1a", 7),
       {std::string("x\0y\x1az", 5), "\x1a"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.lines, linesOf(c.bytes)) << testing::PrintToString(c.bytes);
}

// A UTF-8 byte-order mark at the very start marks UTF-8 text: where texts
// are not UTF-8 (code page 1252 under Wine) it is converted as a whole, held
// whole or read in blocks, a character cut at a block's end included; else
// the mark is dropped.  Anywhere else its bytes are text.
TEST(LineReaderTest, Utf8MarkAtTheStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  std::string longLine = "x";
  for (int i = 0; i < 70000; ++i)
    longLine += "\xC3\xA9";
  struct {
    std::string bytes;
    Lines text;
    bool marked;
  } cases[] = {
      {mark, {}, true},
      {mark + "\n", {""}, true},
      {mark + mark + "a\r\n", {mark + "a"}, true},
      {mark + "caf\xC3\xA9 \xFF\r\n" + longLine + "\n" + longLine.substr(1),
       {"caf\xC3\xA9 \xFF", longLine, longLine.substr(1)},
       true},
      {"\xEF\xBB", {"\xEF\xBB"}, false},
      {"a\n" + mark + "b", {"a", mark + "b"}, false},
  };
  Utf8Converter converter;
  for (const auto& c : cases) {
    const bool converted = c.marked && !textsAreUtf8();
    Lines expected = c.text;
    for (std::string& line : expected) {
      std::string text;
      converter.convert(line, text);
      if (converted)
        line = text;
    }
    LineReader in;
    in.openBytes(c.bytes);
    EXPECT_EQ(converted, in.isConverted());
    EXPECT_EQ(expected, readAll(in))
        << testing::PrintToString(c.bytes.substr(0, 20));
    if (converted)
      continue;
    in.openBytes(c.bytes);
    std::string blocks;
    std::string_view block;
    while (in.nextBlock(&block))
      blocks.append(block.data(), block.size());
    EXPECT_EQ(c.bytes.substr(c.marked ? 3 : 0), blocks);
  }
}

// UTF-16 input gives the lines of its text, each converted as a whole,
// however many bytes each read gives, and whatever falls on the end of a
// block: lines of surrogate pairs longer than a block, begun one unit
// later in one of the runs, put a pair across a block's end.
TEST(LineReaderTest, Utf16LinesInReadsOfAnySize) {
  using Order = Utf16Converter::ByteOrder;
  for (Order order : {Order::LittleEndian, Order::BigEndian}) {
    for (int shift = 0; shift < 2; ++shift) {
      const bool big = order == Order::BigEndian;
      auto units = [&](std::initializer_list<char16_t> list, size_t times) {
        std::string out;
        for (size_t i = 0; i < times; ++i) {
          for (char16_t u : list) {
            out += static_cast<char>(big ? u >> 8 : u & 0xFF);
            out += static_cast<char>(big ? u & 0xFF : u >> 8);
          }
        }
        return out;
      };
      const std::string texts[] = {
          units({'x'}, shift) + units({0xD83D, 0xDE00}, 40000),
          units({'b'}, 1),
          "",
          units({0xE9}, 70000),
          units({'t', 0xD83D}, 1) + "\x01",  // cut short at the end
      };
      const std::string ends[] = {units({'\r', '\n'}, 1), units({'\n'}, 1)};
      std::string input = big ? "\xFE\xFF" : "\xFF\xFE";
      Lines expected;
      for (size_t i = 0; i < std::size(texts); ++i) {
        input += texts[i];
        if (i + 1 < std::size(texts))
          input += ends[i % 2];
        std::string line;
        Utf16Converter(order).convert(texts[i], true, line);
        expected.push_back(line);
      }
      for (size_t limit : {0, 1, 3, 4096}) {
        limitInputReads(limit);
        LineReader in;
        in.openBytes(input);
        EXPECT_TRUE(in.isUtf16());
        EXPECT_EQ(expected, readAll(in)) << big << shift << limit;
        limitInputReads(0);
      }
    }
  }
}

// A file is read to its end however few bytes each read gives (Linux
// gives at most about 2 GiB a read), and so are its marks: a UTF-16 mark
// that comes a byte at a time is still a mark, and so is a UTF-8 one.
TEST(LineReaderTest, FilesAreReadToTheEndInShortReads) {
  std::string path = testing::TempDir() + "line_reader_test.txt";
  auto write = [&](const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  };
  std::string longLine(600000, 'x');
  longLine[150000] = '\r';
  Lines expected;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::to_string(i));
    bytes += expected.back() + (i % 2 ? "\n" : "\r\n");
  }
  expected.push_back(longLine);
  expected.push_back("end");
  bytes += longLine + "\r\nend";
  write(bytes);
  for (size_t limit : {0, 1, 2, 7, 65536, 300000}) {
    limitInputReads(limit);
    LineReader in;
    ASSERT_TRUE(in.open(path));
    EXPECT_EQ(expected, readAll(in)) << limit;
    EXPECT_FALSE(in.failed());
    limitInputReads(0);
  }

  struct {
    std::string bytes;
    bool utf16;
    Lines lines;
  } marks[] = {
      {std::string("\xFF\xFE"
                   "a\0\n\0b\0",
                   8),
       true,
       {"a", "b"}},
      {std::string("\xFE\xFF\0a", 4), true, {"a"}},
      {"\xFF\xFE", true, {}},
      {"\xEF\xBB\xBF"
       "a\nb",
       false,
       {"a", "b"}},
      {"\xEF\xBB", false, {"\xEF\xBB"}},
      {"\xFF", false, {"\xFF"}},
  };
  for (const auto& c : marks) {
    write(c.bytes);
    for (size_t limit : {0, 1, 2}) {
      limitInputReads(limit);
      LineReader in;
      ASSERT_TRUE(in.open(path));
      EXPECT_EQ(c.utf16, in.isUtf16()) << limit;
      EXPECT_EQ(c.lines, readAll(in)) << limit;
      limitInputReads(0);
    }
  }
  std::remove(path.c_str());
}

// nextBlock gives a line longer than a block as a block of its own, however
// few bytes each read gives; giveBlock hands its memory over with the
// block's views still valid, and the reader goes on with the lines after
// it, a CR before an LF kept as the next line's business.
TEST(LineReaderTest, ALongLineIsABlockOfItsOwnThatCanBeGiven) {
  const std::string longLine = std::string(300000, 'x') + "\r";
  const std::string bytes = "a\nb\n" + longLine + "\nc\r\nd\n" + longLine +
                            "\n" + longLine.substr(0, 1000) + "\ne";
  for (size_t limit : {0, 1000, 65536, 100000}) {
    limitInputReads(limit);
    LineReader in;
    in.openBytes(bytes);
    std::string blocks;
    std::vector<TextBuffer> given;
    std::vector<std::string_view> longBlocks;
    std::string_view block;
    while (in.nextBlock(&block)) {
      blocks.append(block.data(), block.size());
      if (block.size() > 200000) {
        EXPECT_EQ(longLine + "\n", block) << limit;
        given.emplace_back();
        in.giveBlock(&given.back());
        longBlocks.push_back(block);
      } else {
        EXPECT_EQ(std::string_view::npos,
                  block.find(longLine.substr(0, 70000)));
      }
    }
    EXPECT_EQ(bytes, blocks) << limit;
    ASSERT_EQ(2u, longBlocks.size()) << limit;
    for (std::string_view kept : longBlocks) {
      EXPECT_EQ(longLine + "\n", kept);
      EXPECT_NE(nullptr, kept.data());
    }
    limitInputReads(0);
  }
}

// peek and nextRaw give the bytes as the file holds them, marks included,
// however the input is read; after a peek the lines are what they were.
TEST(LineReaderTest, PeekAndNextRawGiveTheFilesOwnBytes) {
  const std::string big(200000, 'b');
  const std::string inputs[] = {
      "",
      "a,1\r\nb,2",
      "\xEF\xBB\xBF\x61,1\n",
      std::string("\xFF\xFE\x61\0\x2C\0\x31\0\n\0", 10),
      std::string("\xFE\xFF\0\x61\0\x2C\0\x31", 8),
      "x\n" + big + "\ny\n",
  };
  const std::string path = testing::TempDir() + "line_reader_peek.txt";
  for (const std::string& input : inputs) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    // From memory, from memory two bytes a read, and a regular file.
    for (int how = 0; how < 3; ++how) {
      SCOPED_TRACE(testing::PrintToString(input.substr(0, 12)) + " read " +
                   std::to_string(how));
      limitInputReads(how == 1 ? 2 : 0);
      const auto start = [&](LineReader& in) {
        if (how == 2)
          ASSERT_TRUE(in.open(path));
        else
          in.openBytes(input);
      };
      LineReader plain;
      start(plain);
      const Lines lines = readAll(plain);
      for (size_t n : {size_t(1), size_t(3), size_t(4096), size_t(300000)}) {
        LineReader in;
        start(in);
        std::string head;
        ASSERT_TRUE(in.peek(n, &head));
        EXPECT_EQ(input.substr(0, n), head);
        EXPECT_EQ(lines, readAll(in));
      }
      LineReader in;
      start(in);
      std::string head;
      ASSERT_TRUE(in.peek(2, &head));
      std::string whole;
      std::string_view block;
      while (in.nextRaw(&block))
        whole += block;
      EXPECT_FALSE(in.failed());
      EXPECT_EQ(input, whole);
      std::string_view line;
      EXPECT_FALSE(in.next(&line));
    }
    limitInputReads(0);
  }
  std::remove(path.c_str());
}

TEST(LineReaderTest, MissingFilesAndDirectoriesDoNotOpen) {
  LineReader in;
  EXPECT_FALSE(in.open(testing::TempDir() + "no such file"));
  EXPECT_FALSE(in.open(testing::TempDir()));
  EXPECT_FALSE(in.open(std::string("a\0b", 3)));
  std::string_view line;
  EXPECT_FALSE(in.next(&line));
}
