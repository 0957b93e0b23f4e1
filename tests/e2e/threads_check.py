#!/usr/bin/env python3
"""Runs every case of the end-to-end suites, and cases of its own, once with
one thread (--threads=1) and once with several (--threads=4, and 2), and
compares what the runs did, byte for byte: standard output, standard error,
the exit status and every file left behind.  Whatever a case expects, the
threads must change nothing of it.

Its own cases are those that the suites hold few of: many result files,
each with messages; a file that fails in the middle (a directory, a missing
name, XML refused), after which no later file's messages may show; a FIFO
and a pipe among regular files, which are read in their turn; Unicode
files, rules and test runners' formats among own lines; the fuzz targets'
corpora as result files.

    threads_check.py --binary PATH [--emulator CMD] [--crlf] [--instrumented]
                     [--no-xml] [--jobs N] [--only TEXT] [--own]

The suites' cases that run the binary through a shell of their own (limits,
signals, runs at once) are left out: what they measure is not the same from
one run to the next.
"""

import argparse
import concurrent.futures
import glob
import importlib
import os
import shlex
import sys
import tempfile

from case import Case
from run import lay_files, left_out, run_binary, snapshot

HERE = os.path.dirname(os.path.abspath(__file__))
CORPORA = os.path.join(HERE, "..", "fuzz", "corpus")
THREADS = ["4", "2"]


def items(names):
    return b"[test],heading\n" + b"".join(b"%s,brief of %s\n" % (n, n) for n in names)


def own_run(k, names, unknown=3):
    """Result file k: a text per name, and names that the item list lacks,
    some repeated, which give a message each."""
    lines = [b"[test],run %d" % k]
    lines += [b"%s,r%d %s" % (n, k, b"ok" if (i + k) % 3 else b"failed") for i, n in enumerate(names)]
    lines += [b"unknown%d_%d,x" % (k, u) for u in range(unknown)]
    lines += [names[k % len(names)] + b",again %d" % k]
    return b"\n".join(lines) + b"\n"


NAMES = [b"t%02d.c" % i for i in range(30)]
MANY = {"items.txt": items(NAMES)}
MANY.update({"r%02d.txt" % k: own_run(k, NAMES) for k in range(16)})
MANY_NAMES = sorted(n for n in MANY if n.startswith("r"))

JUNIT = (b'<?xml version="1.0"?>\n<testsuite name="s">'
         b'<testcase name="t01.c"/><testcase name="t02.c"><failure message="boom"/>'
         b'</testcase><testcase name="nowhere"/></testsuite>\n')
TAP = b"1..3\nok 1 - t01.c\nnot ok 2 - t03.c\nok 3 - elsewhere # SKIP no\n"
SUM = (b"\t\t=== gcc tests ===\nPASS: t01.c\nFAIL: t04.c\nPASS: gone.c\n"
       b"\t\t=== gcc Summary ===\n")
BAD_XML = b'<?xml version="1.0"?>\n<testsuite><testcase name="t01.c"></testsuite>\n'
UTF16 = "[test],wide\r\nt01.c,caf\u00e9 \u3042\r\nt02.c,\u20ac\r\nnot\u00e9,x\r\n".encode("utf-16")
UTF8_MARK = b"\xef\xbb\xbf[test],marked\nt01.c,\xc3\xa9t\xc3\xa9\nt03.c,\xe2\x82\xac\n"
RULES = b"pass ok*\nfail *failed\n"


def mixed_files():
    files = dict(MANY)
    files.update({"j.xml": JUNIT, "t.tap": TAP, "g.sum": SUM, "u16.txt": UTF16,
                  "u8.txt": UTF8_MARK, "rules.txt": RULES})
    return files


MIXED = ["r00.txt", "j.xml", "r01.txt", "u16.txt", "t.tap", "r02.txt", "g.sum", "u8.txt",
         "r03.txt", "r04.txt"]


def rows_files(width=40, sections=25, per_section=40):
    """A table of many rows for the writers on several threads: head rows,
    heading and section rows, names with and without a full stop, texts
    that repeat their left neighbour, lines missing, a UTF-16 file."""
    names = [b"[=first heading]", b"[=second heading]"]
    for k in range(sections):
        names.append(b"[=part %d]" % k if k % 7 == 3 else b"[section %d]" % k)
        names += [(b"t%d_%d.c" % (k, i)) if i % 3 else (b"case%d_%d" % (k, i))
                  for i in range(per_section)]
    files = {"items.txt": b"[test],heading\n" + b"".join(
        b"%s,brief %d\n" % (n, i) for i, n in enumerate(names))}
    tests = [n for n in names if not n.startswith(b"[")]
    for j in range(width):
        lines = [b"[test],run %d" % j]
        for i, n in enumerate(tests):
            if (i + j) % 17 == 0:
                continue
            text = b"failed: the same long text" if (i + j // 3) % 5 == 0 else b"ok %d" % (i % 4)
            lines.append(n + b"," + text)
        files["w%02d.txt" % j] = b"\n".join(lines) + b"\n"
    files["w%02d.txt" % width] = ("[test],wide\r\n" + "".join(
        "%s,caf\u00e9 \u3042 %d\r\n" % (n.decode(), i) for i, n in enumerate(tests[:50]))
        ).encode("utf-16")
    return files, ["items.txt"] + ["w%02d.txt" % j for j in range(width + 1)]


ROWS, ROW_NAMES = rows_files()
LONG_ROWS = dict(ROWS, **{"w00.txt": ROWS["w00.txt"] + b"case0_0," + b"x" * 300 + b"\n"})


def corpus_case(name, target):
    """The corpus of a fuzz target, every file a result file of one run."""
    files = {"items.txt": items(NAMES[:4] + [b"t", b"a", b"x.c"])}
    names = []
    for path in sorted(glob.glob(os.path.join(CORPORA, target, "*"))):
        leaf = "%s_%s" % (target, os.path.basename(path))
        with open(path, "rb") as f:
            files[leaf] = f.read()
        names.append(leaf)
    return Case(name, ["-json", "items.txt"] + names * 2, files=files)


def own_cases():
    # The FIFO goes after the run, which a look at the files left would
    # wait on.
    fifo_shell = ('mkfifo fifo && { cat r05.txt > fifo & } && "$@"; s=$?; rm fifo; exit $s')
    pipe_shell = ('cat r06.txt | "$@"')
    # The baseline from a run of a few of the files, then every file against
    # it, in -json and as the gate.
    baseline_shell = ('"$@" -json -obase.json items.txt r00.txt r03.txt r07.txt && '
                      'exec "$@" -json --baseline=base.json --fail-on=changed items.txt '
                      + " ".join(MANY_NAMES))
    cases = [
        Case("threads: many own files with messages, -csv", ["-csv", "items.txt"] + MANY_NAMES,
             files=MANY),
        Case("threads: many own files, -pukitbl and its page",
             ["-pukitbl", "-sPage", "-oout.txt", "items.txt"] + MANY_NAMES, files=MANY),
        Case("threads: formats mixed, -json with rules", ["-json", "--rules=rules.txt", "items.txt"]
             + MIXED, files=mixed_files()),
        Case("threads: formats mixed, -html", ["-html", "-oout.html", "items.txt"] + MIXED,
             files=mixed_files()),
        Case("threads: formats mixed, -md with headings",
             ["-md", "items.txt", "--heading=first"] + MIXED[:5] + ["--heading=later"] + MIXED[5:],
             files=mixed_files()),
        Case("threads: a directory in the middle", ["-csv", "items.txt"] + MANY_NAMES[:6]
             + ["adir"] + MANY_NAMES[6:], files=dict(MANY, **{"adir/": b""})),
        Case("threads: a missing file in the middle", ["-csv", "items.txt"] + MANY_NAMES[:9]
             + ["missing.txt"] + MANY_NAMES[9:], files=MANY),
        Case("threads: XML refused in the middle", ["-json", "items.txt"] + MANY_NAMES[:3]
             + ["bad.xml"] + MANY_NAMES[3:], files=dict(MANY, **{"bad.xml": BAD_XML})),
        Case("threads: the first file fails", ["-csv", "items.txt", "missing.txt"] + MANY_NAMES,
             files=MANY),
        Case("threads: the last file fails", ["-csv", "items.txt"] + MANY_NAMES + ["bad.xml"],
             files=dict(MANY, **{"bad.xml": BAD_XML})),
        Case("threads: a FIFO among regular files", ["-csv", "items.txt"] + MANY_NAMES[:4]
             + ["fifo"] + MANY_NAMES[4:], files=MANY, shell=fifo_shell, skip_on=("windows",)),
        Case("threads: standard input among regular files", ["-csv", "items.txt"] + MANY_NAMES[:3]
             + ["/dev/stdin"] + MANY_NAMES[3:], files=MANY, shell=pipe_shell,
             skip_on=("windows",)),
        Case("threads: a name given twice", ["-csv", "items.txt", "r01.txt", "r02.txt", "r01.txt"],
             files=MANY),
        Case("threads: a baseline, unlisted tests of many files", [], files=MANY,
             shell=baseline_shell, skip_on=("windows",)),
    ]
    cases += [
        Case("threads: rows on several threads, -csv", ["-csv"] + ROW_NAMES, files=ROWS),
        Case("threads: rows on several threads, -pukicsv", ["-pukicsv"] + ROW_NAMES,
             files=ROWS),
        Case("threads: rows on several threads, -pukitbl with its page",
             ["-pukitbl", "-sPage", "-oout.txt", "-lsame"] + ROW_NAMES, files=ROWS),
        Case("threads: rows on several threads, no names, no briefs",
             ["-pukitbl", "-notestname", "-nobrief"] + ROW_NAMES, files=ROWS),
        Case("threads: rows with a long text, -csv", ["-csv"] + ROW_NAMES, files=LONG_ROWS),
        Case("threads: rows to standard output closed", ["-csv"] + ROW_NAMES, files=ROWS,
             stdout_closed=True),
    ]
    for target in ("junit", "tap", "dejagnu", "lines", "utf16"):
        if os.path.isdir(os.path.join(CORPORA, target)):
            cases.append(corpus_case("threads: the %s corpus" % target, target))
    return cases


def suite_cases():
    cases = []
    for path in sorted(glob.glob(os.path.join(HERE, "test_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        cases += [case for case in module.CASES if not case.shell]
    return cases


def run_once(case, binary, emulator, threads):
    """The case run with --threads=THREADS before its arguments: (status,
    stdout, stderr, files), the temporary directory's name replaced."""
    with tempfile.TemporaryDirectory(prefix="gridweave-threads-") as root:
        lay_files(root, case.files)
        proc = run_binary(case, binary, emulator, root, ["--threads=" + threads])
        mark = os.fsencode(root)

        def plain(data):
            return data.replace(mark, b"ROOT") if isinstance(data, bytes) else data

        files = {name: plain(data) if isinstance(data, bytes) else ("link", data.target)
                 for name, data in snapshot(root).items()}
        return proc.returncode, plain(proc.stdout or b""), plain(proc.stderr), files


def differences(one, many, threads):
    problems = []
    for label, a, b in (("exit status", one[0], many[0]), ("stdout", one[1], many[1]),
                        ("stderr", one[2], many[2])):
        if a != b:
            problems.append("%s with --threads=%s:\n  got      %r\n  one thread %r"
                            % (label, threads, b[:2000] if isinstance(b, bytes) else b,
                               a[:2000] if isinstance(a, bytes) else a))
    for name in sorted(set(one[3]) | set(many[3])):
        a, b = one[3].get(name), many[3].get(name)
        if a != b:
            problems.append("file %s with --threads=%s:\n  got      %r\n  one thread %r"
                            % (name, threads, b if b is None else b[:2000],
                               a if a is None else a[:2000]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--crlf", action="store_true", help="the Windows build")
    parser.add_argument("--instrumented", action="store_true",
                        help="the binary runs under a sanitizer, valgrind or an emulator")
    parser.add_argument("--no-xml", action="store_true",
                        help="the binary was built without an XML parser")
    parser.add_argument("--html-parser", action="store_true",
                        help="taken as run.py takes it; the bytes are compared all the same")
    parser.add_argument("--only", default="", help="run only cases whose name holds this")
    parser.add_argument("--own", action="store_true", help="only the cases of this script")
    parser.add_argument("--jobs", type=int, default=1, help="cases run at once")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    emulator = shlex.split(args.emulator)
    platform = "windows" if args.crlf else "posix"
    cases = own_cases() + ([] if args.own else suite_cases())
    # Where run.py leaves a case out, so does this.
    cases = [c for c in cases if args.only in c.name and not left_out(c, platform, args)]

    def run(case, threads):
        # Under an emulator (Wine) a run very rarely ends with status 1
        # before the program wrote a byte, which the program itself never
        # does: such a run is made again, up to twice, as run.py does.
        for attempt in range(3):
            status, out, err, files = outcome = run_once(case, binary, emulator, threads)
            if not (emulator and status > 0 and not out and not err):
                break
        return outcome

    def check(case):
        one = run(case, "1")
        problems = []
        for threads in THREADS:
            problems += differences(one, run(case, threads), threads)
        return problems

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        outcomes = list(pool.map(check, cases))
    failed = 0
    for case, problems in zip(cases, outcomes):
        if problems:
            failed += 1
            print("FAIL %s (gridweave %s)" % (case.name, " ".join(map(repr, case.args))))
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
    print("%d cases the same with one thread and with %s, %d differ"
          % (len(cases) - failed, " and ".join(THREADS), failed))
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
