#include "platform/utf16_converter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace {

using Order = Utf16Converter::ByteOrder;
const Order LE = Order::LittleEndian;
const Order BE = Order::BigEndian;

/// The bytes of \a literal, zero bytes included.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

}  // namespace

TEST(Utf16ConverterTest, ByteOrderMark) {
  struct {
    std::string bytes;
    bool mark;
    Order order;
  } cases[] = {
      {"\xFF\xFE", true, LE},
      {"\xFE\xFF"
       "a",
       true, BE},
      {"\xFF", false, LE},
      {"", false, LE},
      {"\xFE\xFE", false, LE},
      {"\xEF\xBB\xBF", false, LE},
      {bytes("\0\xFF"), false, LE},
  };
  for (const auto& c : cases) {
    Order order = c.order == LE ? BE : LE;
    EXPECT_EQ(c.mark, Utf16Converter::hasByteOrderMark(c.bytes, &order))
        << testing::PrintToString(c.bytes);
    if (c.mark) {
      EXPECT_EQ(c.order, order) << testing::PrintToString(c.bytes);
    }
  }
}

// What the converter makes of whole and broken text, in a piece that is the
// last or one that more may follow.  The tests run under C.UTF-8, which
// Wine takes for the ANSI code page 1252.
TEST(Utf16ConverterTest, Conversion) {
  const std::string codePage = codePageName();
  if (codePage != "UTF-8" && codePage != "1252")
    GTEST_SKIP() << "the cases are for UTF-8 and code page 1252, not "
                 << codePage;
  // Longer than one call of the platform's converter, with a surrogate pair
  // where the first call ends.
  std::string many, manyUtf8, many1252;
  for (int i = 0; i < 9000; ++i) {
    if (i == 8191) {
      many += bytes("\x3D\xD8\x00\xDE");
      manyUtf8 += "\xF0\x9F\x98\x80";
      many1252 += "?";
    }
    many += bytes("\xE9\0");
    manyUtf8 += "\xC3\xA9";
    many1252 += "\xE9";
  }
  struct {
    std::string bytes;
    Order order;
    bool last;
    size_t taken;
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"", LE, true, 0, "", ""},
      {bytes("a\0\r\0\n\0\0\0"), LE, true, 8, bytes("a\r\n\0"),
       bytes("a\r\n\0")},
      {bytes("\0a\0\xE9"), BE, true, 4, "a\xC3\xA9", "a\xE9"},
      {bytes("\xAC\x20"), LE, true, 2, "\xE2\x82\xAC", "\x80"},
      // A surrogate pair is one character, which 1252 lacks: one "?".
      {bytes("\x3D\xD8\x00\xDE"), LE, true, 4, "\xF0\x9F\x98\x80", "?"},
      {bytes("\xD8\x3D\xDE\x00"), BE, true, 4, "\xF0\x9F\x98\x80", "?"},
      // Lone surrogates: a high one before a letter, before another high
      // one, at the end; a low one alone.
      {bytes("\x3D\xD8z\0"), LE, true, 4, "?z", "?z"},
      {bytes("\x3D\xD8\x3D\xD8\x00\xDE"), LE, true, 6, "?\xF0\x9F\x98\x80",
       "??"},
      {bytes("z\0\x3D\xD8"), LE, true, 4, "z?", "z?"},
      {bytes("\x00\xDE\xE9\x00"), LE, true, 4, "?\xC3\xA9", "?\xE9"},
      // An odd last byte, alone and after a high surrogate.
      {bytes("z\0y"), LE, true, 3, "z?", "z?"},
      {bytes("z\0\x3D\xD8\0"), LE, true, 5, "z??", "z??"},
      // More may follow: a cut character is left for the next piece.
      {bytes("z\0y"), LE, false, 2, "z", "z"},
      {bytes("z\0\x3D\xD8"), LE, false, 2, "z", "z"},
      {bytes("z\0\x3D\xD8\0"), LE, false, 2, "z", "z"},
      {bytes("\x00\xDE"), LE, false, 2, "?", "?"},
      {many, LE, true, many.size(), manyUtf8, many1252},
  };
  for (const auto& c : cases) {
    Utf16Converter converter(c.order);
    std::string out = "kept";
    EXPECT_EQ(c.taken, converter.convert(c.bytes, c.last, out))
        << testing::PrintToString(c.bytes);
    EXPECT_EQ("kept" + (codePage == "UTF-8" ? c.utf8 : c.cp1252), out)
        << testing::PrintToString(c.bytes);
  }
}
