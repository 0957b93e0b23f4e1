#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "using_code_page.h"

namespace {

/// A code page, and a text in it with the length of each character in
/// turn.
struct Characters {
  const char* name;
  const char* posix;
  const char* windows;
  std::string text;
  std::vector<size_t> lengths;
};

/// Names the code page where a test names its parameter.
void PrintTo(const Characters& c, std::ostream* out) { *out << c.name; }

std::vector<size_t> lengthsOf(std::string_view text) {
  std::vector<size_t> lengths;
  for (size_t at = 0; at < text.size(); at += lengths.back())
    lengths.push_back(characterLength(text, at));
  return lengths;
}

class CodePageTest : public testing::TestWithParam<Characters> {};

}  // namespace

// A character of two bytes whatever its second byte (among them the ASCII
// bytes that the text rules look at), one of four in GB18030 and of three
// in EUC-JP; a first byte without its second, or with one that no
// character has, stands alone.
TEST_P(CodePageTest, CharacterLengths) {
  const Characters& c = GetParam();
  UsingCodePage page(c.posix, c.windows);
  if (!page.loaded())
    GTEST_SKIP() << "the platform has no code page " << c.name;
  EXPECT_EQ(c.lengths, lengthsOf(c.text));
  // A cut or a search never takes a character's second byte for one of
  // its own.
  const std::string pair = c.text.substr(0, c.lengths[0]);
  if (pair.size() > 1) {
    EXPECT_EQ(1u, wholeCharactersWithin("a" + pair + "b", pair.size()));
    EXPECT_EQ(3u, wholeCharactersWithin("ab\\" + pair, 2 + pair.size()));
    EXPECT_EQ(2u, findLastCharacter("ab\\" + pair + "c", "\\/"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, CodePageTest,
    testing::Values(
        // Second bytes 5C, 7C, 7D, 7E, 40, 5B, 5D, 41; a first byte before a
        // blank, and one at the end.
        Characters{"932",
                   nullptr,
                   "932",
                   "\x83\x5c\x83\x7c\x83\x7d\x83\x7e\x83\x40\x83\x5b\x83\x5d"
                   "\x83\x41\xb1"
                   "a\x81 \x81",
                   {2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}},
        Characters{"GBK",
                   "zh_CN.GBK",
                   "936",
                   "\x81\x5c\x81\x7c\x81\x7d\x81\x7e\x81\x40\x81\x5b\x81\x5d"
                   "\x81\x41"
                   "a\x81 \x81",
                   {2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1}},
        Characters{"GB18030",
                   "zh_CN.GB18030",
                   nullptr,
                   "\x81\x30\x89\x38\x81\x5c\x94\x39\xfc\x36\x81\x30x",
                   {4, 2, 4, 1, 1, 1}},
        Characters{"Big5",
                   "zh_TW.BIG5",
                   "950",
                   "\xa4\x5c\xca\x7c\xca\x7d\xca\x7e\xa4\x40\xa4\x5b\xa4\x5d"
                   "\xa5\x41\xa4\x80",
                   {2, 2, 2, 2, 2, 2, 2, 2, 1, 1}},
        Characters{"EUC-JP",
                   "ja_JP.EUC-JP",
                   nullptr,
                   "\xa4\xa2\x8e\xb1\x8f\xb0\xa1|",
                   {2, 2, 3, 1}},
        Characters{"UTF-8",
                   "C.UTF-8",
                   "65001",
                   "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xe9\xed\xa0\x80",
                   {2, 3, 4, 1, 1, 1, 1}},
        // The C locale's texts are taken for UTF-8.
        Characters{"C", "C", nullptr, "\xc3\xa9\xc3", {2, 1}},
        Characters{
            "Latin-1", "en_US.ISO-8859-1", "1252", "\xe9\x81\x5c", {1, 1, 1}}),
    CodePageTestName());

namespace {

/// A code page and the bytes from 0x80 to 0x9F that are C1 controls in it
/// on their own, as bits from 0x80 on; \a known masks the bytes that the
/// case knows (a code page whose 0x80 the platforms map apart).
struct Controls {
  const char* name;
  const char* posix;
  const char* windows;
  uint32_t controls;
  uint32_t known;
};

void PrintTo(const Controls& c, std::ostream* out) { *out << c.name; }

class C1ControlsTest : public testing::TestWithParam<Controls> {};

constexpr uint32_t kAllC1 = 0xFFFFFFFF;

}  // namespace

// The C1 controls of a code page are its own: every byte of ISO-8859, none
// of 1252 and 1251, whose undefined bytes are no characters at all, none of
// KOI8-R (box drawing), none of the lead bytes of 932 and GBK, none under
// UTF-8.
TEST_P(C1ControlsTest, AreTheCodePagesOwn) {
  const Controls& c = GetParam();
  UsingCodePage page(c.posix, c.windows);
  if (!page.loaded() || !page.converts())
    GTEST_SKIP() << "the platform has no code page " << c.name;
  const CodePageCharacters& characters = codePageCharacters();
  uint32_t found = 0;
  for (int b = 0x80; b < 0xA0; ++b)
    if (characters.isC1Control(static_cast<unsigned char>(b)))
      found |= uint32_t(1) << (b - 0x80);
  EXPECT_EQ(c.controls & c.known, found & c.known);
  for (int b : {0x00, 0x1F, 0x7F, 0xA0, 0xAD, 0xFF})
    EXPECT_FALSE(characters.isC1Control(static_cast<unsigned char>(b))) << b;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, C1ControlsTest,
    testing::Values(
        Controls{"Latin-1", "en_US.ISO-8859-1", "28591", kAllC1, kAllC1},
        Controls{"Latin-9", "en_US.ISO-8859-15", "28605", kAllC1, kAllC1},
        Controls{"1252", nullptr, "1252", 0, kAllC1},
        Controls{"KOI8-R", "ru_RU.KOI8-R", "20866", 0, kAllC1},
        Controls{"1251", "ru_RU.CP1251", "1251", 0, kAllC1},
        Controls{"932", nullptr, "932", 0, kAllC1 & ~1u},
        Controls{"GBK", "zh_CN.GBK", "936", 0, kAllC1 & ~1u},
        Controls{"UTF-8", "C.UTF-8", "65001", 0, kAllC1},
        Controls{"C", "C", nullptr, 0, kAllC1}),
    CodePageTestName());

namespace {

/// A code page and texts of it whose first byte is a character of one byte
/// (\a alone) or begins no character (\a none).
struct Lone {
  const char* name;
  const char* posix;
  const char* windows;
  std::vector<std::string> alone;
  std::vector<std::string> none;
};

void PrintTo(const Lone& c, std::ostream* out) { *out << c.name; }

class NoCharacterTest : public testing::TestWithParam<Lone> {};

}  // namespace

// A byte that the code page leaves undefined, a lead byte at a text's end or
// before a byte that cannot end its character, and the start of a GB18030
// character of four cut short, each begin no character; a character of one
// byte above 0x7F (a katakana of 932, a letter of 1252) is one.
TEST_P(NoCharacterTest, IsTold) {
  const Lone& c = GetParam();
  UsingCodePage page(c.posix, c.windows);
  if (!page.loaded() || !page.converts())
    GTEST_SKIP() << "the platform has no code page " << c.name;
  const CodePageCharacters& characters = codePageCharacters();
  for (const std::string& text : c.alone) {
    EXPECT_EQ(1u, characterLength(text, 0)) << testing::PrintToString(text);
    EXPECT_FALSE(characters.isNoCharacter(static_cast<unsigned char>(text[0])))
        << testing::PrintToString(text);
  }
  for (const std::string& text : c.none) {
    EXPECT_EQ(1u, characterLength(text, 0)) << testing::PrintToString(text);
    EXPECT_TRUE(characters.isNoCharacter(static_cast<unsigned char>(text[0])))
        << testing::PrintToString(text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, NoCharacterTest,
    testing::Values(
        Lone{"1252",
             nullptr,
             "1252",
             {"\xe9", "\x80", "\x9f"},
             {"\x81", "\x8d", "\x8f", "\x90", "\x9d"}},
        Lone{
            "1251", "ru_RU.CP1251", "1251", {"\xe9", "\x80", "\x99"}, {"\x98"}},
        Lone{"Latin-1",
             "en_US.ISO-8859-1",
             "28591",
             {"\x81", "\x9f", "\xff"},
             {}},
        Lone{"932",
             nullptr,
             "932",
             {"\xb1", "\xdf|"},
             {"\x83", "\x83 x", "\x81 "}},
        Lone{"GBK", "zh_CN.GBK", "936", {}, {"\xc4", "\xc4 ", "\xff"}},
        Lone{"GB18030",
             "zh_CN.GB18030",
             nullptr,
             {},
             {"\xc4", "\x95\x32|", "\x81\x30\x89", "\xff"}},
        Lone{"Big5", "zh_TW.BIG5", "950", {}, {"\xa4", "\xa4\x30"}},
        Lone{"EUC-JP",
             "ja_JP.EUC-JP",
             nullptr,
             {},
             {"\xa4", "\xa4|", "\x8e", "\x8f\xa1"}},
        Lone{"UTF-8",
             "C.UTF-8",
             "65001",
             {},
             {"\xe9", "\xc3", "\xe3\x81|", "\x80"}}),
    CodePageTestName());

// What a reader sees of a character, in every kind of code page: the one
// rule that the report, -md and the messages ask.
TEST(SightTest, EachCharacterIsSeenOrNot) {
  const struct {
    const char* posix;
    const char* windows;
    std::string text;
    Sight sight;
    size_t length;
  } cases[] = {
      {"C.UTF-8", "65001", "a", Sight::Seen, 1},
      {"C.UTF-8", "65001", "\t", Sight::Control, 1},
      {"C.UTF-8", "65001", std::string(1, '\0'), Sight::Control, 1},
      {"C.UTF-8", "65001", "\x7f", Sight::Control, 1},
      {"C.UTF-8", "65001", "\xc2\x85", Sight::Control, 2},
      {"C.UTF-8", "65001", "\xc2\xa0", Sight::Invisible, 2},
      {"C.UTF-8", "65001", "\xe2\x80\x8b", Sight::Invisible, 3},
      {"C.UTF-8", "65001", "\xe2\x80\xae", Sight::Invisible, 3},
      {"C.UTF-8", "65001", "\xef\xbb\xbf", Sight::Invisible, 3},
      {"C.UTF-8", "65001", "\xef\xb7\x90", Sight::Noncharacter, 3},
      {"C.UTF-8", "65001", "\xf0\x9f\xbf\xbf", Sight::Noncharacter, 4},
      {"C.UTF-8", "65001", "\xe3\x80\x80", Sight::Seen, 3},
      {"C.UTF-8", "65001", "\xe2\x81\xb0", Sight::Seen, 3},
      {"C.UTF-8", "65001", "\xe9", Sight::NoCharacter, 1},
      {"C", nullptr, "\xc2\x9b", Sight::Control, 2},
      {"en_US.ISO-8859-1", "28591", "\x85", Sight::Control, 1},
      {"en_US.ISO-8859-1", "28591", "\xa0", Sight::Seen, 1},
      {"ru_RU.CP1251", "1251", "\x98", Sight::NoCharacter, 1},
      {"ru_RU.CP1251", "1251", "\x99", Sight::Seen, 1},
      {nullptr, "1252", "\x81", Sight::NoCharacter, 1},
      {nullptr, "1252", "\x80", Sight::Seen, 1},
      {"zh_CN.GBK", "936", "\xc4\xe3", Sight::Seen, 2},
      {"zh_CN.GBK", "936", "\xc4|", Sight::Seen, 2},
      {"zh_CN.GBK", "936", "\xc4", Sight::NoCharacter, 1},
      {"zh_CN.GBK", "936", "\x1b", Sight::Control, 1},
  };
  for (const auto& c : cases) {
    UsingCodePage page(c.posix, c.windows);
    if (!page.loaded() || !page.converts())
      continue;
    const Glyph glyph = codePageCharacters().see(
        reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
    EXPECT_EQ(c.sight, glyph.sight) << testing::PrintToString(c.text);
    EXPECT_EQ(c.length, glyph.length) << testing::PrintToString(c.text);
  }
}
