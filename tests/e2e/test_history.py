"""The history file (--history): a history built over hand-made runs (a
flip, a fix, a new test, a gone test, a renamed column), its window of
runs, the files refused (a later version by its name), and the gate of
--fail-on=regressed with --pass-flaky; -json read with jq, -md rendered
with cmark-gfm, the report parsed with html5lib (run.py)."""

import json
import subprocess

import md_check
from case import ANY, Case


def tap(*lines):
    return ("1..%d\n" % len(lines)).encode() + b"".join(
        ("%s %d - %s\n" % ("not ok" if line.startswith("!") else "ok", k + 1,
                            line.lstrip("!"))).encode()
        for k, line in enumerate(lines))


# Five nights: b breaks, b is fixed and d is new, a breaks and c is gone,
# a is fixed and b breaks again.
NIGHTS = [tap("a", "b", "c"), tap("a", "!b", "c"), tap("a", "b", "c", "d"),
          tap("!a", "b", "d"), tap("a", "!b", "d")]
FILES = {"r%d.tap" % (k + 1): night for k, night in enumerate(NIGHTS)}


def nights(form, last=5, extra=""):
    """The shell that runs the nights 1 to last, each as gcc.tap, the last
    one in \a form to standard output."""
    runs = " && ".join(
        'cp r%d.tap gcc.tap && "$@" -json -o/dev/null --history=h.txt '
        '--run-label="night %d" --run-time=2027-01-0%dT02:00:00Z gcc.tap' % (k, k, k)
        for k in range(1, last))
    return (runs + ' && cp r%d.tap gcc.tap && exec "$@" %s --history=h.txt --run-label="night %d" '
            '--run-time=2027-01-0%dT02:00:00Z %s gcc.tap' % (last, form, last, last, extra))


HISTORY = (b"gridweave history 1\n"
           + b"".join(b"run %d 2027-01-0%dT02:00:00Z night %d\n" % (k, k, k) for k in range(1, 6))
           + b"column gcc.tap\nheading gcc.tap\n"
           b"test a\nPPPFP\ntest b\nPFPPF\ntest c\nPPP..\ntest d\n..PPP\n")


def figures(want):
    """A check of -json's history part, read with jq: per row its letters
    and figures, then the summaries."""
    def check(root, out, err):
        got = json.loads(subprocess.run(
            ["jq", "-c", "[(.history.rows[] | [.name] + (.columns[] | [.outcomes, .runs, .flips, "
             ".since, .flaky])), [.history | .new_failures, .flaky, .longest_failing | "
             "map(.name)], .history.gone]"], input=out, capture_output=True, check=True).stdout)
        return None if got == want else "history %r, not %r" % (got, want)
    return check


def shows(*texts):
    """A check that the rendered -md holds each of \a texts."""
    def check(root, out, err):
        text = md_check.render(out).text()
        missing = [t for t in texts if t not in text]
        return "no %r in %r" % (missing, text[:600]) if missing else None
    return check


def window(runs):
    """A history of \a runs runs in which test old ran only in the first."""
    return (b"gridweave history 1\n"
            + b"".join(b"run %d -\n" % k for k in range(1, runs + 1))
            + b"column gcc.tap\nheading gcc.tap\n"
            + b"test old\nP" + b"." * (runs - 1) + b"\n"
            + b"test a\n" + b"F" * runs + b"\n")


def refused(name, history, stderr):
    """A history that is refused: its message, status 1, nothing written
    and the history as it was."""
    return Case("refused: " + name, ["-json", "-oout.json", "--history=h.txt", "gcc.tap"],
                {"gcc.tap": NIGHTS[0], "h.txt": history}, stderr=stderr, status=1)


BASE = tap("a", "b")
FLAKY = (b"gridweave history 1\nrun 1 -\nrun 2 -\nrun 3 -\ncolumn gcc.tap\nheading gcc.tap\n"
         b"test a\nPFP\ntest b\nPPP\n")


def gate(name, extra, stderr, status):
    return Case("gate: " + name, [], {"old.tap": BASE, "gcc.tap": tap("!a", "!b"), "h.txt": FLAKY},
                stdout=None, created={"base.json": ANY, "h.txt": ANY},
                shell='"$@" -json -obase.json old.tap && exec "$@" -json -o/dev/null '
                      '--baseline=base.json --fail-on=regressed --history=h.txt %s gcc.tap' % extra,
                stderr=stderr, status=status)


CASES = [
    Case("five nights", [], FILES, stdout=None, created={"gcc.tap": ANY, "h.txt": HISTORY},
         shell=nights("-json"),
         check=figures([["a", "PPPFP", 5, 2, 5, True], ["b", "PFPPF", 5, 3, 5, True],
                        ["d", "..PPP", 3, 0, 3, False], [["b"], ["a", "b"], ["b"]],
                        [{"name": "c", "outcomes": ["PPP.."]}]]),
         programs=["jq"]),
    Case("five nights: -md", [], FILES, stdout=None, created={"gcc.tap": ANY, "h.txt": HISTORY},
         shell=nights("-md"),
         check=shows("History h.txt: run 5 (night 5), 5 runs kept; 1 new failures, 2 flaky.",
                     "New failures: b in gcc.tap (since run 5 / night 5).",
                     "Flaky: a in gcc.tap (2 flips in 5 runs), b in gcc.tap (3 flips in 5 runs)."),
         programs=["cmark-gfm"]),
    Case("five nights: -html", [], FILES, stdout=None, created={"gcc.tap": ANY, "h.txt": HISTORY},
         shell=nights("-html"),
         check=lambda root, out, err: None if b"since run 5 / night 5" in out else "no since"),
    # A column is the same column by its file when its heading changed; a
    # run without a label or time records none.
    Case("a renamed column", [], {"gcc.tap": NIGHTS[0]}, stdout=None,
         shell='"$@" -json -o/dev/null --history=h.txt --heading="gcc 13" gcc.tap && '
               'exec "$@" -json -o/dev/null --history=h.txt --heading="gcc 14" gcc.tap',
         created={"h.txt": b"gridweave history 1\nrun 1 -\nrun 2 -\ncolumn gcc.tap\n"
                           b"heading gcc 14\ntest a\nPP\ntest b\nPP\ntest c\nPP\n"}),
    # The window keeps the last 100 runs: the first goes, and the test that
    # only it held.
    Case("the window of 100 runs", ["-json", "-o/dev/null", "--history=h.txt", "gcc.tap"],
         {"gcc.tap": tap("!a"), "h.txt": window(100)},
         created={"h.txt": b"gridweave history 1\n"
                           + b"".join(b"run %d -\n" % k for k in range(2, 102))
                           + b"column gcc.tap\nheading gcc.tap\ntest a\n" + b"F" * 100 + b"\n"}),
    # As the window slides, a column that only the first run held goes and
    # the columns after it keep their letters; a new column of a test with
    # a history starts with a letter of absence per run before it.
    Case("the window of 100 runs: a column goes",
         ["-json", "-o/dev/null", "--history=h.txt", "gcc.tap", "clang.tap"],
         {"gcc.tap": tap("!a"), "clang.tap": tap("a"),
          "h.txt": b"gridweave history 1\n" + b"".join(b"run %d -\n" % k for k in range(1, 101))
          + b"column old.tap\nheading old.tap\ncolumn gcc.tap\nheading gcc.tap\n"
          + b"column clang.tap\nheading clang.tap\n"
          + b"test a\nP" + b"." * 99 + b" " + b"F" * 100 + b" " + b"." + b"P" * 99 + b"\n"},
         created={"h.txt": b"gridweave history 1\n"
                           + b"".join(b"run %d -\n" % k for k in range(2, 102))
                           + b"column gcc.tap\nheading gcc.tap\ncolumn clang.tap\n"
                           + b"heading clang.tap\ntest a\n" + b"F" * 100 + b" " + b"P" * 100
                           + b"\n"}),
    Case("a new column", ["-json", "-o/dev/null", "--history=h.txt", "gcc.tap", "clang.tap"],
         {"gcc.tap": tap("a", "!b"), "clang.tap": tap("!a", "b"),
          "h.txt": b"gridweave history 1\nrun 1 -\nrun 2 -\ncolumn gcc.tap\nheading gcc.tap\n"
                   b"test a\nPF\ntest b\nFP\n"},
         created={"h.txt": b"gridweave history 1\nrun 1 -\nrun 2 -\nrun 3 -\n"
                           b"column gcc.tap\nheading gcc.tap\ncolumn clang.tap\n"
                           b"heading clang.tap\ntest a\nPFP ..F\ntest b\nFPF ..P\n"}),
    refused("a later version", b"gridweave history 2\nrun 1 -\n",
            b"'h.txt' is of history format 2, later than this gridweave's 1.\n"),
    refused("no history at all", b"test a\n",
            b"h.txt (1): error: not a line of a gridweave history\n"),
    refused("letters of another number of runs",
            b"gridweave history 1\nrun 1 -\ncolumn gcc.tap\nheading\ntest a\nPP\n",
            b"h.txt (6): error: not a line of a gridweave history\n"),
    refused("a letter that is no outcome",
            b"gridweave history 1\nrun 1 -\ncolumn gcc.tap\nheading\ntest a\nZ\n",
            b"h.txt (6): error: not a line of a gridweave history\n"),
    refused("runs out of order", b"gridweave history 1\nrun 2 -\nrun 1 -\n",
            b"h.txt (3): error: not a line of a gridweave history\n"),
    refused("more than 100 runs", window(101),
            b"h.txt (102): error: not a line of a gridweave history\n"),
    refused("a test twice",
            b"gridweave history 1\nrun 1 -\ncolumn gcc.tap\nheading\ntest a\nP\ntest a\nP\n",
            b"h.txt (8): error: not a line of a gridweave history\n"),
    Case("--history without a file", ["--history=", "gcc.tap"], {"gcc.tap": NIGHTS[0]},
         stderr=b"--history requires a file name.\n", status=1),
    Case("the history would overwrite an input", ["-json", "--history=gcc.tap", "gcc.tap"],
         {"gcc.tap": NIGHTS[0]}, stderr=b"'gcc.tap' would overwrite the input 'gcc.tap'.\n",
         status=1),
    # The gate: a flaky test's regression fails it but with --pass-flaky.
    gate("a flaky regression", "", b"--fail-on=regressed: since 'base.json', 2 cells regressed, "
                                   b"0 fixed.\n", 2),
    gate("a flaky regression with --pass-flaky", "--pass-flaky",
         b"--fail-on=regressed: since 'base.json', 1 cell regressed, 0 fixed.\n", 2),
]


def readme_job():
    """The commands of the README's step that keeps the history, and the
    response file that they share."""
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    lines = open(os.path.join(here, "..", "..", "README.md"), encoding="utf-8").read().split("\n")
    start = lines.index("    - name: Gate on what is new")
    at = lines.index("      run: |", start)
    commands = []
    for line in lines[at + 1:]:
        if not line.startswith("        "):
            break
        commands.append(line.strip())
    holds = lines.index("where `ci/gridweave.rsp` holds the options that every command shares:")
    return commands, lines[holds + 2].strip()


JOB, RSP = readme_job()


def junit(*tests):
    return (b'<testsuite name="nightly">'
            + b"".join(b'<testcase name="%s"><failure/></testcase>' % t[1:].encode()
                       if t.startswith("!") else b'<testcase name="%s"/>' % t.encode()
                       for t in tests) + b"</testsuite>\n")


# Five runs of the job: b breaks, is fixed while c breaks (which the known
# list knows), breaks again (now flaky), and everything passes.
JOB_RUNS = [junit("a", "b", "c"), junit("a", "!b", "c"), junit("a", "b", "!c"),
            junit("a", "!b", "c"), junit("a", "b", "c")]


def job_kept(root, out, err):
    """Each run's gate failed on what was new alone, the history kept one
    run per job, and the fourth summary shows b new and flaky."""
    import os
    problems = []
    statuses = open(os.path.join(root, "statuses"), "rb").read().split()
    if statuses != [b"0", b"2", b"0", b"2", b"0"]:
        problems.append("the statuses %r" % statuses)
    history = open(os.path.join(root, "ci/history.txt"), "rb").read().splitlines()
    runs = [line for line in history if line.startswith(b"run ")]
    if runs != [b"run %d - %d" % (k, k) for k in range(1, 6)]:
        problems.append("the runs %r" % runs)
    letters = [history[k + 1] for k, line in enumerate(history) if line.startswith(b"test ")]
    if letters != [b"PPPPP", b"PFPFP", b"PPFPP"]:
        problems.append("the letters %r" % letters)
    text = md_check.render(open(os.path.join(root, "summary4.md"), "rb").read()).text()
    for said in ("New failures: b in nightly (since run 4 / 4).", "Flaky: b in nightly",
                 "Known list ci/known.txt: 0 known"):
        if said not in text:
            problems.append("the fourth summary lacks %r" % said)
    text = md_check.render(open(os.path.join(root, "summary3.md"), "rb").read()).text()
    if "Known: c in nightly (fails since the new parser)." not in text:
        problems.append("the third summary lacks c known")
    return "; ".join(problems) or None


JOB_FILES = {"items.txt": b"[t],suite\na,1\nb,2\nc,3\n", "ci/gridweave.rsp": RSP.encode() + b"\n",
             "ci/known.txt": b"test: c\nnote: fails since the new parser\n"}
JOB_FILES.update({"run%d.xml" % (k + 1): run for k, run in enumerate(JOB_RUNS)})
CASES.append(Case(
    "the README's job keeps the history", [], JOB_FILES, stdout=None,
    shell="q=; for a; do q=\"$q '$a'\"; done\n"
          "eval \"gridweave() { $q \\\"\\$@\\\"; }\"\n"
          "mkdir results && cp run1.xml results/nightly.xml && \"$@\" -json -oci/accepted.json "
          "items.txt results/nightly.xml || exit 98\n"
          "step() { (set -e\n%s\n); }\n"
          "for RUN in 1 2 3 4 5; do cp run$RUN.xml results/nightly.xml; "
          "GITHUB_STEP_SUMMARY=$PWD/summary$RUN.md RUN=$RUN step 2>>log; echo $? >> statuses; "
          "done\n" % "\n".join(JOB),
    created={"statuses": ANY, "ci/accepted.json": ANY, "ci/history.txt": ANY, "log": ANY,
             "results/nightly.xml": ANY, "report.html": ANY, "table.json": ANY,
             **{"summary%d.md" % k: ANY for k in range(1, 6)}},
    check=job_kept, programs=["cmark-gfm"], skip_on=["no-xml"]))
