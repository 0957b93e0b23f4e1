"""The item-brief and result files: line syntax, bytes and messages."""

from case import Case
from fixtures import CODE_PAGES, SAMPLE, utf8, utf16

CASES = [
    # Fields: commas cut, blanks are trimmed, a trailing comma adds no field,
    # a comma and a blank add an empty one.
    Case("fields and trimming", ["i.txt", "r.txt"],
         {"i.txt": b"[t] ,\t d \n  a.c\t, brief with  inner  blanks ,remark,4th,5th\n"
                   b"b.c,two fields\n",
          "r.txt": b" [t] , R \na.c,text, after the comma\nb.c, first\nb.c,\n"},
         stdout=b"[t],d,R,\na.c,brief with  inner  blanks,text,\nb.c,two fields,first,\n"),
    Case("a comma and a blank empties a cell", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nb.c,x\n", "r.txt": b"b.c,first\nb.c, \n"},
         stdout=b"[t],d,,\nb.c,x,,\n"),
    Case("the last line for an item wins", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nb.c,x\n", "r.txt": b"b.c,first\nb.c,second\n"},
         stdout=b"[t],d,,\nb.c,x,second,\n"),
    Case("skipped lines give no message and still count", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n\n   \nno comma\n,empty name\n#c,hash\n \t,x\n#c,again\n",
          "r.txt": b"\n\nmissing,1\nno comma\n"},
         stdout=b"[t],d,,\n#c,hash,,\n#c,again,,\n",
         stderr=b"i.txt (8): error: already regist '#c'\n"
                b"r.txt (3): error: not found 'missing'\n"),
    # A repeated name is reported and gets a row of its own, which no result
    # line reaches.
    Case("repeated sections warn, repeated items are errors", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n[s],1\n[s],2\nx.c,1\nx.c,2\n", "r.txt": b"[t],R\nx.c,ok\n"},
         stdout=b"[t],d,R,\n[s],1,R,\n[s],2,R,\nx.c,1,ok,\nx.c,2,,\n",
         stderr=b"i.txt (3): warning: already regist '[s]'\n"
                b"i.txt (5): error: already regist 'x.c'\n"),
    Case("names are matched case-sensitively", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nfoo.c,x\n", "r.txt": b"FOO.c,1\n"},
         stdout=b"[t],d,,\nfoo.c,x,,\n", stderr=b"r.txt (1): error: not found 'FOO.c'\n"),
    Case("an empty item list reports every result line", ["i.txt", "r.txt"],
         {"i.txt": b"", "r.txt": b"a,1\nb,2\n"},
         stderr=b"r.txt (1): error: not found 'a'\nr.txt (2): error: not found 'b'\n"),
    Case("an empty result file is an empty column", ["i.txt", "r.txt", "s.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"", "s.txt": b"x.c,1"},
         stdout=b"[t],d,,,\nx.c,b,,1,\n"),
    Case("messages name the file as it was given", ["./i.txt", "sub/../r.txt"],
         {"i.txt": b"[t],d\nx,1\nx,2\n", "r.txt": b"y,1\n", "sub/": None},
         stdout=b"[t],d,,\nx,1,,\nx,2,,\n",
         stderr=b"./i.txt (3): error: already regist 'x'\n"
                b"sub/../r.txt (1): error: not found 'y'\n"),

    # Line ends and bytes: LF ends a line, CR before it is dropped, a last
    # line without LF is read; Ctrl-Z, NUL and high bytes are ordinary.
    Case("CR LF reads like LF", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\r\nx.c,b\r\n", "r.txt": b"[t],R\r\nx.c,1\r\n"},
         stdout=b"[t],d,R,\nx.c,b,1,\n"),
    Case("a last line without a line feed", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b", "r.txt": b"x.c,1"}, stdout=b"[t],d,,\nx.c,b,1,\n"),
    Case("a lone CR inside a line stays", ["-notestname", "-nobrief", "i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,a\rb\n"}, stdout=b",\na\rb,\n"),
    Case("Ctrl-Z ends nothing", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx.c,b\x1a\ny.c,c\n", "r.txt": b"x.c,\x1a1\ny.c,2\n"},
         stdout=b"[t],d,,\nx.c,b\x1a,\x1a1,\ny.c,c,2,\n"),
    Case("zero and high bytes are kept", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx\x00y.c,\xff\xfe\x80\n", "r.txt": b"x\x00y.c,\xc3\x28\x00\n"},
         stdout=b"[t],d,,\nx\x00y.c,\xff\xfe\x80,\xc3\x28\x00,\n"),
    # A UTF-8 byte-order mark at the very start of a file is no part of its
    # first line; anywhere else its bytes are kept (in the C locale, whose
    # texts are UTF-8).
    Case("a byte-order mark at the start of a file", ["i.txt", "r.txt", "s.txt"],
         {"i.txt": b"\xef\xbb\xbf[t],d\r\n\xef\xbb\xbfx.c,b\xef\xbb\xbf\r\ny.c,c\r\n",
          "r.txt": b"\xef\xbb\xbf[t],R\r\ny.c,\xef\xbb\xbf1\r\n",
          "s.txt": b"\xef\xbb\xbf\xef\xbb\xbf[t],S\n"},
         stdout=b"[t],d,R,,\n\xef\xbb\xbfx.c,b\xef\xbb\xbf,,,\ny.c,c,\xef\xbb\xbf1,,\n",
         stderr=b"s.txt (1): error: not found '\\xEF\\xBB\\xBF[t]'\n", skip_on=["windows"]),
    Case("a byte-order mark alone, and part of one", ["i.txt", "r.txt", "s.txt"],
         {"i.txt": b"\xef\xbb[t],d\n", "r.txt": b"\xef\xbb\xbf", "s.txt": b"\xef\xbb\xbf\n[t],S"},
         stdout=b"\xef\xbb[t],d,,,\n", stderr=b"s.txt (2): error: not found '[t]'\n"),
    Case("a read error is not the end of the file", ["i.txt", "/proc/self/mem"],
         {"i.txt": b"[t],d\n"}, stderr=b"'/proc/self/mem' cannot be read.\n", status=1,
         skip_on=["windows"]),
]

# A file that begins with a UTF-16 byte-order mark is UTF-16 text, little or
# big endian, converted to the code page; CR LF or LF ends a line, and a
# lone surrogate or an odd last byte becomes "?".
CASES += [
    Case("UTF-16 item and result files in " + cp.name, ["i.txt", "r.txt", "s.txt"],
         {"i.txt": utf16("[t],d\nx.c,%s\ny.c,plain\n" % SAMPLE, "be"),
          "r.txt": utf16("[t],R\r\nx.c,ok\r\ny.c,%s\r\n" % SAMPLE),
          "s.txt": utf16("[t],S\nx.c,a\ud800b\udc00\ny.c,end", tail=b"!")},
         stdout=b"[t],d,R,S,\nx.c,%s,ok,a?b?,\ny.c,plain,%s,end?,\n" % (cp.sample, cp.sample),
         **cp.settings)
    for cp in CODE_PAGES]

# A file that begins with a UTF-8 byte-order mark (PowerShell 5.1's Out-File
# -Encoding utf8) is UTF-8 text, converted to the code page as UTF-16 is.
CASES += [
    Case("UTF-8 item and result files with a mark in " + cp.name, ["i.txt", "r.txt"],
         {"i.txt": utf8("[t],d\nx.c,%s\ny.c,plain\n" % SAMPLE),
          "r.txt": utf8("[t],R\r\nx.c,ok\r\ny.c,%s\r\n" % SAMPLE)},
         stdout=b"[t],d,R,\nx.c,%s,ok,\ny.c,plain,%s,\n" % (cp.sample, cp.sample),
         **cp.settings)
    for cp in CODE_PAGES]

# With --utf8 every file without a mark is UTF-8 text too (VS Code, git and
# Python write no mark), converted alike; a TAP file as well, while a
# UTF-16 file stays UTF-16.  Without it the bytes are kept.
CASES += [
    Case("UTF-8 files without a mark, with --utf8, in " + cp.name,
         ["--utf8", "i.txt", "r.txt", "t.tap", "u.txt"],
         {"i.txt": ("[t],d\nx.c,%s\ny.c,plain\n" % SAMPLE).encode(),
          "r.txt": ("[t],R\r\nx.c,ok\r\ny.c,%s\r\n" % SAMPLE).encode(),
          "t.tap": ("TAP version 13\n1..1\nnot ok 1 - y.c # %s\n" % SAMPLE).encode(),
          "u.txt": utf16("x.c,%s\n" % SAMPLE)},
         stdout=b"[t],d,R,t.tap,,\nx.c,%s,ok,,%s,\ny.c,plain,%s,not ok,,\n"
         % (cp.sample, cp.sample, cp.sample), **cp.settings)
    for cp in CODE_PAGES] + [
    Case("UTF-8 files without a mark, without --utf8, in " + cp.name, ["i.txt", "r.txt"],
         {"i.txt": ("[t],d\nx.c,%s\n" % SAMPLE).encode(),
          "r.txt": ("x.c,%s\n" % SAMPLE).encode()},
         stdout=b"[t],d,,\nx.c,%s,%s,\n" % (SAMPLE.encode(), SAMPLE.encode()),
         **cp.settings)
    for cp in CODE_PAGES if cp.name != "Latin-1"]

PIPED = 3000
CASES += [
    # A pipe is converted block by block.
    Case("a UTF-16 result file from a pipe", ["i.txt", "/dev/stdin"],
         {"i.txt": b"[t],d\n" + b"".join(b"n%d.c,b\n" % i for i in range(PIPED)),
          "r.txt": utf16("".join("n%d.c,%d %s\r\n" % (i, i, SAMPLE) for i in range(PIPED)))},
         shell='cat r.txt | "$@"', env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"],
         stdout=b"[t],d,,\n" + b"".join(b"n%d.c,b,%d %s,\n" % (i, i, SAMPLE.encode())
                                       for i in range(PIPED))),
    # So is one with a UTF-8 mark, whose characters may fall across the blocks
    # of the pipe.
] + [
    Case("a UTF-8 result file with a mark from a pipe in " + cp.name, ["i.txt", "/dev/stdin"],
         {"i.txt": b"[t],d\n" + b"".join(b"n%d.c,b\n" % i for i in range(PIPED)),
          "r.txt": utf8("".join("n%d.c,%d %s\r\n" % (i, i, SAMPLE) for i in range(PIPED)))},
         shell='cat r.txt | "$@"', **dict(cp.settings, skip_on=["windows"]),
         stdout=b"[t],d,,\n" + b"".join(b"n%d.c,b,%d %s,\n" % (i, i, cp.sample)
                                       for i in range(PIPED)))
    for cp in CODE_PAGES if "windows" in cp.settings["skip_on"]
] + [
    # Only the first mark is dropped: a second one is a character, here of
    # UTF-8, and no UTF-8 mark is looked for after it.
    Case("a UTF-16 mark alone, and one that is text", ["i.txt", "r.txt", "s.txt"],
         {"i.txt": b"[t],d\n", "r.txt": b"\xff\xfe", "s.txt": utf16("\ufeff[t],S\n", "be")},
         env={"LC_ALL": "C.UTF-8"}, stdout=b"[t],d,,,\n",
         stderr=b"s.txt (1): error: not found '\\xEF\\xBB\\xBF[t]'\n", skip_on=["windows"]),
]

# A rules file gives gridweave's own texts their outcomes: each pattern form,
# the first match winning, a last "*" for the rest; a runner's file keeps its
# own words.  -json shows them.
from test_formats import outcomes_are  # noqa: E402

RULES = (b"# comments and blank lines give nothing\n\n"
         b"crash killed by SIG*\n"
         b"crash * / killed by SIG*\n"
         b"timeout timed out after ? s\n"
         b"fail * / exit status *\n"
         b"pass ok\n"
         b"xfail not yet*\n")
RULED = {"i.txt": b"[t],d\na.c,1\nb.c,2\nc.c,3\nd.c,4\ne.c,5\nf.c,6\n",
         "r": b"a.c,ok\nb.c,out / exit status 1\nc.c,started / killed by SIGABRT\n"
              b"d.c,timed out after 9 s\ne.c,not yet written\n",
         "run.tap": b"1..1\nok 1 - a.c\n",
         "rules": RULES}
CASES += [
    Case("a rules file gives own texts their outcomes",
         ["-json", "--rules=rules", "i.txt", "r", "run.tap"], RULED, stdout=None,
         check=outcomes_are([["pass", "pass"], ["fail", "none"], ["crash", "none"],
                             ["timeout", "none"], ["xfail", "none"], ["none", "none"]])),
    Case("a last * gives the rest, and rules from a response file",
         ["-json", "i.txt", "-rresp"],
         dict(RULED, rules=b"pass ok\nfail *\n", resp=b"--rules=rules r\n"), stdout=None,
         check=outcomes_are([["pass"], ["fail"], ["fail"], ["fail"], ["fail"], ["none"]])),
    Case("an empty rules file names no text", ["-json", "--rules=rules", "i.txt", "r"],
         dict(RULED, rules=b""), stdout=None,
         check=outcomes_are([["unknown"]] * 5 + [["none"]])),
    Case("without rules every own text is unknown", ["-json", "i.txt", "r"], RULED,
         stdout=None, check=outcomes_are([["unknown"]] * 6)),
    # A rules file that cannot be used ends the run before anything is
    # written.
    Case("a rules file that cannot be opened",
         ["-json", "--rules=none", "-oout.json", "i.txt", "r"], RULED,
         stderr=b"'none' cannot be opened.\n", status=1),
    Case("a rules file that names no outcome",
         ["-json", "--rules=rules", "-oout.json", "i.txt", "r"],
         dict(RULED, rules=b"pass ok\n\npassed *\n"),
         stderr=b"rules (3): error: no outcome 'passed'\n", status=1),
    Case("a rules file that is a directory", ["-json", "--rules=.", "-oout.json", "i.txt", "r"],
         RULED, stderr=b"'.' cannot be opened.\n", status=1, skip_on=["windows"]),
]
