"""Response files of -r: tokens, order, located errors."""

from case import Case
from fixtures import CODE_PAGES, SAMPLE, USAGE, utf8, utf16

ITEMS = b"[t],d\nx.c,b\n"


def runs(*names):
    """Result files, each naming its column after itself."""
    return dict((n, b"[t],%s\nx.c,%s\n" % (n.encode(), n.encode())) for n in names)


def columns(*names):
    head = b",".join(n.encode() for n in names)
    return b"[t],d,%s,\nx.c,b,%s,\n" % (head, head)


def files(response, *names, **more):
    laid = dict(runs(*names), **{"items.txt": ITEMS, "resp": response})
    laid.update(more)
    return laid


CASES = [
    Case("names fall into place at the -r", ["items.txt", "a", "-rresp", "d"],
         files(b"b c\n", "a", "b", "c", "d"), stdout=columns("a", "b", "c", "d")),
    Case("two response files in turn", ["items.txt", "-rresp", "-rresp2", "c"],
         files(b"a\n", "a", "b", "c", resp2=b"b\n"), stdout=columns("a", "b", "c")),
    Case("tokens, blanks and comments",
         ["items.txt", "-rresp"],
         files(b"\n   \t \n# a comment line\n  a\tb#c  # the rest: d -x\n\r\n"
               b"e \x0b\x0c\r\n#\n", "a", "b#c", "e"),
         stdout=columns("a", "b#c", "e")),
    Case("Ctrl-Z ends nothing", ["items.txt", "-rresp"],
         files(b"a #\x1a\nb\n", "a", "b"), stdout=columns("a", "b")),
    Case("a byte-order mark at the start is no part of the first name",
         ["items.txt", "-rresp"], files(b"\xef\xbb\xbfa b\r\n", "a", "b"),
         stdout=columns("a", "b")),
    Case("an empty response file adds nothing", ["items.txt", "-rresp", "a"],
         files(b"", "a"), stdout=columns("a")),
    Case("a response file never names the item-brief file", ["-rresp", "items.txt", "b"],
         files(b"a\n", "a", "b"), stdout=columns("a", "b")),
    Case("options alone in a response file", ["-rresp"], files(b"a b\n", "a", "b"),
         stderr=USAGE, status=1),
    Case("a response option overrides the command line", ["-pukitbl", "-rresp", "items.txt"],
         files(b"-csv -nobrief\n"), stdout=b"[t],\nx.c,\n"),
    Case("the command line overrides a response option", ["-rresp", "-pukicsv", "items.txt"],
         files(b"-csv -oout.txt\n"), stdout=b"",
         created={"out.txt": b",[t],d\n,x.c,b\n"}),
    Case("a refused option is located, counting every line",
         ["items.txt", "-rresp"], files(b"a\n\n# comment\n   \n b -x7 c\n", "a"),
         stderr=b"Unkown option '-x7'\nresp (5) : error\n", status=1),
    Case("- alone", ["items.txt", "-rresp"], files(b"-\n"),
         stderr=b"Unkown option '-'\nresp (1) : error\n", status=1),
    Case("-o as a token of its own", ["items.txt", "-rresp"], files(b"-o out.txt\n"),
         stderr=b"-o requires a output file name.\nresp (1) : error\n", status=1),
    Case("-? in a response file", ["items.txt", "-rresp"], files(b"a\n-?\n", "a"),
         stderr=USAGE + b"resp (2) : error\n", status=1),
    Case("-r inside a response file", ["items.txt", "-rresp"], files(b"-rother\n",
                                                                    other=b"a\n"),
         stderr=b"-r requires a response file name.\nresp (1) : error\n", status=1),
    Case("the file name is given as typed", ["items.txt", "-r./resp"], files(b"\n-x\n"),
         stderr=b"Unkown option '-x'\n./resp (2) : error\n", status=1),
    Case("arguments after a failed -r are not examined", ["-rmissing", "-x", "items.txt"],
         files(b""), stderr=b"-r : 'missing' cannot be opened.\n", status=1),
    Case("an empty -r", ["items.txt", "-r"], files(b""),
         stderr=b"-r : '' cannot be opened.\n", status=1),
    Case("a response file that cannot be read", ["items.txt", "-r/proc/self/mem"], files(b""),
         stderr=b"-r : '/proc/self/mem' cannot be read.\n", status=1, skip_on=["windows"]),
    Case("a directory named by -r", ["items.txt", "-rdir"], files(b"", **{"dir/": None}),
         stderr=b"-r : 'dir' cannot be opened.\n", status=1),
]

# A response file that begins with a UTF-16 byte-order mark is UTF-16 text,
# converted to the code page before it is split.
LONG = b"a result long enough to be replaced"
CASES += [
    Case("a UTF-16 response file, little endian with CR LF", ["items.txt", "-rresp"],
         files(utf16("a b\r\n-pukicsv # caf\u00e9\r\n c"), "a", "b", "c"),
         stdout=b",[t],d,a,b,c\n,x.c,b,a,b,c\n"),
    Case("a UTF-16 response file, big endian with LF and a broken end",
         ["items.txt", "-rresp"], files(utf16("a\nb # \ud800", "be", tail=b"!"), "a", "b"),
         stdout=columns("a", "b")),
] + [
    Case("an option of a UTF-16 response file in " + cp.name, ["items.txt", "-rresp"],
         files(utf16("-pukitbl -l%s\r\na b\r\n" % SAMPLE),
               **{"items.txt": b"[t],d\nx,b\n", "a": b"x," + LONG, "b": b"x," + LONG}),
         stdout=b"|~d|||h\n|x &br(); b|%s|%s|\n" % (LONG, cp.sample), **cp.settings)
    for cp in CODE_PAGES] + [
    # So is one that begins with a UTF-8 mark.
    Case("an option of a UTF-8 response file with a mark in " + cp.name,
         ["items.txt", "-rresp"],
         files(utf8("-pukitbl -l%s\r\na b\r\n" % SAMPLE),
               **{"items.txt": b"[t],d\nx,b\n", "a": b"x," + LONG, "b": b"x," + LONG}),
         stdout=b"|~d|||h\n|x &br(); b|%s|%s|\n" % (LONG, cp.sample), **cp.settings)
    for cp in CODE_PAGES]

# Windows: the names of a Unicode response file reach the system whole,
# those that the code page lacks and paths longer than the plain API takes;
# a narrow one's names are of the code page; a pattern is a name there.
HEBREW = "\u05e9\u05dc\u05d5\u05dd"
LONG_DIR = "\\".join(["d" * 100] * 3)
CASES += [
    Case("names that the code page lacks in a %s response file under 932" % kind,
         ["items.txt", "-rresp"],
         files(encode("%s.txt\r\n%s\\r.txt\r\n" % (HEBREW, LONG_DIR)),
               **{HEBREW + ".txt": b"x.c,hebrew\n", LONG_DIR.replace("\\", "/") + "/r.txt":
                  b"x.c,long\n"}),
         env={"LC_ALL": "ja_JP.UTF-8"}, stdout=b"[t],d,,,\nx.c,b,hebrew,long,\n",
         skip_on=["posix"])
    for kind, encode in [("UTF-16", utf16), ("UTF-8 with a mark", utf8)]
] + [
    Case("a name of the code page in a narrow response file under 932",
         ["items.txt", "-rresp"],
         files("\u8868.txt\r\n".encode("cp932"), **{"\u8868.txt": b"x.c,kanji\n"}),
         env={"LC_ALL": "ja_JP.UTF-8"}, stdout=b"[t],d,,\nx.c,b,kanji,\n", skip_on=["posix"]),
    Case("names that the code page lacks in a UTF-8 response file without a mark, "
         "with --utf8, under 932", ["--utf8", "items.txt", "-rresp"],
         files(("%s.txt\n" % HEBREW).encode(), **{HEBREW + ".txt": b"x.c,hebrew\n"}),
         env={"LC_ALL": "ja_JP.UTF-8"}, stdout=b"[t],d,,\nx.c,b,hebrew,\n", skip_on=["posix"]),
    Case("a pattern in a response file is a name", ["items.txt", "-rresp"],
         files(b"*.txt\n"), stderr=b"'*.txt' cannot be opened.\n", status=1),
]
