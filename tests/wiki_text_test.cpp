#include "wiki_text.h"

#include <gtest/gtest.h>

#include <string>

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
