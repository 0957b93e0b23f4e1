#include "inputs/text_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace {

/// The text of \a bytes, its mark told and dropped, converted in pieces of
/// \a piece bytes, each piece beginning with what the one before left.
std::string decode(const std::string& bytes, size_t piece, bool* utf16) {
  TextDecoder decoder;
  const size_t mark = decoder.start(bytes, true, false);
  *utf16 = decoder.isUtf16();
  if (!decoder.converts())
    return bytes.substr(mark);
  std::string out;
  std::string held;
  for (size_t at = mark; at < bytes.size() || !held.empty();) {
    held += bytes.substr(at, piece);
    at = std::min(bytes.size(), at + piece);
    const bool last = at == bytes.size();
    held.erase(0, decoder.convert(held, last, out));
    if (last)
      break;
  }
  return out;
}

}  // namespace

// The mark tells the encoding, and UTF-16 text comes out the same however
// it is cut into pieces: a pair across a piece's end whole, a lone
// surrogate or an odd last byte as '?', as the converter has them.
TEST(TextDecoderTest, MarksAndUtf16InPiecesOfAnySize) {
  struct {
    std::string bytes;
    bool utf16;
    std::string text;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\n\0",
                   6),
       true, "a\n"},
      {std::string("\xFE\xFF\0a\0b", 6), true, "ab"},
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       true, "a?"},
      // U+1F600 as a pair, then a lone high and a lone low surrogate.
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE"
                   "x\0\x3D\xD8y\0\x00\xDE",
                   14),
       true, "\xF0\x9F\x98\x80x?y?"},
      {std::string("\xFF\xFE\x3D\xD8", 4), true, "?"},
      {"\xFF\xFE", true, ""},
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9",
       false, "caf\xC3\xA9"},
      {"\xEF\xBB", false, "\xEF\xBB"},
      {"\xFE", false, "\xFE"},
      {"plain\r\n", false, "plain\r\n"},
  };
  for (const auto& c : cases)
    for (size_t piece : {1, 2, 3, 5, 1000}) {
      bool utf16 = false;
      EXPECT_EQ(c.text, decode(c.bytes, piece, &utf16))
          << piece << " " << testing::PrintToString(c.bytes);
      EXPECT_EQ(c.utf16, utf16);
    }
}

// What is Unicode text, and what is converted: a UTF-8 mark, or no mark
// where unmarked input is UTF-8, makes UTF-8 text, converted only to a
// code page that is not UTF-8; no mark otherwise is bytes.
TEST(TextDecoderTest, WhatIsUnicodeAndWhatIsConverted) {
  TextDecoder decoder;
  EXPECT_EQ(3u, decoder.start("\xEF\xBB\xBFx", false, false));
  EXPECT_TRUE(decoder.isUnicode());
  EXPECT_EQ(!textsAreUtf8(), decoder.converts());
  EXPECT_EQ(3u, decoder.start("\xEF\xBB\xBFx", true, false));
  EXPECT_FALSE(decoder.converts());
  EXPECT_EQ(0u, decoder.start("x", false, true));
  EXPECT_TRUE(decoder.isUnicode());
  EXPECT_EQ(0u, decoder.start("x", false, false));
  EXPECT_FALSE(decoder.isUnicode());
  EXPECT_FALSE(decoder.converts());
  EXPECT_EQ(2u, decoder.start("\xFE\xFF", false, false));
  EXPECT_TRUE(decoder.isUtf16() && decoder.converts());
  decoder.reset();
  EXPECT_FALSE(decoder.isUnicode() || decoder.converts());
  EXPECT_EQ(3u, TextDecoder::utf8MarkLength("\xEF\xBB\xBF"));
  EXPECT_EQ(0u, TextDecoder::utf8MarkLength("\xEF\xBB"));
}
