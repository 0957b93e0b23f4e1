"""The command line: usage, option syntax, messages and exit status."""

import json
import re

from case import ANY, Case
from fixtures import (CSV, HELP, INPUTS, LATIN1, LEAD_BYTES, SINGLE_BYTE, USAGE, VERSION,
                      WORKED, converts_to)

# A name of C1 controls, bidirectional controls and a no-break space, in
# UTF-8, then two bytes that are C1 controls in Latin-1.
CONTROLS = (b"a\xc2\x85b\xe2\x80\xaec\xe2\x81\xa9d\xc2\xa0\xe2\x80\xa9"
            b"e\xe2\x80\x8ef\xe2\x80\x8fg\xd8\x9ch\x9b\x9d")
# CONTROLS as a message shows it where texts are UTF-8: every character that
# a reader cannot see (the no-break space and the paragraph separator too)
# and every byte of no character byte by byte.
UTF8_SHOWN = (b"a\\xC2\\x85b\\xE2\\x80\\xAEc\\xE2\\x81\\xA9d\\xC2\\xA0\\xE2\\x80\\xA9"
              b"e\\xE2\\x80\\x8Ef\\xE2\\x80\\x8Fg\\xD8\\x9Ch\\x9B\\x9D")
# CONTROLS as a message shows it in code page 1252, which leaves 0x81, 0x8D,
# 0x8F, 0x90 and 0x9D undefined: those bytes, which are no characters.
CP1252_SHOWN = (b"a\xc2\x85b\xe2\x80\xaec\xe2\\x81\xa9d\xc2\xa0\xe2\x80\xa9"
                b"e\xe2\x80\x8ef\xe2\x80\\x8Fg\xd8\x9ch\x9b\\x9D")

# A path of three directories of 100 characters each, and the files that
# name it.
LONG_PATH = "/".join(["d" * 100] * 3)
WORKED_LONG = {"items.txt": b"[t],d\nx.c,b\n", LONG_PATH + "/r.txt": b"x.c,long\n"}

# Result files for patterns: two that match in either letter case, one that
# would match only by its short name, and a directory that matches.
PATTERN_FILES = {"items.txt": b"[t],d\nx.c,b\n", "res/b.xml": b"x.c,b\n",
                 "res/A.XML": b"x.c,a\n", "res/c2.xml": b"x.c,c\n",
                 "res/d.xmlx": b"x.c,d\n", "res/e.xml/": b""}


def on_console(*lines):
    """A check that the console (a pseudo-terminal that script gives Wine,
    whose console writes UTF-8 there) showed \a lines, as characters."""
    def check(root, out, err):
        shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", out).replace(b"\r", b"")
        want = "".join(line + "\n" for line in lines).encode()
        return None if shown == want else "the console showed %r, not %r" % (shown, want)
    return check


# Runs the program on the console of a pseudo-terminal: script runs the
# words of "$@", each quoted.
ON_CONSOLE = ('cmd=""; for word in "$@"; do cmd="$cmd \'$word\'"; done; '
              'exec script -qec "$cmd" /dev/null')
# Items and results of code page 1252, 932 and 936, each with the letters
# that its console shows.
CONSOLE_TEXTS = [
    ("1252 with console 850", "de_DE.UTF-8", "[Pr\u00fcfung],Gr\u00f6\u00dfe", "x.c,\u00e9t\u00e9",
     "cp1252"),
    ("932", "ja_JP.UTF-8", "[\u8868],\u30dd\u30a4\u30f3\u30bf", "x.c,\u8868", "cp932"),
    ("936", "zh_CN.UTF-8", "[\u6d4b\u8bd5],\u7ed3\u679c", "x.c,\u901a\u8fc7", "gbk"),
]


def whole_log_lines(root, runs, lines):
    """The log holds every line of every run, each whole."""
    got = open(root + "/log", "rb").read().split(b"\n")
    if got[-1] != b"":
        return "the log does not end with a line end"
    want = set(lines)
    broken = [line for line in got[:-1] if line not in want]
    if broken or len(got) - 1 != runs * len(lines):
        return "%d lines, %d of them broken, such as %r" % (len(got) - 1, len(broken),
                                                            broken[:2])
    return None


CASES = [
    Case("no arguments", [], stderr=USAGE, status=1),
    Case("-? with text behind it", ["-?whatever"] + INPUTS, WORKED, stderr=USAGE, status=1),
    Case("-? stops before an unknown option", ["-?", "-x"] + INPUTS, WORKED,
         stderr=USAGE, status=1),
    Case("an unknown option stops before -?", ["-x", "-?"] + INPUTS, WORKED,
         stderr=b"Unkown option '-x'\n", status=1),
    Case("an unknown option is quoted whole", ["-x7"] + INPUTS, WORKED,
         stderr=b"Unkown option '-x7'\n", status=1),
    Case("- alone", ["-"] + INPUTS, WORKED, stderr=b"Unkown option '-'\n", status=1),
    Case("options are case-sensitive", ["-CSV"] + INPUTS, WORKED,
         stderr=b"Unkown option '-CSV'\n", status=1),
    Case("options are whole words", ["-csvx"] + INPUTS, WORKED,
         stderr=b"Unkown option '-csvx'\n", status=1),
    Case("options but no name", ["-pukitbl", "-oout.txt"], stderr=USAGE, status=1),

    # --help and --version answer on standard output and end the run there,
    # as whole arguments of the command line only.
    Case("--help", ["--help"], stdout=HELP),
    Case("--version", ["--version"], stdout=b"gridweave " + VERSION + b"\n"),
    Case("--help ends the run where it stands", ["-oout.txt", "--help", "-x"] + INPUTS,
         WORKED, stdout=HELP),
    Case("an unknown option stops before --help", ["-x", "--version"] + INPUTS, WORKED,
         stderr=b"Unkown option '-x'\n", status=1),
    Case("--help is a whole argument", ["--helpme"] + INPUTS, WORKED,
         stderr=b"Unkown option '--helpme'\n", status=1),
    Case("--help in a response file is an unknown option", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"--help\n"),
         stderr=b"Unkown option '--help'\nresp (1) : error\n", status=1),
] + [
    # --max-bytes takes a positive decimal number of bytes in the same
    # argument; any other value is refused with its text.
    Case("--max-bytes=%s is refused" % value, ["--max-bytes" + value] + INPUTS, WORKED,
         stderr=b"--max-bytes requires a number of bytes: '%s'\n" % value[1:].encode(),
         status=1)
    for value in ["", "=", "=0", "=abc", "=-5", "=+5", "= 5", "=5 ", "=1e6", "=0x10",
                  "=18446744073709551616", "=99999999999999999999999"]
] + [
    # --threads likewise takes a positive number of threads; a number
    # beyond the most is taken as the most.
    Case("--threads%s is refused" % value, ["--threads" + value] + INPUTS, WORKED,
         stderr=b"--threads requires a number of threads: '%s'\n" % value[1:].encode(),
         status=1)
    for value in ["", "=", "=0", "=two", "=-1", "=4 ", "=18446744073709551616"]
] + [
    Case("--threads=%s reads as one thread does" % value, ["--threads=" + value] + INPUTS,
         WORKED, stdout=CSV)
    for value in ["1", "3", "8", "9", "18446744073709551615"]
] + [
    Case("--threads in a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"--threads=2 a.txt b.txt\n"), stdout=CSV),
    Case("--max-bytes leaves the other forms as they are", ["--max-bytes=1"] + INPUTS,
         WORKED, stdout=CSV),
    Case("--max-bytes at the largest number", ["--max-bytes=18446744073709551615"] + INPUTS,
         WORKED, stdout=CSV),
    Case("a long option is matched whole", ["--max-bytesx=5"] + INPUTS, WORKED,
         stderr=b"Unkown option '--max-bytesx=5'\n", status=1),
    Case("long options are options in a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"--max-bytes=5 a.txt b.txt\n"), stdout=CSV),
    Case("a long option refused in a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"a.txt\n--max-bytes=five\n"),
         stderr=b"--max-bytes requires a number of bytes: 'five'\nresp (2) : error\n",
         status=1),
] + [
    # --fail-on takes differ or changed, and changed only with --baseline,
    # which takes a name: refused before anything is read.
    Case("--fail-on%s is refused" % value, ["--fail-on" + value, "-oout.txt"] + INPUTS, WORKED,
         stderr=b"--fail-on requires differ, changed or regressed: '%s'\n" % value[1:].encode(),
         status=1)
    for value in ["", "=", "=Differ", "=differ,changed", "=changed "]
] + [
    Case("--baseline%s is refused" % value, ["--baseline" + value] + INPUTS, WORKED,
         stderr=b"--baseline requires a file name.\n", status=1)
    for value in ["", "="]
] + [
    Case("--rules%s is refused" % value, ["--rules" + value] + INPUTS, WORKED,
         stderr=b"--rules requires a file name.\n", status=1)
    for value in ["", "="]
] + [
    Case("--fail-on=changed without --baseline", ["--fail-on=changed", "items.txt", "none.txt"],
         WORKED, stderr=b"--fail-on=changed requires --baseline.\n", status=1),
    Case("--fail-on=changed in a response file, without --baseline", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"a.txt --fail-on=changed\n"),
         stderr=b"--fail-on=changed requires --baseline.\n", status=1),
    Case("--fail-on refused in a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"a.txt\n--fail-on=new\n"),
         stderr=b"--fail-on requires differ, changed or regressed: 'new'\nresp (2) : error\n", status=1),
    # --heading names the next result file's column, on the command line
    # and in a response file, where it takes the rest of its line; a
    # heading with a comma is quoted, being no text of the file.
    Case("--heading names the next result file's column",
         ["--heading=gcc 12, -m32", "items.txt", "a.txt", "-rresp", "--heading=", "b.txt"],
         dict(WORKED, resp=b"--heading=clang 16 -O2 \nb.txt\n"),
         stdout=b'[test],description,"gcc 12, -m32",clang 16 -O2,,\n'
                b'[basic],basic tests,"gcc 12, -m32",clang 16 -O2,,\n'
                b"hello.c,prints a greeting,ok,warning,warning,\n"
                b"summary,overall,all 12 tests passed,all 12 tests passed,"
                b"all 12 tests passed,\n"),
    Case("--heading with no result file after it", ["items.txt", "a.txt", "--heading=x"],
         WORKED, stderr=b"--heading=x names no result file after it.\n", status=1),
    Case("--no-item-list takes no value", ["--no-item-list=yes"] + INPUTS, WORKED,
         stderr=b"Unkown option '--no-item-list=yes'\n", status=1),
    Case("--no-item-list in a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"--no-item-list\n"),
         stdout=b"[test],items.txt,\n" + b"".join(
             b"%s,%s,\n" % tuple(line.split(b",")[:2])
             for line in WORKED["items.txt"].split(b"\n") if line)),
    Case("--baselines is no option", ["--baselines=x"] + INPUTS, WORKED,
         stderr=b"Unkown option '--baselines=x'\n", status=1),
    Case("-o without a value", ["-o", "out.txt"] + INPUTS, WORKED,
         stderr=b"-o requires a output file name.\n", status=1),
    Case("-l without a value", ["-l"] + INPUTS, WORKED,
         stderr=b"-l requires a string.\n", status=1),
    Case("-s without a value", ["-s", "Page"] + INPUTS, WORKED,
         stderr=b"-s requires a quillbench-source-page-name.\n", status=1),
    Case("a value keeps its blanks", ["-o out file"] + INPUTS, WORKED,
         created={" out file": CSV}),
    Case("an empty name is the item-brief file", [""] + INPUTS[1:], WORKED,
         stderr=b"'' cannot be opened.\n", status=1),
    Case("an item-brief file alone", ["-nobrief", "items.txt"], WORKED,
         stdout=b"[test],\n[basic],\nhello.c,\nsummary,\n"),
    Case("a result file named twice gives two columns", ["items.txt", "a.txt", "a.txt"],
         WORKED, stdout=b"[test],description,compiler A,compiler A,\n"
                        b"[basic],basic tests,compiler A,compiler A,\n"
                        b"hello.c,prints a greeting,ok,ok,\n"
                        b"summary,overall,all 12 tests passed,all 12 tests passed,\n"),
    Case("names and options mix", ["items.txt", "-nobrief", "a.txt"], WORKED,
         stdout=b"[test],compiler A,\n[basic],compiler A,\nhello.c,ok,\n"
                b"summary,all 12 tests passed,\n"),

    # Files that cannot be opened end the run before any output is opened.
    Case("a missing item-brief file", ["-oout.txt", "nothere.txt", "a.txt"], WORKED,
         stderr=b"'nothere.txt' cannot be opened.\n", status=1),
    Case("a missing result file stops before later ones",
         ["-oout.txt", "items.txt", "a.txt", "nothere.txt", "missing2.txt"], WORKED,
         stderr=b"'nothere.txt' cannot be opened.\n", status=1),
    Case("a failed run leaves an existing output alone",
         ["-oout.txt", "items.txt", "nothere.txt"], dict(WORKED, **{"out.txt": b"keep\n"}),
         stderr=b"'nothere.txt' cannot be opened.\n", status=1),
    Case("a directory as the item-brief file", ["dir", "a.txt"],
         dict(WORKED, **{"dir/": None}), stderr=b"'dir' cannot be opened.\n", status=1),
    Case("a directory as a result file", ["items.txt", "dir"],
         dict(WORKED, **{"dir/": None}), stderr=b"'dir' cannot be opened.\n", status=1),
    Case("the output file cannot be opened", ["-onodir/out.txt"] + INPUTS, WORKED,
         stderr=b"'nodir/out.txt' cannot be opened..\n", status=1),
    Case("a directory as the output file", ["-odir"] + INPUTS,
         dict(WORKED, **{"dir/": None}), stderr=b"'dir' cannot be opened..\n", status=1),
    Case("-o replaces an existing file", ["-oout.txt"] + INPUTS,
         dict(WORKED, **{"out.txt": b"old contents that are longer than the table" * 20}),
         created={"out.txt": CSV}),

    # Control bytes in messages are written as \x and two hex digits, so that
    # no name acts on the terminal; tables keep every byte.
    Case("control bytes in a file name", ["items.txt", "a\x1b[2J\x07\tb\x7f"], WORKED,
         stderr=b"'a\\x1B[2J\\x07\tb\\x7F' cannot be opened.\n", status=1,
         skip_on=["windows"]),
    Case("control bytes in item names", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\nx\x1b]0;owned\x07,b\nx\x1b]0;owned\x07,c\n",
          "r.txt": b"a\r\x00\x01\x1fb,1\n"},
         stdout=b"[t],d,,\nx\x1b]0;owned\x07,b,,\nx\x1b]0;owned\x07,c,,\n",
         stderr=b"i.txt (3): error: already regist 'x\\x1B]0;owned\\x07'\n"
                b"r.txt (1): error: not found 'a\\x0D\\x00\\x01\\x1Fb'\n"),
    Case("control bytes in an option", ["-\x1bx"] + INPUTS, WORKED,
         stderr=b"Unkown option '-\\x1Bx'\n", status=1),
] + [
    # Under UTF-8, and the C locale, whose texts are UTF-8, the C1 controls,
    # the bidirectional controls (the embeddings and isolates, the marks
    # U+200E, U+200F and U+061C), which would reorder the line on a
    # terminal, the other invisible characters and the bytes of no
    # character are shown byte by byte as well, as the report marks them;
    # under an ISO-8859 code page the C1 bytes 0x80 to 0x9F (CSI 0x9B, OSC
    # 0x9D) are; under another code page these bytes are characters of their
    # own, but those that it leaves undefined.
    Case("C1 and bidirectional controls in a name under %s" % name, ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n", "r.txt": CONTROLS + b",1\n"},
         env={"LC_ALL": locale}, stdout=b"[t],d,,\n",
         stderr=b"r.txt (1): error: not found '" + shown + b"'\n", skip_on=skip, needs=needs)
    # Wine gives a UTF-8 locale an ANSI code page of its own, not 65001.
    for name, locale, skip, needs, shown in [
        ("C.UTF-8", "C.UTF-8", ["windows"], None, UTF8_SHOWN),
        ("C", "C", ["windows"], None, UTF8_SHOWN),
        ("Latin-1", LATIN1, ["windows"], SINGLE_BYTE["needs"],
         b"a\xc2\\x85b\xe2\\x80\xaec\xe2\\x81\xa9d\xc2\xa0\xe2\\x80\xa9"
         b"e\xe2\\x80\\x8Ef\xe2\\x80\\x8Fg\xd8\\x9Ch\\x9B\\x9D"),
        ("code page 1252", "C", ["posix"], None, CP1252_SHOWN),
    ]
] + [
    # A lead byte without the rest of its character is no character, shown
    # as the report shows it: the quote after it stays a quote.
    Case("a lead byte alone in a name in " + cp.name, ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n", "r.txt": b"cut" + cp.starts[0] + b",1\n"},
         stdout=b"[t],d,,\n",
         stderr=b"r.txt (1): error: not found 'cut\\x%02X'\n" % cp.starts[0][0], **cp.settings)
    for cp in LEAD_BYTES
] + [
    # So is a byte that the code page leaves undefined, whatever the code
    # page's name.
    Case("an undefined byte in a name under CP1251", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n", "r.txt": b"a\x98b\x99\x85c,1\n"},
         env={"LC_ALL": "ru_RU.CP1251"}, stdout=b"[t],d,,\n",
         stderr=b"r.txt (1): error: not found 'a\\x98b\x99\x85c'\n", skip_on=["windows"],
         needs=converts_to("ru_RU.CP1251", "\u0416", b"\xc6")),
] + [

    # Each message line is written in one call, so that runs sharing a log
    # never mix their lines.
    Case("parallel runs append whole lines to one log", ["i.txt", "r.txt"],
         {"i.txt": b"[t],d\n", "r.txt": b"".join(b"item%04d-%s,1\n" % (i, b"n" * 60)
                                               for i in range(2000))},
         shell='for i in 1 2 3 4 5 6 7 8; do "$@" 2>> log > /dev/null & done; wait',
         stdout=b"", stderr=b"", created={"log": ANY}, check=lambda root, out, err:
             whole_log_lines(root, 8, [b"r.txt (%d): error: not found 'item%04d-%s'"
                                       % (i + 1, i, b"n" * 60) for i in range(2000)]),
         skip_on=["windows"]),

    # Windows: a name is handed to the system in UTF-16, whatever the code
    # page; "-json" holds it exactly, a message in the code page, "?" for
    # each character that the code page lacks.
    Case("a name that the code page lacks, under 932", ["-json", "items.txt",
                                                        "\u05e9\u05dc\u05d5\u05dd.txt"],
         {"items.txt": b"[t],d\nx.c,b\n", "\u05e9\u05dc\u05d5\u05dd.txt": b"x.c,ok\n"},
         env={"LC_ALL": "ja_JP.UTF-8"}, stdout=None, skip_on=["posix"],
         check=lambda root, out, err: None if json.loads(out)["columns"][0]["file"]
         == "\u05e9\u05dc\u05d5\u05dd.txt" else "the column's file is %r" % out[:200]),
    Case("a missing name that the code page lacks, under 932",
         ["items.txt", "\u05e9\u05dc\u05d5\u05dd.txt"], {"items.txt": b"[t],d\n"},
         env={"LC_ALL": "ja_JP.UTF-8"}, stderr=b"'????.txt' cannot be opened.\n", status=1,
         skip_on=["posix"]),
] + [
    # A path longer than the plain API takes, as typed and as "\\?\" with
    # the full path (Wine shows the machine's / as Z:\).
    Case("a path of %d characters %s" % (len(LONG_PATH), how), [], WORKED_LONG,
         shell=r'win="\\\\?\\Z:$(pwd | tr / \\\\)"; "$@" -csv items.txt ' + arg,
         stdout=b"[t],d,,\nx.c,b,long,\n", skip_on=["posix"])
    for how, arg in [("as typed", '"' + LONG_PATH.replace("/", "\\") + '\\r.txt"'),
                     ("after \\\\?\\", '"$win\\' + LONG_PATH.replace("/", "\\") + '\\r.txt"')]
] + [
    # The table and the page made, and the table replaced, there.
    Case("outputs on a path of %d characters" % len(LONG_PATH), [], WORKED_LONG,
         shell='"$@" -csv "-o%s\\t.csv" items.txt && "$@" -csv "-o%s\\t.csv" "-s%s\\P" items.txt'
         % ((LONG_PATH.replace("/", "\\"),) * 3),
         created={LONG_PATH + "/t.csv": b"[t],d,\nx.c,b,\n", LONG_PATH + "/P.txt": ANY},
         stderr=b"'x.c' cannot be opened...\n", skip_on=["posix"]),
    # An output that is an input, by a name that the code page lacks.
    Case("an output that is an input, named with what the code page lacks",
         ["-o\u05e9.txt", "items.txt", "\u05e9.txt"],
         {"items.txt": b"[t],d\nx.c,b\n", "\u05e9.txt": b"x.c,ok\n"},
         env={"LC_ALL": "ja_JP.UTF-8"}, stderr=b"'?.txt' would overwrite the input '?.txt'.\n",
         status=1, skip_on=["posix"]),
    # A current folder named with a character that the code page lacks
    # (L with a stroke, under 1252) holds the table and the page.
    Case("a current folder that the code page lacks, with -o and -s", [],
         {"items.txt": b"[t],d\nx.c,b\n", "r.txt": b"x.c,ok\n", "\u0141ukasz/": b""},
         shell='cd \u0141ukasz && "$@" -oout.txt -sPage ../items.txt ../r.txt',
         env={"LC_ALL": "de_DE.UTF-8"}, stderr=b"'x.c' cannot be opened...\n",
         created={"\u0141ukasz/out.txt": b"[t],d,,\nx.c,b,ok,\n",
                  "\u0141ukasz/Page.txt": ANY}, skip_on=["posix"]),
    # Result-file patterns: in the last part of a name, files only, in the
    # order of their names with letter case ignored.
    Case("a result-file pattern", ["-json", "items.txt", "res\\*.xml"], PATTERN_FILES,
         stdout=None, skip_on=["posix"], check=lambda root, out, err: None
         if [c["file"] for c in json.loads(out)["columns"]]
         == ["res\\A.XML", "res\\b.xml", "res\\c2.xml"] else "columns %r" % out[:300]),
    Case("a pattern that matches no file", ["items.txt", "res\\*.tap"], PATTERN_FILES,
         stderr=b"'res\\*.tap' matches no file.\n", status=1, skip_on=["posix"]),
    Case("a pattern only in the last part", ["items.txt", "r*\\b.xml"], PATTERN_FILES,
         stderr=b"'r*\\b.xml' cannot be opened.\n", status=1, skip_on=["posix"]),
    Case("the item-brief file is no pattern", ["item?.txt", "res\\b.xml"], PATTERN_FILES,
         stderr=b"'item?.txt' cannot be opened.\n", status=1, skip_on=["posix"]),
    # Windows' way of asking for help; elsewhere "/?" is a name.
    Case("/? on Windows", ["/?"] + INPUTS, WORKED, stderr=USAGE, status=1, skip_on=["posix"]),
    Case("/? elsewhere", ["/?", "a.txt"], WORKED, stderr=b"'/?' cannot be opened.\n",
         status=1, skip_on=["windows"]),
] + [
    # Windows: a console is given characters, a file or a pipe the code
    # page's bytes, as ever.
    case
    for name, locale, head, row, codec in CONSOLE_TEXTS
    for case in [
        Case("the table on the console in %s" % name, ["-csv", "i.txt", "r.txt"],
             {"i.txt": (head + "\nx.c,b\n").encode(codec), "r.txt": row.encode(codec) + b"\n"},
             shell=ON_CONSOLE, env={"LC_ALL": locale}, stdout=None, skip_on=["posix"],
             programs=["script"], check=on_console(head + ",,", "x.c,b," + row[4:] + ",")),
        Case("the table and a message redirected in %s" % name, ["-csv", "i.txt", "r.txt"],
             {"i.txt": (head + "\nx.c,b\n").encode(codec), "r.txt": row.encode(codec) + b"\n"},
             shell='"$@" > out.txt', env={"LC_ALL": locale}, stdout=b"", skip_on=["posix"],
             created={"out.txt": (head + ",,\nx.c,b," + row[4:] + ",\n").encode(codec)}),
        Case("-json on the console in %s" % name, ["-json", "i.txt", "r.txt"],
             {"i.txt": (head + "\nx.c,b\n").encode(codec), "r.txt": row.encode(codec) + b"\n"},
             shell=ON_CONSOLE,
             env={"LC_ALL": locale}, stdout=None, skip_on=["posix"], programs=["script"],
             check=lambda root, out, err, row=row: None if row[4:].encode() in out
             else "-json showed %r" % out[-300:]),
    ]
] + [
    # A name that the code page lacks, as typed on the console, and in the
    # code page elsewhere.
    Case("a message on the console names a file as typed, under 932",
         ["i.txt", "\u05e9\u05dc\u05d5\u05dd.txt", "\u00f6.txt"], {"i.txt": b"[t],d\n"},
         shell=ON_CONSOLE, env={"LC_ALL": "ja_JP.UTF-8"}, stdout=None, status=1,
         skip_on=["posix"], programs=["script"],
         check=on_console("'\u05e9\u05dc\u05d5\u05dd.txt' cannot be opened.")),
    Case("a message on the console in 1252 with console 850", ["i.txt", "\u00f6.c"],
         {"i.txt": b"[t],d\n"}, shell=ON_CONSOLE, env={"LC_ALL": "de_DE.UTF-8"}, stdout=None,
         status=1, skip_on=["posix"], programs=["script"],
         check=on_console("'\u00f6.c' cannot be opened.")),
    Case("a message redirected in 1252", ["i.txt", "\u00f6.c", "\u0141.c"],
         {"i.txt": b"[t],d\n"}, shell='"$@" 2> err.txt', env={"LC_ALL": "de_DE.UTF-8"},
         stderr=b"", status=1, skip_on=["posix"],
         created={"err.txt": b"'\xf6.c' cannot be opened.\n"}),
]
