"""The HTML report of -html: the document, its summary, its rows and marks,
escaping and visible control bytes, the charset, the sources of -s and
failed writes.  run.py parses every document with an HTML5 parser as well
(html_check.py)."""

import html
import os
import re

import html_check
from case import ANY, Case
from fixtures import (CODE_PAGES, DOUBLE_BYTES, INPUTS, LEAD_BYTES, SINGLE_BYTE, UNICODE_ARGS,
                      UNICODE_CELLS, UNICODE_RESULTS, UNICODE_TEXT, WORKED, converts_to,
                      utf16)

HERE = os.path.dirname(os.path.abspath(__file__))


def style_sheet():
    """The style block's lines, as the program's source holds them."""
    with open(os.path.join(HERE, "..", "..", "tools", "forms", "html_style.cpp"), "rb") as f:
        source = f.read()
    css = source[source.index(b'R"css(') + 6:source.index(b')css"')]
    return b"".join(line + b"\n" for line in css.split(b"\n") if line)


STYLE = style_sheet()


def script():
    """The script's lines, as the program's source holds them."""
    with open(os.path.join(HERE, "..", "..", "tools", "forms", "html_script.cpp"), "rb") as f:
        source = f.read()
    code = source[source.index(b'R"js(') + 5:source.index(b')js"')]
    return b"<script>\n" + b"".join(line + b"\n" for line in code.split(b"\n") if line) \
        + b"</script>\n"


SCRIPT = script()
LEGEND = (b"<p class=\"legend\">Marks: <span class=\"odd\">odd</span> a result other than its "
          b"row's most common one, the part of its text that differs <mark>marked</mark>; "
          b"<span class=\"tie\">tied</span> a result of a row where no result is most common; "
          b"<span class=\"note\">empty</span> an empty text; <span class=\"note\">no result</span> "
          b"the result file has no line for the test; <span class=\"ctl\">\\r</span> "
          b"<span class=\"ctl\">\\t</span> <span class=\"ctl\">\\x00</span> a carriage return, a "
          b"tab, another control character (or a byte that is no part of a character); "
          b"<span class=\"ctl\">U+200B</span> an invisible or format character. A row whose "
          b"results agree shows its result once, across the columns.</p>\n")
TOGGLE = (b"<input type=\"checkbox\" id=\"only-differences\" autofocus><label for=\"only-differences\">"
          b"Show only the rows whose results differ</label>\n")
TIED = b"tied: every column"
NO_RESULT = b"<span class=\"note\">no result</span>"
EMPTY = b"<span class=\"note\">empty</span>"


def choice(names):
    """The choice of a column whose odd rows alone are shown: a radio button
    per column (and one for any), and their labels by the columns' names;
    none for fewer than two columns."""
    if len(names) < 2:
        return b""
    return (b"".join(b"<input type=\"radio\" name=\"only-column\" id=\"column-%d\" "
                     b"class=\"choice\"%s>\n" % (j, b" checked" if j == 0 else b"")
                     for j in range(len(names) + 1))
            + b"<p class=\"choices\">Show only the rows where this column is odd: "
              b"<label for=\"column-0\">any column</label>\n"
            + b"".join(b"<label for=\"column-%d\">%s</label>\n" % (j + 1, n)
                       for j, n in enumerate(names))
            + b"</p>\n")


def column_rules(columns):
    """The style sheet's rules of the choice of a column, on screen."""
    if columns < 2:
        return b""
    rules = b"@media screen{\n"
    for j in range(columns + 1):
        if j:
            rules += b"#column-%d:checked~table.results>tbody>tr.col%d{display:flex}\n" % (j, j)
        rules += (b"#column-%d:checked~.choices>label[for=column-%d]{background:var(--target);"
                  b"border-color:var(--link);font-weight:600;text-decoration:underline}\n#column-%d:focus-visible~.choices>label"
                  b"[for=column-%d]{outline:2px solid var(--link)}\n" % (j, j, j, j))
    return rules + b"}\n"


def summary(rows, columns, links):
    """The summary: the number of test rows, per column (heading, file, odd,
    tied), and the links (number, name, which columns are odd) to the rows
    that differ."""
    text = (b"<p class=\"counts\">Test rows: <b id=\"rows\">%d</b>. Rows whose results differ: "
            b"<b id=\"differing\">%d</b>.</p>\n" % (rows, len(links)) + TOGGLE
            + choice([c[0] for c in columns]) + b"<div class=\"summary\">\n<div class=\"parts\">\n")
    if columns:
        text += (b"<details class=\"part\" open>\n<summary>Odd and tied cells by column</summary>\n"
                 b"<table class=\"columns\">\n<thead><tr><th>Result</th>"
                 b"<th>Odd cells</th><th>Tied cells</th></tr></thead>\n<tbody>\n")
        text += b"".join(b"<tr><th>%s<br><span class=\"file\">%s</span></th>"
                         b"<td>%d</td><td>%d</td></tr>\n" % c for c in columns)
        text += b"</tbody>\n</table>\n</details>\n"
    if links:
        text += (b"<details class=\"part\" open>\n<summary>Rows whose results differ</summary>\n"
                 b"<ul class=\"differing\">\n")
        text += b"".join(b"<li><a href=\"#r%d\">%s</a> <span class=\"cols\">%s</span></li>\n" % l
                         for l in links)
        text += b"</ul>\n</details>\n"
    return text + b"</div>\n" + LEGEND + b"</div>\n"


def name_cell(name, brief=None, note=None, link=None):
    """The label cell of a test row: its name (linked to its listing
    \a link), its brief, and which columns are odd."""
    text = b"<th scope=\"row\">" + (b"<a href=\"#a%d\">%s</a>" % (link, name) if link else name)
    if brief is not None:
        text += b"<span class=\"brief\">" + brief + b"</span>"
    if note is not None:
        text += b"<span class=\"cols\">" + note + b"</span>"
    return text + b"</th>"


def cell(text, mark=b"", kind=None, colspan=None):
    """A result cell: \a mark "odd" or "tie", \a kind "missing" or "empty"
    (whose note it shows), across \a colspan columns."""
    classes = b" ".join(c for c in (kind, mark) if c)
    return (b"<td" + (b" colspan=\"%d\"" % colspan if colspan else b"")
            + (b" class=\"%s\"" % classes if classes else b"") + b">"
            + {b"missing": NO_RESULT, b"empty": EMPTY}.get(kind, text) + b"</td>")


def test_row(number, label, cells, differs=False, odd=()):
    """A test row; \a odd the columns (from 1) of its odd cells."""
    classes = b" ".join([b"differs" if differs else b"agrees"] + [b"col%d" % j for j in odd])
    return (b"<tr id=\"r%d\" tabindex=\"0\" class=\"%s\">" % (number, classes)
            + label + b"".join(cells) + b"</tr>")


def table(head, body, names=True):
    """The results table: the head rows, and the body's rows in one group,
    which tells how many rows it holds and how many the box for differing
    rows leaves, two for each that differs."""
    shown = 2 * sum(b" class=\"differs" in r for r in body)
    return ((b"<table class=\"results names\">\n" if names else b"<table class=\"results\">\n")
            + b"<thead>\n" + b"".join(r + b"\n" for r in head) + b"</thead>\n"
            + (b"<tbody style=\"--rows:%d;--shown:%d\">\n" % (len(body), shown) if body
               else b"<tbody>\n")
            + b"".join(r + b"\n" for r in body) + b"</tbody>\n</table>\n")


def measures(columns, head_rows, row_height=b"4em", names=True):
    """The line that the report writes after the style sheet: the table's
    columns, its head rows, the columns of a printed line (ten at most, as
    many on each line of a row) and its lines, and the height of a body
    row."""
    lines = (max(columns, 1) + 9) // 10
    across = (max(columns, 1) + lines - 1) // lines
    return (b":root{--columns:%d;--head-rows:%d;--names:%d;--print-columns:%d;--print-lines:%d;"
            b"--row-height:%s}\n" % (columns, head_rows, names, across, lines, row_height))


def document(title, summary_part, table_part, sources=b"", charset=b"UTF-8", shown=None,
             table_measures=b""):
    """The whole report; \a shown is the title as the h1 shows it."""
    return (b"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset + b"\">\n"
            b"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            b"<title>" + title + b"</title>\n<style>\n" + STYLE + table_measures
            + b"</style>\n</head>\n<body>\n"
            b"<h1>" + (shown or title) + b"</h1>\n" + summary_part + table_part + sources
            + SCRIPT + b"</body>\n</html>\n")


# Where each part of a report lies: from its first bytes to its last.
PARTS = {"summary": (b"<p class=\"counts\">", b"across the columns.</p>\n</div>\n"),
         "table": (b"<table class=\"results", b"</table>\n"),
         "sources": (b"<section class=\"sources\">", b"</section>\n"),
         "measures": (b":root{--columns:", b"}\n"),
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


def title(text, columns, head_rows, shown=None, row_height=b"4em"):
    """The title part: the title, the style sheet, the measures, the h1."""
    return (b"<title>" + text + b"</title>\n<style>\n" + STYLE
            + measures(columns, head_rows, row_height) + column_rules(columns)
            + b"</style>\n</head>\n<body>\n<h1>"
            + (shown or text) + b"</h1>\n")


WORKED_HEAD = [b"<tr><th>description</th><th>compiler A</th><th>compiler B</th></tr>"]
WORKED_SECTION = b"<tr class=\"section\"><th>basic tests</th><th>compiler A</th><th>compiler B</th></tr>"
WORKED_TABLE = table(WORKED_HEAD, [
    WORKED_SECTION,
    test_row(1, name_cell(b"hello.c", b"prints a greeting", TIED),
             [cell(b"ok", b"tie"), cell(b"warning", b"tie")], differs=True),
    test_row(2, name_cell(b"summary", b"overall"), [cell(b"all 12 tests passed", colspan=2)])])
WORKED_SUMMARY = summary(2, [(b"compiler A", b"a.txt", 0, 1), (b"compiler B", b"b.txt", 0, 1)],
                         [(1, b"hello.c", TIED)])
WORKED_REPORT = document(b"description", WORKED_SUMMARY, WORKED_TABLE,
                         table_measures=measures(2, 1) + column_rules(2))

CASES = [
    Case("the worked example", ["-html"] + INPUTS, WORKED, stdout=WORKED_REPORT,
         skip_on=["windows"]),
    Case("the worked example on Windows", ["-html"] + INPUTS, WORKED,
         stdout=WORKED_REPORT.replace(b"UTF-8", b"windows-1252"), skip_on=["posix"]),
    Case("to a file", ["-html", "-oreport.html"] + INPUTS, WORKED,
         created={"report.html": ANY},
         check=parts_are(file="report.html", summary=WORKED_SUMMARY, table=WORKED_TABLE)),
    # Without briefs a body row is lower, which the groups' heights take.
    Case("-nobrief", ["-html", "-nobrief"] + INPUTS, WORKED, stdout=None, check=parts_are(
        measures=measures(2, 1, b"2.2em"), table=table(
            [b"<tr><th>[test]</th><th>compiler A</th><th>compiler B</th></tr>"],
            [b"<tr class=\"section\"><th>[basic]</th><th>compiler A</th><th>compiler B</th></tr>",
             test_row(1, name_cell(b"hello.c", note=TIED),
                      [cell(b"ok", b"tie"), cell(b"warning", b"tie")], differs=True),
             test_row(2, name_cell(b"summary"), [cell(b"all 12 tests passed", colspan=2)])]))),
    # Without the name column a row says which columns are odd in the
    # summary only.
    Case("-notestname", ["-html", "-notestname"] + INPUTS, WORKED, stdout=None,
         check=parts_are(summary=WORKED_SUMMARY, measures=measures(2, 1, b"2.2em", names=False),
                         table=table(
             [b"<tr><th>compiler A</th><th>compiler B</th></tr>"],
             [b"<tr class=\"section\"><th>compiler A</th><th>compiler B</th></tr>",
              test_row(1, b"", [cell(b"ok", b"tie"), cell(b"warning", b"tie")], differs=True),
              test_row(2, b"", [cell(b"all 12 tests passed", colspan=2)])], names=False))),
    # The report shows every text in full: -l is the wiki table's alone.
    Case("-l leaves the report as it is", ["-html", "-lsame"] + INPUTS, WORKED, stdout=None,
         check=parts_are(summary=WORKED_SUMMARY, table=WORKED_TABLE)),

    # Leading heading rows make the head, whose rows the scroll margin of
    # every target counts; later ones stay in their place.  A heading or
    # section row below which no row differs is hidden with the rows that
    # agree.  A result line of a comma alone sets nothing.
    Case("heading and section rows", ["-html", "-nobrief", "i.txt", "r.txt", "s.txt"],
         {"i.txt": b"t,d\n[=C],c\nx.c,1\n[=C++],cpp\n[s],s\ny.cpp,2\n[u],u\nz.c,3\n[=D],d\n"
                   b"w.c,4\n",
          "r.txt": b"t,R\nx.c,ok\ny.cpp,ok\nz.c,\nw.c,ok\n", "s.txt": b"t,S\nx.c,ok\ny.cpp,no\nw.c,ok\n"},
         stdout=None, check=parts_are(measures=measures(2, 2, b"2.2em"), table=table(
             [b"<tr><th>t</th><th>R</th><th>S</th></tr>",
              b"<tr><th>[=C]</th><th>R</th><th>S</th></tr>"],
             [test_row(2, name_cell(b"x.c"), [cell(b"ok", colspan=2)]),
              b"<tr class=\"heading\"><th>[=C++]</th><th>R</th><th>S</th></tr>",
              b"<tr class=\"section\"><th>[s]</th><th>R</th><th>S</th></tr>",
              test_row(3, name_cell(b"y.cpp", note=TIED), [cell(b"ok", b"tie"), cell(b"no", b"tie")],
                       differs=True),
              b"<tr class=\"section agrees\"><th>[u]</th><th>R</th><th>S</th></tr>",
              test_row(4, name_cell(b"z.c"), [cell(b"", kind=b"missing", colspan=2)]),
              b"<tr class=\"heading agrees\"><th>[=D]</th><th>R</th><th>S</th></tr>",
              test_row(5, name_cell(b"w.c"), [cell(b"ok", colspan=2)])]),
             summary=summary(4, [(b"R", b"r.txt", 0, 1), (b"S", b"s.txt", 0, 1)],
                             [(3, b"y.cpp", TIED)]))),
    Case("no items", ["-html", "i.txt"], {"i.txt": b"no comma\n"}, stdout=None,
         check=parts_are(summary=summary(0, [], []), table=table([], []),
                         title=title(b"gridweave", 0, 0))),
    Case("no result files", ["-html", "i.txt"], {"i.txt": b"[t],d\nx.c,b\n"}, stdout=None,
         check=parts_are(summary=summary(1, [], []), measures=measures(0, 1), table=table(
             [b"<tr><th>d</th></tr>"], [test_row(1, name_cell(b"x.c", b"b"), [])]))),
    # One result file: a row agrees, its cell is one column's.
    Case("one result file", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\ny.c,b\nz.c,b\n", "r.txt": b"[t],R\nx.c,ok\ny.c, \n"},
         stdout=None, check=parts_are(measures=measures(1, 1), table=table(
             [b"<tr><th>d</th><th>R</th></tr>"],
             [test_row(1, name_cell(b"x.c", b"b"), [cell(b"ok")]),
              test_row(2, name_cell(b"y.c", b"b"), [cell(b"", kind=b"empty")]),
              test_row(3, name_cell(b"z.c", b"b"), [cell(b"", kind=b"missing")])]))),
    Case("an empty heading names its column", ["-html", "i.txt", "r.txt", "s.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,1\n", "s.txt": b"[t],S\nx.c,2\n"},
         stdout=None, check=parts_are(summary=summary(
             1, [(b"column 1", b"r.txt", 0, 1), (b"S", b"s.txt", 0, 1)],
             [(1, b"x.c", TIED)]))),

    # Every text is escaped; bytes are otherwise as read.
    Case("escaping", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],<b>\"A&B\"</b>\n<script>.c,it's\xe9 & <i>\n",
          "r.txt": b"[t],'q'\n<script>.c,</td><script>alert(1)</script>\n"},
         stdout=None, check=parts_are(
             title=title(b"&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;", 1, 1),
             table=table(
                 [b"<tr><th>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</th><th>&#39;q&#39;</th></tr>"],
                 [test_row(1, name_cell(b"&lt;script&gt;.c", b"it&#39;s\xe9 &amp; &lt;i&gt;"),
                           [cell(b"&lt;/td&gt;&lt;script&gt;alert(1)&lt;/script&gt;")])])),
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
            and b"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.c<span class=\"brief\">" in out
            and b"<td>\xc3\xa9t\xc3\xa9</td>" in out) else "charset or texts: %r" % out[:200]))
CASES.append(Case("the charset of the ANSI code page 1252", ["-html"] + INPUTS, WORKED,
                  stdout=None, skip_on=["posix"],
                  check=lambda root, out, err: None if b"<meta charset=\"windows-1252\">\r\n"
                  in out else "charset: %r" % out[:200]))


# The marks of one test row: the results of its columns (None: no line, b"":
# an empty text, a comma and a blank), the mark of each cell, and where an odd cell shows the part
# of its text that differs, what it shows.  The most common result is the
# one that more cells hold than any other; where several share the top
# count, every cell is tied; an empty text and no line are two results.  A
# row whose results agree has one cell across the columns.
MARKS = [
    ("all agree", [b"ok", b"ok", b"ok"], None),
    ("one odd of three", [b"ok", b"fail", b"ok"], [b"", b"odd", b""]),
    ("the most common text needs no majority", [b"a", b"b", b"a", b"c"], [b"", b"odd", b"", b"odd"]),
    ("two that differ tie", [b"left", b"right"], [b"tie", b"tie"]),
    ("two against two tie", [b"a", b"b", b"b", b"a"], [b"tie", b"tie", b"tie", b"tie"]),
    ("a tie with a third text", [b"a", b"a", b"b", b"b", b"c"], [b"tie"] * 5),
    ("a missing result is odd", [b"ok", b"ok", None], [b"", b"", b"odd"]),
    ("an empty text is odd", [b"ok", b"ok", b""], [b"", b"", b"odd"]),
    ("against missing results", [None, b"ok", None], [b"", b"odd", b""]),
    ("missing everywhere agrees", [None, None], None),
    ("empty everywhere agrees", [b"", b""], None),
    ("an empty text and no line tie", [b"", None], [b"tie", b"tie"]),
    ("an empty text against no lines", [None, None, b""], [b"", b"", b"odd"]),
    ("no line against empty texts", [b"", None, b""], [b"", b"odd", b""]),
    ("a missing result in a tie", [b"ok", None], [b"tie", b"tie"]),
    ("texts differ byte for byte", [b"OK", b"ok", b"ok", b"ok."], [b"odd", b"", b"", b"odd"],
     {3: b"ok<mark>.</mark>"}),
    ("one column never differs", [b"only"], None),
    ("many texts, two alike", [b"a", b"a"] + [b"t%d" % k for k in range(17)],
     [b"", b""] + [b"odd"] * 17),
    ("many texts, none alike", [b"t%d" % k for k in range(17)], [b"tie"] * 17),
    # Neighbours of one result share a cell, but an odd one, and not past the
    # end of a printed line: here two lines of seven and six columns.
    ("neighbours of one result share a cell", [b"a", b"b", b"b", b"a", b"a", b"a"],
     [b"", b"odd", b"odd", b"", b"", b""]),
    ("a shared cell ends with its printed line", [b"b"] + [b"a"] * 12, [b"odd"] + [b""] * 12),
    ("tied neighbours of one text share a cell", [b"a", b"a", b"b", b"b"], [b"tie"] * 4),
]


def row_cells(texts, marks, kinds, shown=None):
    """The cells of a row that differs: a cell per column, but neighbours
    that share a result, none of them odd, share a cell, up to the end of a
    printed line (ten columns at most, as many on each line)."""
    width = len(texts)
    lines = (width + 9) // 10
    across = (width + lines - 1) // lines
    cells, j = [], 0
    while j < width:
        k = j + 1
        while (marks[j] != b"odd" and k < width and k % across and marks[k] != b"odd"
               and texts[k] == texts[j]):
            k += 1
        cells.append(cell((shown or {}).get(j, texts[j]), marks[j], kinds[j],
                          colspan=k - j if k - j > 1 else None))
        j = k
    return cells


def odd_note(marks, names):
    """The note of a row that differs: tied, or its odd columns by name, ten
    at most."""
    if marks[0] == b"tie":
        return TIED
    odd = [names[j] for j, m in enumerate(marks) if m == b"odd"]
    more = b" and %d more" % (len(odd) - 10) if len(odd) > 10 else b""
    return b"odd: " + b", ".join(odd[:10]) + more


def marks_case(name, texts, marks, shown=None):
    files = {"i.txt": b"[t],d\nx.c,b\n"}
    names = []
    for j, text in enumerate(texts):
        files["r%d.txt" % j] = b"[t],R%d\n" % j + (b"x.c, " + text + b"\n" if text is not None else b"")
        names.append("r%d.txt" % j)
    kinds = [b"missing" if t is None else b"empty" if t == b"" else None for t in texts]
    headings = [b"R%d" % j for j in range(len(texts))]
    if marks is None:
        row = test_row(1, name_cell(b"x.c", b"b"), [cell(
            texts[0], kind=kinds[0], colspan=len(texts) if len(texts) > 1 else None)])
        note = None
    else:
        note = odd_note(marks, headings)
        row = test_row(1, name_cell(b"x.c", b"b", note), row_cells(texts, marks, kinds, shown),
                       differs=True, odd=[j + 1 for j, m in enumerate(marks) if m == b"odd"])
    marks = marks or [b""] * len(texts)
    columns = [(h, n.encode(), int(m == b"odd"), int(m == b"tie"))
               for h, n, m in zip(headings, names, marks)]
    return Case("marks: " + name, ["-html", "i.txt"] + names, files, stdout=None,
                check=parts_are(table=table([b"<tr><th>d</th>" + b"".join(
                    b"<th>%s</th>" % h for h in headings) + b"</tr>"], [row]),
                    summary=summary(1, columns, [(1, b"x.c", note)] if note else [])))


CASES += [marks_case(*m) for m in MARKS]


def counts(report):
    """The summary's counts: test rows, differing rows, per column (heading,
    odd, tied), the linked rows."""
    report = report.replace(b"\r\n", b"\n")
    return (int(re.search(rb"<b id=\"rows\">(\d+)</b>", report).group(1)),
            int(re.search(rb"<b id=\"differing\">(\d+)</b>", report).group(1)),
            [(h, int(o), int(t)) for h, o, t in re.findall(
                rb"<tr><th>([^<]*)<br><span class=\"file\">[^<]*</span></th>"
                rb"<td>(\d+)</td><td>(\d+)</td></tr>", report)],
            re.findall(rb"<li><a href=\"#r(\d+)\">([^<]*)</a> ", report))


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
    # A column has one name in the counts and in the rows' notes.
    ("columns that share a heading, and one without",
     b"[t],d\na.c,a\n", [b"[t],dup\na.c,1\n", b"[t],dup\na.c,1\n", b"a.c,2\n"],
     (1, 1, [(b"dup (column 1)", 0, 0), (b"dup (column 2)", 0, 0), (b"column 3", 1, 0)],
      [(b"1", b"a.c")])),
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


def notes(report):
    """The notes of which columns are odd: the summary's, then the rows'."""
    report = report.replace(b"\r\n", b"\n")
    return re.findall(rb"<span class=\"cols\">(.*?)</span>", report)


# A differing row names its odd columns, beside its link and in its name
# cell: by heading, "column N" for an empty one, with the number where two
# columns share a heading; ten at most, the others counted.
HEADINGS = [b"gcc", b"gcc", b""] + [b"h%d" % j for j in range(3, 24)]
NAMED = {"i.txt": b"[t],d\na.c,b\nb.c,b\nc.c,b\nd.c,b\n"}
for j, heading in enumerate(HEADINGS):
    NAMED["r%02d" % j] = (b"[t],%s\n" % heading + b"a.c,%s\n" % (b"no" if j in (0, 2, 5) else b"ok")
                          + b"b.c,%s\n" % (b"no" if j < 11 else b"ok")
                          + b"c.c,%s\n" % (b"x" if j % 2 else b"y") + b"d.c,ok\n")
NOTES = [b"odd: gcc (column 1), column 3, h5",
         b"odd: gcc (column 1), gcc (column 2), column 3, h3, h4, h5, h6, h7, h8, h9 and 1 more",
         TIED]
CASES.append(Case("odd columns named", ["-html", "i.txt"] + sorted(NAMED)[1:], NAMED,
                  stdout=None, check=lambda root, out, err: None if notes(out) == NOTES * 2
                  else "notes %r, expected %r twice" % (notes(out), NOTES)))

# An odd cell marks the part of its text that differs from its row's most
# common text: after their common beginning and before their common end,
# cut where a character ends; where the odd text lacks what the common one
# has, a mark of nothing; where the whole text differs, no mark.  Each case:
# the common text (None: no line), the odd one, what the odd cell shows.
# Texts are UTF-8 but on Windows, whose code page is 1252 here.
UTF8_ONLY = {"skip_on": ["windows"]}
PARTS_DIFFER = [
    ("a word", b"ok (2 warnings)", b"ok (3 warnings)", b"ok (<mark>3</mark> warnings)"),
    ("text added at the end", b"ok", b"ok.", b"ok<mark>.</mark>"),
    ("text added at the start", b"ok", b"not ok", b"<mark>not </mark>ok"),
    ("text missing at the end", b"ok (2 warnings)", b"ok", b"ok<mark class=\"gap\"></mark>"),
    ("text missing in the middle", b"abcd", b"ad", b"a<mark class=\"gap\"></mark>d"),
    ("the whole text", b"ok", b"fail", b"fail"),
    ("a repeated letter", b"aa", b"aaa", b"aa<mark>a</mark>"),
    ("a character whose first byte agrees", b"caf\xc3\xa9", b"caf\xc3\xa8",
     b"caf<mark>\xc3\xa8</mark>", UTF8_ONLY),
    ("a character whose last bytes agree", b"x\xe2\x82\xacy", b"x\xe3\x82\xacy",
     b"x<mark>\xe3\x82\xac</mark>y", UTF8_ONLY),
    ("a control byte in the part", b"42", b"4\t\t2",
     b"4<mark><span class=\"ctl\">\\t\\t</span></mark>2"),
    ("escaped characters", b"a<b", b"a<c", b"a&lt;<mark>c</mark>", None, b"a&lt;b"),
    ("against an empty text", b"", b"x", b"x"),
    ("against no line", None, b"x", b"x"),
]


def part_case(name, common, odd, shown, settings=None, common_shown=None):
    line = lambda text: b"x.c, " + text + b"\n" if text is not None else b""
    files = {"i.txt": b"[t],d\nx.c,b\n", "r.txt": line(common), "s.txt": line(common),
             "t.txt": line(odd)}
    cells = [cell(common_shown or common or b"", kind=b"missing" if common is None else
                  b"empty" if not common else None, colspan=2), cell(shown, b"odd")]
    return Case("the part that differs: " + name, ["-html", "i.txt", "r.txt", "s.txt", "t.txt"],
                files, stdout=None, check=parts_are(table=table(
                    [b"<tr><th>d</th><th></th><th></th><th></th></tr>"],
                    [test_row(1, name_cell(b"x.c", b"b", b"odd: column 3"), cells,
                              differs=True, odd=[3])])), **(settings or {}))


CASES += [part_case(*p) for p in PARTS_DIFFER]
# In a code page of double bytes the part begins where a character does,
# though the lead bytes of the two agree.
CASES += [part_case("in " + cp.name, cp.enc("a%sb" % cp.chars["\\"]), cp.enc("a%sb" % cp.chars["["]),
                    cp.enc("a<mark>%s</mark>b" % cp.chars["["]), cp.settings)
          for cp in DOUBLE_BYTES]


def groups(report):
    """What is wrong with the groups of the table's body: each (tbody) tells
    the rows it holds and the rows that the box for differing rows leaves,
    two for each that differs; it holds at most 256 rows, and cells of at
    most 4,096 and a row's more."""
    report = report.replace(b"\r\n", b"\n")
    body = part(report, "table").split(b"</thead>\n", 1)[1]
    found = re.findall(rb"<tbody style=\"--rows:(\d+);--shown:(\d+)\">\n(.*?)</tbody>\n", body,
                       re.S)
    if not found or b"".join(b"<tbody style=\"--rows:%s;--shown:%s\">\n%s</tbody>\n" % g
                             for g in found) + b"</table>\n" != body:
        return "the body is not a run of groups: %r" % body[:300]
    for rows, shown, text in found:
        lines = text.splitlines()
        cells = [line.count(b"<td") + line.count(b"<th") for line in lines]
        differing = sum(b"class=\"differs" in line for line in lines)
        if int(rows) != len(lines) or int(shown) != 2 * differing:
            return "a group says %s rows, %s shown, and holds %d, %d differing" % (
                rows, shown, len(lines), differing)
        if len(lines) > 256 or sum(cells[:-1]) >= 4096:
            return "a group of %d rows holds %d cells" % (len(lines), sum(cells))
    return None


# The body's rows come in groups, which the browser lays out only near the
# window: of rows that agree, 256 a group; of rows of many cells, fewer.
GROUPED = {"i.txt": b"[t],d\n" + b"".join(b"t%03d.c,b\n" % i + (b"[s%d],s\n" % i if i % 100 == 99
                                                                  else b"") for i in range(600))}
for j in range(40):
    GROUPED["r%02d" % j] = b"[t],R%d\n" % j + b"".join(
        b"t%03d.c,%s\n" % (i, b"odd" if i % 7 == 0 and j == i % 40 else
                           b"x%d" % j if 200 <= i < 300 else b"ok") for i in range(600))
CASES.append(Case("groups of rows", ["-html", "i.txt"] + sorted(GROUPED)[1:], GROUPED,
                  stdout=None, check=lambda root, out, err: groups(out)))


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
            [test_row(1, name_cell(b"x.c", b"b", TIED), [cell(shown, b"tie"), cell(b"ok", b"tie")],
                      differs=True)]
            if shown != b"ok" else
            [test_row(1, name_cell(b"x.c", b"b"), [cell(b"ok", colspan=2)])]))))
CASES.append(Case(
    "control bytes in names, briefs and the title", ["-html", "i.txt"],
    {"i.txt": b"[t],a\x1bb\nx\rc.c,b\x01\n"}, stdout=None, check=parts_are(
        title=title(b"a\\x1Bb", 0, 1, shown=b"a<span class=\"ctl\">\\x1B</span>b"),
        table=table([b"<tr><th>a<span class=\"ctl\">\\x1B</span>b</th></tr>"],
                    [test_row(1, name_cell(b"x<span class=\"ctl\">\\r</span>c.c",
                                           b"b<span class=\"ctl\">\\x01</span>"), [])]))))

# In a report in UTF-8 (under UTF-8, and in the C locale) a byte that is no
# part of a character shows as a control byte does, marked apart, in a run
# with the control bytes beside it; a character stays.
CASES += [Case(
    "bytes of no character in " + locale, ["-html", "i.txt", "r.txt", "s.txt"],
    {"i.txt": b"[t],d\xe9\ncaf\xe9.c,b\xc3\xa9\n",
     "r.txt": b"caf\xe9.c,caf\xe9\x01\xe3\x81 \xed\xa0\x80!\n", "s.txt": b"caf\xe9.c,ok\n"},
    stdout=None, env={"LC_ALL": locale}, skip_on=["windows"], check=parts_are(
        title=title(b"d\\xE9", 2, 1, shown=b"d<span class=\"ctl\">\\xE9</span>"),
        table=table(
            [b"<tr><th>d<span class=\"ctl\">\\xE9</span></th><th></th><th></th></tr>"],
            [test_row(1, name_cell(b"caf<span class=\"ctl\">\\xE9</span>.c", b"b\xc3\xa9", TIED), [
                cell(b"caf<span class=\"ctl\">\\xE9\\x01\\xE3\\x81</span> <span class=\"ctl\">"
                     b"\\xED\\xA0\\x80</span>!", b"tie"), cell(b"ok", b"tie")], differs=True)])))
    for locale in ["C", "C.UTF-8"]]

# Under UTF-8 (and in the C locale) what shows nothing or moves other text
# shows as its code point: the spaces but U+0020 and U+3000, the soft
# hyphen, the marks and controls of width and direction, the byte-order
# mark; a noncharacter too, which an HTML parser refuses; a C1 control by
# its two bytes.  Each stands in a text between full stops; beside each
# other, they make one mark.
INVISIBLE = ([0xA0, 0xAD, 0x61C, 0x1680] + list(range(0x2000, 0x2010)) + [0x2028, 0x2029]
             + list(range(0x202A, 0x2030)) + list(range(0x205F, 0x2065))
             + list(range(0x2066, 0x206A)) + [0xFEFF])
NONCHARACTERS = [0xFDD0, 0xFDEF, 0xFFFE, 0xFFFF, 0x1FFFE, 0x10FFFF]
VISIBLE = [0x20, 0x3000, 0xA1, 0x2065, 0x2070, 0xFDCF, 0xFDF0, 0xFFFD, 0x1F600]
C1 = list(range(0x80, 0xA0))
UNSEEN_TEXT = ".".join(chr(c) for c in INVISIBLE + NONCHARACTERS + VISIBLE + C1).encode() + \
    b".\xc2\x85\xe2\x80\x8b\r\xc2\xa0."


def code_point(c):
    return b"<span class=\"ctl\">U+%04X</span>" % c


UNSEEN_SHOWN = (b".".join([code_point(c) for c in INVISIBLE + NONCHARACTERS]
                          + [chr(c).encode() for c in VISIBLE]
                          + [b"<span class=\"ctl\">\\x%02X\\x%02X</span>" % tuple(chr(c).encode())
                             for c in C1])
                + b".<span class=\"ctl\">\\xC2\\x85U+200B\\rU+00A0</span>.")
CASES += [Case(
    "invisible characters in " + locale, ["-html", "i.txt", "r.txt"],
    {"i.txt": b"[t],d\nx\xe2\x80\x8by.c,\xc2\xa0b\n", "r.txt": b"x\xe2\x80\x8by.c," + UNSEEN_TEXT + b"\n"},
    stdout=None, env={"LC_ALL": locale}, skip_on=["windows"], check=parts_are(table=table(
        [b"<tr><th>d</th><th></th></tr>"],
        [test_row(1, name_cell(b"x" + code_point(0x200B) + b"y.c", code_point(0xA0) + b"b"),
                  [cell(UNSEEN_SHOWN)])])))
    for locale in ["C", "C.UTF-8"]]
# A C1 control of a code page of single bytes, by its byte: in ISO-8859 every
# byte from 0x80 to 0x9F; in 1252 the five it leaves undefined, its others
# being letters (0x80 the euro sign).
CASES += [
    Case("C1 controls in Latin-1", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\x9f\n", "r.txt": b"x.c,a\x80\x85b\xa0c\xe9\x9f\n"},
         stdout=None, check=parts_are(table=table(
             [b"<tr><th>d</th><th></th></tr>"],
             [test_row(1, name_cell(b"x.c", b"b<span class=\"ctl\">\\x9F</span>"),
                       [cell(b"a<span class=\"ctl\">\\x80\\x85</span>b\xa0c\xe9"
                             b"<span class=\"ctl\">\\x9F</span>")])])),
         env=SINGLE_BYTE["env"], needs=SINGLE_BYTE["needs"], skip_on=["windows"]),
    Case("C1 controls in code page 1252", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,\x80\x81\x85\x8d\x8e\x8f\x90\x9d\x9f\n"},
         stdout=None, skip_on=["posix"], check=parts_are(table=table(
             [b"<tr><th>d</th><th></th></tr>"],
             [test_row(1, name_cell(b"x.c", b"b"), [cell(
                 b"\x80<span class=\"ctl\">\\x81</span>\x85<span class=\"ctl\">\\x8D</span>\x8e"
                 b"<span class=\"ctl\">\\x8F\\x90\\x9D</span>\x9f")])]))),
    # A byte that the code page leaves undefined, and a lead byte without
    # the rest of its character, are bytes of no character, shown as such.
    Case("a byte that 1251 leaves undefined", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,\x97\x98\x99\n"},
         stdout=None, env={"LC_ALL": "ru_RU.CP1251"}, skip_on=["windows"],
         needs=converts_to("ru_RU.CP1251", "\u0416", b"\xc6"), check=parts_are(table=table(
             [b"<tr><th>d</th><th></th></tr>"],
             [test_row(1, name_cell(b"x.c", b"b"), [cell(
                 b"\x97<span class=\"ctl\">\\x98</span>\x99")])]))),
] + [
    Case("a lead byte alone in the report in " + cp.name, ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,cut " + cp.starts[0] + b"\n"},
         stdout=None, check=parts_are(table=table(
             [b"<tr><th>d</th><th></th></tr>"],
             [test_row(1, name_cell(b"x.c", b"b"), [cell(
                 b"cut <span class=\"ctl\">\\x%02X</span>" % cp.starts[0][0])])])),
         **cp.settings)
    for cp in LEAD_BYTES
]

# Every C0 and C1 control, format character and noncharacter at once, in a
# name, a brief, a heading, a result and a listing: the report stays valid
# for an HTML parser (run.py parses every report with html5lib's strict
# parser), a listing showing its controls but its invisible characters as
# they are.
EVERY_CONTROL = bytes(c for c in range(1, 32) if c not in (10, 13)) + b"\x7f"
EVERY = (EVERY_CONTROL + "".join(chr(c) for c in C1 + INVISIBLE + NONCHARACTERS).encode())
CASES += [Case(
    "every control and format character in " + locale, ["-html", "-sP", "i.txt", "r.txt"],
    {"i.txt": b"[t],h" + EVERY + b"\nx" + EVERY.replace(b",", b"") + b".c,b" + EVERY + b"\n",
     "r.txt": b"[t],R" + EVERY + b"\nx" + EVERY + b".c,r" + EVERY + b"\n",
     "x" + EVERY.decode() + ".c": b"int x; /*" + EVERY + b"\r*/\n"},
    stdout=None, env={"LC_ALL": locale}, skip_on=["windows"], created={"P.txt": ANY},
    check=lambda root, out, err: None if (
        b"<pre>\nint x; /*<span class=\"ctl\">\\x01" in out and "\u200b".encode() in out
        and out.count(b"\\xC2\\x85") >= 4 and out.count(b"U+200B") >= 4)
    else "the marks: %r" % out[-400:])
    for locale in ["C", "C.UTF-8"]]

# In a code page of double bytes every byte is as it was read: no rule of
# the report looks at a byte that may be the second of a character, and no
# lead byte (0x81 to 0x9F in 932) is a C1 control.
CASES += [Case(
    "a report in " + cp.name, ["-html", "i.txt", "r.txt"],
    {"i.txt": cp.enc("[t],%s\n%s.c,%s\n" % (cp.all, cp.all, cp.all)),
     "r.txt": cp.enc("%s.c,%s&<\n" % (cp.all, cp.all))},
    stdout=None, check=parts_are(table=table(
        [cp.enc("<tr><th>%s</th><th></th></tr>" % cp.all)],
        [test_row(1, name_cell(cp.enc("%s.c" % cp.all), cp.enc(cp.all)),
                  [cell(cp.enc("%s&amp;&lt;" % cp.all))])])),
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
             [test_row(1, name_cell(b"a.c", b"first", link=1), [cell(b"ok")]),
              test_row(2, name_cell(b"notes.txt", b"no source"), [cell(b"", kind=b"missing")]),
              test_row(3, name_cell(b"b.cpp", b"second", link=3), [cell(b"", kind=b"missing")]),
              b"<tr class=\"section agrees\"><th>s</th><th></th></tr>",
              test_row(4, name_cell(b"missing.c", b"gone", link=4),
                       [cell(b"", kind=b"missing")])]))),
    Case("sources to a file, the page beside it", ["-html", "-sP", "-oout.html", "i.txt", "r.txt"],
         SOURCE_FILES, stderr=b"'missing.c' cannot be opened...\n",
         created={"out.html": ANY, "P.txt": ANY}, check=parts_are(file="out.html",
                                                                 sources=SOURCE_BLOCKS)),
    Case("sources without briefs or names", ["-html", "-nobrief", "-notestname", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nb.cpp,second\n", "b.cpp": b"int b;\n"}, stdout=None,
         created={"P.txt": ANY}, check=parts_are(
             sources=sources(block(1, b"b.cpp", [(b"b.cpp", [b"int b;"])], brief=None)),
             table=table([b"<tr></tr>"], [test_row(1, b"", [])], names=False))),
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
    # A listing shows its controls, C1 ones too, but its invisible
    # characters as they are.
    Case("controls in a listing", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nu.c,b\n", "u.c": b"a\x01\tb\xc2\x85c\xe2\x80\x8bd\xc2\xa0e\n"},
         env={"LC_ALL": "C.UTF-8"}, stdout=None, created={"P.txt": ANY}, skip_on=["windows"],
         check=parts_are(sources=sources(block(1, b"u.c", [(b"u.c", [
             b"a<span class=\"ctl\">\\x01</span>\tb<span class=\"ctl\">\\xC2\\x85</span>"
             b"c\xe2\x80\x8bd\xc2\xa0e"])])))),
    Case("a source that is a directory", ["-html", "-sP", "i.txt"],
         {"i.txt": b"[t],d\nd.c,b\n", "d.c/": None}, stdout=None, created={"P.txt": ANY},
         stderr=b"'d.c' cannot be opened...\n", check=parts_are(sources=sources(
             block(1, b"d.c", [b"'d.c' cannot be opened."])))),
]


# WCAG's contrast ratio of two colours "#rrggbb" or "#rgb".
def contrast(a, b):
    def luminance(colour):
        digits = colour.lstrip("#")
        if len(digits) == 3:
            digits = "".join(c * 2 for c in digits)
        channels = [int(digits[k:k + 2], 16) / 255 for k in (0, 2, 4)]
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


# Each text and mark of the report and what it stands on, by the names of
# the style sheet's colours: texts on every fill they meet, the outlines of
# odd and tied cells on their fill and beside it, the bar of a differing
# row, the mark of a differing part in an odd cell, the marks of outcomes
# on every cell's fill.
COLOUR_PAIRS = ([("text", b) for b in ("page", "head", "section", "name", "row", "odd", "tie",
                                       "target")]
                + [("muted", b) for b in ("page", "section", "name", "row", "odd", "tie",
                                          "target")]
                + [("link", b) for b in ("page", "section", "name", "target")]
                + [("ctl-text", "ctl"), ("mark-text", "mark"), ("odd-line", "odd"),
                   ("odd-line", "row"), ("tie-line", "tie"), ("tie-line", "row"),
                   ("bar", "name"), ("bar", "target"), ("mark", "odd"), ("mark", "row")]
                + [(o, b) for o in ("pass", "fail", "warn", "skip", "expect")
                   for b in ("page", "name", "row", "odd", "tie")])


def colours(style):
    """The colours of the style sheet's :root, in the light scheme and the
    dark one, as two dicts by name."""
    light = dict(re.findall(r"--([a-z-]+):(#[0-9a-f]+)", re.search(
        r"^:root\{color-scheme:light dark;([^}]*)\}", style, re.M).group(1)))
    dark = dict(light, **dict(re.findall(r"--([a-z-]+):(#[0-9a-f]+)", re.search(
        r"^@media \(prefers-color-scheme:dark\)\{:root\{([^}]*)\}\}", style, re.M).group(1))))
    return light, dark


def contrast_check(root, out, err):
    style = out.replace(b"\r\n", b"\n").split(b"<style>\n")[1].split(b"</style>")[0].decode()
    problems = []
    for scheme, palette in zip(("light", "dark"), colours(style)):
        used = set(re.findall(r"var\(--([a-z-]+)\)", style)) - {
            "columns", "head-rows", "row-height", "rows", "shown", "label", "print-columns",
            "print-lines", "names", "column"}
        if used - set(palette):
            problems.append("%s: no colour for %r" % (scheme, sorted(used - set(palette))))
        for fore, back in COLOUR_PAIRS:
            ratio = contrast(palette[fore], palette[back])
            if ratio < 4.5:
                problems.append("%s: %s on %s is %.2f:1" % (scheme, fore, back, ratio))
    return "; ".join(problems) or None


CASES.append(Case("every text and mark is 4.5:1 to what it stands on, in both schemes",
                  ["-html"] + INPUTS, WORKED, stdout=None, check=contrast_check))


# Outcomes: each column's totals and pass rate before the rows, and each
# cell's outcome as a word as well as a colour (what forced colours and a
# screen reader keep); a row that agrees shows its mark once.
def outcomes_shown(root, out, err):
    html5lib = html_check.load_html5lib()
    if html5lib is None:
        return None
    doc = html5lib.parse(out, namespaceHTMLElements=False)
    totals = [["".join(c.itertext()) for c in tr] for tr in doc.findall(".//table[@id='totals']//tr")]
    want = [["Result", "pass", "fail", "error", "crash", "timeout", "skip", "xfail", "xpass",
             "none", "unknown", "pass rate"],
            ["run.tap", "1", "1", "0", "0", "0", "1", "0", "0", "1", "0", "50.0%"],
            ["own", "3", "0", "0", "1", "0", "0", "0", "0", "0", "0", "75.0%"]]
    if totals != want:
        return "totals %r, not %r" % (totals, want)
    body = doc.find(".//table[@class='results names']/tbody")
    marks = [[(span.text, span.get("class")) for span in tr.iter("span")
              if "o" in (span.get("class") or "").split()] for tr in doc.iter("tr")
             if tr.get("id")]
    want = [[("pass", "o pass")], [("fail", "o fail"), ("pass", "o pass")],
            [("skip", "o skip"), ("crash", "o fail")], [("pass", "o pass")]]
    if body is None or marks != want:
        return "marks %r, not %r" % (marks, want)
    if out.index(b'id="totals"') > out.index(b'<table class="results'):
        return "the totals come after the rows"
    return None


CASES.append(Case("outcomes: totals before the rows, a mark per cell",
                  ["-html", "--rules=rules", "i.txt", "run.tap", "own"],
                  {"i.txt": b"[t],suite\na.c,1\nb.c,2\nc.c,3\nd.c,4\n",
                   "run.tap": b"1..4\nok 1 - a.c\nnot ok 2 - b.c\nok 3 - c.c # SKIP no disk\n",
                   "own": b"[t],own\na.c,ok\nb.c,ok\nc.c,killed by SIGSEGV\nd.c,ok\n",
                   "rules": b"crash killed by *\npass ok\n"},
                  stdout=None, check=outcomes_shown))
# And -html, in the code page's charset: a character that it lacks is a
# decimal character reference, which the browser shows as the character.
def shows(*texts):
    """A check that the report, read in its charset, shows each of texts."""
    def check(root, out, err):
        charset = re.search(rb'<meta charset="([^"]+)"', out).group(1).decode()
        codec = {"windows-1252": "cp1252", "shift_jis": "cp932"}.get(charset, charset)
        shown = html.unescape(out.decode(codec))
        missing = [t for t in texts if t not in shown]
        return "the report lacks %r" % missing if missing else None
    return check


CASES += [
    Case("a Unicode input's texts whole in -html in " + cp.name, ["-html"] + UNICODE_ARGS,
         UNICODE_RESULTS, stdout=None, check=shows(*UNICODE_CELLS),
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + ["no-xml"]))
    for cp in CODE_PAGES] + [
    # So do a Unicode item-brief file's names and briefs.
    Case("a Unicode item-brief file's texts whole in -html in " + cp.name, ["-html", "i.txt"],
         {"i.txt": utf16("[t],d\r\nx\u05e9.c,%s\r\n" % UNICODE_TEXT)}, stdout=None,
         check=shows("x\u05e9.c", UNICODE_TEXT), **cp.settings)
    for cp in CODE_PAGES]


# Neighbours that the code page shows alike but that a Unicode file held as
# two characters keep a cell each, each with its character.
CASES.append(Case(
    "neighbours of one text as read share a cell, not of one text as shown",
    ["-html", "i.txt", "r0.txt", "r1.txt", "r2.txt", "r3.txt"],
    {"i.txt": b"[t],d\nx.c,b\n", "r0.txt": b"x.c,ok\n",
     "r1.txt": b"\xef\xbb\xbfx.c,\xe4\xb8\x80\n", "r2.txt": b"\xef\xbb\xbfx.c,\xe4\xba\x8c\n",
     "r3.txt": b"\xef\xbb\xbfx.c,\xe4\xba\x8c\n"},
    stdout=None, check=lambda root, out, err: None if re.search(
        rb"<td class=\"odd\">ok</td><td>&#19968;</td><td colspan=\"2\">&#20108;</td>", out)
    else "the cells are %r" % re.findall(rb"<td.*?</td>", out), **SINGLE_BYTE))
