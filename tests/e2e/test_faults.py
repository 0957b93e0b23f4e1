"""Faults: huge and odd inputs, directories, full disks and closed streams.
No input byte may be lost from the table or the page."""

from case import ANY, Case, Symlink
from fixtures import CP932, DOUBLE_BYTES, SINGLE_BYTE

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
# A table of about 4 MB, which takes a while to write in place.
BIG_ITEMS = b"[t],d\n" + b"".join(b"t%06d.c,brief %d\n" % (i, i) for i in range(200_000))
BIG_TABLE = b"[t],d,\n" + b"".join(b"t%06d.c,brief %d,\n" % (i, i) for i in range(200_000))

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


def protected(setting, on, prepare):
    """A sticky directory s that everyone may write, as /tmp, owned by
    nobody, where \a prepare lays a file that the host's setting (never
    changed here) decides about; the case runs where it is on, or off."""
    return (ROOT + '[ -r /proc/sys/fs/%s ] || { echo "skip: no %s here" >&2; exit 77; }; '
            '[ %s "$(cat /proc/sys/fs/%s)" = 0 ] || '
            '{ echo "skip: fs.%s is %s here" >&2; exit 77; }; '
            'chown nobody s && chmod 1777 s && %s && exec "$@"'
            % (setting, setting, "!" if on else "", setting, setting, "off" if on else "on",
               prepare))


# A table of about 14 MB, for signals while it is written in place.
SIGNAL_ITEMS = b"[t],d\n" + b"".join(b"t%06d.c,brief %d\n" % (i, i) for i in range(600_000))
SIGNAL_TABLE = b"[t],d,\n" + b"".join(b"t%06d.c,brief %d,\n" % (i, i) for i in range(600_000))
# A tmpfs of 8 MiB in a mount namespace of the run's own, which then holds
# the old table of 10 KB under two names, and %d KiB free beside it; it
# tells whether the table is the old one or the new one.
TMPFS = (ROOT + 'mkdir m && exec unshare -m sh -c \''
         'mount -t tmpfs -o size=8m tmpfs m 2>/dev/null || '
         '{ echo "skip: cannot mount a tmpfs here" >&2; exit 77; }; '
         'cd m && cp ../old out.txt && ln out.txt other && '
         '{ dd if=/dev/zero of=fill bs=4k 2>/dev/null; truncate -s -%dK fill; } && '
         '"$@"; s=$?; cmp -s out.txt ../new && echo new >&2; cmp -s out.txt ../old && echo old >&2; '
         'ls | grep gridweave- >&2; exit $s\' sh "$@"')
# The same on an ext2 image of 8 MiB, which reserves no room (fallocate
# answers EOPNOTSUPP, as NFSv3 and CIFS do), mounted through a loop device;
# the old table is laid out by \a old, and the message is shown with the
# kept file's directory and unique part left out.
def ext2(old, free):
    return (ROOT + 'command -v mkfs.ext2 >/dev/null || { echo "skip: needs mkfs.ext2" >&2; exit 77; }; '
            'truncate -s 8M img && mkfs.ext2 -q -F img >/dev/null 2>&1 && mkdir m && '
            'exec unshare -m sh -c \''
            'mount -o loop img m 2>/dev/null || '
            '{ echo "skip: cannot mount a loop image here" >&2; exit 77; }; '
            'cd m && %s && ln out.txt other && '
            '{ dd if=/dev/zero of=fill bs=1k 2>/dev/null; sync; truncate -s -%dK fill; } && '
            '"$@" 2>../err; s=$?; sed "s|\\x27/.*/gridweave-[0-9A-Za-z]*|\\x27gridweave-X|" ../err >&2; '
            'cmp -s out.txt ../new && echo new >&2; cmp -s out.txt ../old && echo old >&2; '
            'for f in gridweave-*; do cmp -s "$f" ../new && echo kept >&2; done; '
            'cd .. && umount m && rm img err; exit $s\' sh "$@"' % (old, free))


# A drive of 256 KiB (a tmpfs in a mount namespace of the run's own), which
# holds the old table of 119 KB under two names; under Wine, which reserves
# no room (FileAllocationInfo answers error 120), the free space and the
# growth written first decide.  Wine's files are opened by its server, which
# must be in the namespace too: the run gets a prefix of its own (its
# registry copied, its drive C shared), whose server it starts, and ends.
SMALL_DRIVE = (ROOT + 'mkdir m && exec unshare -m sh -c \''
               'mount -t tmpfs -o size=256k tmpfs m 2>/dev/null || '
               '{ echo "skip: cannot mount a tmpfs here" >&2; exit 77; }; '
               'w=; for a; do shift; case $a in WINEPREFIX=*) p=${a#WINEPREFIX=}; '
               'w=$(mktemp -d) && cp -a "$p"/.update-timestamp "$p"/*.reg "$p"/dosdevices "$w" && '
               'ln -s "$p"/drive_c "$w"/drive_c && a=WINEPREFIX=$w;; esac; set -- "$@" "$a"; done; '
               'cd m && cp ../old out.txt && ln out.txt other && '
               '"$@"; s=$?; tr -d "\\r" < out.txt | cmp -s - ../new && echo new >&2; '
               'cmp -s out.txt ../old && echo old >&2; ls | grep gridweave- >&2; '
               '[ -z "$w" ] || { WINEPREFIX=$w wineserver -k; WINEPREFIX=$w wineserver -w; rm -rf "$w"; }; '
               'exit $s\' sh "$@"')
SMALL_OLD = b"the old contents\n" * 7000


def small_drive_said(expected):
    """The check of a small drive's case: its messages and what the shell
    found, whatever the platform's line ends, and no new file left."""
    def check(root, stdout, stderr):
        said = stderr.replace(b"\r\n", b"\n")
        if said != expected:
            return "stderr %r, expected %r" % (said, expected)
        return no_temporary_files(root, stdout, stderr)
    return check


def small_drive_table(n):
    items = b"[t],d\n" + b"".join(b"t%05d.c,brief %d\n" % (i, i) for i in range(n))
    table = b"[t],d,\n" + b"".join(b"t%05d.c,brief %d,\n" % (i, i) for i in range(n))
    return items, table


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
    # In a code page of single bytes (the C locale's UTF-8 writes a byte that
    # is no character as U+FFFD).
    Case("a 50 MB line in a listing", ["-sP", "-notestname", "-nobrief", "i.txt"],
         {"i.txt": ITEMS, "x.c": BIG_LINE + b"\n"}, stdout=b"\n\n",
         created={"P.txt": b"** P\n\n*** &aname(a1);  x.c\n\nb\n\n "
                  + BIG_LINE.replace(b"\0", b"\\x00").replace(b"\r", b"\\r") + b"\n\n"},
         **SINGLE_BYTE),
    # A regular file larger than one read (Linux gives at most about 2 GiB
    # a read) is read to its end, as the same file through a pipe is.
    Case("a result file of 2.3 GB", ["-oout.txt", "i.txt", "r.txt", "/dev/stdin"],
         {"i.txt": b"[t],d\ny.c,b\nx.c,b\n"},
         shell=('{ yes y.c,1 | head -n 383333334; echo x.c,last; } > r.txt || exit 1; '
                '"$@" < r.txt; s=$?; rm r.txt; exit $s'),
         created={"out.txt": b"[t],d,,,\ny.c,b,1,1,\nx.c,b,last,last,\n"},
         skip_on=["windows", "instrumented"]),
    # A pipe that gives the byte-order mark's first byte alone: the mark is
    # still told, and the file converted.
    Case("a UTF-16 pipe that gives one byte first", ["i.txt", "/dev/stdin"],
         {"i.txt": b"[t],d\nx.c,b\n", "r.txt": "x.c,caf\u00e9\n".encode("utf-16-le")},
         shell='{ printf "\\377"; sleep 0.2; printf "\\376"; sleep 0.2; cat r.txt; } | "$@"',
         env={"LC_ALL": "C.UTF-8"}, stdout=b"[t],d,,\nx.c,b,caf\xc3\xa9,\n", skip_on=["windows"]),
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
         shell=first + AS_DAEMON % mode, created={"s/out.txt": TABLE}, stderr=b"nobody\n",
         check=no_temporary_files, skip_on=["windows"])
    # With protected_regular on, the system refuses > of that file.
    for where, mode, first in [
        ("a sticky directory", "1777",
         '[ "$(cat /proc/sys/fs/protected_regular 2>/dev/null || echo 0)" = 0 ] || '
         '{ echo "skip: fs.protected_regular is on here" >&2; exit 77; }; '),
        ("a directory that takes no new file", "755", "")]
] + [
    # Where the system refuses the shell's > (a link or another user's file
    # in a sticky directory that others may write), the output cannot be
    # opened; where it allows it, gridweave follows as > does.
    Case("%s, with %s %s" % (what, setting, "on" if on else "off"), ["-os/out.txt", "i.txt"],
         {"i.txt": ITEMS, "s/real.txt": OLD}, shell=protected(setting, on, prepare),
         stderr=b"'s/out.txt' cannot be opened..\n" if on else b"", status=1 if on else 0,
         created=dict(made, **({} if on else {target: TABLE})), check=no_temporary_files,
         skip_on=["windows"])
    for what, setting, prepare, made, target in [
        ("another user's link in a sticky directory", "protected_symlinks",
         "ln -s real.txt s/out.txt && chown -h daemon s/out.txt",
         {"s/out.txt": Symlink("real.txt")}, "s/real.txt"),
        ("another user's file in a sticky directory", "protected_regular",
         "cp s/real.txt s/out.txt && chown daemon s/out.txt && chmod 666 s/out.txt",
         {"s/out.txt": OLD}, "s/out.txt"),
    ]
    for on in (True, False)
] + [

    Case("a table with several names is written in place", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD}, shell='ln out.txt other; exec "$@"',
         created={"out.txt": TABLE, "other": TABLE}, check=no_temporary_files),
    Case("a full disk keeps the old table of a 250-byte name", ["-o" + LONG_NAME, "i.txt"],
         {"i.txt": WIDE_ITEMS, LONG_NAME: OLD}, shell=FULL,
         stderr=LONG_NAME.encode() + b": output error.\n", status=1,
         check=no_temporary_files, skip_on=["windows", "instrumented"]),
    # The size limit's own SIGXFSZ fails the write, which the run reports.
    Case("the file size limit is an output error", ["-oout.txt", "i.txt"],
         {"i.txt": WIDE_ITEMS, "out.txt": OLD}, shell='exec prlimit --fsize=4096 -- "$@"',
         stderr=b"out.txt: output error.\n", status=1,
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
    for name, number in [("INT", 2), ("TERM", 15), ("HUP", 1), ("PIPE", 13), ("XFSZ", 25),
                         ("QUIT", 3), ("USR1", 10), ("ALRM", 14), ("XCPU", 24)]
] + [
    # A file's capabilities are never given to the new content, as the
    # shell's > drops them; set-user-ID stays where the owner does.
    Case("a replaced table loses the file's capabilities", ["-oout.txt", "i.txt"],
         {"i.txt": ITEMS, "out.txt": OLD},
         shell=(ROOT + 'command -v setcap >/dev/null || '
                '{ echo "skip: needs setcap and getcap (libcap2-bin)" >&2; exit 77; }; '
                'chmod 4755 out.txt && setcap cap_net_raw=ep out.txt 2>/dev/null || '
                '{ echo "skip: no file capabilities here" >&2; exit 77; }; '
                '"$@"; s=$?; getcap out.txt >&2; stat -c %A out.txt >&2; exit $s'),
         created={"out.txt": TABLE}, stderr=b"-rwsr-xr-x\n", check=no_temporary_files,
         skip_on=["windows"]),
] + [
    # A plain name, "." first or a path without a drive is replaced, not
    # written in place: the name leads to a new file (under Wine, too).
    Case("%s is replaced by a new file" % how, [arg, "i.txt"],
         {"i.txt": ITEMS, "small.txt": OLD},
         shell=('a=$(stat -c %%i small.txt); "$@"%s; s=$?; '
                '[ "$a" != "$(stat -c %%i small.txt)" ] || echo "written in place" >&2; exit $s'
                % extra),
         created={"small.txt": TABLE}, check=no_temporary_files)
    for how, arg, extra in [("a plain name", "-osmall.txt", ""),
                            ("a name in the current directory", "-o./small.txt", ""),
                            ("a full path without a drive", "-csv", ' "-o$PWD/small.txt"')]
] + [
    # The table is the old one or the new one whatever signal ends a run
    # that writes it in place (a file of several names).
    Case("SIGINT while a table with several names is written in place",
         ["-oout.txt", "i.txt"],
         {"i.txt": SIGNAL_ITEMS, "out.txt": OLD, "old": OLD, "new": SIGNAL_TABLE},
         shell=('ln out.txt other; for d in $(seq 0 0.01 0.2); do '
                'env --default-signal "$@" & p=$!; sleep $d; kill -INT $p 2>/dev/null; wait $p; '
                'cmp -s out.txt new || cmp -s out.txt old || echo "neither after $d" >&2; done'),
         stderr=b"", status=0, created={"out.txt": ANY, "other": ANY},
         check=no_temporary_files, skip_on=["windows"]),
] + [
    # A full disk fails a table written in place before its first byte
    # changes; where the new length fits, it is written in the room of the
    # old one, without a second copy.
    Case("a full disk and a table with several names, %s" % how, ["-oout.txt", "../i.txt"],
         {"i.txt": BIG_ITEMS, "old": OLD, "new": BIG_TABLE},
         shell=TMPFS % free, stderr=stderr, status=status, check=no_temporary_files,
         skip_on=["windows", "instrumented"])
    for how, free, stderr, status in [
        ("room for the growth only", 4600, b"new\n", 0),
        ("no room", 1000, b"out.txt: output error.\nold\n", 1),
    ]
] + [
    # Where no room can be reserved, the part beyond the old length is
    # written first: a full disk fails there, before any old byte changes.
    Case("a full ext2 disk and a table with several names, %s" % how,
         ["-oout.txt", "../i.txt"], {"i.txt": BIG_ITEMS, "old": OLD, "new": BIG_TABLE},
         shell=ext2(old, free), stderr=stderr, status=status, check=no_temporary_files,
         skip_on=["windows", "instrumented"])
    for how, old, free, stderr, status in [
        ("room for the growth only", "cp ../old out.txt", 4800, b"new\n", 0),
        ("no room", "cp ../old out.txt", 1000, b"out.txt: output error.\nold\n", 1),
        ("no room for the table alone", "cp ../old out.txt", 200,
         b"out.txt: output error.\nold\n", 1),
        # An old table of holes needs room where it is overwritten: a whole
        # copy is written beside it first, which the failure halfway keeps.
        ("an old file of holes", "truncate -s 5M out.txt", 5000,
         b"out.txt: output error: its new content is kept in 'gridweave-X.tmp'.\nkept\n", 1),
        ("an old file of holes and no room for a copy", "truncate -s 5M out.txt", 3000,
         b"out.txt: output error.\n", 1),
    ]
] + [
    # A drive too small for the new table fails it before any old byte
    # changes, on every platform; one that holds its growth takes it.
    Case("a drive too small and a table with several names, %s" % how,
         ["-oout.txt", "../i.txt"],
         {"i.txt": small_drive_table(n)[0], "old": SMALL_OLD, "new": small_drive_table(n)[1]},
         shell=SMALL_DRIVE, stderr=None, status=status, check=small_drive_said(stderr),
         skip_on=["instrumented"])
    for how, n, stderr, status in [
        ("room for the growth", 8000, b"new\n", 0),
        ("no room", 14000, b"out.txt: output error.\nold\n", 1),
    ]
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
    # Only a descriptor that the run was started with: the page through a
    # link to /dev/fd/3 is no way into a file that the run opened itself.
    Case("the page through a link to /dev/fd/3, which the run was not given",
         ["-sP", "-oout.txt", "i.txt"], {"i.txt": ITEMS},
         shell='ln -s /dev/fd/3 P.txt; "$@"; s=$?; rm P.txt; exit $s',
         stderr=b"'P.txt' cannot be opened...\n", status=1, created={"out.txt": TABLE},
         check=no_temporary_files, skip_on=["windows"]),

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

    # A name or text in a message is written in at most 1,000 bytes, its
    # escapes included, cut after the last whole escape or character, so
    # that every message line is one write of less than 4,096 bytes
    # (PIPE_BUF), which the lines of other runs sharing the log cannot split.
    Case("a result line that begins with a long run of zero bytes", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"\0" * 2_000_000 + b",x\n"}, stdout=b"[t],d,,\nx.c,b,,\n",
         stderr=b"r.txt (1): error: not found '" + b"\\x00" * 250 + b"...'\n"),
    Case("an output name of 2,000 bytes", ["-o" + "n" * 2000 + "/t", "i.txt"],
         {"i.txt": ITEMS}, stderr=b"'" + b"n" * 1000 + b"...' cannot be opened..\n",
         status=1),
] + [
    Case("a message with %s" % what, args, files, stdout=None, stderr=stderr, status=status,
         env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"],
         check=lambda root, out, err: None if all(len(line) < 4096 for line in err.split(b"\n"))
         else "a message line of 4,096 bytes or more")
    for what, args, files, stderr, status in [
        ("a name of 1,000 bytes, whole", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"n" * 1000 + b",x\n"},
         b"r.txt (1): error: not found '" + b"n" * 1000 + b"'\n", 0),
        ("a name cut before a character of two bytes", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"n" * 999 + b"\xc3\xa9,x\n"},
         b"r.txt (1): error: not found '" + b"n" * 999 + b"...'\n", 0),
        ("a name cut before an escape that does not fit", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"n" * 997 + b"\x01,x\n"},
         b"r.txt (1): error: not found '" + b"n" * 997 + b"...'\n", 0),
        ("a name cut before a control of two bytes", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"n" * 993 + b"\xc2\x9b,x\n"},
         b"r.txt (1): error: not found '" + b"n" * 993 + b"...'\n", 0),
        # Two names of control bytes, each at most 1,000 bytes as shown.
        ("two quoted names of control bytes", ["-o" + "\x1b" * 255, "i.txt", "\x1b" * 255],
         {"i.txt": ITEMS, "\x1b" * 255: b"x.c,1\n"},
         b"'" + b"\\x1B" * 250 + b"...' would overwrite the input '" + b"\\x1B" * 250 + b"...'.\n",
         1),
        ("a file name and an item name of control bytes", ["i.txt", "\x02" * 255],
         {"i.txt": ITEMS, "\x02" * 255: b"\x03" * 3000 + b",x\n"},
         b"\\x02" * 250 + b"... (1): error: not found '" + b"\\x03" * 250 + b"...'\n", 0),
    ]
] + [
    # ... before a character that would not fit whole: one of two bytes
    # from the 1,000th on, of four (GB18030) from the 998th, of UTF-8 (the C
    # locale's texts) from the 1,000th.
    Case("a long name cut before a character in " + cp.name, ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": cp.enc("x" * 999 + cp.chars["\\"] + "y,1\n"
                                          + "z" * 998 + (cp.longer or "zz") + "y,2\n")},
         stdout=b"[t],d,,\nx.c,b,,\n",
         stderr=cp.enc("r.txt (1): error: not found '%s...'\n"
                       "r.txt (2): error: not found '%s...'\n"
                       % ("x" * 999, "z" * (998 if cp.longer else 1000))), **cp.settings)
    for cp in DOUBLE_BYTES
] + [
    Case("a long name cut before a character in the C locale", ["i.txt", "r.txt"],
         {"i.txt": ITEMS, "r.txt": b"x" * 999 + b"\xc3\xa9y,1\n"},
         stdout=b"[t],d,,\nx.c,b,,\n",
         stderr=b"r.txt (1): error: not found '" + b"x" * 999 + b"...'\n", skip_on=["windows"]),
    # Windows splits a path at a backslash that is a character of its own:
    # the second byte of a character of 932 (\u8868 is 95 5C) is none, so a
    # page made over the table is found, and a table in a directory so named
    # is put in place through a new file beside it.
    Case("the page over the table named in code page 932", ["-o\u8868.txt", "-s\u8868", "i.txt"],
         {"i.txt": ITEMS}, stderr=CP932.enc("'\u8868.txt' would overwrite the table "
                                            "'\u8868.txt'.\n"), status=1, **CP932.settings),
    Case("a table in a directory named in code page 932", ["-o\u30bd\\\u8868.txt", "i.txt"],
         {"i.txt": ITEMS, "\u30bd/\u8868.txt": b"old\n"},
         created={"\u30bd/\u8868.txt": b"[t],d,\nx.c,b,\n"}, check=no_temporary_files,
         **CP932.settings),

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
