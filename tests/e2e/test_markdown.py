"""The GitHub-flavoured Markdown document of -md: its bytes on the worked
example, and, rendered by cmark-gfm as GitHub renders it (md_check.py),
every text exactly in its cell: sections and headings, missing results,
ties, control bytes, every Markdown special character at the start, in the
middle and at the end of a text, autolinks, the listings of -s and the
limit of --max-bytes."""

import os
import re

import md_check
from case import ANY, Case
from fixtures import (CODE_PAGES, HOSTILE, INPUTS, UNICODE_ARGS, UNICODE_CELLS, UNICODE_RESULTS,
                      WORKED, generated)

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")


def example_files():
    names = sorted(os.listdir(EXAMPLES))
    return dict((n, open(os.path.join(EXAMPLES, n), "rb").read()) for n in names
                if os.path.isfile(os.path.join(EXAMPLES, n)) and n != "CSource.txt")


EXAMPLE = example_files()
EXAMPLE_ARGS = ["items.txt", "gcc.txt", "clang.txt", "msvc.txt"]


def rendered(args, files, out_file=None, cut=None):
    """A check that the document that the run writes (on standard output,
    or to \a out_file) shows the inputs exactly, once rendered."""
    names = [a for a in args if not a.startswith("-")]
    results = [(n, files[n]) for n in names[1:]]
    listed = any(a.startswith("-s") for a in args)
    limits = [int(a.split("=", 1)[1]) for a in args if a.startswith("--max-bytes=")]

    def check(root, out, err):
        document = open(os.path.join(root, out_file), "rb").read() if out_file else out
        # The Windows build writes CR LF, and its texts are in code page 1252.
        return md_check.check_document(
            document, files[names[0]], results, windows=b"\r\n" in document,
            no_name="-notestname" in args, no_brief="-nobrief" in args,
            sources=dict((n.encode(), v) for n, v in files.items()) if listed else None,
            limit=limits[-1] if limits else 1000000, cut=cut)
    return check


def md(name, args, files, stdout=None, out_file=None, shown_args=None, cut=None, **kw):
    """A case of -md and \a args, checked as rendered; \a shown_args are
    the options and names that the run takes, where a response file gives
    them."""
    return Case(name, ["-md"] + args, files, stdout=stdout,
                check=rendered(shown_args or args, files, out_file, cut), programs=["cmark-gfm"],
                **kw)


WORKED_MD = (
    b"# description\n\nTest rows: 2. Rows whose results differ: 1.\n\n"
    b"Columns: compiler A (a.txt), compiler B (b.txt).\n\n"
    b"Odd cells, whose text is not their row's most common text, are in bold; in a row "
    b"where no text is most common, every cell is in italics.\n\n"
    b"| Section | description | compiler A | compiler B |\n| --- | --- | --- | --- |\n"
    b"| basic tests | hello.c<br>prints a greeting | <i>ok</i> | <i>warning</i> |\n\n"
    b"<details>\n<summary>Every row</summary>\n\n"
    b"| description | compiler A | compiler B |\n| --- | --- | --- |\n"
    b"| <b>basic tests</b> | <b>compiler A</b> | <b>compiler B</b> |\n"
    b"| hello.c<br>prints a greeting | <i>ok</i> | <i>warning</i> |\n"
    b"| summary<br>overall | all 12 tests passed | all 12 tests passed |\n\n"
    b"</details>\n")

SECTIONS = {
    "i.txt": b"t,d\n[=C],c\nx.c,1\n[=C++],cpp\n[s],s\ny.cpp,2\n[u],u\nz.c,3\n[=D],d\nw.c,4\n",
    "r.txt": b"t,R\nx.c,ok\ny.cpp,ok\nz.c,\nw.c,ok\n",
    "s.txt": b"t,S\nx.c,no\ny.cpp,no\nz.c,no\nw.c,ok\n",
    "u.txt": b"t,U\nx.c,ok\ny.cpp,no\nz.c,no\nw.c,ok\n"}

# Missing lines, empty texts, a repeated item (whose later row stays
# empty), a name in two result lines (the last one wins), ties of two and
# of four columns.
MISSING = {
    "i.txt": b"[t],h\na.c,a\nb.c,b\nc.c,c\nb.c,again\nd.c,d\n",
    "r1": b"[t],one\na.c,ok\nb.c, \nc.c,x\nd.c,p\n",
    "r2": b"[t],two\na.c,ok\nc.c,y\nd.c,q\nd.c,p\n",
    "r3": b"b.c,\nc.c,x\nd.c,q\n",
    "r4": b"[t],four\na.c,no\nc.c,y\nd.c,p\n"}

CONTROLS = {
    "i.txt": b"[t\x01],h\x1b[1m\nx\x7fy.c,tab\there\n",
    "r1": b"[t\x01],o\x02ne\nx\x7fy.c,a\rb\x00c\x1b[2J\x1f\n",
    "r2": b"[t\x01],two\nx\x7fy.c,a\tb\n"}



def hostile_names(texts):
    """Items named and described by each text, with results that make it
    each row's most common text beside an odd "ok"."""
    items = b"[t],head\n" + b"".join(b"%s,%s\n" % (t.encode(), t.encode()) for t in texts)
    same = b"".join(b"%s,%s\n" % (t.encode(), t.encode()) for t in texts)
    return {"i.txt": items, "r1": b"[t],A\n" + same, "r2": b"[t],B\n" + same,
            "r3": b"[t],C\n" + b"".join(b"%s,ok\n" % t.encode() for t in texts)}


def hostile_cells(texts):
    """Each text as the odd cell of one row and a tied cell of another."""
    items = b"[t],head\n" + b"".join(b"o%d.c,odd\nt%d.c,tied\n" % (k, k)
                                      for k in range(len(texts)))
    cell = lambda k, t: b"o%d.c,%s\nt%d.c,%s\n" % (k, t, k, t)
    return {"i.txt": items,
            "r1": b"[t],A\n" + b"".join(cell(k, b"ok") for k in range(len(texts))),
            "r2": b"[t],B\n" + b"".join(b"o%d.c,ok\n" % k for k in range(len(texts))),
            "r3": b"[t],C\n" + b"".join(cell(k, t.encode()) for k, t in enumerate(texts))}


# Sources whose lines Markdown or HTML would read as markup, a header, and
# a source that cannot be opened.
SOURCES = {
    "i.txt": b"[t],sources\nx.c,has a header\nm.c,missing\ny.cpp,markup\n",
    "r1": b"[t],A\nx.c,ok\nm.c,ok\ny.cpp,ok\n", "r2": b"[t],B\nx.c,ok\nm.c,no\ny.cpp,ok\n",
    "x.h": b"#define X 1\n",
    "x.c": b"#include \"x.h\"\n\nint x = X; /* </pre> */\n</PRE>\n\tint tab;\n"
           b"    indented\n\x0cform feed\n",
    "y.cpp": b"```\n~~~\n<details>\n<script>x</script>\n<!--\n# title\n* item\n[l](u)\n"
             b"www.x.org a@b.cd\n|a|b|\n"}


RESULTS = ["r%02d" % f for f in range(20)]
BIG = generated(2000, 20, 27, HOSTILE + ["x\x1by", "a\tb"])
# Larger than a job summary takes.
HUGE = generated(4000, 40, 28, HOSTILE, other=0.006)
# Sixty rows of three columns, a third of them differing, with sources.
SMALL = generated(60, 3, 5, ["warning: x", "error: y"])
for _k in range(60):
    SMALL["t%04d.c" % _k] = b"int t%d = %d;\n" % (_k, _k)

def exact_fits(root, stdout, stderr):
    def read(name):
        return open(os.path.join(root, name), "rb").read()
    whole, exact, cut = (read(n) for n in ["whole.md", "exact.md", "cut.md"])
    if exact != whole:
        return "the limit of the document's own %d bytes cut it" % len(whole)
    if b"within %d bytes" % (len(whole) - 1) not in cut or len(cut) >= len(whole):
        return "a limit one byte below the document's size did not cut it"
    return None


CASES = [
    Case("the worked example", ["-md"] + INPUTS, WORKED, stdout=WORKED_MD,
         check=rendered(INPUTS, WORKED), programs=["cmark-gfm"]),
    md("the worked example to a file", ["-oout.md"] + INPUTS, WORKED, out_file="out.md",
       created={"out.md": WORKED_MD}),
    # -l is the wiki table's option alone.
    md("-l leaves the document as it is", ["-lsame"] + INPUTS, WORKED, stdout=WORKED_MD),
    md("the example", EXAMPLE_ARGS, EXAMPLE),
    md("the example with its sources", ["-sCSource"] + EXAMPLE_ARGS, EXAMPLE,
       created={"CSource.txt": ANY}),
    md("the example without names", ["-notestname"] + EXAMPLE_ARGS, EXAMPLE),
    md("the example without briefs", ["-nobrief", "-sCSource"] + EXAMPLE_ARGS, EXAMPLE,
       created={"CSource.txt": ANY}),
    md("the example without names and briefs", ["-notestname", "-nobrief"] + EXAMPLE_ARGS,
       EXAMPLE),
    md("options from a response file", ["items.txt", "-rresp"],
       dict(WORKED, resp=b"-nobrief a.txt b.txt\n"),
       shown_args=["-nobrief", "items.txt", "a.txt", "b.txt"]),
    md("sections and headings", ["i.txt", "r.txt", "s.txt", "u.txt"], SECTIONS),
    md("sections and headings, briefs as labels", ["-nobrief", "i.txt", "r.txt", "s.txt"],
       SECTIONS),
    md("missing and empty results, ties", ["i.txt", "r1", "r2", "r3", "r4"], MISSING,
       stderr=b"i.txt (5): error: already regist 'b.c'\n"),
    md("control bytes", ["i.txt", "r1", "r2"], CONTROLS),
    md("no result files", ["i.txt"], SECTIONS),
    md("no columns at all", ["-notestname", "i.txt"], SECTIONS),
    md("an empty item-brief file", ["i.txt", "r"], {"i.txt": b"", "r": b"x,1\n"},
       stderr=b"r (1): error: not found 'x'\n"),
] + [
    # The heading row's brief heads the document; a closing "#" would end
    # the heading.
    md("the heading %r" % title, ["i.txt", "r"],
       {"i.txt": b"[t]," + title + b"\nx.c,x\n", "r": b"[t],R\nx.c,ok\n"})
    for title in [b"C# #", b"#", b"x ###", b"*t*", b"[l](u)", b"<b>t</b>", b"`c`", b"=", b"-"]
] + [
    md("Markdown in names and briefs", ["i.txt", "r1", "r2", "r3"], hostile_names(HOSTILE)),
    md("Markdown in odd and tied cells", ["i.txt", "r1", "r2", "r3"], hostile_cells(HOSTILE)),
    md("listings of -s", ["-sPage", "i.txt", "r1", "r2"], SOURCES,
       created={"Page.txt": ANY}, stderr=b"'m.c' cannot be opened...\n"),
    md("a 2,000 x 20 run with hostile texts", ["i.txt"] + RESULTS, BIG, cut=""),
] + [
    # A document over the limit leaves out the rows of the table of every
    # row from the end, then the listings, then the differing rows from the
    # end; the heading and the counts stay.
    md("--max-bytes=%d" % limit, ["--max-bytes=%d" % limit, "-sP", "i.txt", "r00", "r01",
                                  "r02"], SMALL, created={"P.txt": ANY}, cut=cut)
    for limit, cut in [(1000000, ""), (11000, "every:some"), (7000, "every:all listings:some"),
                       (2500, "every:all listings:some"),
                       (1200, "differing:some every:all listings:all"),
                       (100, "differing:all every:all listings:all"),
                       (1, "differing:all every:all listings:all")]
] + [
    md("the default limit", ["i.txt"] + ["r%02d" % f for f in range(40)], HUGE,
       cut="every:some"),
    # A limit of the document's own size keeps it whole; a byte less cuts it.
    Case("a limit that the document fits exactly", [], SMALL,
         shell='set -e; t="i.txt r00 r01 r02"\n'
               '"$@" -md --max-bytes=100000000 $t > whole.md\n'
               'n=$(wc -c < whole.md)\n'
               '"$@" -md --max-bytes=$n $t > exact.md\n'
               '"$@" -md --max-bytes=$((n - 1)) $t > cut.md\n',
         created=dict.fromkeys(["whole.md", "exact.md", "cut.md"], ANY),
         check=exact_fits),
    md("a limit above the default", ["--max-bytes=100000000", "i.txt"] +
       ["r%02d" % f for f in range(40)], HUGE, cut=""),
    # A row whose texts alone are far over the limit is left out as any row
    # that does not fit, with the rows after it.
    md("a row far longer than the limit", ["--max-bytes=1500", "i.txt", "r1", "r2"],
       {"i.txt": b"[t],suite\na.c,one\nb.c,two\nc.c,three\n",
        "r1": b"[t],run 1\na.c,ok\nb.c,fail\nc.c," + b"x" * 5000 + b"\n",
        "r2": b"[t],run 2\na.c,ok\nb.c,ok\nc.c,ok\n"},
       cut="differing:some every:all"),
]


# One rule says what a reader cannot see, and the report, -md and a message
# mark the same characters, each in its own spelling: every C0 control (a
# message leaves a tab as it is), DEL, every C1 control, the invisible,
# format and bidirectional characters and the noncharacters; not a blank,
# an ideographic space or a letter.
UNSEEN = ([chr(c) for c in range(1, 0x20) if c != 0x0A] + ["\x7f"]
          + [chr(c) for c in range(0x80, 0xA0)]
          + [chr(c) for c in [0xA0, 0xAD, 0x61C, 0x1680, 0xFEFF, 0xFDD0, 0xFFFE, 0x1FFFF]]
          + [chr(c) for r in [(0x2000, 0x2010), (0x2028, 0x2030), (0x205F, 0x2065),
                              (0x2066, 0x206A)] for c in range(*r)])
UNSEEN_TEXT = "a" + "x".join(UNSEEN) + " \u3000\u00e9z"


def unseen_alike(root, stdout, stderr):
    def marked(found):
        return set("".join(md_check.unmark(m) for m in found))
    # The table, past the legend's examples.
    report = open(os.path.join(root, "report.html"), "rb").read().decode()
    report = report[report.index("id=\"r1\""):]
    in_report = marked(re.findall(r'<span class="ctl">([^<]*)</span>', report))
    document = md_check.render(open(os.path.join(root, "report.md"), "rb").read())
    in_md = set()
    for kbd in document.find_all("kbd"):
        if kbd.text() not in ("no result", "empty"):
            in_md |= marked([kbd.text()])
    message = open(os.path.join(root, "message.txt"), "rb").read().decode()
    in_message = marked(re.findall(r"(?:\\x[0-9A-F]{2})+", message)) | (
        {"\t"} if "\t" in message else set())
    want = set(UNSEEN)
    for form, got in [("the report", in_report), ("-md", in_md), ("the message", in_message)]:
        if got != want:
            return "%s marks %r more and leaves %r" % (
                form, sorted(got - want), sorted(want - got))
    return None


CASES += [
    Case("what cannot be seen, alike in the report, -md and a message", [],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c," + UNSEEN_TEXT.encode() + b"\n",
          "m.txt": UNSEEN_TEXT.encode() + b",1\n"},
         shell='"$@" -html -oreport.html i.txt r.txt && "$@" -md -oreport.md i.txt r.txt'
               ' && "$@" i.txt m.txt > /dev/null 2> message.txt',
         created={"report.html": ANY, "report.md": ANY, "message.txt": ANY},
         env={"LC_ALL": "C.UTF-8"}, check=unseen_alike, skip_on=["windows"],
         programs=["cmark-gfm"]),
]


# Outcomes: each column's totals and pass rate first, as GitHub shows them
# (cmark-gfm), and each cell's outcome as a word before its text (none for
# a cell without a result, which says so).
OUTCOME_RUN = {"i.txt": b"[t],suite\na.c,1\nb.c,2\nc.c,3\nd.c,4\n",
               "run.tap": b"1..4\nok 1 - a.c\nnot ok 2 - b.c\nok 3 - c.c # SKIP no disk\n",
               "own": b"[t],own\na.c,ok\nb.c,ok\nc.c,killed by SIGSEGV\nd.c,ok\n",
               "rules": b"crash killed by *\npass ok\n"}
OUTCOME_TOTALS = [
    ["Column", "pass", "fail", "error", "crash", "timeout", "skip", "xfail", "xpass", "none",
     "unknown", "pass rate"],
    ["run.tap", "1", "1", "0", "0", "0", "1", "0", "0", "1", "0", "50.0%"],
    ["own", "3", "0", "0", "1", "0", "0", "0", "0", "0", "0", "75.0%"]]
OUTCOME_CELLS = [["pass", "pass"], ["fail", "pass"], ["skip", "crash"], [None, "pass"]]


def outcomes_shown(root, out, err):
    tables = list(md_check.render(out).find_all("table"))
    head, body = md_check.table_cells(tables[0])
    got = [[c.text().strip() for c in head]] + [[c.text().strip() for c in r] for r in body]
    if got != OUTCOME_TOTALS:
        return "totals %r, not %r" % (got, OUTCOME_TOTALS)
    # The table of every row: the test's cell, then one per column.
    _, rows = md_check.table_cells(tables[-1])
    marks = [[next((code.text() for code in c.find_all("code")), None) for c in r[1:]]
             for r in rows]
    return None if marks == OUTCOME_CELLS else "marks %r, not %r" % (marks, OUTCOME_CELLS)


CASES += [
    Case("outcomes: totals first, a mark per cell",
         ["-md", "--rules=rules", "i.txt", "run.tap", "own"], OUTCOME_RUN, stdout=None, check=outcomes_shown, programs=["cmark-gfm"]),
]
# So does -md.
CASES += [
    Case("a Unicode input's texts whole in -md in " + cp.name, ["-md"] + UNICODE_ARGS,
         UNICODE_RESULTS, stdout=None,
         check=lambda root, out, err: None if all(
             (" %s |" % c).encode() in re.sub(rb"<[^>]*>", b"", out)
             for c in UNICODE_CELLS) else "-md holds %r" % out[-600:],
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + ["no-xml"]))
    for cp in CODE_PAGES]


# The rows whose outcomes differ first, then those whose texts alone differ;
# both counted, and the rows that fail everywhere apart.
def outcome_order(root, out, err):
    line = (b"Test rows: 3. Rows whose results differ: 3. Rows whose outcomes differ: 1. "
            b"Rows that fail everywhere: 1.")
    if line not in out:
        return "no %r" % line
    tables = list(md_check.render(out).find_all("table"))
    _, rows = md_check.table_cells(tables[1])
    names = [r[0].text().split("\n")[0].strip() for r in rows]
    return None if names == ["b.c", "a.c", "c.c"] else "differing rows %r" % names


CASES += [
    Case("outcomes: the rows whose outcomes differ first",
         ["-md", "-nobrief", "--rules=rules", "i.txt", "r1", "r2"],
         {"i.txt": b"[t],suite\na.c,1\nb.c,2\nc.c,3\n",
          "r1": b"a.c,ok\nb.c,ok\nc.c,exit status 1\n",
          "r2": b"a.c,ok (1 warning)\nb.c,exit status 1\nc.c,exit status 2\n",
          "rules": b"fail exit status *\npass ok*\n"},
         stdout=None, check=outcome_order, programs=["cmark-gfm"]),
]
