"""The merged table in its forms, columns and link numbering."""

import os

from case import ANY, Case
from fixtures import (CODE_PAGES, CP932, CSV, DOUBLE_BYTES, INPUTS, ITEMS, LATIN1, LEAD_BYTES,
                      RUN_A, RUN_B, SINGLE_BYTE, UNICODE_ARGS, UNICODE_RESULTS, UNICODE_TEXT,
                      WORKED, as_utf8_wiki, utf8, utf16)

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
with open(os.path.join(EXAMPLES, "compare-compilers", "items.txt"), "rb") as f:
    COMPARE_ITEMS = f.read()
# Result files as examples/compare-compilers/run.sh writes them.
COMPARE_GCC = (b"[test],gcc 12.2.0\nint_promote.c,ok\nint_overflow.c,wraps\n"
               b"shift_width.c,2147483648\nsizeof_types.c,int 4; long 8\n"
               b"char_signed.c,signed\neval_order.c,right to left\n"
               b"compiler_id.c,gcc 12.2\nstructured_bindings.cpp,42\nif_constexpr.cpp,ok\n"
               b"optional_ref.cpp,compile error: union member\nsummary,9 of 10 programs ran\n")
COMPARE_CLANG = (COMPARE_GCC.replace(b"gcc 12.2.0", b"clang 14.0.6")
                 .replace(b"right to left", b"left to right")
                 .replace(b"gcc 12.2", b"clang 14.0"))
COMPARE_TABLE = (
    b"|~compiler comparison|gcc 12.2.0|clang 14.0.6|h\n"
    b"|~C programs (-std=c11 -O2)|gcc 12.2.0|clang 14.0.6|h\n"
    b"|~integer arithmetic|gcc 12.2.0|clang 14.0.6|\n"
    b"|[[int_promote.c>CompilerSources#a1]] &br(); unsigned char operands promote to int"
    b"|ok|ok|\n"
    b"|[[int_overflow.c>CompilerSources#a2]] &br(); signed overflow wraps under -fwrapv"
    b"|wraps|wraps|\n"
    b"|[[shift_width.c>CompilerSources#a3]] &br(); #define-driven shift width"
    b"|2147483648|2147483648|\n"
    b"|~sizes and signedness|gcc 12.2.0|clang 14.0.6|\n"
    b"|[[sizeof_types.c>CompilerSources#a4]] &br(); sizes of the basic types"
    b"|int 4; long 8|int 4; long 8|\n"
    b"|[[char_signed.c>CompilerSources#a5]] &br(); signedness of plain char|signed|signed|\n"
    b"|~what the standard leaves open|gcc 12.2.0|clang 14.0.6|\n"
    b"|[[eval_order.c>CompilerSources#a6]] &br(); order of evaluation of function arguments"
    b"|right to left|left to right|\n"
    b"|[[compiler_id.c>CompilerSources#a7]] &br(); the predefined macros name the compiler"
    b"|gcc 12.2|clang 14.0|\n"
    b"|~C++ programs (-std=c++17 -O2)|gcc 12.2.0|clang 14.0.6|\n"
    b"|[[structured_bindings.cpp>CompilerSources#a8]] &br(); structured bindings of a pair"
    b"|42|42|\n"
    b"|[[if_constexpr.cpp>CompilerSources#a9]] &br(); if constexpr discards the untaken branch"
    b"|ok|ok|\n"
    b"|[[optional_ref.cpp>CompilerSources#a10]] &br(); std::optional of a reference"
    b"|compile error: union member|compile error: union member|\n"
    b"|summary &br(); tests run|9 of 10 programs ran|same as the left|\n")

PUKICSV = (b",[test],description,compiler A,compiler B\n"
           b",[basic],basic tests,compiler A,compiler B\n"
           b",hello.c,prints a greeting,ok,warning\n"
           b",summary,overall,all 12 tests passed,all 12 tests passed\n")
PUKITBL = (b"|~description|compiler A|compiler B|h\n"
           b"|~basic tests|compiler A|compiler B|\n"
           b"|[[hello.c>srcpage#a1]] &br(); prints a greeting|ok|warning|\n"
           b"|summary &br(); overall|all 12 tests passed|same as the left|\n")

# Texts that PukiWiki would read as table syntax, each a result of its own
# file, with what -pukitbl writes for it; near misses stay as they are.
WIKI_TEXTS = [
    (b"invalid operands to binary | (have 'float')",
     b"invalid operands to binary &#124; (have 'float')"),
    (b"no match for 'operator||'", b"no match for 'operator&#124;&#124;'"),
    (b"~", b"&#126;"), (b">", b"&#62;"), (b"~0 == -1", b"&#126;0 == -1"),
    (b"LEFT:x", b"&#76;EFT:x"), (b"CENTER:x", b"&#67;ENTER:x"),
    (b"RIGHT:", b"&#82;IGHT:"), (b"BOLD:x", b"&#66;OLD:x"),
    (b"COLOR(red):x", b"&#67;OLOR(red):x"), (b"BGCOLOR(#fff):x", b"&#66;G&#67;OLOR(#fff):x"),
    (b"COLOR(" + b"w" * 20 + b"):x", b"&#67;OLOR(" + b"w" * 20 + b"):x"),
    (b"SIZE(12):x", b"&#83;IZE(12):x"), (b"LEFT:|", b"&#76;EFT:&#124;"),
    # not directives; a result still gets the "C" of "COLOR(" and the "S"
    # of "SIZE(" written as references
    (b">>", b">>"), (b"x~", b"x~"), (b"left:x", b"left:x"), (b"LEFT :x", b"LEFT :x"),
    (b"SIZE(123):x", b"&#83;IZE(123):x"), (b"COLOR():x", b"&#67;OLOR():x"),
    (b"COLOR(red)x", b"&#67;OLOR(red)x"), (b"COLOR(" + b"w" * 21 + b"):x",
                                           b"&#67;OLOR(" + b"w" * 21 + b"):x"),
]
WIKI_RESULTS = dict((b"r%02d" % i, b"x.c,%s\n" % text)
                    for i, (text, _) in enumerate(WIKI_TEXTS))
WIKI_ARGS = ["-pukitbl", "-nobrief", "i.txt"] + sorted(n.decode() for n in WIKI_RESULTS)
WIKI_ROW = b"|x.c|" + b"|".join(cell for _, cell in WIKI_TEXTS) + b"|\n"

# Results and names are shown as they were read: each text, a result of its
# own row, with what -pukitbl writes for it, rule by rule.
LITERAL_TEXTS = [
    # every "&": plugins, references, &br; &_now; &smile;
    (b"&lt;b&gt; &amp;", b"&#38;lt;b&#38;gt; &#38;amp;"),
    (b"&br; ok &color(red){x};", b"&#38;br; ok &#38;color(red){x};"),
    # a "'", "%", "(" or "[" before the same byte, a "]" before "]"
    (b"printed '' then '''x'''", b"printed &#39;' then &#39;&#39;'x&#39;&#39;'"),
    (b"printed 50%% of 100%%%", b"printed 50&#37;% of 100&#37;&#37;%"),
    (b"note: in expansion of macro 'ABS': ((x) < 0 ? -(x) : (x))",
     b"note: in expansion of macro 'ABS': &#40;(x) < 0 ? -(x) : (x))"),
    (b"discarding return value of function with [[nodiscard]] attribute",
     b"discarding return value of function with &#91;[nodiscard&#93;] attribute"),
    # the "C" of "COLOR(", the "S" of "SIZE("
    (b"note: COLOR(red): SIZE(3): mid", b"note: &#67;OLOR(red): &#83;IZE(3): mid"),
    (b"BGCOLOR(#f00):y", b"&#66;G&#67;OLOR(#f00):y"),
    # the first byte of a face mark after a blank or a tab
    (b"expanded X(1) X(2)", b"expanded &#88;(1) &#88;(2)"),
    (b"ok :) :D :p :d :( ;) ;( XD\t:)",
     b"ok &#58;) &#58;D &#58;p &#58;d &#58;( &#59;) &#59;( &#88;D\t&#58;)"),
    (b"j (^^) (^-^ (..; (^_-) (--; (^^;",
     b"j &#40;^^) &#40;^-^ &#40;..; &#40;^_-) &#40;--; &#40;^^;"),
    (b"\xe3\x80\x80(^^) a:) aX(", b"\xe3\x80\x80&#40;^^) a:) aX("),
    # the capital that begins the second part of each WikiName
    (b"QStandardPaths: XDG_RUNTIME_DIR not set",
     b"QStandard&#80;aths: &#88;DG_RUNTIME_DIR not set"),
    (b"MyClass getValueOf AbCdEfGh FooBar1",
     b"My&#67;lass getValue&#79;f Ab&#67;dEf&#71;h FooBar1"),
    # a "#" that begins the text; a carriage return; a backspace
    (b"#br", b"&#35;br"), (b"#include <x>", b"&#35;include <x>"), (b"a #b", b"a #b"),
    (b"50%\r100%", b"50%&#13;100%"), (b"a\bb", b"a&#8;b"),
    # addresses that the wiki would make links of
    (b"See <https://gcc.gnu.org/bugs/>", b"See <https&#58;//gcc.gnu.org/bugs/>"),
    (b"mailto:x bugs@example.com", b"mailto&#58;x bugs&#64;example.com"),
    (b"[./a.out: line 1: Segmentation fault]",
     b"&#91;./a.out: line 1: Segmentation fault]"),
    (b"[#top]", b"&#91;#top]"),
]
LITERAL_ITEMS = b"[t],d\n" + b"".join(b"t%02d,b\n" % i for i in range(len(LITERAL_TEXTS)))
LITERAL_RESULTS = b"[t],R\n" + b"".join(b"t%02d,%s\n" % (i, text)
                                        for i, (text, _) in enumerate(LITERAL_TEXTS))

CASES = [
    # The worked example in every form.
    Case("csv is the default", INPUTS, WORKED, stdout=CSV),
    Case("csv", ["-csv"] + INPUTS, WORKED, stdout=CSV),
    Case("pukicsv", ["-pukicsv"] + INPUTS, WORKED, stdout=PUKICSV),
    Case("pukitbl with a page name", ["-pukitbl", "-ssrcpage"] + INPUTS,
         WORKED, stdout=PUKITBL,
         created={"srcpage.txt": b"** srcpage\n\n"
                  b"*** &aname(a1);  hello.c\n\nprints a greeting\n\n"},
         stderr=b"'hello.c' cannot be opened...\n"),
    Case("pukitbl without a page links into the same page", ["-pukitbl"] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"srcpage#a1", b"#a1")),
    Case("pukitbl -nobrief", ["-pukitbl", "-nobrief"] + INPUTS, WORKED,
         stdout=b"|~[test]|compiler A|compiler B|h\n"
                b"|~[basic]|compiler A|compiler B|\n"
                b"|hello.c|ok|warning|\n"
                b"|summary|all 12 tests passed|all 12 tests passed|\n"),
    Case("pukitbl -notestname", ["-pukitbl", "-notestname"] + INPUTS, WORKED,
         stdout=b"|compiler A|compiler B|h\n"
                b"|compiler A|compiler B|\n"
                b"|ok|warning|\n"
                b"|all 12 tests passed|all 12 tests passed|\n"),

    # Columns by form and flags.
    Case("csv -nobrief", ["-nobrief"] + INPUTS, WORKED,
         stdout=b"[test],compiler A,compiler B,\n[basic],compiler A,compiler B,\n"
                b"hello.c,ok,warning,\nsummary,all 12 tests passed,all 12 tests passed,\n"),
    Case("pukicsv -notestname", ["-pukicsv", "-notestname"] + INPUTS, WORKED,
         stdout=b",description,compiler A,compiler B\n,basic tests,compiler A,compiler B\n"
                b",prints a greeting,ok,warning\n"
                b",overall,all 12 tests passed,all 12 tests passed\n"),
    Case("no columns and no results give empty rows",
         ["-notestname", "-nobrief", "items.txt"], WORKED, stdout=b"\n\n\n\n"),
    Case("pukitbl row ends alone", ["-pukitbl", "-notestname", "-nobrief", "items.txt"],
         WORKED, stdout=b"|h\n|\n|\n|\n"),
    Case("no result files", ["-pukitbl", "items.txt"], WORKED,
         stdout=b"|~description|h\n|~basic tests|\n"
                b"|[[hello.c>#a1]] &br(); prints a greeting|\n|summary &br(); overall|\n"),

    # Later options override earlier ones; -l replaces the default text.
    Case("the last form wins", ["-pukitbl", "-csv"] + INPUTS, WORKED, stdout=CSV),
    Case("the last -o wins", ["-ofirst.txt", "-osecond.txt"] + INPUTS, WORKED,
         stdout=b"", created={"second.txt": CSV}),
    Case("-l sets the replacement", ["-pukitbl", "-l=="] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"same as the left", b"==").replace(b"srcpage#", b"#")),
    Case("a repeated text no longer than the replacement stays",
         ["-pukitbl", "-l" + "x" * 19] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"same as the left", b"all 12 tests passed")
                       .replace(b"srcpage#", b"#")),

    # Row kinds and the texts of heading and section rows.
    # Only the heading rows at the top end with "|h": the wiki moves every
    # such row into the table's head, so a later one ends like a section.
    Case("row kinds", ["-pukitbl", "items.txt", "r.txt"],
         {"items.txt": b"first,top\n[=lead,leading\n[,bare\n[=head,heading\n[sec, \n"
                       b"x.c, \n",
          "r.txt": b"first,R\n[,own\n[=head,own\n[sec,own\nx.c,1\n"},
         stdout=b"|~top|R|h\n|~leading|R|h\n|~bare|R|\n|~heading|R|\n|~[sec|R|\n"
                b"|[[x.c>#a2]] &br(); |1|\n"),
    Case("a heading row after a test row keeps its place",
         ["-pukitbl", "-nobrief", "items.txt", "r.txt"],
         {"items.txt": b"[t],d\n[=C],c\na.c,x\n[=C++],cpp\nb.cpp,y\n",
          "r.txt": b"[t],R\na.c,1\nb.cpp,2\n"},
         stdout=b"|~[t]|R|h\n|~[=C]|R|h\n|a.c|1|\n|~[=C++]|R|\n|b.cpp|2|\n"),
    Case("the compare-compilers example", ["-pukitbl", "-sCompilerSources",
                                           "items.txt", "gcc.txt", "clang.txt"],
         {"items.txt": COMPARE_ITEMS, "gcc.txt": COMPARE_GCC, "clang.txt": COMPARE_CLANG},
         stdout=COMPARE_TABLE, stderr=None, created={"CompilerSources.txt": ANY}),
    Case("heading rows in csv keep their place and have no row end",
         ["-pukicsv", "-nobrief", "items.txt", "r.txt"],
         {"items.txt": b"[t],d\n[=C],c\na.c,x\n[=C++],cpp\n", "r.txt": b"[t],R\n"},
         stdout=b",[t],R\n,[=C],R\n,a.c,\n,[=C++],R\n"),
    Case("a single item is the heading row", ["items.txt", "r.txt"],
         {"items.txt": b"only.c,just one\n", "r.txt": b"only.c,fine\n"},
         stdout=b"only.c,just one,fine,\n"),
    Case("an item-brief file without items writes no row",
         ["-pukitbl", "-oout.txt", "items.txt"], {"items.txt": b"no comma here\n"},
         stdout=b"", created={"out.txt": b""}),
    Case("a missing result is an empty cell", ["-pukicsv", "items.txt", "a.txt", "b.txt"],
         {"items.txt": ITEMS, "a.txt": RUN_A, "b.txt": b"[test],B\n"},
         stdout=b",[test],description,compiler A,B\n,[basic],basic tests,compiler A,B\n"
                b",hello.c,prints a greeting,ok,\n,summary,overall,all 12 tests passed,\n"),

    # No text changes the shape of the wiki table: every "|" and the first
    # byte of a text that reads as a cell directive become references.
    Case("wiki syntax in result texts", WIKI_ARGS,
         dict({"i.txt": b"[t],d\nx.c,b\n"}, **dict((n.decode(), t) for n, t in
                                                    WIKI_RESULTS.items())),
         stdout=b"|~[t]" + b"|" * (len(WIKI_TEXTS) + 1) + b"h\n" + WIKI_ROW),
    Case("wiki syntax in names, briefs, the page name and -l",
         ["-pukitbl", "-sP|Q", "-l~|", "i.txt", "r.txt", "r.txt"],
         {"i.txt": b"[t|1],~top|brief\n[=h],~\nLEFT:|a.c,b|c\n~plain,>\n>,~b\n",
          "r.txt": b"[t|1],R|1\n~plain,repeated long text|\n>,~\n"},
         stdout=b"|~&#126;top&#124;brief|R&#124;1|R&#124;1|h\n"
                b"|~&#126;|R&#124;1|R&#124;1|h\n"
                b"|[[LEFT:&#124;a.c>P&#124;Q#a1]] &br(); b&#124;c|||\n"
                b"|&#126;plain &br(); >|repeated long text&#124;|&#126;&#124;|\n"
                b"|> &br(); ~b|&#126;|&#126;|\n",
         stderr=b"'LEFT:|a.c' cannot be opened...\n",
         created={"P|Q.txt": ANY}, skip_on=["windows"]),
    Case("wiki syntax in names without a brief", ["-pukitbl", "-nobrief", "i.txt"],
         {"i.txt": b"~t,d\n[s],e\nLEFT:x,f\n~,g\nBOLD:x.c,h\n"},
         stdout=b"|~&#126;t|h\n|~[s]|\n|&#76;EFT:x|\n|&#126;|\n|&#66;OLD:x.c|\n"),
    Case("results are shown as they were read",
         ["-pukitbl", "-notestname", "i.txt", "r.txt"],
         {"i.txt": LITERAL_ITEMS, "r.txt": LITERAL_RESULTS},
         stdout=b"|R|h\n" + b"".join(b"|%s|\n" % cell for _, cell in LITERAL_TEXTS)),
    Case("heading rows show their results as they were read",
         ["-pukitbl", "-nobrief", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\n[=h],e\na.c,b\n[s],f\n",
          "r.txt": b"[t],[[nodiscard]] gcc MyClass\n[=h],own\n"},
         stdout=b"|~[t]|&#91;[nodiscard&#93;] gcc My&#67;lass|h\n"
                b"|~[=h]|&#91;[nodiscard&#93;] gcc My&#67;lass|h\n"
                b"|a.c||\n|~[s]|&#91;[nodiscard&#93;] gcc My&#67;lass|\n"),
    # Names in every cell they show in; briefs, the page name and -l keep
    # their markup.
    Case("names are shown as they were read",
         ["-pukitbl", "-sP''", "-l''x''", "i.txt", "r.txt", "r.txt"],
         {"i.txt": b"[=[[top]]],,r\n[[[s]]],,r\n[t],#include <x> {''b''}\n"
                   b"MyClass.cpp,''b''\nclose]]name.c,b\na>b.c,b\nx((y)).c,b\n#x.c,b\n"
                   b"MyClass,b\n#word,b\n>,b\n",
          "r.txt": b"MyClass,seventeen bytes!!\n"},
         stdout=b"|~[=&#91;[top&#93;&#93;]|||h\n|~&#91;&#91;[s&#93;&#93;]|||\n"
                b"|~&#35;include <x> {''b''}|||\n"
                b"|[[My&#67;lass.cpp>P''#a1]] &br(); ''b''|||\n"
                b"|[[close&#93;]name.c>P''#a2]] &br(); b|||\n"
                b"|[[a&#62;b.c>P''#a3]] &br(); b|||\n"
                b"|[[x&#40;(y)).c>P''#a4]] &br(); b|||\n"
                b"|[[#x.c>P''#a5]] &br(); b|||\n"
                b"|My&#67;lass &br(); b|seventeen bytes!!|''x''|\n"
                b"|&#35;word &br(); b|||\n|> &br(); b|||\n",
         stderr=None, created={"P''.txt": ANY}),
    Case("names without a brief are shown as they were read",
         ["-pukitbl", "-nobrief", "i.txt"],
         {"i.txt": b"[t],d\n[((s))],e\nMyClass.cpp,b\n#x.c,b\n>,b\n"},
         stdout=b"|~[t]|h\n|~[&#40;(s))]|\n|My&#67;lass.cpp|\n|&#35;x.c|\n|&#62;|\n"),
    # The same-as-the-left test compares the texts as read: a repeated text
    # of 8 bytes stays, although it is written in 40.
    Case("same as the left compares the texts as read",
         ["-pukitbl", "i.txt", "r", "r", "s", "s"],
         {"i.txt": b"[t],d\nplain,b\n",
          "r": b"plain,&&&&&&&&\n", "s": b"plain,[[a long text]]!!\n"},
         stdout=b"|~d|||||h\n|plain &br(); b|" + b"&#38;" * 8 + b"|" + b"&#38;" * 8
                + b"|&#91;[a long text&#93;]!!|same as the left|\n"),
    Case("csv forms keep every byte", ["-pukicsv", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\n~x,LEFT:b|c\n", "r.txt": b"~x,~|>\n"},
         stdout=b",[t],d,\n,~x,LEFT:b|c,~|>\n"),

    # Replacement: only in rows without a full stop, never in the first data
    # cell, from the second of a run of equal long texts on.
    Case("same as the left", ["-pukitbl", "i.txt", "r", "r", "r", "s"],
         {"i.txt": b"[t],d\nplain,b\nchapter.2,b\n",
          "r": b"plain,seventeen bytes!!\nchapter.2,seventeen bytes!!\n",
          "s": b"plain,other\n"},
         stdout=b"|~d|||||h\n"
                b"|plain &br(); b|seventeen bytes!!|same as the left|same as the left|other|\n"
                b"|[[chapter.2>#a2]] &br(); b|seventeen bytes!!|seventeen bytes!!"
                b"|seventeen bytes!!||\n"),
]



def double_byte_table(cp):
    """Names, briefs and results whose characters end in each ASCII byte that
    a rule looks at, among markup that the rules still find: each character
    is written whole, and the table converts back to the characters."""
    t = cp.all
    c = cp.chars
    items = "[t],%s\n%s.c,|%s\nw%s,%s\n" % (t, t, t, t, t)
    results = "[t],%s\n%s.c,%s|%s\nw%s,[[%s]] %sOLOR(red):x a%sb\n" % (
        t, t, t, t, t, t, c["C"], c["@"])
    table = ("|~%s|%s|h\n" % (t, t)
             + "|[[%s.c>#a1]] &br(); &#124;%s|%s&#124;%s|\n" % (t, t, t, t)
             + "|w%s &br(); %s|&#91;[%s&#93;] %sOLOR(red):x a%sb|\n" % (
                 t, t, t, c["C"], c["@"]))
    return Case("a table in " + cp.name, ["-pukitbl", "i.txt", "r.txt"],
                {"i.txt": cp.enc(items), "r.txt": cp.enc(results)}, stdout=cp.enc(table),
                check=cp.converts_back(table), **cp.settings)


# Where texts are UTF-8 (and in the C locale, which writes UTF-8) a byte that
# is no part of a character is U+FFFD in the wiki table, which would show
# nothing of the cell, or of the name's link, else; the csv forms keep every
# byte, and "same as the left" compares the texts as read.
BAD_ITEMS = b"[t],d\xe9\ncaf\xe9.c,br\xe9f\nsummary,s\n"
BAD_RESULTS = [b"[t],R\xe9\ncaf\xe9.c,caf\xe9 \xc3\xa9\xe3\x81|\nsummary,twenty bytes long \xe9\n",
               b"summary,twenty bytes long \xe8\n", b"summary,twenty bytes long \xe8\n"]
BAD_FILES = dict({"i.txt": BAD_ITEMS}, **{"r%d.txt" % i: r for i, r in enumerate(BAD_RESULTS)})
BAD_ARGS = ["i.txt", "r0.txt", "r1.txt", "r2.txt"]

CASES += [double_byte_table(cp) for cp in DOUBLE_BYTES] + [
    # What a Japanese user has: items in Shift_JIS, a run's results from
    # PowerShell's > (UTF-16) and from Out-File -Encoding utf8 (a mark): one
    # table in Shift_JIS, every character as written.
    Case("a table from Shift_JIS, UTF-16 and UTF-8 with a mark in code page 932",
         ["-pukitbl", "i.txt", "r16.txt", "r8.txt"],
         {"i.txt": CP932.enc("[t],\u7d50\u679c\n\u8868.c,\u30dd\u30a4\u30f3\u30bf\u30fc\n"),
          "r16.txt": utf16("[t],MSVC \u00d7 64\r\n\u8868.c,\u30bd\u30fc\u30b9|ok\r\n"),
          "r8.txt": utf8("[t],gcc \u00d7 64\r\n\u8868.c,\u30bd\u30fc\u30b9|ok\r\n")},
         stdout=CP932.enc("|~\u7d50\u679c|MSVC \u00d7 64|gcc \u00d7 64|h\n"
                          "|[[\u8868.c>#a1]] &br(); \u30dd\u30a4\u30f3\u30bf\u30fc"
                          "|\u30bd\u30fc\u30b9&#124;ok|\u30bd\u30fc\u30b9&#124;ok|\n"),
         check=CP932.converts_back("|~\u7d50\u679c|MSVC \u00d7 64|gcc \u00d7 64|h\n"
                                   "|[[\u8868.c>#a1]] &br(); \u30dd\u30a4\u30f3\u30bf\u30fc"
                                   "|\u30bd\u30fc\u30b9&#124;ok|\u30bd\u30fc\u30b9&#124;ok|\n"),
         **CP932.settings),
] + [
    Case("bytes of no character in the table in " + locale, ["-pukitbl"] + BAD_ARGS, BAD_FILES,
         stdout=as_utf8_wiki(
             b"|~d\xe9|R\xe9|||h\n"
             b"|[[caf\xe9.c>#a1]] &br(); br\xe9f|caf\xe9 \xc3\xa9\xe3\x81&#124;|||\n"
             b"|summary &br(); s|twenty bytes long \xe9|twenty bytes long \xe8"
             b"|same as the left|\n"),
         env={"LC_ALL": locale}, skip_on=["windows"])
    for locale in ["C", "C.UTF-8"]
] + [
    Case("bytes of no character in the csv forms", ["-pukicsv"] + BAD_ARGS, BAD_FILES,
         stdout=b",[t],d\xe9,R\xe9,,\n,caf\xe9.c,br\xe9f,caf\xe9 \xc3\xa9\xe3\x81|,,\n"
                b",summary,s,twenty bytes long \xe9,twenty bytes long \xe8,"
                b"twenty bytes long \xe8\n"),
]


# A text cut in the middle of a character ends in a lead byte, which once the
# table is converted to UTF-8, as the wiki reads it, would take the "|"
# after it into a character: it is U+FFFD by its reference in a heading, a
# name, a link, a brief and a result; "same as the left" compares the texts
# as read, and the csv forms keep every byte.  "\xa4\xa4" is a whole
# character (or two) in each of these code pages.
def lead_byte_files(start):
    return {"i.txt": b"[t],head%s\nn%s.c,br%s\nw%s,b\n" % ((start,) * 4),
            "r1.txt": b"[t],R%s\nn%s.c,cut %s\nw%s,seventeen bytes!%s\n" % ((start,) * 5),
            "r2.txt": b"w%s,seventeen bytes!%s\nn%s.c,cut %s\n" % ((start,) * 4),
            "r3.txt": b"w%s,seventeen bytes!\xa4\xa4\n" % start}


def lead_byte_table(cp, start):
    r = cp.replaced(start)
    table = (b"|~head%s|R%s|||h\n" % (r, r)
             + b"|[[n%s.c>#a1]] &br(); br%s|cut %s|cut %s||\n" % (r, r, r, r)
             + b"|w%s &br(); b|seventeen bytes!%s|same as the left|seventeen bytes!\xa4\xa4|\n"
             % (r, r))
    return Case("a lead byte alone in the table in %s (%r)" % (cp.name, start),
                ["-pukitbl", "i.txt", "r1.txt", "r2.txt", "r3.txt"], lead_byte_files(start),
                stdout=table, **cp.settings)


def lead_byte_csv(cp, start):
    return Case("a lead byte alone in the csv form in %s (%r)" % (cp.name, start),
                ["-csv", "i.txt", "r1.txt", "r2.txt", "r3.txt"], lead_byte_files(start),
                stdout=b"[t],head%s,R%s,,,\nn%s.c,br%s,cut %s,cut %s,,\n"
                       b"w%s,b,seventeen bytes!%s,seventeen bytes!%s,seventeen bytes!\xa4\xa4,\n"
                       % ((start,) * 9), **cp.settings)


CASES += [make(cp, start) for cp in LEAD_BYTES for start in cp.starts
          for make in (lead_byte_table, lead_byte_csv)] + [
    # A NUL, which the wiki's HTML drops, is "\x00" in a name, a link, a
    # brief, a heading and a result, in every kind of code page; a CR in a
    # cell stays a reference.
    Case("NUL and CR in the table in " + name, ["-pukitbl", "i.txt", "r.txt"],
         {"i.txt": b"[t],he\x00ad\nn\x00ul.c,b\x00r\nw\x00,b\n",
          "r.txt": b"[t],R\x00\nn\x00ul.c,a\x00b\rc\nw\x00,\x00\n"},
         stdout=b"|~he\\x00ad|R\\x00|h\n|[[n\\x00ul.c>#a1]] &br(); b\\x00r|a\\x00b&#13;c|\n"
                b"|w\\x00 &br(); b|\\x00|\n", **settings)
    for name, settings in [("UTF-8", dict(env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"])),
                           ("Latin-1", SINGLE_BYTE), ("GBK", LEAD_BYTES[1].settings)]
]

# A Unicode result file's texts in the wiki's table: each character that the
# code page lacks a decimal character reference, which PukiWiki shows as the
# character; where texts are UTF-8 they are written as they are.
def wiki_encoded(text, codec):
    out = b""
    for c in text:
        try:
            out += c.encode(codec)
        except UnicodeEncodeError:
            out += b"&#%d;" % ord(c)
    return out


CASES += [
    Case("a Unicode result file's texts in the wiki's table in " + cp.name,
         ["-pukitbl"] + UNICODE_ARGS, UNICODE_RESULTS,
         stdout=b"|~d||%s|h\n|[[x.c>#a1]] &br(); b|%s|%s|\n"
         % (wiki_encoded("s \u05e9", codec), wiki_encoded(UNICODE_TEXT, codec),
            wiki_encoded("failed: " + UNICODE_TEXT, codec)),
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + ["no-xml"]))
    for cp in CODE_PAGES
    for codec in [{"Latin-1": "latin-1", "code page 1252": "cp1252",
                   "code page 932": "cp932"}.get(cp.name, "utf-8")]
] + [
    # So do a Unicode item-brief file's names and briefs.
    Case("a Unicode item-brief file's texts in the wiki's table in " + cp.name,
         ["-pukitbl", "i.txt"], {"i.txt": utf16("[t],d\r\nx\u05e9,%s\r\n" % UNICODE_TEXT)},
         stdout=b"|~d|h\n|%s &br(); %s|\n"
         % (wiki_encoded("x\u05e9", codec), wiki_encoded(UNICODE_TEXT, codec)),
         **cp.settings)
    for cp in CODE_PAGES
    for codec in [{"Latin-1": "latin-1", "code page 1252": "cp1252",
                   "code page 932": "cp932"}.get(cp.name, "utf-8")]
]
