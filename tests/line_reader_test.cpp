#include "line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "utf16_converter.h"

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

TEST(LineReaderTest, ByteOrderMarkAtTheStartOnly) {
  struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\n", {""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a\r\n",
       {"\xEF\xBB\xBF"
        "a"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"a\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
  };
  for (const auto& c : cases) {
    LineReader in;
    in.openBytes(c.bytes);
    in.skipByteOrderMark();
    EXPECT_EQ(c.lines, readAll(in)) << testing::PrintToString(c.bytes);
    in.openBytes(c.bytes);
    in.skipByteOrderMark();
    std::string blocks;
    std::string_view block;
    while (in.nextBlock(&block))
      blocks.append(block.data(), block.size());
    EXPECT_EQ(c.bytes.substr(c.bytes.compare(0, 3, "\xEF\xBB\xBF") ? 0 : 3),
              blocks);
  }
}

// UTF-16 input gives the lines of its text, each converted as a whole,
// whether it is held whole or read in blocks, and whatever falls on the end
// of a block: lines of surrogate pairs longer than a block, begun one unit
// later in one of the runs, put a pair across a block's end.
TEST(LineReaderTest, Utf16LinesWholeAndInBlocks) {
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
      for (bool whole : {true, false}) {
        LineReader in;
        in.openBytes(input, whole);
        EXPECT_TRUE(in.isUtf16());
        EXPECT_EQ(expected, readAll(in)) << big << shift << whole;
      }
    }
  }
}

TEST(LineReaderTest, FileReadWholeGivesEveryLine) {
  std::string path = testing::TempDir() + "line_reader_test.txt";
  std::string longLine(300000, 'x');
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
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  LineReader in;
  ASSERT_TRUE(in.open(path));
  EXPECT_EQ(expected, readAll(in));
  EXPECT_FALSE(in.failed());
  std::remove(path.c_str());
}

// peek and readWhole give the bytes as the file holds them, marks included,
// however the input is read; after a peek the lines are what they were.
TEST(LineReaderTest, PeekAndReadWholeGiveTheFilesOwnBytes) {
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
    // Held whole, read in blocks, and a regular file.
    for (int how = 0; how < 3; ++how) {
      SCOPED_TRACE(testing::PrintToString(input.substr(0, 12)) + " read " +
                   std::to_string(how));
      const auto start = [&](LineReader& in) {
        if (how == 2)
          ASSERT_TRUE(in.open(path));
        else
          in.openBytes(input, how == 0);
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
      std::string_view whole;
      ASSERT_TRUE(in.readWhole(&whole));
      EXPECT_EQ(input, whole);
      std::string_view line;
      EXPECT_FALSE(in.next(&line));
    }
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

TEST(FileBytesTest, AFileThatIsNotTheSizeItWasGivesWhatItHolds) {
  // The size comes from the file's status, which another process may make
  // wrong before the bytes are read.
  std::string path = testing::TempDir() + "file_bytes_test.txt";
  const std::string bytes(100000, 'b');
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  for (uint64_t size :
       {uint64_t(0), uint64_t(99999), uint64_t(100000), uint64_t(1) << 24}) {
    InputFile file;
    ASSERT_EQ(Opening::Opened, openInputFile(path, &file));
    EXPECT_TRUE(file.regular);
    EXPECT_EQ(100000u, file.size);
    file.size = size;
    FileBytes held;
    EXPECT_TRUE(held.read(file));
    EXPECT_EQ(bytes, held.view()) << size;
    closeInputFile(&file);
  }
  std::remove(path.c_str());
}
