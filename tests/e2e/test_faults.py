"""Faults: huge and odd inputs, directories, full disks and closed streams.
No input byte may be lost from the table or the page."""

from case import Case, Symlink

ITEMS = b"[t],d\nx.c,b\n"
BIG_LINE = b"x.c," + bytes(range(256)).replace(b",", b"").replace(b"\n", b"") * 200_000
BIG_CELL = BIG_LINE[4:].rstrip(b" \t\r\x0b\x0c")

MILLION = 1_000_000
MANY_ITEMS = b"[t],d\n" + b"".join(b"t%07d.c,b\n" % i for i in range(MILLION))
MANY_RESULTS = b"".join(b"t%07d.c,r%d\n" % (i, i) for i in reversed(range(MILLION)))


def every_result_arrived(root, stdout, stderr):
    lines = stdout.replace(b"\r\n", b"\n").split(b"\n")
    if len(lines) != MILLION + 2 or lines[-1] != b"":
        return "%d lines in the table" % len(lines)
    for i in (0, 1, 4711, MILLION - 1):
        if lines[i + 1] != b"t%07d.c,b,r%d," % (i, i):
            return "row %d is %r" % (i, lines[i + 1])
    return None


CASES = [
    Case("a 50 MB line with every byte", ["-notestname", "-nobrief", "i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": BIG_LINE},
         stdout=b",\n" + BIG_CELL + b",\n"),
    Case("a 50 MB line in a listing", ["-sP", "-notestname", "-nobrief", "i.txt"],
         {"i.txt": ITEMS, "x.c": BIG_LINE + b"\n"}, stdout=b"\n\n",
         created={"P.txt": b"** P\n\n*** &aname(a1);  x.c\n\nb\n\n " + BIG_LINE + b"\n\n"}),
    Case("a million items and results", ["i.txt", "r.txt"],
         {"i.txt": MANY_ITEMS, "r.txt": MANY_RESULTS}, stdout=None,
         check=every_result_arrived),

    # Directories where files are expected.
    Case("a directory as the page file", ["-sP", "i.txt"],
         {"i.txt": ITEMS, "P.txt/": None}, stdout=b"[t],d,\nx.c,b,\n",
         stderr=b"'P.txt' cannot be opened...\n", status=1),

    # Full disks and closed streams after a successful open.
    Case("the table on a full disk via -o", ["-o/dev/full", "i.txt"], {"i.txt": ITEMS},
         stderr=b"/dev/full: output error.\n", status=1, skip_on=["windows"]),
    Case("the table on a full disk via a link", ["-pukitbl", "-ofull", "i.txt"],
         {"i.txt": ITEMS, "full": Symlink("/dev/full")},
         stderr=b"full: output error.\n", status=1, skip_on=["windows"]),
    Case("an empty table on a full disk succeeds", ["-o/dev/full", "i.txt"],
         {"i.txt": b""}, skip_on=["windows"]),
    Case("a closed standard output", ["-pukitbl", "i.txt"], {"i.txt": ITEMS},
         stdout=b"", stdout_closed=True, stderr=b"<stdout>: output error.\n", status=1,
         skip_on=["windows"]),
    Case("the page on a full disk after a table on standard output", ["-sP", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n", "P.txt": Symlink("/dev/full")},
         stdout=b"[t],d,\nx.c,b,\n", stderr=b"P.txt: output error.\n", status=1,
         skip_on=["windows"]),
]
