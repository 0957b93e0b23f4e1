"""The source page of -s: sections, anchors, listings and utf conversion."""

import os
import re

from case import ANY, Case, Symlink
from fixtures import (CODE_PAGES, DOUBLE_BYTES, LEAD_BYTES, SAMPLE, SINGLE_BYTE, as_utf8_wiki,
                      utf16, utf8)

LATIN1 = next(cp for cp in CODE_PAGES if cp.name == "Latin-1")

# The four items and the sources of the page's worked example.
EXAMPLE_ITEMS = (b"[Integer tests],integer arithmetic\n"
                 b"i001.c,addition\n"
                 b"i002.txt,notes\n"
                 b"i003.cpp,#define in a block,see also i001.c\n")
EXAMPLE = {"items.txt": EXAMPLE_ITEMS,
           "i001.h": b"int add(int a, int b);\n",
           "i001.c": b"// addition\n\nint add(int a, int b) { return a + b; }\n",
           "i003.cpp": b"#define K 3\nint k() { return K; }\n"}
EXAMPLE_PAGE = (b"** CSource\n"
                b"\n"
                b"*** &aname(a1);  i001.c\n"
                b"\n"
                b"addition\n"
                b"\n"
                b"[i001.h]\n"
                b" int add(int a, int b);\n"
                b"\n"
                b"[i001.c]\n"
                b" // addition\n"
                b" \n"
                b" int add(int a, int b) { return a + b; }\n"
                b"\n"
                b"*** &aname(a3);  i003.cpp\n"
                b"\n"
                b"&color(#000){ #define in a block };\n"
                b"\n"
                b" #define K 3\n"
                b" int k() { return K; }\n"
                b"\n"
                b"see also i001.c\n"
                b"\n")
EXAMPLE_TABLE = (b"[Integer tests],integer arithmetic,\n"
                 b"i001.c,addition,\n"
                 b"i002.txt,notes,\n"
                 b"i003.cpp,#define in a block,\n")


def section(number, name, brief=b"", body=b""):
    return b"*** &aname(a%d);  %s\n\n%s\n\n%s" % (number, name, brief, body)


def one_source(items, files, body, stderr=b"", args=(), env=None, name="P"):
    """A run of -sP on the given items and files whose page has body after
    the title; standard output is not compared."""
    return dict(args=["-s" + name] + list(args) + ["items.txt"],
                files=dict(files, **{"items.txt": items}), stdout=None, stderr=stderr,
                created={name + ".txt": b"** " + name.encode() + b"\n\n" + body},
                env=env)


def links_match_anchors(root, stdout, stderr):
    """Every link of the table names the anchor that the page gives to the
    item of the same row."""
    page = open(root + "/P.txt", "rb").read()
    anchors = dict((name, number) for number, name in
                   re.findall(rb"^\*\*\* &aname\(a(\d+)\);  ([^\r\n]*)", page, re.M))
    links = re.findall(rb"^\|\[\[([^>]*)>P#a(\d+)\]\]", stdout, re.M)
    if not links:
        return "the table has no links"
    for name, number in links:
        if name.endswith((b".c", b".cpp")) and anchors.get(name) != number:
            return "link of %r names a%s, the page gives a%s" % (name, number,
                                                                 anchors.get(name))
    return None


# Briefs and the brief line that the page gives each.
BRIEFS = [(b, b"&color(#000){ " + b + b" };") for b in [
    b"#1 brief", b"*volatile* access", b"-O2 keeps the loop", b"----", b"+1 wraps",
    b":term", b">quoted", b"<quoted", b"|a|b|", b"// a comment", b"~0 == -1",
    b"LEFT: aligned", b"CENTER:x", b"RIGHT:x"]] + [(b, b) for b in [
    b"/ alone", b"left: lower case", b"a*b", b"=x", b"!x", b"x // y", b"LEFT"]] + [
    # no "}" may end the wrap, no last "~" may make a line break
    (b"-fno-exceptions: throw {}; is an error",
     b"&color(#000){ -fno-exceptions: throw {&#125;; is an error };"),
    (b"#define X {a} ~", b"&color(#000){ #define X {a&#125; ~ };"),
    (b"ends with a tilde~", b"ends with a tilde&#126;"), (b"a~b {c}", b"a~b {c}")]

LINKED_ITEMS = b"%s,t\nx.c,b\nword,b\n[sec],s\ny.cpp,b\nz.txt,b\nw.c,b\n"
LINKED_FILES = {"x.c": b"x\n", "y.cpp": b"y\n", "w.c": b"w\n"}

CASES = [
    Case("the worked example", ["-sCSource", "items.txt"], EXAMPLE,
         stdout=EXAMPLE_TABLE, created={"CSource.txt": EXAMPLE_PAGE}),
    Case("without -s no page is written", ["items.txt"], EXAMPLE, stdout=EXAMPLE_TABLE),
    Case("the page replaces an existing file", ["-sCSource", "items.txt"],
         dict(EXAMPLE, **{"CSource.txt": b"old\n" * 100}),
         stdout=EXAMPLE_TABLE, created={"CSource.txt": EXAMPLE_PAGE}),
    Case("the later -s wins", ["-sFirst", "-sCSource", "items.txt"], EXAMPLE,
         stdout=EXAMPLE_TABLE, created={"CSource.txt": EXAMPLE_PAGE}),
    Case("a page name with a directory part", ["-pukitbl", "-ssub/Page", "items.txt"],
         {"items.txt": b"[t],d\na.c,b\n", "a.c": b"int a;\n", "sub/": None},
         stdout=b"|~d|h\n|[[a.c>sub/Page#a1]] &br(); b|\n",
         created={"sub/Page.txt": b"** sub/Page\n\n" + section(1, b"a.c", b"b", b" int a;\n\n")}),
    Case("the page is written in -html mode too", ["-html", "-sP", "items.txt"],
         {"items.txt": b"[t],d\n"}, stdout=None, created={"P.txt": b"** P\n\n"}),

    # Numbering: every item from item 1 on that is not a section counts,
    # with or without a section of its own.
    Case("item names that have a section", **one_source(
        b"test,first\n.c,x\n.cpp,x\nx.c,x\nx.cpp,x\na.C,x\na.cc,x\na.h,x\n[s],x\n[x.c,x\nlast.c,x\n",
        {"x.c": b"c\n", "x.cpp": b"cpp\n", "last.c": b"last\n"},
        section(4, b"x.c", b"x", b" c\n\n") + section(5, b"x.cpp", b"x", b" cpp\n\n")
        + section(9, b"last.c", b"x", b" last\n\n"))),
    Case("no source items", **one_source(b"[t],d\nplain,x\nnotes.txt,y\n", {}, b"")),
    Case("a repeated item gets two sections", **one_source(
        b"[t],d\na.c,one\na.c,two\n", {"a.c": b"int a;\n"},
        section(1, b"a.c", b"one", b" int a;\n\n") + section(2, b"a.c", b"two", b" int a;\n\n"),
        stderr=b"items.txt (3): error: already regist 'a.c'\n")),

    # Header and source listings.
    Case("an empty header shows its name alone", **one_source(
        b"[t],d\na.c,b\n", {"a.h": b"", "a.c": b"x\n"},
        section(1, b"a.c", b"b", b"[a.h]\n\n[a.c]\n x\n\n"))),
    Case("a header without its source", **one_source(
        b"[t],d\na.cpp,b,the remark\n", {"a.hpp": b"h\n"},
        section(1, b"a.cpp", b"b", b"[a.hpp]\n h\n\nthe remark\n\n"),
        stderr=b"'a.cpp' cannot be opened...\n")),
    Case("a missing source leaves the status at 0 and the page goes on", **one_source(
        b"[t],d\nmissing.c,b\nthere.c,c\n", {"there.c": b"t\n"},
        section(1, b"missing.c", b"b") + section(2, b"there.c", b"c", b" t\n\n"),
        stderr=b"'missing.c' cannot be opened...\n")),
    Case("a directory as the source, a directory as the header", **one_source(
        b"[t],d\nd.c,b\ne.c,c\n", {"d.c/": None, "e.h/": None, "e.c": b"e\n"},
        section(1, b"d.c", b"b") + section(2, b"e.c", b"c", b" e\n\n"),
        stderr=b"'d.c' cannot be opened...\n")),
    Case("lines of a listing", **dict(one_source(
        b"[t],d\na.c,b\n",
        {"a.c": b"\r\nfirst\r\n\tsecond  \r\n\x00nul\x1a\xff\r\nlast, without a line end"},
        section(1, b"a.c", b"b",
                b" \n first\n \tsecond  \n \\x00nul\x1a\xff\n last, without a line end\n\n")),
        **SINGLE_BYTE)),
    Case("directory parts of a source stay in the header name", **one_source(
        b"[t],d\nsrc.c/x.c,b\n", {"src.c/x.h": b"h\n", "src.c/x.c": b"c\n"},
        section(1, b"src.c/x.c", b"b", b"[src.c/x.h]\n h\n\n[src.c/x.c]\n c\n\n"))),

    # Briefs and remarks: a brief that the wiki would read as line markup is
    # wrapped so that it shows as its text; a remark is the user's markup.
    Case("briefs that begin with line markup are coloured, remarks are not", **one_source(
        b"[t],d\n" + b"".join(b"s%d.c,%s\n" % (i, brief)
                              for i, (brief, _) in enumerate(BRIEFS))
        + b"r.c,b,*remark\nh.c,b,#ref(x.png)\ne.c,,\n", {},
        b"".join(section(i + 1, b"s%d.c" % i, line) for i, (_, line) in enumerate(BRIEFS))
        + section(len(BRIEFS) + 1, b"r.c", b"b") + b"*remark\n\n"
        + section(len(BRIEFS) + 2, b"h.c", b"b") + b"#ref(x.png)\n\n"
        + section(len(BRIEFS) + 3, b"e.c"),
        stderr=b"".join(b"'s%d.c' cannot be opened...\n" % i for i in range(len(BRIEFS)))
        + b"'r.c' cannot be opened...\n'h.c' cannot be opened...\n"
        b"'e.c' cannot be opened...\n")),

    # Names are shown as they are, in the heading (after a blank) and in
    # the listing's heads; the page name is the maintainer's.
    Case("names on the page are shown as they were read", **one_source(
        b"[t],d\nMyClass.cpp,b\nx((y)).c,b\n./a b.c,b\n:) x.c,b\nx[#ab]&.c,b\n",
        {"MyClass.hpp": b"h\n", "MyClass.cpp": b"c\n", "a b.h": b"h\n", "a b.c": b"c\n",
         "x((y)).h": b"h\n", "x((y)).c": b"c\n"},
        section(1, b"My&#67;lass.cpp", b"b", b"[My&#67;lass.hpp]\n h\n\n[My&#67;lass.cpp]\n c\n\n")
        + section(2, b"x&#40;(y)).c", b"b", b"[x&#40;(y)).h]\n h\n\n[x&#40;(y)).c]\n c\n\n")
        + section(3, b"./a b.c", b"b", b"&#91;./a b.h]\n h\n\n&#91;./a b.c]\n c\n\n")
        + section(4, b"&#58;) x.c", b"b") + section(5, b"x&#91;#ab]&#38;.c", b"b"),
        stderr=b"':) x.c' cannot be opened...\n'x[#ab]&.c' cannot be opened...\n",
        name="Page''s")),
    Case("a listing that cannot be read ends the run with status 1", **dict(one_source(
        b"[t],d\nx.c,b\ny.c,c\n", {"x.c": Symlink("/proc/self/mem"), "y.c": b"y\n"},
        section(1, b"x.c", b"b", b"\n") + section(2, b"y.c", b"c", b" y\n\n"),
        stderr=b"'x.c' cannot be read...\n"), status=1), skip_on=["windows"]),

    # Failures of the page itself.
    Case("the page file cannot be opened", ["-snodir/P", "items.txt"], EXAMPLE,
         stdout=EXAMPLE_TABLE, stderr=b"'nodir/P.txt' cannot be opened...\n", status=1),
    Case("no page after a failed table", ["-snodir/P", "-onodir/t", "items.txt"], EXAMPLE,
         stderr=b"'nodir/t' cannot be opened..\n", status=1),

    # utf files are converted from UTF-8 to the locale's charset (UTF-8 in
    # the C locale), with a byte-order mark at the start dropped; other files
    # are copied byte for byte, unless a mark makes them UTF-8.
    Case("utf listing in a UTF-8 locale", **one_source(
        b"[t],d\nsrc/utf8/x.c,b\n",
        {"src/utf8/x.c": b"\xef\xbb\xbfcaf\xc3\xa9 \xe2\x82\xac\n\xff bad \xc3(\n\x00z\n"
                         b"\xf4\x90\x80\x80|\xed\xa0\x80\n"},
        section(1, b"src/utf8/x.c", b"b",
                b" caf\xc3\xa9 \xe2\x82\xac\n \xef\xbf\xbd bad \xef\xbf\xbd(\n"
                b" \\x00z\n"
                # above U+10FFFF and a surrogate: every byte is replaced
                b" " + b"\xef\xbf\xbd" * 4 + b"|" + b"\xef\xbf\xbd" * 3 + b"\n\n"),
        env={"LC_ALL": "C.UTF-8"}), skip_on=["windows"]),
    # A file with a mark is read as Unicode text: a character that the code
    # page lacks is one "?".
    Case("utf listing in the ANSI code page 1252", **one_source(
        b"[t],d\nutf.c,b\n",
        {"utf.c": b"\xef\xbb\xbfcaf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xce\xa9\r\n\xff bad \xc3(\r\n"
                  b"\xef\xbb\xbfagain\r\n", "utf.h": b"\xef\xbb\xbf\r\n"},
        section(1, b"utf.c", b"b", b"[utf.h]\n \n\n"
                b"[utf.c]\n caf\xe9 \x80 ? ?\n ? bad ?(\n ?again\n\n"),
        env={"LANG": "C"}), skip_on=["posix"]),
    Case("utf listing in the C locale", **one_source(
        b"[t],d\nutf.c,b\n",
        {"utf.c": b"\xef\xbb\xbfcaf\xc3\xa9 \xf0\x9f\x98\x80!\n\xff\xfe ascii \xef\xbb\xbf\n",
         "utf.h": b"\xc3\xa9\n"},
        section(1, b"utf.c", b"b", b"[utf.h]\n \xc3\xa9\n\n[utf.c]\n caf\xc3\xa9 \xf0\x9f\x98\x80!\n"
                b" \xef\xbf\xbd\xef\xbf\xbd ascii \xef\xbb\xbf\n\n"),
        env={"LC_ALL": "C"}), skip_on=["windows"]),
    Case("only names holding utf are converted", **dict(one_source(
        b"[t],d\nx_UTF8.c,b\nutf.c,c\n",
        {"x_UTF8.c": b"caf\xc3\xa9\n", "utf.c": b"caf\xc3\xa9\n"},
        section(1, b"x_UTF8.c", b"b", b" caf\xc3\xa9\n\n") + section(2, b"utf.c", b"c", b" caf\xe9\n\n")),
        **LATIN1.settings)),
    # With --utf8 a listing without a mark is UTF-8 too, whatever its name.
] + [
    Case("--utf8 converts a listing without a mark in " + cp.name, **dict(one_source(
        b"[t],d\nx.c,b\n", {"x.c": SAMPLE.encode() + b"\n", "x.h": b"\xef\xbb\xbfh\n"},
        section(1, b"x.c", b"b", b"[x.h]\n h\n\n[x.c]\n " + cp.sample + b"\n\n"),
        args=["--utf8"]), **cp.settings))
    for cp in CODE_PAGES
] + [
    Case("a long utf line is converted whole", **one_source(
        b"[t],d\nutf.c,b\n", {"utf.c": b"\xc3\xa9" * 100_000 + b"\n"},
        section(1, b"utf.c", b"b", b" " + b"\xc3\xa9" * 100_000 + b"\n\n"),
        env={"LC_ALL": "C.UTF-8"}), skip_on=["windows"]),
    Case("a long utf line is converted whole to code page 1252", **one_source(
        b"[t],d\nutf.c,b\n", {"utf.c": b"\xc3\xa9" * 100_000 + b"\n"},
        section(1, b"utf.c", b"b", b" " + b"\xe9" * 100_000 + b"\n\n")), skip_on=["posix"]),

    # The table's links and the page's anchors agree.
    Case("links match anchors when item 1 is a section",
         ["-pukitbl", "-sP", "items.txt"],
         dict(LINKED_FILES, **{"items.txt": LINKED_ITEMS % b"[test]"}),
         stdout=None, created={"P.txt": ANY}, check=links_match_anchors,
         stderr=None),
    # When item 1 is no section it takes number 1, and the links follow.
    Case("links count item 1 when it is not a section", ["-pukitbl", "-sP", "i.txt"],
         {"i.txt": b"test,t\nx.c,b\nword,b\n[sec],s\ny.cpp,b\n"},
         stdout=b"|~t|h\n|[[x.c>P#a2]] &br(); b|\n|word &br(); b|\n|~s|\n"
                b"|[[y.cpp>P#a4]] &br(); b|\n",
         stderr=b"'x.c' cannot be opened...\n'y.cpp' cannot be opened...\n",
         created={"P.txt": b"** P\n\n*** &aname(a2);  x.c\n\nb\n\n"
                  b"*** &aname(a4);  y.cpp\n\nb\n\n"}),
]

# A source or header that begins with a UTF-16 byte-order mark is listed
# converted to the code page, whatever its name: a utf file is converted
# once.  A lone surrogate or an odd last byte becomes "?".
CASES += [
    Case("UTF-16 listings in " + cp.name, **dict(one_source(
        b"[t],d\nu.c,b\nutf16.c,c\n",
        {"u.h": utf16("// %s\n" % SAMPLE, "be"),
         "u.c": utf16("int x;\r\n// %s\r\n\ud800end" % SAMPLE, tail=b"!"),
         "utf16.c": utf16("// %s\n" % SAMPLE)},
        section(1, b"u.c", b"b", b"[u.h]\n // %s\n\n[u.c]\n int x;\n // %s\n ?end?\n\n"
                % (cp.sample, cp.sample))
        + section(2, b"utf16.c", b"c", b" // %s\n\n" % cp.sample)), **cp.settings))
    for cp in CODE_PAGES]

# So is one that begins with a UTF-8 mark, as Visual Studio's "UTF-8 with
# signature" saves it; the mark is no character of the text.
CASES += [
    Case("UTF-8 listings with a mark in " + cp.name, **dict(one_source(
        b"[t],d\nu.c,b\nutf8.c,c\n",
        {"u.h": utf8("// %s\n" % SAMPLE), "u.c": utf8("int x;\r\n// %s\r\n" % SAMPLE),
         "utf8.c": utf8("// %s\n" % SAMPLE)},
        section(1, b"u.c", b"b", b"[u.h]\n // %s\n\n[u.c]\n int x;\n // %s\n\n"
                % (cp.sample, cp.sample))
        + section(2, b"utf8.c", b"c", b" // %s\n\n" % cp.sample)), **cp.settings))
    for cp in CODE_PAGES]


def double_byte_page(cp):
    """The page of names, briefs, remarks and listings whose characters end
    in each ASCII byte that a rule looks at: a brief that is line markup is
    wrapped with no reference in its characters, and a brief's last "~" is
    a reference only where it is a character of its own."""
    t = cp.all
    items = "[t],d\n%s.c,|%s,%s|\nx.c,%s%s\ny.c,%s~\n" % (t, t, t, t, cp.chars["~"], t)
    page = ("*** &aname(a1);  %s.c\n\n&color(#000){ |%s };\n\n[%s.h]\n // %s\n\n"
            "[%s.c]\n int x; // %s|\n\n%s|\n\n" % (t, t, t, t, t, t, t)
            + "*** &aname(a2);  x.c\n\n%s%s\n\n x\n\n" % (t, cp.chars["~"])
            + "*** &aname(a3);  y.c\n\n%s&#126;\n\n y\n\n" % t)
    return Case("a page in " + cp.name, **dict(one_source(
        cp.enc(items),
        {cp.file_name(t + ".h"): cp.enc("// %s\n" % t),
         cp.file_name(t + ".c"): cp.enc("int x; // %s|\n" % t), "x.c": b"x\n", "y.c": b"y\n"},
        cp.enc(page)), check=cp.converts_back("** P\n\n" + page, "P.txt"), **cp.settings))


CASES += [double_byte_page(cp) for cp in DOUBLE_BYTES] + [
    # Where texts are UTF-8 a byte that is no part of a character is U+FFFD on
    # the page too: the page name, a name, a brief, a remark, a listing.
    Case("bytes of no character on the page in " + locale,
         [os.fsdecode(b"-sP\xe9"), "items.txt"],
         {"items.txt": b"[t],d\ncaf\xe9.c,br\xe9f,rem\xe9rk\n[x],#\xe9}\ny.c,#\xe9}\n",
          os.fsdecode(b"caf\xe9.c"): b"int caf\xe9;\n", "y.c": b"\xc3\xa9\xed\xa0\x80\n"},
         stdout=None, env={"LC_ALL": locale}, skip_on=["windows"],
         created={os.fsdecode(b"P\xe9.txt"): as_utf8_wiki(
             b"** P\xe9\n\n" + section(1, b"caf\xe9.c", b"br\xe9f", b" int caf\xe9;\n\nrem\xe9rk\n\n")
             + section(2, b"y.c", b"&color(#000){ #\xe9&#125; };", b" \xc3\xa9\xed\xa0\x80\n\n"))})
    for locale in ["C", "C.UTF-8"]]


# A lead byte that a text cut short ends in is U+FFFD by its reference in a
# brief (before the " };" of its wrap), a remark and a listing's head, and
# "?" in a listing's lines, where the wiki shows a reference as text.
def lead_byte_page(cp, start):
    r = cp.replaced(start)
    q = cp.replaced(start, listing=True)
    return Case("a lead byte alone on the page in %s (%r)" % (cp.name, start), **dict(one_source(
        b"[t],d\nx.c,#b%s,rem%s\ny.c,b%s\n" % (start, start, start),
        {"x.h": b"// h%s\n" % start, "x.c": b"int x; // %s\n%s\n" % (start, start),
         "y.c": b"y\n"},
        section(1, b"x.c", b"&color(#000){ #b%s };" % r,
                b"[x.h]\n // h%s\n\n[x.c]\n int x; // %s\n %s\n\nrem%s\n\n" % (q, q, q, r))
        + section(2, b"y.c", b"b%s" % r, b" y\n\n")), **cp.settings))


CASES += [lead_byte_page(cp, start) for cp in LEAD_BYTES for start in cp.starts] + [
    # A NUL is "\x00" in a name, a brief, a remark and a listing, and a CR
    # inside a listing's line, which the wiki drops, "\r"; the table's links
    # and the page's anchors agree.
    Case("NUL and CR on the page in " + name, ["-pukitbl", "-sP", "items.txt"],
         {"items.txt": b"[t],d\nx.c,b\x00r,re\x00m\nn\x00ul.c,b\n",
          "x.c": b"mac\rstyle\r\n\x00\r\nlast"},
         stdout=b"|~d|h\n|[[x.c>P#a1]] &br(); b\\x00r|\n|[[n\\x00ul.c>P#a2]] &br(); b|\n",
         stderr=b"'n\\x00ul.c' cannot be opened...\n",
         created={"P.txt": b"** P\n\n" + section(1, b"x.c", b"b\\x00r",
                                               b" mac\\rstyle\n \\x00\n last\n\nre\\x00m\n\n")
                  + section(2, b"n\\x00ul.c", b"b")},
         check=links_match_anchors, **settings)
    for name, settings in [("UTF-8", dict(env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"])),
                           ("Latin-1", SINGLE_BYTE), ("GBK", LEAD_BYTES[1].settings)]
]

# Windows: a source that a Unicode item-brief file names with characters
# that the code page lacks (Hebrew under 932) is listed from that file; the
# page names it with a reference, its listing's head in the code page.
CASES += [
    Case("a source named with characters that the code page lacks, under 932",
         ["-md", "-sP", "i.txt"],
         {"i.txt": utf16("[t],d\r\n\u05e9.c,b\r\n"), "\u05e9.c": b"int main;\n",
          "\u05e9.h": b"// header\n"},
         env={"LC_ALL": "ja_JP.UTF-8"}, stdout=None, skip_on=["posix"], created={"P.txt":
         b"** P\n\n*** &aname(a1);  &#1513;.c\n\nb\n\n[?.h]\n // header\n\n[?.c]\n int main;\n\n"},
         check=lambda root, out, err: None if b"<pre>\r\n// header\r\n" in out
         and b"<pre>\r\nint main;\r\n" in out
         and "<summary>\u05e9.c \u2014 b</summary>".encode() in out
         else "-md lists %r" % out[-400:]),
]
