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


# A memory limit for one run, in KiB, far above what a normal run needs.
LIMIT = 'ulimit -v %d; exec "$@"'
LONG_LINE = b"x.c," + b"y" * 48_000_000 + b"\n"

# A table of about 7 KB, to write under a file size limit of 4 KiB.
WIDE_ITEMS = b"[t],d\n" + b"".join(b"x%03d.c,%s\n" % (i, b"b" * 60) for i in range(100))
OLD = b"the old contents\n" * 600
# Writes beyond 4 KiB fail as on a full disk (the signal that would end the
# program is ignored, so the write reports the failure).
FULL = 'trap "" XFSZ; exec prlimit --fsize=4096 -- "$@"'


# A result file of about 100 KB that the shell empties once it has been read,
# while the run waits for the FIFO f, the next result file.
CHANGING_ITEMS = b"[t],d\n" + b"".join(b"t%04d.c,b\n" % i for i in range(2000))
CHANGING_RESULTS = b"[t],run\n" + b"".join(b"t%04d.c,result text %d of the run\n" % (i, i)
                                           for i in range(2000))
CHANGING_TABLE = b"[t],d,run,,\n" + b"".join(b"t%04d.c,b,result text %d of the run,,\n" % (i, i)
                                             for i in range(2000))
EMPTIED = ('mkfifo f; "$@" & pid=$!; exec 3>f; : > r.txt; echo late >&3; exec 3>&-; '
           'wait $pid; s=$?; rm f; exit $s')


TABLE = b"[t],d,\nx.c,b,\n"
# A name of 250 bytes leaves no room in NAME_MAX for a suffix.
LONG_NAME = "t" * 246 + ".txt"

# Cases that need root or a mount skip themselves elsewhere, saying why.
ROOT = ('[ "$(id -u)" = 0 ] || { echo "skip: needs root" >&2; exit 77; }; ')
ATTRIBUTES = ('command -v setfacl >/dev/null && command -v setfattr >/dev/null || '
              '{ echo "skip: needs setfacl and setfattr (acl, attr)" >&2; exit 77; }; ')
# The old file's owner, group, mode (set-user-ID included), ACL and extended
# attribute, as the replaced file shows them.
KEEP = (ROOT + ATTRIBUTES + 'chown nobody:nogroup out.txt && chmod 4750 out.txt && '
        'setfacl -m u:daemon:rw out.txt && setfattr -n user.origin -v ci out.txt || '
        '{ echo "skip: no ACLs or extended attributes here" >&2; exit 77; }; '
        '"$@"; s=$?; stat -c "%U:%G %A" out.txt >&2; getfacl -cp out.txt >&2; '
        'getfattr -d out.txt >&2; exit $s')
KEPT = (b"nobody:nogroup -rwsrwx---\nuser::rwx\nuser:daemon:rw-\ngroup::r-x\n"
        b"mask::rwx\nother::---\n\n# file: out.txt\nuser.origin=\"ci\"\n\n")
DEFAULT_ACL = (ATTRIBUTES + 'setfacl -d -m u:daemon:rw . || '
               '{ echo "skip: no ACLs here" >&2; exit 77; }; '
               '"$@"; s=$?; getfacl -cp out.txt >&2; exit $s')
BIND = (ROOT + ': > other; mount --bind other out.txt 2>/dev/null || '
        '{ echo "skip: mount --bind is not permitted here" >&2; exit 77; }; '
        '"$@"; s=$?; umount out.txt; exit $s')
# Another user's file that daemon may write, in a directory of mode %s:
# daemon may neither replace it nor give a new file its owner (a sticky
# directory), or may make no new file there at all.
AS_DAEMON = (ROOT + 'command -v setpriv >/dev/null || { echo "skip: needs setpriv" >&2; exit 77; }; '
             'chmod 755 . && chmod %s s && chown nobody s/out.txt && chmod 666 s/out.txt && '
             'setpriv --reuid=daemon --regid=daemon --clear-groups "$@"; s=$?; '
             'stat -c %%U s/out.txt >&2; exit $s')
# The run is held while the page's new file exists: its source is a FIFO
# that the shell opens, then it sends the signal (restored to its default
# action for the background run).
SIGNALLED = ('ulimit -c 0; mkfifo x.c; env --default-signal "$@" & pid=$!; exec 3>x.c; '
             'kill -%s $pid; wait $pid; s=$?; exec 3>&-; rm x.c; exit $s')


def no_temporary_files(root, stdout, stderr):
    import os
    left = [n for n in os.listdir(root) if "gridweave-" in n]
    return "left behind: %r" % left if left else None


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

    # An input that changes once it has been read changes nothing.
    Case("a result file emptied after it was read", ["-oout.txt", "i.txt", "r.txt", "f"],
         {"i.txt": CHANGING_ITEMS, "r.txt": CHANGING_RESULTS}, shell=EMPTIED,
         created={"r.txt": b"", "out.txt": CHANGING_TABLE}, check=no_temporary_files,
         skip_on=["windows"]),

    # Memory that runs out while a file is read ends the run with one line
    # that names the file, before any output is opened.
    Case("memory runs out in a result file", ["-oout.txt", "i.txt", "/dev/zero"],
         {"i.txt": ITEMS, "out.txt": b"keep\n"}, shell=LIMIT % 100_000,
         stderr=b"'/dev/zero' cannot be read: out of memory.\n", status=1,
         skip_on=["windows", "instrumented"]),
    Case("memory runs out in the item-brief file", ["-oout.txt", "/dev/zero", "r.txt"],
         {"r.txt": b"x.c,1\n"}, shell=LIMIT % 100_000,
         stderr=b"'/dev/zero' cannot be read: out of memory.\n", status=1,
         skip_on=["windows", "instrumented"]),
    Case("memory runs out in a response file", ["i.txt", "-r/dev/zero"], {"i.txt": ITEMS},
         shell=LIMIT % 100_000,
         stderr=b"-r : '/dev/zero' cannot be read: out of memory.\n", status=1,
         skip_on=["windows", "instrumented"]),
    Case("memory runs out in a long line", ["-oout.txt", "i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": LONG_LINE, "out.txt": b"keep\n"}, shell=LIMIT % 40_000,
         stderr=b"'r.txt' cannot be read: out of memory.\n", status=1,
         skip_on=["windows", "instrumented"]),
    Case("memory runs out in a listing", ["-sP", "i.txt"],
         {"i.txt": ITEMS, "x.c": Symlink("/dev/zero")}, shell=LIMIT % 100_000,
         stdout=b"[t],d,\nx.c,b,\n", stderr=b"'x.c' cannot be listed: out of memory.\n",
         status=1, created={"P.txt": b"** P\n\n*** &aname(a1);  x.c\n\nb\n\n\n"},
         skip_on=["windows", "instrumented"]),

    # A failed write leaves the old file as it was, and no new file behind.
    Case("a full disk keeps the old table", ["-oout.txt", "i.txt"],
         {"i.txt": WIDE_ITEMS, "out.txt": OLD}, shell=FULL,
         stderr=b"out.txt: output error.\n", status=1, check=no_temporary_files,
         skip_on=["windows", "instrumented"]),
    Case("a full disk leaves no new table", ["-oout.txt", "i.txt"],
         {"i.txt": WIDE_ITEMS}, shell=FULL,
         stderr=b"out.txt: output error.\n", status=1, check=no_temporary_files,
         skip_on=["windows", "instrumented"]),
    Case("a full disk keeps the old page after a new table",
         ["-sP", "-oout.txt", "-notestname", "-nobrief", "i.txt"],
         {"i.txt": WIDE_ITEMS, "P.txt": OLD}, shell=FULL,
         stderr=None, status=1, created={"out.txt": b"\n" * 101},
         check=lambda root, out, err: no_temporary_files(root, out, err) or (
             None if err.endswith(b"cannot be opened...\nP.txt: output error.\n")
             else "stderr ends %r" % err[-80:]),
         skip_on=["windows", "instrumented"]),
    Case("a replaced table keeps the file's permission bits", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD},
         shell='chmod 604 out.txt; "$@"; s=$?; stat -c %a out.txt >&2; exit $s',
         created={"out.txt": b"[t],d,\nx.c,b,\n"}, stderr=b"604\n", skip_on=["windows"]),
    Case("a new table gets the permission bits of the umask", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS}, shell='umask 027; "$@"; s=$?; stat -c %a out.txt >&2; exit $s',
         created={"out.txt": b"[t],d,\nx.c,b,\n"}, stderr=b"640\n", skip_on=["windows"]),
    Case("a table through a link replaces the file the link leads to", ["-olink", "i.txt"],
         {"i.txt": ITEMS, "real.txt": OLD, "link": Symlink("real.txt")},
         created={"real.txt": b"[t],d,\nx.c,b,\n"}, skip_on=["windows"]),
    Case("a table to a FIFO is written directly", ["-ofifo", "i.txt"], {"i.txt": ITEMS},
         shell='mkfifo fifo; cat fifo > got & "$@"; s=$?; wait; rm fifo; exit $s',
         created={"got": b"[t],d,\nx.c,b,\n"}, skip_on=["windows"]),

    # A replaced file keeps what it was; where it cannot, or may not be
    # replaced, it is written in place once the new content is complete.
    Case("a replaced table keeps owner, group, mode, ACL and attributes", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD}, shell=KEEP, created={"out.txt": TABLE},
         stderr=KEPT, check=no_temporary_files, skip_on=["windows"]),
    Case("a new table takes the directory's default ACL", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS}, shell=DEFAULT_ACL, created={"out.txt": TABLE},
         stderr=b"user::rw-\nuser:daemon:rw-\ngroup::---\nmask::rw-\nother::---\n\n",
         skip_on=["windows"]),
    Case("a bind-mounted table is written in place", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD}, shell=BIND, created={"other": TABLE},
         check=no_temporary_files, skip_on=["windows"]),
] + [
    Case("another user's table in %s is written in place" % where,
         ["-os/out.txt", "i.txt"], {"i.txt": ITEMS, "s/out.txt": OLD},
         shell=AS_DAEMON % mode, created={"s/out.txt": TABLE}, stderr=b"nobody\n",
         check=no_temporary_files, skip_on=["windows"])
    for where, mode in [("a sticky directory", "1777"),
                        ("a directory that takes no new file", "755")]
] + [

    Case("a table with several names is written in place", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD}, shell='ln out.txt other; exec "$@"',
         created={"out.txt": TABLE, "other": TABLE}, check=no_temporary_files),
    Case("a full disk keeps the old table of a 250-byte name", ["-o" + LONG_NAME, "i.txt"],
         {"i.txt": WIDE_ITEMS, LONG_NAME: OLD}, shell=FULL,
         stderr=LONG_NAME.encode() + b": output error.\n", status=1,
         check=no_temporary_files, skip_on=["windows", "instrumented"]),
    Case("a full disk keeps a table with several names", ["-oout.txt", "i.txt"],
         {"i.txt": WIDE_ITEMS, "out.txt": OLD}, shell='ln out.txt other; ' + FULL,
         stderr=b"out.txt: output error.\n", status=1, created={"other": OLD},
         check=no_temporary_files, skip_on=["windows", "instrumented"]),
] + [
    # A signal that ends the run removes the new files first; the table
    # waits for the page, so neither is put in place.
    Case("SIG%s leaves no new file behind" % name, ["-sP", "-oout.txt", "i.txt"],
         {"i.txt": ITEMS}, shell=SIGNALLED % name, status=128 + number, stderr=None,
         check=no_temporary_files, skip_on=["windows"])
    for name, number in [("INT", 2), ("TERM", 15), ("HUP", 1), ("PIPE", 13), ("XFSZ", 25)]
] + [
    # A stream named as a file is written as the process has it open.
    Case("%s into %s" % (option, how), [option, "i.txt"], {"i.txt": ITEMS}, shell=shell,
         created={"log": log}, skip_on=["windows"])
    for option, how, shell, log in [
        ("-o/dev/stdout", "a log that the shell opened",
         '{ echo step 1; "$@"; echo step 3; } > log', b"step 1\n" + TABLE + b"step 3\n"),
        ("-o/dev/stderr", "a log opened with 2>>",
         'echo earlier > log; "$@" 2>> log; s=$?; echo later >> log; exit $s',
         b"earlier\n" + TABLE + b"later\n"),
        ("-o/dev/fd/3", "a log opened with 3>>",
         'echo earlier > log; "$@" 3>> log', b"earlier\n" + TABLE),
        ("-o/proc/self/fd/3", "a log opened with 3>>",
         'echo earlier > log; "$@" 3>> log', b"earlier\n" + TABLE),
        ("-olink", "a log through a link to /dev/stdout",
         'ln -s /dev/stdout link; echo earlier > log; "$@" >> log; s=$?; rm link; exit $s',
         b"earlier\n" + TABLE),
    ]
] + [
    Case("-o/dev/fd/N of a descriptor that is not open", ["-o/dev/fd/7", "i.txt"],
         {"i.txt": ITEMS}, stderr=b"'/dev/fd/7' cannot be opened..\n", status=1,
         skip_on=["windows"]),

    # An output that is one of the inputs, or the other output, is refused
    # before anything is written.
    Case("the table over a result file", ["-ogcc.txt", "i.txt", "gcc.txt"],
         {"i.txt": ITEMS, "gcc.txt": b"x.c,1\n"},
         stderr=b"'gcc.txt' would overwrite the input 'gcc.txt'.\n", status=1),
    Case("the page over the item-brief file", ["-sitems", "items.txt"], {"items.txt": ITEMS},
         stderr=b"'items.txt' would overwrite the input 'items.txt'.\n", status=1),
    Case("the table over a response file", ["-oresp", "i.txt", "-rresp"],
         {"i.txt": ITEMS, "resp": b"-csv\n"},
         stderr=b"'resp' would overwrite the input 'resp'.\n", status=1),
    Case("the table over a source that the page lists", ["-ox.c", "-sP", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n"},
         stderr=b"'x.c' would overwrite the input 'x.c'.\n", status=1),
    Case("the table over a header still to be made", ["-ox.h", "-sP", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n"},
         stderr=b"'x.h' would overwrite the input 'x.h'.\n", status=1),
    Case("without a page a source is no input", ["-ox.c", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n"}, created={"x.c": b"[t],d,\nx.c,b,\n"}),
    Case("the page over the table", ["-oP.txt", "-sP", "i.txt"], {"i.txt": ITEMS},
         stderr=b"'P.txt' would overwrite the table 'P.txt'.\n", status=1),
    Case("the page over the table by another name", ["-o./sub/../P.txt", "-sP", "i.txt"],
         {"i.txt": ITEMS, "P.txt": b"old\n", "sub/": None},
         stderr=b"'P.txt' would overwrite the table './sub/../P.txt'.\n", status=1),
    Case("the table through a link to a result file", ["-oout.txt", "i.txt", "gcc.txt"],
         {"i.txt": ITEMS, "gcc.txt": b"x.c,1\n", "out.txt": Symlink("gcc.txt")},
         stderr=b"'out.txt' would overwrite the input 'gcc.txt'.\n", status=1,
         skip_on=["windows"]),
    Case("the table through a link to the page still to be made",
         ["-pukitbl", "-oT.txt", "-sP", "i.txt"], {"i.txt": ITEMS, "T.txt": Symlink("P.txt")},
         stderr=b"'P.txt' would overwrite the table 'T.txt'.\n", status=1, skip_on=["windows"]),
    Case("the table through a link to a header still to be made", ["-oT.txt", "-sP", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n", "T.txt": Symlink("sub/../x.h"), "sub/": None},
         stderr=b"'T.txt' would overwrite the input 'x.h'.\n", status=1, skip_on=["windows"]),
    Case("the table over a hard link to a result file", ["-oout.txt", "i.txt", "gcc.txt"],
         {"i.txt": ITEMS, "gcc.txt": b"x.c,1\n"}, shell='ln gcc.txt out.txt; exec "$@"',
         stderr=b"'out.txt' would overwrite the input 'gcc.txt'.\n", status=1,
         created={"out.txt": b"x.c,1\n"}, skip_on=["windows"]),
    # A listed source or header is checked as the page or the report opens
    # it: through a link or under another name it is still an output, and
    # then neither output is put in place.
] + [
    Case("a listed %s that is %s" % (what, how), args, files, shell=shell,
         stdout=stdout, stderr=stderr, status=1,
         created={"x.c": OLD} if shell else None, check=no_temporary_files,
         skip_on=["windows"])
    for what, how, args, files, shell, stdout, stderr in [
        ("source", "a link to the table", ["-oT.txt", "-sP", "i.txt"],
         {"i.txt": ITEMS, "T.txt": OLD, "x.c": Symlink("T.txt")}, None, b"",
         b"'T.txt' would overwrite the input 'x.c'.\n"),
        ("source", "a hard link to the table", ["-oT.txt", "-sP", "i.txt"],
         {"i.txt": ITEMS, "T.txt": OLD}, 'ln T.txt x.c; exec "$@"', b"",
         b"'T.txt' would overwrite the input 'x.c'.\n"),
        ("header", "a link to the page", ["-oT.txt", "-sP", "i.txt"],
         {"i.txt": ITEMS, "P.txt": OLD, "x.c": b"int x;\n", "x.h": Symlink("sub/../P.txt"),
          "sub/": None}, None, b"", b"'P.txt' would overwrite the input 'x.h'.\n"),
        # The table on standard output is written before the page lists.
        ("source", "a hard link to the page", ["-sP", "i.txt"],
         {"i.txt": ITEMS, "P.txt": OLD}, 'ln P.txt x.c; exec "$@"', b"[t],d,\nx.c,b,\n",
         b"'P.txt' would overwrite the input 'x.c'.\n"),
        ("source", "a link to the report", ["-html", "-oR.html", "-sP", "i.txt"],
         {"i.txt": ITEMS, "R.html": OLD, "x.c": Symlink("R.html")}, None, b"",
         b"'R.html' would overwrite the input 'x.c'.\n"),
        # A report that a reader watches lists nothing before every listed
        # file has been checked.
        ("source", "a link to the page, beside a report on standard output",
         ["-html", "-sP", "i.txt"], {"i.txt": ITEMS, "P.txt": OLD, "x.c": Symlink("P.txt")},
         None, b"", b"'P.txt' would overwrite the input 'x.c'.\n"),
        # -md lists before it writes a byte, on standard output too.
        ("source", "a link to the Markdown", ["-md", "-oR.md", "-sP", "i.txt"],
         {"i.txt": ITEMS, "R.md": OLD, "x.c": Symlink("R.md")}, None, b"",
         b"'R.md' would overwrite the input 'x.c'.\n"),
        ("source", "a link to the page, beside Markdown on standard output",
         ["-md", "-sP", "i.txt"], {"i.txt": ITEMS, "P.txt": OLD, "x.c": Symlink("P.txt")},
         None, b"", b"'P.txt' would overwrite the input 'x.c'.\n"),
        # Messages about the files listed before come first.
        ("source", "a link to the table, after a missing one", ["-oT.txt", "-sP", "i.txt"],
         {"i.txt": b"[t],d\na.c,b\nx.c,b\n", "T.txt": OLD, "x.c": Symlink("T.txt")}, None,
         b"", b"'a.c' cannot be opened...\n'T.txt' would overwrite the input 'x.c'.\n"),
    ]
] + [
    Case("names differ in letter case only: one file on Windows",
         ["-oGCC.TXT", "i.txt", "gcc.txt"], {"i.txt": ITEMS, "gcc.txt": b"x.c,1\n"},
         stderr=b"'GCC.TXT' would overwrite the input 'gcc.txt'.\n", status=1,
         skip_on=["posix"]),
    Case("names differ in letter case only: two files on POSIX",
         ["-oGCC.TXT", "i.txt", "gcc.txt"], {"i.txt": ITEMS, "gcc.txt": b"x.c,1\n"},
         created={"GCC.TXT": b"[t],d,,\nx.c,b,1,\n"}, skip_on=["windows"]),
    Case("a device may be an input and the output", ["-o/dev/null", "i.txt", "/dev/null"],
         {"i.txt": ITEMS}, skip_on=["windows"]),
    Case("NUL as the output is written directly", ["-oNUL", "i.txt"], {"i.txt": ITEMS},
         check=no_temporary_files, skip_on=["posix"]),

    # A name or text in a message is cut after 1,000 bytes.
    Case("a result line that begins with a long run of zero bytes", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"\0" * 2_000_000 + b",x\n"}, stdout=b"[t],d,,\nx.c,b,,\n",
         stderr=b"r.txt (1): error: not found '" + b"\\x00" * 1000 + b"...'\n"),
    Case("an output name of 2,000 bytes", ["-o" + "n" * 2000 + "/t", "i.txt"],
         {"i.txt": ITEMS}, stderr=b"'" + b"n" * 1000 + b"...' cannot be opened..\n",
         status=1),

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
    Case("--help on a full disk", ["--help"], shell='"$@" > /dev/full', stdout=b"",
         stderr=b"<stdout>: output error.\n", status=1, skip_on=["windows"]),
    Case("the page on a full disk after the table", ["-sP", "-otable.txt", "i.txt"],
         {"i.txt": ITEMS, "x.c": b"int x;\n", "P.txt": Symlink("/dev/full")},
         created={"table.txt": b"[t],d,\nx.c,b,\n"}, stderr=b"P.txt: output error.\n",
         status=1, skip_on=["windows"]),
]
