"""The HTML report of -html: the document, its rows and marks, escaping,
the charset and failed writes.  run.py parses every document with an HTML5
parser as well (html_check.py)."""

from case import ANY, Case
from fixtures import INPUTS, WORKED

STYLE = (b"<style>\n"
         b"body{font:14px/1.4 system-ui,sans-serif;margin:1em;color:#222}\n"
         b"table{border-collapse:collapse}\n"
         b"th,td{border:1px solid #b8c0c8;padding:.25em .6em;text-align:left;"
         b"vertical-align:top}\n"
         b"td{max-width:36em;overflow-wrap:anywhere}\n"
         b"thead th,tbody tr.heading th{background:#d9e2ec}\n"
         b"tbody tr.section th{background:#eef2f6}\n"
         b"th[scope=row]{font-weight:normal;background:#fafbfc;min-width:14em}\n"
         b".brief{color:#5a6470;font-size:90%}\n"
         b"tr.differs td{background:#fff1c2}\n"
         b"tr.differs th[scope=row]{border-left:4px solid #e0a800}\n"
         b"td.missing::after{content:\"no result\";color:#8a949e;font-style:italic}\n"
         b"td.same{color:#8a949e;font-style:italic}\n"
         b"</style>\n")


def document(head, body, title=b"description", charset=b"US-ASCII"):
    """The whole report: head rows and body rows, a line each."""
    return (b"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"" + charset + b"\">\n"
            b"<title>" + title + b"</title>\n" + STYLE + b"</head>\n<body>\n<table>\n"
            b"<thead>\n" + b"".join(r + b"\n" for r in head) + b"</thead>\n"
            b"<tbody>\n" + b"".join(r + b"\n" for r in body) + b"</tbody>\n"
            b"</table>\n</body>\n</html>\n")


def rows_are(head, body, title=b"description", file=None):
    """A check that the report, on standard output or in \a file, is the
    document of these rows; its charset, which depends on the platform, is
    not compared."""
    def check(root, stdout, stderr):
        want = document(head, body, title)
        got = open(root + "/" + file, "rb").read() if file else stdout
        got = got.replace(b"\r\n", b"\n")
        cut = lambda d: d[:d.find(b"<meta")] + d[d.find(b"<title>"):]
        if cut(got) != cut(want):
            return "report:\n  got      %r\n  expected %r" % (cut(got), cut(want))
        return None
    return check


WORKED_HEAD = [b"<tr><th>description</th><th>compiler A</th><th>compiler B</th></tr>"]
WORKED_BODY = [
    b"<tr class=\"section\"><th>basic tests</th><th>compiler A</th><th>compiler B</th></tr>",
    b"<tr class=\"differs\"><th scope=\"row\">hello.c<br><span class=\"brief\">prints a "
    b"greeting</span></th><td>ok</td><td>warning</td></tr>",
    b"<tr><th scope=\"row\">summary<br><span class=\"brief\">overall</span></th>"
    b"<td>all 12 tests passed</td><td class=\"same\" title=\"all 12 tests passed\">"
    b"same as the left</td></tr>"]

CASES = [
    Case("the worked example", ["-html"] + INPUTS, WORKED,
         stdout=document(WORKED_HEAD, WORKED_BODY), skip_on=["windows"]),
    Case("the worked example on Windows", ["-html"] + INPUTS, WORKED,
         stdout=document(WORKED_HEAD, WORKED_BODY, charset=b"windows-1252"),
         skip_on=["posix"]),
    Case("to a file", ["-html", "-oreport.html"] + INPUTS, WORKED,
         created={"report.html": ANY}, check=rows_are(WORKED_HEAD, WORKED_BODY,
                                                     file="report.html")),
    Case("-nobrief", ["-html", "-nobrief"] + INPUTS, WORKED, stdout=None, check=rows_are(
        [b"<tr><th>[test]</th><th>compiler A</th><th>compiler B</th></tr>"],
        [b"<tr class=\"section\"><th>[basic]</th><th>compiler A</th><th>compiler B</th></tr>",
         b"<tr class=\"differs\"><th scope=\"row\">hello.c</th><td>ok</td><td>warning</td></tr>",
         b"<tr><th scope=\"row\">summary</th><td>all 12 tests passed</td>"
         b"<td>all 12 tests passed</td></tr>"])),
    Case("-notestname", ["-html", "-notestname"] + INPUTS, WORKED, stdout=None,
         check=rows_are(
             [b"<tr><th>compiler A</th><th>compiler B</th></tr>"],
             [b"<tr class=\"section\"><th>compiler A</th><th>compiler B</th></tr>",
              b"<tr class=\"differs\"><td>ok</td><td>warning</td></tr>",
              b"<tr><td>all 12 tests passed</td><td>all 12 tests passed</td></tr>"])),
    Case("-l and the anchors of the source page", ["-html", "-l=", "-sP"] + INPUTS,
         WORKED, stdout=None, stderr=b"'hello.c' cannot be opened...\n",
         created={"P.txt": b"** P\n\n*** &aname(a1);  hello.c\n\nprints a greeting\n\n"},
         check=rows_are(WORKED_HEAD, [
             WORKED_BODY[0],
             WORKED_BODY[1].replace(b"scope=\"row\">", b"scope=\"row\" data-anchor=\"a1\">"),
             WORKED_BODY[2].replace(b"same as the left", b"=")])),

    # Leading heading rows make the head; later ones stay in their place.
    Case("heading rows", ["-html", "-nobrief", "i.txt", "r.txt", "s.txt"],
         {"i.txt": b"t,d\n[=C],c\nx.c,1\n[=C++],cpp\n[s],s\ny.cpp,2\nz.c,3\n",
          "r.txt": b"t,R\nx.c,ok\ny.cpp,ok\nz.c,\n", "s.txt": b"t,S\nx.c,ok\ny.cpp,no\n"},
         stdout=None, check=rows_are(
             [b"<tr><th>t</th><th>R</th><th>S</th></tr>",
              b"<tr><th>[=C]</th><th>R</th><th>S</th></tr>"],
             [b"<tr><th scope=\"row\">x.c</th><td>ok</td><td>ok</td></tr>",
              b"<tr class=\"heading\"><th>[=C++]</th><th>R</th><th>S</th></tr>",
              b"<tr class=\"section\"><th>[s]</th><th>R</th><th>S</th></tr>",
              b"<tr class=\"differs\"><th scope=\"row\">y.cpp</th><td>ok</td><td>no</td></tr>",
              b"<tr><th scope=\"row\">z.c</th><td class=\"missing\"></td>"
              b"<td class=\"missing\"></td></tr>"], title=b"d")),
    Case("no items", ["-html", "i.txt"], {"i.txt": b"no comma\n"},
         stdout=None, check=rows_are([], [], title=b"gridweave")),
    Case("a single result file never differs", ["-html", "-nobrief", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,only\n"}, stdout=None,
         check=rows_are([b"<tr><th>[t]</th><th></th></tr>"],
                        [b"<tr><th scope=\"row\">x.c</th><td>only</td></tr>"], title=b"d")),

    # Every text is escaped; bytes are otherwise as read.
    Case("escaping", ["-html", "i.txt", "r.txt"],
         {"i.txt": b"[t],<b>\"A&B\"</b>\n<script>.c,it's\xe9 & <i>\n",
          "r.txt": b"[t],'q'\n<script>.c,</td><script>alert(1)</script>\n"},
         stdout=None, check=rows_are(
             [b"<tr><th>&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;</th><th>&#39;q&#39;</th></tr>"],
             [b"<tr><th scope=\"row\">&lt;script&gt;.c<br><span class=\"brief\">it&#39;s\xe9 "
              b"&amp; &lt;i&gt;</span></th><td>&lt;/td&gt;&lt;script&gt;alert(1)"
              b"&lt;/script&gt;</td></tr>"],
             title=b"&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;")),

    # The charset names the code page that the texts are in.
    Case("the charset of a UTF-8 locale", ["-html"] + INPUTS, WORKED,
         stdout=document(WORKED_HEAD, WORKED_BODY, charset=b"UTF-8"),
         env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"]),
    Case("the charset of the ANSI code page 1252", ["-html"] + INPUTS, WORKED,
         stdout=document(WORKED_HEAD, WORKED_BODY, charset=b"windows-1252"),
         skip_on=["posix"]),

    # A failed write is an error, and nothing is left half-written.
    Case("a report to a full disk", ["-html", "-o/dev/full"] + INPUTS, WORKED,
         stderr=b"/dev/full: output error.\n", status=1, skip_on=["windows"]),
    Case("a report that cannot be opened", ["-html", "-onodir/r.html"] + INPUTS, WORKED,
         stderr=b"'nodir/r.html' cannot be opened..\n", status=1),
]

