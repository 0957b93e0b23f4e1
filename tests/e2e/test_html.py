"""The HTML report of -html: the document, its summary, its rows and marks,
escaping and visible control bytes, the charset, the sources of -s and
failed writes.  run.py parses every document with an HTML5 parser as well
(html_check.py)."""

import os
import re

from case import ANY, Case
from fixtures import DOUBLE_BYTES, INPUTS, SINGLE_BYTE, WORKED

HERE = os.path.dirname(os.path.abspath(__file__))


def style_sheet():
    """The style block's lines, as the program's source holds them."""
    with open(os.path.join(HERE, "..", "..", "tools", "html_style.cpp"), "rb") as f:
        source = f.read()
    css = source[source.index(b'R"css(') + 6:source.index(b')css"')]
    return b"".join(line + b"\n" for line in css.split(b"\n") if line)


STYLE = style_sheet()
LEGEND = (b"<p class=\"legend\">Marks: <span class=\"odd\">odd</span> a text other than its "
          b"row's most common text; <span class=\"tie\">tied</span> a text of a row where no "
          b"text is most common; <span class=\"missing\"></span> the result file has no line "
          b"for the test; <span class=\"ctl\">\\r</span> <span class=\"ctl\">\\t</span> "
          b"<span class=\"ctl\">\\x00</span> a carriage return, a tab, another control "
          b"byte.</p>\n")
TOGGLE = (b"<input type=\"checkbox\" id=\"only-differences\"><label for=\"only-differences\">"
          b"Show only the rows whose results differ</label>\n")


def summary(rows, columns, links):
    """The summary: the number of test rows, per column (heading, odd, tied),
    and the links (number, name) to the rows that differ."""
    text = (b"<div class=\"summary\">\n<p class=\"counts\">Test rows: <b id=\"rows\">%d</b>. "
            b"Rows whose results differ: <b id=\"differing\">%d</b>.</p>\n<div class=\"parts\">\n"
            % (rows, len(links)))
    if columns:
        text += (b"<div class=\"part\">\n<table class=\"columns\">\n<thead><tr><th>Result</th>"
                 b"<th>Odd cells</th><th>Tied cells</th></tr></thead>\n<tbody>\n")
        text += b"".join(b"<tr><th>%s</th><td>%d</td><td>%d</td></tr>\n" % c for c in columns)
        text += b"</tbody>\n</table>\n</div>\n"
    if links:
        text += b"<div class=\"part\">\n<p>Rows whose results differ:</p>\n<ul class=\"differing\">\n"
        text += b"".join(b"<li><a href=\"#r%d\">%s</a></li>\n" % l for l in links)
        text += b"</ul>\n</div>\n"
    return text + b"</div>\n" + LEGEND + b"</div>\n" + TOGGLE


def table(head, body, names=True):
    return ((b"<table class=\"results names\">\n" if names else b"<table class=\"results\">\n")
            + b"<thead>\n" + b"".join(r + b"\n" for r in head) + b"</thead>\n<tbody>\n"
            + b"".join(r + b"\n" for r in body) + b"</tbody>\n</table>\n")


def document(title, summary_part, table_part, sources=b"", charset=b"UTF-8", shown=None):
    """The whole report; \a shown is the title as the h1 shows it."""
    return (b"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset + b"\">\n"
            b"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            b"<title>" + title + b"</title>\n<style>\n" + STYLE + b"</style>\n</head>\n<body>\n"
            b"<h1>" + (shown or title) + b"</h1>\n" + summary_part + table_part + sources
            + b"</body>\n</html>\n")


# Where each part of a report lies: from its first bytes to its last.
PARTS = {"summary": (b"<div class=\"summary\">", b"</label>\n"),
         "table": (b"<table class=\"results", b"</table>\n"),
         "sources": (b"<section class=\"sources\">", b"</section>\n"),
         "title": (b"<title>", b"</h1>\n")}


def part(report, name):
    start, end = PARTS[name]
    at = report.find(start)
    if at < 0:
        return None
    return report[at:report.index(end, at) + len(end)]


def parts_are(file=None, **expected):
    """A check that the named parts of the report (on standard output, or in
    \a file) are these bytes; None: the report has no such part."""
    def check(root, stdout, stderr):
        got = open(os.path.join(root, file), "rb").read() if file else stdout
        got = got.replace(b"\r\n", b"\n")
        for name, want in expected.items():
            if part(got, name) != want:
                return "%s:\n  got      %r\n  expected %r" % (name, part(got, name), want)
        return None
    return check


WORKED_TABLE = table(
    [b"<tr><th>description</th><th>compiler A</th><th>compiler B</th></tr>"],
    [b"<tr class=\"section\"><th>basic tests</th><th>compiler A</th><th>compiler B</th></tr>",
     b"<tr id=\"r1\" class=\"differs\"><th scope=\"row\">hello.c<br><span class=\"brief\">"
     b"prints a greeting</span></th><td class=\"tie\">ok</td><td class=\"tie\">warning</td></tr>",
     b"<tr id=\"r2\" class=\"agrees\"><th scope=\"row\">summary<br><span class=\"brief\">"
     b"overall</span></th><td>all 12 tests passed</td><td>all 12 tests passed</td></tr>"])
WORKED_SUMMARY = summary(2, [(b"compiler A", 0, 1), (b"compiler B", 0, 1)], [(1, b"hello.c")])
WORKED_REPORT = document(b"description", WORKED_SUMMARY, WORKED_TABLE)

CASES = [
    Case("the worked example", ["-html"] + INPUTS, WORKED, stdout=WORKED_REPORT,
         skip_on=["windows"]),
    Case("the worked example on Windows", ["-html"] + INPUTS, WORKED,
         stdout=WORKED_REPORT.replace(b"UTF-8", b"windows-1252"), skip_on=["posix"]),
    Case("to a file", ["-html", "-oreport.html"] + INPUTS, WORKED,
         created={"report.html": ANY},
         check=parts_are(file="report.html", summary=WORKED_SUMMARY, table=WORKED_TABLE)),
    Case("-nobrief", ["-html", "-nobrief"] + INPUTS, WORKED, stdout=None, check=parts_are(
        table=table(
            [b"<tr><th>[test]</th><th>compiler A</th><th>compiler B</th></tr>"],
            [b"<tr class=\"section\"><th>[basic]</th><th>compiler A</th><th>compiler B</th></tr>",
             b"<tr id=\"r1\" class=\"differs\"><th scope=\"row\">hello.c</th>"
             b"<td class=\"tie\">ok</td><td class=\"tie\">warning</td></tr>",
             b"<tr id=\"r2\" class=\"agrees\"><th scope=\"row\">summary</th>"
             b"<td>all 12 tests passed</td><td>all 12 tests passed</td></tr>"]))),
    Case("-notestname", ["-html", "-notestname"] + INPUTS, WORKED, stdout=None,
         check=parts_are(summary=WORKED_SUMMARY, table=table(
             [b"<tr><th>compiler A</th><th>compiler B</th></tr>"],
             [b"<tr class=\"section\"><th>compiler A</th><th>compiler B</th></tr>",
              b"<tr id=\"r1\" class=\"differs\"><td class=\"tie\">ok</td>"
              b"<td class=\"tie\">warning</td></tr>",
              b"<tr id=\"r2\" class=\"agrees\"><td>all 12 tests passed</td>"
              b"<td>all 12 tests passed</td></tr>"], names=False))),
    # The report shows every text in full: -l is the wiki table's alone.
    Case("-l leaves the report as it is", ["-html", "-lsame"] + INPUTS, WORKED, stdout=None,
         check=parts_are(summary=WORKED_SUMMARY, table=WORKED_TABLE)),

    # Leading heading rows make the head; later ones stay in their place.  A
    # heading or section row below which no row differs is hidden with the
    # rows that agree.
    Case("heading and section rows", ["-html", "-nobrief", "i.txt", "r.txt", "s.txt"],
         {"i.txt": b"t,d\n[=C],c\nx.c,1\n[=C++],cpp\n[s],s\ny.cpp,2\n[u],u\nz.c,3\n[=D],d\nw.c,4\n",
          "r.txt": b"t,R\nx.c,ok\ny.cpp,ok\nz.c,\nw.c,ok\n", "s.txt": b"t,S\nx.c,ok\ny.cpp,no\nw.c,ok\n"},
         stdout=None, check=parts_are(table=table(
             [b"<tr><th>t</th><th>R</th><th>S</th></tr>",
              b"<tr><th>[=C]</th><th>R</th><th>S</th></tr>"],
             [b"<tr id=\"r2\" class=\"agrees\"><th scope=\"row\">x.c</th><td>ok</td><td>ok</td></tr>",
              b"<tr class=\"heading\"><th>[=C++]</th><th>R</th><th>S</th></tr>",
              b"<tr class=\"section\"><th>[s]</th><th>R</th><th>S</th></tr>",
              b"<tr id=\"r3\" class=\"differs\"><th scope=\"row\">y.cpp</th><td class=\"tie\">ok</td>"
              b"<td class=\"tie\">no</td></tr>",
              b"<tr class=\"section agrees\"><th>[u]</th><th>R</th><th>S</th></tr>",
              b"<tr id=\"r4\" class=\"agrees\"><th scope=\"row\">z.c</th><td class=\"missing\"></td>"
              b"<td class=\"missing\"></td></tr>",
              b"<tr class=\"heading agrees\"><th>[=D]</th><th>R</th><th>S</th></tr>",
              b"<tr id=\"r5\" class=\"agrees\"><th scope=\"row\">w.c</th><td>ok</td><td>ok</td></tr>"]),
             summary=summary(4, [(b"R", 0, 1), (b"S", 0, 1)], [(3, b"y.cpp")]))),
    Case("no items", ["-html", "i.txt"], {"i.txt": b"no comma\n"}, stdout=None,
         check=parts_are(summary=summary(0, [], []), table=table([], []),
                         title=b"<title>gridweave</title>\n<style>\n" + STYLE
                         + b"</style>\n</head>\n<body>\n<h1>gridweave</h1>\n")),
    Case("no result files", ["-html", "i.txt"], {"i.txt": b"[t],d\nx.c,b\n"}, stdout=None,
         check=parts_are(summary=summary(1, [], []), table=table(
             [b"<tr><th>d</th></tr>"],
             [b"<tr id=\"r1\" class=\"agrees\"><th scope=\"row\">x.c<br><span class=\"brief\">b"
              b"</span></th></tr>"]))),
    Case("an empty heading names its column", ["-html", "i.txt", "r.txt", "s.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,1\n", "s.txt": b"[t],S\nx.c,2\n"},
         stdout=None, check=parts_are(summary=summary(
             1, [(b"column 1", 0, 1), (b"S", 0, 1)], [(1, b"x.c")]))),

    # Every text is escaped; bytes are otherwise as read.
    Case("escaping", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],<b>\"A&B\"</b>\n<script>.c,it's\xe9 & <i>\n",
          "r.txt": b"[t],'q'\n<script>.c,</td><script>alert(1)</script>\n"},
         stdout=None, check=parts_are(
             title=b"<title>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</title>\n<style>\n" + STYLE
             + b"</style>\n</head>\n<body>\n<h1>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</h1>\n",
             table=table(
                 [b"<tr><th>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</th><th>&#39;q&#39;</th></tr>"],
                 [b"<tr id=\"r1\" class=\"agrees\"><th scope=\"row\">&lt;script&gt;.c<br>"
                  b"<span class=\"brief\">it&#39;s\xe9 &amp; &lt;i&gt;</span></th>"
                  b"<td>&lt;/td&gt;&lt;script&gt;alert(1)&lt;/script&gt;</td></tr>"])),
         **SINGLE_BYTE),

    # A failed write is an error, and nothing is left half-written.
    Case("a report to a full disk", ["-html", "-o/dev/full"] + INPUTS, WORKED,
         stderr=b"/dev/full: output error.\n", status=1, skip_on=["windows"]),
    Case("a report that cannot be opened", ["-html", "-onodir/r.html"] + INPUTS, WORKED,
         stderr=b"'nodir/r.html' cannot be opened..\n", status=1),
    Case("a report that would overwrite an input", ["-html", "-oa.txt"] + INPUTS, WORKED,
         stderr=b"'a.txt' would overwrite the input 'a.txt'.\n", status=1),
]


# The charset names the code page that the texts are in; under a locale
# whose charset is ASCII it is UTF-8, so that UTF-8 names show as they are.
CHARSETS = [
    ("C", {"LC_ALL": "C"}, b"UTF-8"),
    ("POSIX", {"LC_ALL": "POSIX"}, b"UTF-8"),
    ("C.UTF-8", {"LC_ALL": "C.UTF-8"}, b"UTF-8"),
    ("LC_CTYPE alone", {"LC_ALL": "", "LANG": "", "LC_CTYPE": "C.UTF-8"}, b"UTF-8"),
    ("a locale that is not installed", {"LC_ALL": "xx_XX.ISO-8859-15"}, b"UTF-8"),
]
for locale, env, charset in CHARSETS:
    CASES.append(Case(
        "the charset under %s" % locale, ["-html", "i.txt", "r.txt"],
        {"i.txt": b"[t],d\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.c,b\n",
         "r.txt": b"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.c,\xc3\xa9t\xc3\xa9\n"},
        env=env, skip_on=["windows"], stdout=None,
        check=lambda root, out, err, charset=charset: None if (
            b"<meta charset=\"" + charset + b"\">\n" in out
            and b"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.c<br>" in out
            and b"<td>\xc3\xa9t\xc3\xa9</td>" in out) else "charset or texts: %r" % out[:200]))
CASES.append(Case("the charset of the ANSI code page 1252", ["-html"] + INPUTS, WORKED,
                  stdout=None, skip_on=["posix"],
                  check=lambda root, out, err: None if b"<meta charset=\"windows-1252\">\r\n"
                  in out else "charset: %r" % out[:200]))


# The marks of one test row: the results of its columns (None: no line),
# the classes its cells get, and whether the row differs.  The most common
# text is the one that more cells hold than any other; where several share
# the top count, every cell is tied; a missing result is the empty text.
MARKS = [
    ("all agree", [b"ok", b"ok", b"ok"], [b"", b"", b""]),
    ("one odd of three", [b"ok", b"fail", b"ok"], [b"", b"odd", b""]),
    ("the most common text needs no majority", [b"a", b"b", b"a", b"c"], [b"", b"odd", b"", b"odd"]),
    ("two that differ tie", [b"left", b"right"], [b"tie", b"tie"]),
    ("two against two tie", [b"a", b"b", b"b", b"a"], [b"tie", b"tie", b"tie", b"tie"]),
    ("a tie with a third text", [b"a", b"a", b"b", b"b", b"c"], [b"tie"] * 5),
    ("a missing result is odd", [b"ok", b"ok", None], [b"", b"", b"missing odd"]),
    ("against missing results", [None, b"ok", None], [b"missing", b"odd", b"missing"]),
    ("missing everywhere agrees", [None, None], [b"missing", b"missing"]),
    ("a missing result in a tie", [b"ok", None], [b"tie", b"missing tie"]),
    ("texts differ byte for byte", [b"OK", b"ok", b"ok", b"ok."], [b"odd", b"", b"", b"odd"]),
    ("one column never differs", [b"only"], [b""]),
    ("many texts, two alike", [b"a", b"a"] + [b"t%d" % k for k in range(17)],
     [b"", b""] + [b"odd"] * 17),
    ("many texts, none alike", [b"t%d" % k for k in range(17)], [b"tie"] * 17),
]


def marks_case(name, texts, marks):
    files = {"i.txt": b"[t],d\nx.c,b\n"}
    names = []
    for j, text in enumerate(texts):
        files["r%d.txt" % j] = b"[t],R%d\n" % j + (b"x.c," + text + b"\n" if text is not None else b"")
        names.append("r%d.txt" % j)
    differs = len(set(t or b"" for t in texts)) > 1
    cells = b"".join((b"<td class=\"%s\">" % m if m else b"<td>")
                     + (t or b"") + b"</td>" for t, m in zip(texts, marks))
    row = (b"<tr id=\"r1\" class=\"%s\"><th scope=\"row\">x.c<br><span class=\"brief\">b</span>"
           b"</th>" % (b"differs" if differs else b"agrees") + cells + b"</tr>")
    columns = [(b"R%d" % j, int(m.endswith(b"odd")), int(m.endswith(b"tie")))
               for j, m in enumerate(marks)]
    return Case("marks: " + name, ["-html", "i.txt"] + names, files, stdout=None,
                check=parts_are(table=table([b"<tr><th>d</th>" + b"".join(
                    b"<th>R%d</th>" % j for j in range(len(texts))) + b"</tr>"], [row]),
                    summary=summary(1, columns, [(1, b"x.c")] if differs else [])))


CASES += [marks_case(*m) for m in MARKS]


def counts(report):
    """The summary's counts: test rows, differing rows, per column (heading,
    odd, tied), the linked rows."""
    report = report.replace(b"\r\n", b"\n")
    return (int(re.search(rb"<b id=\"rows\">(\d+)</b>", report).group(1)),
            int(re.search(rb"<b id=\"differing\">(\d+)</b>", report).group(1)),
            [(h, int(o), int(t)) for h, o, t in re.findall(
                rb"<tr><th>([^<]*)</th><td>(\d+)</td><td>(\d+)</td></tr>", report)],
            re.findall(rb"<li><a href=\"#r(\d+)\">([^<]*)</a></li>", report))


# The summary's counts over whole tables: only test rows count, and every
# odd or tied cell counts in its column.
SUMMARIES = [
    ("sections, headings and item 1 are no test rows",
     b"x.c,1st\n[=H],h\n[s],s\na.c,a\nb,b\n", [b"x.c,X\na.c,1\nb,2\n", b"x.c,Y\na.c,1\nb,3\n"],
     (2, 1, [(b"X", 0, 1), (b"Y", 0, 1)], [(b"3", b"b")])),
    ("odd and tied cells by column",
     b"[t],d\na.c,a\nb.c,b\nc.c,c\nd.c,d\n",
     [b"[t],A\na.c,1\nb.c,1\nc.c,1\nd.c,1\n", b"[t],B\na.c,1\nb.c,2\nc.c,2\nd.c,1\n",
      b"[t],C\na.c,2\nb.c,1\nd.c,1\n"],
     (4, 3, [(b"A", 0, 1), (b"B", 1, 1), (b"C", 1, 1)], [(b"1", b"a.c"), (b"2", b"b.c"),
                                                          (b"3", b"c.c")])),
    ("a repeated item's row has no results, which agree",
     b"[t],d\na.c,one\na.c,two\n", [b"[t],A\na.c,x\n", b"[t],B\na.c,y\n"],
     (2, 1, [(b"A", 0, 1), (b"B", 0, 1)], [(b"1", b"a.c")]),
     b"i.txt (3): error: already regist 'a.c'\n"),
]


def summary_case(name, items, results, want, stderr=b""):
    files = {"i.txt": items}
    files.update({"r%d.txt" % j: r for j, r in enumerate(results)})
    args = ["-html", "i.txt"] + ["r%d.txt" % j for j in range(len(results))]
    return Case("summary: " + name, args, files, stdout=None, stderr=stderr,
                check=lambda root, out, err: None if counts(out) == want
                else "counts %r, expected %r" % (counts(out), want))


CASES += [summary_case(*s) for s in SUMMARIES]


# Control bytes show as marks, a run of them in one: a difference that can
# be detected can be seen.  A field's blanks at either end are trimmed.
CONTROLS = [
    ("a carriage return", b"a\rb", b"a<span class=\"ctl\">\\r</span>b"),
    ("a run of tabs", b"a\t\tb", b"a<span class=\"ctl\">\\t\\t</span>b"),
    ("a zero byte", b"a\0b", b"a<span class=\"ctl\">\\x00</span>b"),
    ("escape and delete", b"\x1b[1m\x7f", b"<span class=\"ctl\">\\x1B</span>[1m"
                                           b"<span class=\"ctl\">\\x7F</span>"),
    ("a mixed run", b"a\r\t\x01\x1fz", b"a<span class=\"ctl\">\\r\\t\\x01\\x1F</span>z"),
    ("trimmed at the ends", b"\t\rok\r\t", b"ok"),
]
for name, text, shown in CONTROLS:
    CASES.append(Case(
        "control bytes: " + name, ["-html", "i.txt", "r.txt", "s.txt"],
        {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c," + text + b"\n", "s.txt": b"x.c,ok\n"},
        stdout=None, check=parts_are(table=table(
            [b"<tr><th>d</th><th></th><th></th></tr>"],
            [b"<tr id=\"r1\" class=\"%s\"><th scope=\"row\">x.c<br><span class=\"brief\">b"
             b"</span></th><td class=\"tie\">" % (b"agrees" if shown == b"ok" else b"differs")
             + shown + b"</td><td class=\"tie\">ok</td></tr>"]
            if shown != b"ok" else
            [b"<tr id=\"r1\" class=\"agrees\"><th scope=\"row\">x.c<br><span class=\"brief\">b"
             b"</span></th><td>ok</td><td>ok</td></tr>"]))))
CASES.append(Case(
    "control bytes in names, briefs and the title", ["-html", "i.txt"],
    {"i.txt": b"[t],a\x1bb\nx\rc.c,b\x01\n"}, stdout=None, check=parts_are(
        title=b"<title>a\\x1Bb</title>\n<style>\n" + STYLE + b"</style>\n</head>\n<body>\n"
        b"<h1>a<span class=\"ctl\">\\x1B</span>b</h1>\n",
        table=table([b"<tr><th>a<span class=\"ctl\">\\x1B</span>b</th></tr>"],
                    [b"<tr id=\"r1\" class=\"agrees\"><th scope=\"row\">x<span class=\"ctl\">\\r"
                     b"</span>c.c<br><span class=\"brief\">b<span class=\"ctl\">\\x01</span>"
                     b"</span></th></tr>"]))))

# In a report in UTF-8 (under UTF-8, and in the C locale) a byte that is no
# part of a character shows as a control byte does, marked apart, in a run
# with the control bytes beside it; a character stays.
CASES += [Case(
    "bytes of no character in " + locale, ["-html", "i.txt", "r.txt", "s.txt"],
    {"i.txt": b"[t],d\xe9\ncaf\xe9.c,b\xc3\xa9\n",
     "r.txt": b"caf\xe9.c,caf\xe9\x01\xe3\x81 \xed\xa0\x80!\n", "s.txt": b"caf\xe9.c,ok\n"},
    stdout=None, env={"LC_ALL": locale}, skip_on=["windows"], check=parts_are(
        title=b"<title>d\\xE9</title>\n<style>\n" + STYLE + b"</style>\n</head>\n<body>\n"
        b"<h1>d<span class=\"ctl\">\\xE9</span></h1>\n",
        table=table(
            [b"<tr><th>d<span class=\"ctl\">\\xE9</span></th><th></th><th></th></tr>"],
            [b"<tr id=\"r1\" class=\"differs\"><th scope=\"row\">caf<span class=\"ctl\">\\xE9"
             b"</span>.c<br><span class=\"brief\">b\xc3\xa9</span></th><td class=\"tie\">caf"
             b"<span class=\"ctl\">\\xE9\\x01\\xE3\\x81</span> <span class=\"ctl\">"
             b"\\xED\\xA0\\x80</span>!</td><td class=\"tie\">ok</td></tr>"])))
    for locale in ["C", "C.UTF-8"]]

# In a code page of double bytes every byte is as it was read: no rule of
# the report looks at a byte that may be the second of a character.
CASES += [Case(
    "a report in " + cp.name, ["-html", "i.txt", "r.txt"],
    {"i.txt": cp.enc("[t],%s\n%s.c,%s\n" % (cp.all, cp.all, cp.all)),
     "r.txt": cp.enc("%s.c,%s&<\n" % (cp.all, cp.all))},
    stdout=None, check=parts_are(table=table(
        [cp.enc("<tr><th>%s</th><th></th></tr>" % cp.all)],
        [cp.enc("<tr id=\"r1\" class=\"agrees\"><th scope=\"row\">%s.c<br><span "
                "class=\"brief\">%s</span></th><td>%s&amp;&lt;</td></tr>"
                % (cp.all, cp.all, cp.all))])),
    **cp.settings) for cp in DOUBLE_BYTES]


def block(number, name, listings, brief=b"b", back=True):
    """The sources block of a test: \a listings are (file, lines) or a
    message line."""
    text = b"<details id=\"a%d\"><summary>%s" % (number, name)
    if brief:
        text += b" <span class=\"brief\">" + brief + b"</span>"
    text += b"</summary>\n"
    for listing in listings:
        if isinstance(listing, bytes):
            text += b"<p class=\"unlisted\">" + listing + b"</p>\n"
        else:
            file, lines = listing
            text += (b"<p class=\"file\">" + file + b"</p>\n<pre>\n"
                     + b"".join(l + b"\n" for l in lines) + b"</pre>\n")
    if back:
        text += b"<p class=\"back\"><a href=\"#r%d\">Back to the row</a></p>\n" % number
    return text + b"</details>\n"


def sources(*blocks):
    return b"<section class=\"sources\">\n<h2>Sources</h2>\n" + b"".join(blocks) + b"</section>\n"


SOURCE_FILES = {
    "i.txt": b"[t],d\na.c,first\nnotes.txt,no source\nb.cpp,second\n[s],s\nmissing.c,gone\n",
    "r.txt": b"a.c,ok\n",
    "a.h": b"#define A 1\n",
    "a.c": b"#include \"a.h\"\nint a = A < 2 && 1;\n\n\tint tab;\rend\n",
    "b.cpp": b"int b;",
}
SOURCE_BLOCKS = sources(
    block(1, b"a.c", [(b"a.h", [b"#define A 1"]),
                      (b"a.c", [b"#include &quot;a.h&quot;", b"int a = A &lt; 2 &amp;&amp; 1;", b"",
                                b"\tint tab;<span class=\"ctl\">\\r</span>end"])], b"first"),
    block(3, b"b.cpp", [(b"b.cpp", [b"int b;"])], b"second"),
    block(4, b"missing.c", [b"'missing.c' cannot be opened."], b"gone"))

CASES += [
    # The sources of the page, in a block per test below the table, its
    # header first; each test name links to its block, and the page is
    # written as ever.
    Case("sources", ["-html", "-sP", "i.txt", "r.txt"], SOURCE_FILES, stdout=None,
         stderr=b"'missing.c' cannot be opened...\n", created={"P.txt": ANY},
         check=parts_are(sources=SOURCE_BLOCKS, table=table(
             [b"<tr><th>d</th><th></th></tr>"],
             [b"<tr id=\"r1\" class=\"agrees\"><th scope=\"row\"><a href=\"#a1\">a.c</a><br>"
              b"<span class=\"brief\">first</span></th><td>ok</td></tr>",
              b"<tr id=\"r2\" class=\"agrees\"><th scope=\"row\">notes.txt<br>"
              b"<span class=\"brief\">no source</span></th><td class=\"missing\"></td></tr>",
              b"<tr id=\"r3\" class=\"agrees\"><th scope=\"row\"><a href=\"#a3\">b.cpp</a><br>"
              b"<span class=\"brief\">second</span></th><td class=\"missing\"></td></tr>",
              b"<tr class=\"section agrees\"><th>s</th><th></th></tr>",
              b"<tr id=\"r4\" class=\"agrees\"><th scope=\"row\"><a href=\"#a4\">missing.c</a>"
              b"<br><span class=\"brief\">gone</span></th><td class=\"missing\"></td></tr>"]))),
    Case("sources to a file, the page beside it", ["-html", "-sP", "-oout.html", "i.txt", "r.txt"],
         SOURCE_FILES, stderr=b"'missing.c' cannot be opened...\n",
         created={"out.html": ANY, "P.txt": ANY}, check=parts_are(file="out.html",
                                                                 sources=SOURCE_BLOCKS)),
    Case("sources without briefs or names", ["-html", "-nobrief", "-notestname", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nb.cpp,second\n", "b.cpp": b"int b;\n"}, stdout=None,
         created={"P.txt": ANY}, check=parts_are(
             sources=sources(block(1, b"b.cpp", [(b"b.cpp", [b"int b;"])], brief=None)),
             table=table([b"<tr></tr>"], [b"<tr id=\"r1\" class=\"agrees\"></tr>"], names=False))),
    Case("no sources without -s", ["-html", "i.txt", "r.txt"], SOURCE_FILES, stdout=None,
         check=parts_are(sources=None)),
    Case("no sources block without source items", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nnotes.txt,x\n"}, stdout=None, created={"P.txt": b"** P\n\n"},
         check=parts_are(sources=None)),
    # A utf file is converted as on the page: its byte-order mark dropped, its
    # lines converted to the code page (UTF-8 under the C locale); another
    # file's bytes are listed as they are, unless a mark makes it UTF-8.
    Case("utf sources are converted", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nutf.c,b\nraw.c,b\n", "utf.h": b"\xef\xbb\xbf// caf\xc3\xa9\n",
          "utf.c": b"\xef\xbb\xbfint x;\n", "raw.c": b"\xef\xbb\xbf// caf\xc3\xa9\n"},
         stdout=None, created={"P.txt": ANY}, skip_on=["windows"], check=parts_are(sources=sources(
             block(1, b"utf.c", [(b"utf.h", [b"// caf\xc3\xa9"]), (b"utf.c", [b"int x;"])]),
             block(2, b"raw.c", [(b"raw.c", [b"// caf\xc3\xa9"])])))),
    Case("utf sources under a UTF-8 locale", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nutf.c,b\n", "utf.c": b"\xef\xbb\xbf// caf\xc3\xa9 \xff\n"},
         env={"LC_ALL": "C.UTF-8"}, stdout=None, created={"P.txt": ANY}, skip_on=["windows"],
         check=parts_are(sources=sources(
             block(1, b"utf.c", [(b"utf.c", [b"// caf\xc3\xa9 \xef\xbf\xbd"])])))),
    Case("a source that is a directory", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nd.c,b\n", "d.c/": None}, stdout=None, created={"P.txt": ANY},
         stderr=b"'d.c' cannot be opened...\n", check=parts_are(sources=sources(
             block(1, b"d.c", [b"'d.c' cannot be opened."])))),
]
