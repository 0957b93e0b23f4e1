"""The known list (--known): each field, patterns, a column, either outcome,
an entry expired and one that matches no test, one no longer failing with
and without --strict-known, the gate of --fail-on=regressed passing over
known cells, and the files that are refused; -json read with jq, -md
rendered with cmark-gfm, the report parsed with html5lib (run.py)."""

import json
import subprocess

import html_check
import md_check
from case import ANY, Case


def tap(*lines):
    return ("1..%d\n" % len(lines)).encode() + b"".join(
        ("%s %d - %s\n" % ("not ok" if line.startswith("!") else "ok", k + 1,
                            line.lstrip("!"))).encode()
        for k, line in enumerate(lines))


GCC = tap("a, b c", "!beta", "!gamma", "delta", "!eps ilon")
CLANG = tap("a, b c", "!beta", "gamma", "!delta", "eps ilon")
KNOWN = b"""# known results of the nightly run
test: beta
note: bug https://bugs.example/12 <b>&amp;
test: gamma
column: gcc*
outcome: fail
note: until the next release
until: 2027-01-03
test: g*
column: clang.tap
note: fixed in clang 18
test: delta
either outcome
note: flips on loaded machines
test: eps ilon
text: not ok
test: a, b c
column: gcc.tap
outcome: pass
test: old
until: 2027-01-02
note: gone
test: nothing*
"""
FILES = {"gcc.tap": GCC, "clang.tap": CLANG, "known.txt": KNOWN}
ARGS = ["--known=known.txt", "--run-time=2027-01-03T09:37:00Z", "gcc.tap", "clang.tap"]
STDERR = (b"known.txt (9): no longer failing: remove it from the known list: 'gamma' in "
          b"'clang.tap'\n"
          b"known.txt (15): no longer failing: remove it from the known list: 'eps ilon' in "
          b"'clang.tap'\n"
          b"known.txt (20): expired on 2027-01-02: 'old'\n"
          b"known.txt (23): matches no test: 'nothing*'\n")
# (name, column, line) of each cell known and no longer failing, the lines
# of the entries expired and unmatched.
KNOWN_CELLS = [["a, b c", 0, 17], ["beta", 0, 2], ["beta", 1, 2], ["gamma", 0, 4],
               ["delta", 0, 12], ["delta", 1, 12], ["eps ilon", 0, 15]]
NO_LONGER = [["gamma", 1, 9], ["eps ilon", 1, 15]]


def jq(document, program):
    return subprocess.run(["jq", "-c", program], input=document, capture_output=True,
                          check=True).stdout


def known_json(cells, no_longer, expired, unmatched):
    """A check of -json's known part, read with jq."""
    def check(root, out, err):
        got = json.loads(jq(out, "[[.known | (.cells, .no_longer_failing)[] | [.name, "
                                 ".column, .line]], [.known | (.expired, .unmatched) | "
                                 "map(.line)]]"))
        want = [[list(c) for c in cells + no_longer], [expired, unmatched]]
        return None if got == want else "known %r, not %r" % (got, want)
    return check


def note_as_text(render):
    """A check that the note of beta shows as text, in its cells and
    summary, and that nothing made it a link."""
    def check(root, out, err):
        text, links = render(out)
        note = "bug https://bugs.example/12 <b>&amp;"
        if "known: " + note not in text or text.count(note) < 2:
            return "the note shows %d times" % text.count(note)
        if any("bugs.example" in link for link in links):
            return "the note is a link"
        for word in ("No longer failing: remove it from the known list:", "gamma in",
                     "Expired:", "Matching no test:"):
            if word not in text:
                return "no %r" % word
        return None
    return check


def md_render(out):
    root = md_check.render(out)
    return root.text(), [a.attrs.get("href", "") + a.text() for a in root.find_all("a")]


def html_render(out):
    html5lib = html_check.load_html5lib()
    doc = html5lib.parse(out, namespaceHTMLElements=False)
    return ("".join(doc.itertext()),
            [a.get("href", "") + "".join(a.itertext()) for a in doc.iter("a")])


def refused(name, known, stderr, args=()):
    """A known list that is refused: its message, status 1, no output."""
    files = {"gcc.tap": GCC} if known is None else {"gcc.tap": GCC, "k": known}
    return Case("refused: " + name, ["-json", "-oout.json", "--known=k"] + list(args) +
                ["gcc.tap"], files, stderr=stderr, status=1)


OLD = tap("a, b c", "beta", "gamma", "delta", "eps ilon")
GATE = {"old.tap": OLD, "gcc.tap": GCC, "known.txt": KNOWN}


def gate(name, known, stderr, status):
    return Case("gate: " + name, [], dict(GATE, **{"known.txt": known}), stdout=None,
                created={"base.json": ANY},
                shell='"$@" -json -obase.json old.tap && exec "$@" -json --baseline=base.json '
                      '--fail-on=regressed --run-time=2027-01-03 --known=known.txt gcc.tap',
                stderr=stderr, status=status)


CASES = [
    Case("every field", ["-json"] + ARGS, FILES, stdout=None, stderr=STDERR,
         check=known_json(KNOWN_CELLS, NO_LONGER, [20], [23]), programs=["jq"]),
    # Without --run-time the day is today's: an end date long past expires,
    # one far ahead does not.
    Case("today's date", ["-json", "--known=k", "gcc.tap"],
         {"gcc.tap": GCC, "k": b"test: beta\nuntil: 2001-01-01\ntest: beta\nuntil: 2999-12-31\n"},
         stdout=None, stderr=b"k (1): expired on 2001-01-01: 'beta'\n",
         check=known_json([["beta", 0, 3]], [], [1], []), programs=["jq"]),
    Case("--strict-known fails the gate on a known failure that passes",
         ["-json", "-oout.json", "--strict-known"] + ARGS, FILES,
         created={"out.json": ANY},
         stderr=STDERR + b"--strict-known: 2 known failures no longer fail.\n", status=2),
    Case("--strict-known with nothing no longer failing",
         ["-json", "-oout.json", "--strict-known", "--known=k", "gcc.tap"],
         {"gcc.tap": GCC, "k": b"test: beta\n"}, created={"out.json": ANY}),
    Case("the options in a response file", ["-json", "-ropts", "gcc.tap", "clang.tap"],
         dict(FILES, opts=b"--known=known.txt --run-time=2027-01-03\n"), stdout=None,
         stderr=STDERR, check=known_json(KNOWN_CELLS, NO_LONGER, [20], [23]),
         programs=["jq"]),
    Case("-md: the notes as text", ["-md"] + ARGS, FILES, stdout=None, stderr=STDERR,
         check=note_as_text(md_render), programs=["cmark-gfm"]),
    Case("-html: the notes as text", ["-html"] + ARGS, FILES, stdout=None, stderr=STDERR,
         check=note_as_text(html_render)),
    # The gate passes over what the list knows, and fails on the rest.
    gate("every regression known", KNOWN, b"known.txt (20): expired on 2027-01-02: 'old'\n"
         b"known.txt (9): matches no test: 'g*'\n"
         b"known.txt (23): matches no test: 'nothing*'\n", 0),
    gate("a regression not known", KNOWN.replace(b"test: beta", b"test: betas"),
         b"known.txt (20): expired on 2027-01-02: 'old'\n"
         b"known.txt (2): matches no test: 'betas'\n"
         b"known.txt (9): matches no test: 'g*'\n"
         b"known.txt (23): matches no test: 'nothing*'\n"
         b"--fail-on=regressed: since 'base.json', 1 cell regressed, 0 fixed.\n", 2),
    gate("an expired entry is no longer known", b"test: beta\nuntil: 2027-01-02\n"
         b"test: gamma\ntest: eps ilon\n",
         b"known.txt (1): expired on 2027-01-02: 'beta'\n"
         b"--fail-on=regressed: since 'base.json', 1 cell regressed, 0 fixed.\n", 2),
    refused("a missing file", None, b"'k' cannot be opened.\n"),
    refused("a field before the first test", b"note: x\ntest: a\n",
            b"k (1): error: no test before 'note: x'\n"),
    refused("an unknown field", b"test: a\nexpires: 2027-01-01\n",
            b"k (2): error: no field 'expires'\n"),
    refused("a line that is no field", b"test: a\nflaky\n", b"k (2): error: no field 'flaky'\n"),
    refused("a field given twice", b"test: a\nnote: x\nnote: y\n",
            b"k (3): error: given twice 'note: y'\n"),
    refused("an outcome and a text", b"test: a\noutcome: fail\ntext: x\n",
            b"k (3): error: outcome or text, not both 'text: x'\n"),
    refused("no outcome", b"test: a\noutcome: failed\n", b"k (2): error: no outcome 'failed'\n"),
    refused("no such day", b"test: a\nuntil: 2027-02-29\n",
            b"k (2): error: not a date '2027-02-29'\n"),
    refused("an empty test", b"test:\n", b"k (1): error: no test 'test:'\n"),
    refused("--run-time not a time", b"test: a\n",
            b"--run-time requires YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ: '2027-01-03 10:00'\n",
            ["--run-time=2027-01-03 10:00"]),
    Case("--known without a file", ["--known=", "gcc.tap"], {"gcc.tap": GCC},
         stderr=b"--known requires a file name.\n", status=1),
]
