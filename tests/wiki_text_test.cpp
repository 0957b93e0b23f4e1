#include "forms/wiki_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "using_code_page.h"

namespace {

std::string literal(std::string_view text, WikiPlace place = WikiPlace::Cell) {
  TextBuffer out;
  appendWikiLiteral(out, text, place);
  return std::string(out.view());
}

std::string markup(std::string_view text, WikiPlace place) {
  TextBuffer out;
  appendWikiMarkup(out, text, place);
  return std::string(out.view());
}

std::string briefLine(std::string_view text) {
  TextBuffer out;
  appendWikiBriefLine(out, text);
  return std::string(out.view());
}

struct Written {
  std::string_view text;
  std::string_view bytes;
};

struct Placed {
  WikiPlace place;
  std::string_view text;
  std::string_view bytes;
};

}  // namespace

TEST(WikiTextTest, LiteralTextInACell) {
  const Written cases[] = {
      // Nothing to change; a text of no rule's bytes.
      {"", ""},
      {"ok", "ok"},
      {"100% done, 'x' (y) [z] a:b; X Y", "100% done, 'x' (y) [z] a:b; X Y"},
      // Every "&": plugins, references, &br; &_now; &smile;
      {"&lt;b&gt; &amp;", "&#38;lt;b&#38;gt; &#38;amp;"},
      {"&br; &color(red){x};", "&#38;br; &#38;color(red){x};"},
      // A "'", "%", "(" or "[" before the same byte, a "]" before "]".
      {"printed '' then '''x'''",
       "printed &#39;' then &#39;&#39;'x&#39;&#39;'"},
      {"50%% of 100%%%", "50&#37;% of 100&#37;&#37;%"},
      {"((x) < 0 ? -(x) : (x))", "&#40;(x) < 0 ? -(x) : (x))"},
      {"with [[nodiscard]]]", "with &#91;[nodiscard&#93;&#93;]"},
      // The "C" of "COLOR(" and the "S" of "SIZE(".
      {"note: COLOR(red): SIZE(3): mid",
       "note: &#67;OLOR(red): &#83;IZE(3): mid"},
      {"x BGCOLOR(red){y}", "x BG&#67;OLOR(red){y}"},
      {"COLORS SIZE (3)", "COLORS SIZE (3)"},
      // The first byte of a face mark after a blank or a tab.
      {"ok :) :D :p :d :( ;) ;( XD X(",
       "ok &#58;) &#58;D &#58;p &#58;d &#58;( "
       "&#59;) &#59;( &#88;D &#88;("},
      {"j (^^) (^-^ (..; (^_-) (--; (^^; (^^;)",
       "j &#40;^^) &#40;^-^ &#40;..; &#40;^_-) &#40;--; &#40;^^; &#40;^^;)"},
      {"a\t:)\v:)\f:)", "a\t&#58;)\v&#58;)\f&#58;)"},
      {":) a:) (a;) aX(1)", ":) a:) (a;) aX(1)"},
      // ... and after a Unicode space: U+00A0, U+2003, U+3000.
      {"\xc2\xa0:) \xe2\x80\x83;) \xe3\x80\x80(^^)",
       "\xc2\xa0&#58;) \xe2\x80\x83&#59;) \xe3\x80\x80&#40;^^)"},
      {"\xc3\xa9:) \xe2\x80\x8b:)", "\xc3\xa9:) \xe2\x80\x8b:)"},
      // The capital that begins the second part of each WikiName, read
      // from left to right on the text as written.
      {"MyClass getValueOf", "My&#67;lass getValue&#79;f"},
      {"QStandardPaths XMLHttpRequest",
       "QStandard&#80;aths XMLHttp&#82;equest"},
      {"AbCdEfGh AbCdEf ABcDe", "Ab&#67;dEf&#71;h Ab&#67;dEf ABc&#68;e"},
      {"MyClass.cpp MyClass-x MyClass\xe3\x80\x82",
       "My&#67;lass.cpp My&#67;lass-x My&#67;lass\xe3\x80\x82"},
      {"FooBar1 FooBar_ FooBarX FooBARs Foo Foo Bar",
       "FooBar1 FooBar_ FooBarX FooBARs Foo Foo Bar"},
      {"FooBarCOLOR(red):x FooBarSIZE(3):x",
       "Foo&#66;ar&#67;OLOR(red):x Foo&#66;ar&#83;IZE(3):x"},
      // A "#" that begins a cell.
      {"#include", "&#35;include"},
      {"a #b", "a #b"},
      // A carriage return; a backspace, the wiki's own mark.
      {"50%\r100%", "50%&#13;100%"},
      {"a\bb", "a&#8;b"},
      // Addresses: "://", "mailto:", "@" in a mail address, "[" before a
      // relative address, "[#" (a heading's anchor).
      {"See <https://gcc.gnu.org/bugs/>",
       "See <https&#58;//gcc.gnu.org/bugs/>"},
      {"[ftp://a b] mailto:x", "[ftp&#58;//a b] mailto&#58;x"},
      {"bugs@example.com a@ @b a @ b", "bugs&#64;example.com a@ @b a @ b"},
      {"[./a.out: crashed] [../b c] [.x] [#top]",
       "&#91;./a.out: crashed] &#91;../b c] [.x] &#91;#top]"},
      // The shape rules of every cell.
      {"a|b", "a&#124;b"},
      {"~0 == -1", "&#126;0 == -1"},
      {">", "&#62;"},
      {"BGCOLOR(#f00):y", "&#66;G&#67;OLOR(#f00):y"},
      {"LEFT:x", "&#76;EFT:x"},
      {"> x", "> x"},
  };
  for (const Written& c : cases)
    EXPECT_EQ(c.bytes, literal(c.text)) << c.text;
  // In a long run of parts every other part from the second on.
  std::string run;
  std::string written;
  for (int i = 0; i < 1000; ++i) {
    run += "AbCd";
    written += "Ab&#67;d";
  }
  EXPECT_EQ(written + " Ab&#67;dEf", literal(run + " AbCdEf"));
}

TEST(WikiTextTest, LiteralTextByPlace) {
  const Placed cases[] = {
      // A name before its brief: ">" alone joins no cell there.
      {WikiPlace::CellStart, ">", ">"},
      {WikiPlace::CellStart, "~t", "&#126;t"},
      {WikiPlace::CellStart, "#x", "&#35;x"},
      {WikiPlace::CellStart, "LEFT:x", "&#76;EFT:x"},
      // A header cell: only a leading "~" or "#"; no directive follows "~".
      {WikiPlace::HeaderCell, "~t", "&#126;t"},
      {WikiPlace::HeaderCell, "#x", "&#35;x"},
      {WikiPlace::HeaderCell, "LEFT:x|y", "LEFT:x&#124;y"},
      {WikiPlace::HeaderCell, "[[sec]]", "&#91;[sec&#93;]"},
      // A link's text: every ">" too; no rule for the start of a cell.
      {WikiPlace::Link, "a>b.c", "a&#62;b.c"},
      {WikiPlace::Link, "#x.c", "#x.c"},
      {WikiPlace::Link, "close]]name.c", "close&#93;]name.c"},
      {WikiPlace::Cell, "a>b", "a>b"},
      // The page: a face mark may begin a text that follows a blank; no
      // rule of the table's shape.
      {WikiPlace::PageAfterBlank, ":) x.c", "&#58;) x.c"},
      {WikiPlace::PageAfterBlank, "#x|y.c", "#x|y.c"},
      {WikiPlace::PageAfterBlank, "x[#ab].c", "x&#91;#ab].c"},
      {WikiPlace::PageInside, ":) x.c", ":) x.c"},
      {WikiPlace::PageInside, "~x.c", "~x.c"},
  };
  for (const Placed& c : cases)
    EXPECT_EQ(c.bytes, literal(c.text, c.place)) << c.text;
}

TEST(WikiTextTest, MarkupKeepsItsMarkup) {
  const Placed cases[] = {
      {WikiPlace::Cell, "''b'' [[x]] &br; :) #y", "''b'' [[x]] &br; :) #y"},
      {WikiPlace::Cell, "~a|b", "&#126;a&#124;b"},
      {WikiPlace::Cell, "#x", "#x"},
      {WikiPlace::HeaderCell, "#include <x>", "&#35;include <x>"},
      {WikiPlace::HeaderCell, "~top", "&#126;top"},
      {WikiPlace::HeaderCell, "LEFT:x", "LEFT:x"},
      {WikiPlace::CellInside, "~x|y", "~x&#124;y"},
      {WikiPlace::CellInside, "LEFT:x", "LEFT:x"},
      {WikiPlace::PageInside, "~a|b", "~a|b"},
  };
  for (const Placed& c : cases)
    EXPECT_EQ(c.bytes, markup(c.text, c.place)) << c.text;
}

TEST(WikiTextTest, CellDirectives) {
  // The directives, then near misses.
  const std::string_view directives[] = {"~",
                                         "~x",
                                         ">",
                                         "LEFT:",
                                         "CENTER:x",
                                         "RIGHT:",
                                         "BOLD:x",
                                         "COLOR(red):x",
                                         "COLOR(#fff):",
                                         "BGCOLOR(x_1):",
                                         "SIZE(12):x",
                                         "SIZE(1):"};
  const std::string_view texts[] = {"",
                                    ">>",
                                    "x~",
                                    "left:x",
                                    "LEFT :x",
                                    "L",
                                    "C",
                                    "B",
                                    "S",
                                    "R",
                                    "SIZE(123):x",
                                    "SIZE():x",
                                    "SIZE(a):x",
                                    "COLOR():x",
                                    "COLOR(red)x",
                                    "COLOR(#):x",
                                    "BGCOLOR(red)",
                                    "CENTER",
                                    "BOLD"};
  for (std::string_view t : directives)
    EXPECT_TRUE(isWikiCellDirective(t)) << t;
  for (std::string_view t : texts)
    EXPECT_FALSE(isWikiCellDirective(t)) << t;
  EXPECT_FALSE(isWikiCellDirective(">", false));
  EXPECT_TRUE(isWikiCellDirective("~", false));
  EXPECT_TRUE(isWikiCellDirective("COLOR(" + std::string(20, 'w') + "):x"));
  EXPECT_FALSE(isWikiCellDirective("COLOR(" + std::string(21, 'w') + "):x"));
}

TEST(WikiTextTest, PageLines) {
  const Written briefs[] = {
      // A brief read as line markup is wrapped; no "}" may end the wrap.
      {"-fno-exceptions: throw {}; is an error",
       "&color(#000){ -fno-exceptions: throw {&#125;; is an error };"},
      {"#define X {}", "&color(#000){ #define X {&#125; };"},
      {"~x~", "&color(#000){ ~x~ };"},
      // A last "~" would be a line break.
      {"ends with a tilde~", "ends with a tilde&#126;"},
      {"a~b {c}", "a~b {c}"},
      {"", ""},
  };
  for (const Written& c : briefs) {
    TextBuffer out;
    appendWikiBriefLine(out, c.text);
    EXPECT_EQ(c.bytes, out.view()) << c.text;
  }
  const Written heads[] = {
      {"x.h", "[x.h]"},
      {"MyClass.hpp", "[My&#67;lass.hpp]"},
      {"./a b.h", "&#91;./a b.h]"},
      {"../a b.h", "&#91;../a b.h]"},
      {"x((y)).h", "[x&#40;(y)).h]"},
  };
  for (const Written& c : heads) {
    TextBuffer out;
    appendWikiListingHead(out, c.text);
    EXPECT_EQ(c.bytes, out.view()) << c.text;
  }
}

TEST(WikiTextTest, LineMarkup) {
  // A brief can hold no comma, but a remark-like text could: the test is
  // on the first byte alone.
  const char* markup[] = {"#x", "*",     "-",        "+x",      ":",
                          ">",  "<",     "|",        ",",       "~",
                          "//", "LEFT:", "CENTER:x", "RIGHT: x"};
  const char* text[] = {"", "x", "/", "/x", " #", "left:", "LEFT", "=", "x*"};
  for (const char* t : markup)
    EXPECT_TRUE(isWikiLineMarkup(t)) << t;
  for (const char* t : text)
    EXPECT_FALSE(isWikiLineMarkup(t)) << t;
}

// The quick look of appendWikiLiteral passes over a byte only where no rule
// could write it otherwise: over every byte, in texts that put it where each
// rule looks (doubled, before ")" after a blank, between letters, in a
// WikiName...), the literal form is what asking the rules at every byte
// makes, and a byte is looked at exactly when one of those texts changes
// it; in a code page of characters of several bytes every byte above 0x7F
// is looked at, to find where its character ends.
TEST(WikiTextTest, TheQuickLookHoldsEveryByteThatARuleChanges) {
  const char* codePages[][2] = {
      {"C.UTF-8", "65001"}, {"en_US.ISO-8859-1", "1252"}, {"zh_CN.GBK", "936"}};
  for (const auto& names : codePages) {
    UsingCodePage page(names[0], names[1]);
    if (!page.loaded())
      continue;
    const bool multiByte =
        codePageCharacters().kind() == CodePageCharacters::Kind::MultiByte;
    for (int b = 0; b < 256; ++b) {
      const std::string c(1, static_cast<char>(b));
      const std::string texts[] = {
          "x " + c,        "x " + c + c,   "x " + c + ")",  "x " + c + "(",
          "x " + c + "//", "xa" + c + "a", "xAa" + c + "a", "x " + c + "#",
          "x " + c + "./", "mailto" + c};
      bool changed = false;
      for (const std::string& text : texts) {
        for (WikiPlace place :
             {WikiPlace::Cell, WikiPlace::Link, WikiPlace::PageInside}) {
          TextBuffer byRules;
          appendWikiLiteralByRules(byRules, text, place);
          EXPECT_EQ(byRules.view(), literal(text, place))
              << names[0] << " " << testing::PrintToString(text);
          changed = changed || byRules.view() != text;
        }
      }
      EXPECT_EQ(changed || (multiByte && b >= 0x80),
                isWikiLiteralLookByte(static_cast<unsigned char>(b)))
          << names[0] << " byte " << b;
    }
  }
}

// Under UTF-8, and under the C locale, which writes UTF-8, the wiki shows
// nothing of a text that holds a byte of no character: each such byte is
// written as U+FFFD wherever the text stands, and every character stays.
TEST(WikiTextTest, BytesOfNoUtf8CharacterAreReplaced) {
  for (const char* posix : {"C.UTF-8", "C"}) {
    UsingCodePage page(posix, "65001");
    ASSERT_TRUE(page.loaded()) << posix;
    const Written cases[] = {
        {"caf\xe9", "caf\xef\xbf\xbd"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // A sequence cut short, a surrogate, a code point above U+10FFFF,
        // an overlong form: a replacement per byte.
        {"\xe3\x81&", "\xef\xbf\xbd\xef\xbf\xbd&#38;"},
        {"\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf"
         "\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        // The rules go on around a replaced byte.
        {"\x93MyClass\x94 :)", "\xef\xbf\xbdMy&#67;lass\xef\xbf\xbd &#58;)"},
    };
    for (const Written& c : cases) {
      EXPECT_EQ(c.bytes, literal(c.text)) << c.text;
      EXPECT_EQ(c.bytes, literal(c.text, WikiPlace::PageInside)) << c.text;
    }
    EXPECT_EQ("a\xef\xbf\xbd&#124;\xc3\xa9",
              markup("a\xe9|\xc3\xa9", WikiPlace::Cell));
    EXPECT_EQ("~\xef\xbf\xbd|", markup("~\xe9|", WikiPlace::PageInside));
    EXPECT_EQ("x\xef\xbf\xbd&#126;", briefLine("x\xe9~"));
    EXPECT_EQ("&color(#000){ #\xef\xbf\xbd&#125; };", briefLine("#\xe9}"));
  }
  // Elsewhere a byte is a character of its own.
  UsingCodePage latin1("en_US.ISO-8859-1", "1252");
  if (latin1.loaded()) {
    EXPECT_EQ("caf\xe9 &#124;", literal("caf\xe9 |"));
    EXPECT_EQ("caf\xe9 &#124;", markup("caf\xe9 |", WikiPlace::Cell));
  }
}

namespace {

/// A code page whose characters of two bytes may end in an ASCII byte, and
/// such characters by their second byte.
struct DoubleByte {
  const char* name;
  const char* posix;
  const char* windows;
  std::string backslash, bar, closeBrace, tilde, at, open, close, capitalC;
};

/// Names the code page where a test names its parameter.
void PrintTo(const DoubleByte& p, std::ostream* out) { *out << p.name; }

class DoubleByteTest : public testing::TestWithParam<DoubleByte> {};

}  // namespace

// A character's second byte is no "|", "[", "@" or capital of its own: the
// character is copied whole, and the rules read the bytes around it as
// they would read them around a letter (before "@", before a face mark).
TEST_P(DoubleByteTest, ACharacterIsNeverCutInTwo) {
  const DoubleByte& p = GetParam();
  UsingCodePage page(p.posix, p.windows);
  if (!page.loaded())
    GTEST_SKIP() << "the platform has no code page " << p.name;
  const std::string all = p.backslash + p.bar + p.closeBrace + p.tilde + p.at +
                          p.open + p.close + p.capitalC;
  const struct {
    std::string text;
    std::string bytes;
  } literals[] = {
      {all, all},
      {p.bar + "|", p.bar + "&#124;"},
      {p.open + "[x", p.open + "[x"},
      {p.close + "]", p.close + "]"},
      {"a" + p.at + "b", "a" + p.at + "b"},
      {p.capitalC + "OLOR(red):x", p.capitalC + "OLOR(red):x"},
      {"[[" + p.bar + "]]", "&#91;[" + p.bar + "&#93;]"},
      {p.close + "AbCd", p.close + "Ab&#67;d"},
      {p.backslash + "@b", p.backslash + "&#64;b"},
      {p.bar + ":)", p.bar + "&#58;)"},
  };
  for (const auto& c : literals) {
    EXPECT_EQ(c.bytes, literal(c.text)) << testing::PrintToString(c.text);
    EXPECT_EQ(c.bytes, literal(c.text, WikiPlace::Link))
        << testing::PrintToString(c.text);
  }
  EXPECT_EQ(p.tilde + p.bar, literal(p.tilde + p.bar, WikiPlace::HeaderCell));
  EXPECT_EQ(p.bar + "&#124;" + p.bar,
            markup(p.bar + "|" + p.bar, WikiPlace::Cell));
  // A character counts as a letter of a directive's argument.
  EXPECT_EQ("&#67;OLOR(" + p.backslash + "):x",
            markup("COLOR(" + p.backslash + "):x", WikiPlace::Cell));
  EXPECT_EQ(p.tilde, briefLine(p.tilde));
  EXPECT_EQ(p.tilde + "&#126;", briefLine(p.tilde + "~"));
  EXPECT_EQ("&color(#000){ #" + p.closeBrace + "&#125; };",
            briefLine("#" + p.closeBrace + "}"));
  TextBuffer head;
  appendWikiListingHead(head, p.open + p.close + ".h");
  EXPECT_EQ("[" + p.open + p.close + ".h]", head.view());
}

INSTANTIATE_TEST_SUITE_P(
    EastAsia, DoubleByteTest,
    testing::Values(
        DoubleByte{"932", nullptr, "932", "\x83\x5c", "\x83\x7c", "\x83\x7d",
                   "\x83\x7e", "\x83\x40", "\x83\x5b", "\x83\x5d", "\x83\x43"},
        DoubleByte{"GBK", "zh_CN.GBK", "936", "\x81\x5c", "\x81\x7c",
                   "\x81\x7d", "\x81\x7e", "\x81\x40", "\x81\x5b", "\x81\x5d",
                   "\x81\x43"},
        // A character of four bytes before each.
        DoubleByte{"GB18030", "zh_CN.GB18030", nullptr,
                   "\x81\x30\x89\x38\x81\x5c", "\x81\x30\x89\x38\x81\x7c",
                   "\x81\x30\x89\x38\x81\x7d", "\x81\x30\x89\x38\x81\x7e",
                   "\x81\x30\x89\x38\x81\x40", "\x81\x30\x89\x38\x81\x5b",
                   "\x81\x30\x89\x38\x81\x5d", "\x81\x30\x89\x38\x81\x43"},
        DoubleByte{"Big5", "zh_TW.BIG5", "950", "\xa4\x5c", "\xca\x7c",
                   "\xca\x7d", "\xca\x7e", "\xa4\x40", "\xa4\x5b", "\xa4\x5d",
                   "\xa4\x43"}),
    CodePageTestName());

namespace {

/// A code page of several bytes, a byte of it that begins a character of
/// two, and, for GB18030, the first two bytes of a character of four.
struct LeadByte {
  const char* name;
  const char* posix;
  const char* windows;
  std::string lead;
};

void PrintTo(const LeadByte& p, std::ostream* out) { *out << p.name; }

class LeadByteTest : public testing::TestWithParam<LeadByte> {};

}  // namespace

// A lead byte without the rest of its character (a text cut short) would
// take the byte after it into a character once the table is converted to
// UTF-8, as the wiki reads it: the "|" that closes a cell, the "]]" of a
// link, the " };" of a wrapped brief.  It is U+FFFD by its decimal
// reference wherever it stands, and "?" in a listing, where the wiki shows
// a reference as the text it is.
TEST_P(LeadByteTest, ALoneLeadByteIsAReplacement) {
  const LeadByte& p = GetParam();
  UsingCodePage page(p.posix, p.windows);
  if (!page.loaded())
    GTEST_SKIP() << "the platform has no code page " << p.name;
  const std::string& lead = p.lead;
  const std::string r = "&#65533;";
  // What stands after the lead byte: only the replaced byte changes.
  const std::string rest = lead.substr(1);
  const struct {
    WikiPlace place;
    std::string text;
    std::string bytes;
  } literals[] = {
      {WikiPlace::Cell, lead, r + rest},
      {WikiPlace::Cell, "cut " + lead, "cut " + r + rest},
      {WikiPlace::Cell, lead + " x", r + rest + " x"},
      {WikiPlace::CellStart, "n" + lead, "n" + r + rest},
      {WikiPlace::HeaderCell, lead, r + rest},
      {WikiPlace::Link, "x" + lead, "x" + r + rest},
      {WikiPlace::PageAfterBlank, lead, r + rest},
      {WikiPlace::PageInside, lead + "((", r + rest + "&#40;("},
  };
  for (const auto& c : literals) {
    EXPECT_EQ(c.bytes, literal(c.text, c.place))
        << testing::PrintToString(c.text);
    TextBuffer byRules;
    appendWikiLiteralByRules(byRules, c.text, c.place);
    EXPECT_EQ(c.bytes, byRules.view());
  }
  EXPECT_EQ("cut " + r + rest, markup("cut " + lead, WikiPlace::Cell));
  EXPECT_EQ(r + rest, markup(lead, WikiPlace::HeaderCell));
  EXPECT_EQ("b " + r + rest, markup("b " + lead, WikiPlace::CellInside));
  EXPECT_EQ("rem" + r + rest, markup("rem" + lead, WikiPlace::PageInside));
  EXPECT_EQ("b" + r + rest, briefLine("b" + lead));
  EXPECT_EQ("&color(#000){ #" + r + rest + " };", briefLine("#" + lead));
  // A listing's line shows references as text.
  EXPECT_EQ("int x; // ?" + rest,
            markup("int x; // " + lead, WikiPlace::Listing));
  EXPECT_EQ("?" + rest + " ?" + rest,
            markup(lead + " " + lead, WikiPlace::Listing));
  TextBuffer head;
  appendWikiListingHead(head, "x" + lead);
  EXPECT_EQ("[x" + r + rest + "]", head.view());
}

INSTANTIATE_TEST_SUITE_P(
    EastAsia, LeadByteTest,
    testing::Values(LeadByte{"932", nullptr, "932", "\x83"},
                    LeadByte{"GBK", "zh_CN.GBK", "936", "\xc4"},
                    LeadByte{"GB18030", "zh_CN.GB18030", nullptr, "\xc4"},
                    LeadByte{"GB18030four", "zh_CN.GB18030", nullptr,
                             "\x95\x32"},
                    LeadByte{"Big5", "zh_TW.BIG5", "950", "\xa4"},
                    LeadByte{"EUC_JP", "ja_JP.EUC-JP", nullptr, "\xa4"}),
    CodePageTestName());

// A NUL, which the wiki's HTML drops, is "\x00" wherever a text stands, and
// in a listing a CR that does not end the line, which the wiki drops, is
// "\r"; a table cell keeps its reference for a CR, and other page text
// keeps the CR.  So in every kind of code page.
TEST(WikiTextTest, NulAndCrAreShown) {
  struct {
    const char* posix;
    const char* windows;
  } pages[] = {
      {"C.UTF-8", "65001"}, {"en_US.ISO-8859-1", "1252"}, {"zh_CN.GBK", "936"}};
  const Placed cases[] = {
      {WikiPlace::Cell, std::string_view("a\0b", 3), "a\\x00b"},
      {WikiPlace::Cell, std::string_view("\0", 1), "\\x00"},
      {WikiPlace::Cell, std::string_view("|\0\r", 3), "&#124;\\x00&#13;"},
      {WikiPlace::CellStart, std::string_view("n\0ul.c", 6), "n\\x00ul.c"},
      {WikiPlace::Link, std::string_view("n\0ul.c", 6), "n\\x00ul.c"},
      {WikiPlace::HeaderCell, std::string_view("\0~", 2), "\\x00~"},
      {WikiPlace::PageAfterBlank, std::string_view("n\0ul.c", 6), "n\\x00ul.c"},
      {WikiPlace::PageInside, std::string_view("n\0ul.h", 6), "n\\x00ul.h"},
  };
  for (const auto& p : pages) {
    UsingCodePage page(p.posix, p.windows);
    if (!page.loaded())
      continue;
    for (const Placed& c : cases) {
      EXPECT_EQ(c.bytes, literal(c.text, c.place))
          << p.posix << " " << testing::PrintToString(std::string(c.text));
      TextBuffer byRules;
      appendWikiLiteralByRules(byRules, c.text, c.place);
      EXPECT_EQ(c.bytes, byRules.view()) << p.posix;
    }
    EXPECT_EQ("b\\x00rief&#124;",
              markup(std::string_view("b\0rief|", 7), WikiPlace::CellInside));
    EXPECT_EQ("&#126;\\x00",
              markup(std::string_view("~\0", 2), WikiPlace::HeaderCell));
    EXPECT_EQ("rem\\x00ark\r",
              markup(std::string_view("rem\0ark\r", 8), WikiPlace::PageInside));
    EXPECT_EQ("b\\x00&#126;", briefLine(std::string_view("b\0~", 3)));
    EXPECT_EQ("&color(#000){ #\\x00&#125; };",
              briefLine(std::string_view("#\0}", 3)));
    // Eight bytes at a time and one by one alike.
    const char listing[] = "mac\rstyle, 16 bytes\0 and \r\0\r\r";
    EXPECT_EQ("mac\\rstyle, 16 bytes\\x00 and \\r\\x00\\r\r",
              markup(std::string_view(listing, sizeof listing - 1),
                     WikiPlace::Listing))
        << p.posix;
    EXPECT_EQ(
        "\tplain text of a listing, as it is",
        markup("\tplain text of a listing, as it is", WikiPlace::Listing));
  }
}
