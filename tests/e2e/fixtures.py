"""Inputs and texts shared by the end-to-end suites."""

import os
import random
import re

USAGE = (b"usage gridweave [-opts] item-brief-file result-file(s)\n"
         b"  -?           This help.\n"
         b"  -csv         Output .csv\n"
         b"  -pukicsv     Output .csv for p(y)ukiwiki\n"
         b"  -pukitbl     Output table for p(y)ukiwiki\n"
         b"  -notestname  no test-filename column\n"
         b"  -nobrief     no brief column\n"
         b"  -l<str>      Replace 'same as the left' to 'str'\n"
         b"  -s<PageName> Make source page (pukiwiki)\n"
         b"  -r<FILE>     Names and options is input from 'FILE'.\n"
         b"  -o<FILE>     Output 'FILE'.\n"
         b"\n")
# What --help writes: the usage text with the options that it leaves out.
HELP = (USAGE[:-1] +
        b"  -html        Output HTML report\n"
        b"  -md          Output GitHub-flavoured Markdown\n"
        b"  -json        Output the table as JSON\n"
        b"  --max-bytes=N At most N bytes of -md (1000000)\n"
        b"  --help       This help, on standard output.\n"
        b"  --version    Print the version.\n"
        b"\n")

# The project version of CMakeLists.txt, which --version tells.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                       "CMakeLists.txt"), "rb") as _f:
    VERSION = re.search(rb"project\(gridweave VERSION ([^ )]+)", _f.read()).group(1)

# The small table used throughout: a heading, a section, a source with a
# link and a plain word whose repeated long text is replaced.
ITEMS = (b"[test],description\n"
         b"[basic],basic tests\n"
         b"hello.c,prints a greeting\n"
         b"summary,overall\n")
RUN_A = (b"[test],compiler A\n"
         b"hello.c,ok\n"
         b"summary,all 12 tests passed\n")
RUN_B = (b"[test],compiler B\n"
         b"hello.c,warning\n"
         b"summary,all 12 tests passed\n")
WORKED = {"items.txt": ITEMS, "a.txt": RUN_A, "b.txt": RUN_B}
INPUTS = ["items.txt", "a.txt", "b.txt"]

# The worked example's table in the default form.
CSV = (b"[test],description,compiler A,compiler B,\n"
       b"[basic],basic tests,compiler A,compiler B,\n"
       b"hello.c,prints a greeting,ok,warning,\n"
       b"summary,overall,all 12 tests passed,all 12 tests passed,\n")


def utf16(text, order="le", tail=b""):
    """text as a UTF-16 file in the byte order "le" or "be", with its
    byte-order mark; lone surrogates are written as they stand and tail is
    added as bytes, for a broken end."""
    mark = b"\xff\xfe" if order == "le" else b"\xfe\xff"
    return mark + text.encode("utf-16-" + order, "surrogatepass") + tail


class CodePage:
    """A narrow code page that UTF-16 inputs are converted to: the settings
    of a case that runs under it (env, skip_on and shell for Case), and what
    it makes of SAMPLE."""

    def __init__(self, name, env, skip_on, sample, shell=None):
        self.name = name
        self.settings = dict(env=env, skip_on=skip_on, shell=shell)
        self.sample = sample


# Letters in and out of Latin-1 and code page 932, and a character beyond the
# 16 bits, which needs a surrogate pair.
SAMPLE = "caf\u00e9/\u20ac/\u3042/\U0001F600"

# Wine takes its ANSI code page from the locale named in the environment,
# installed or not; glibc needs a Latin-1 locale installed (.ci/run makes
# one), and a case skips itself where there is none.
LATIN1 = "en_US.ISO-8859-1"
NEEDS_LATIN1 = ('[ "$(locale charmap 2>/dev/null)" = ISO-8859-1 ] || { echo "skip: no locale '
                + LATIN1 + ' (localedef -i en_US -f ISO-8859-1 ' + LATIN1
                + ')" >&2; exit 77; }; exec "$@"')
CODE_PAGES = [
    CodePage("C.UTF-8", {"LC_ALL": "C.UTF-8"}, ["windows"], SAMPLE.encode()),
    CodePage("Latin-1", {"LC_ALL": LATIN1}, ["windows"], b"caf\xe9/?/?/?", NEEDS_LATIN1),
    # Windows turns a missing letter into a near one where it has one, and a
    # surrogate pair into two "?".
    CodePage("code page 1252", {}, ["posix"], b"caf\xe9/\x80/?/??"),
    CodePage("code page 932", {"LC_ALL": "ja_JP.UTF-8"}, ["posix"], b"cafe/?/\x82\xa0/??"),
]


# Texts that the forms read on GitHub must show as they are: the characters
# that Markdown reads as markup at the start, in the middle and at the end
# of a text, and texts that Markdown would make links, emphasis, code or HTML
# of.
SPECIALS = ["|", "\\", "*", "_", "`", "~", "[", "]", "<", ">", "&", "#", "!", "$", ":",
            "@", "(", ")", "-", "+", "=", "{", "}", "\"", "'", "^", "%", "/", ".", ";"]
HOSTILE = [s + "x" for s in SPECIALS] + ["x" + s + "y" for s in SPECIALS] + \
    ["x" + s for s in SPECIALS] + [
    "**b**", "__b__", "*e*", "_e_", "~~s~~", "~s~", "`c`", "``c``", "[l](http://x.y)",
    "![i](x.png)", "[r]", "[^1]", "\\|", "\\", "\\\\", "x\\", "# h #", "## h", "> q",
    "- l", "1. l", "---", "===", "$x$", ":smile:", "@user", "#123", "a  b", "a\\*b",
    "<b>x</b>", "<script>alert(1)</script>", "<!-- c -->", "<textarea>", "&amp;", "&#35;",
    "&copy", "<http://x.y>", "<a@b.cd>", "www.example.com", "WWW.EXAMPLE.COM",
    "see www.x.org.", "http://example.com", "https://x.y/z", "ftp://a.b", "a@b.cd",
    "a.b@c.de", "mailto:a@b.cd", "xmpp:a@b.cd", "x www.y.z", "(www.y.z)", "*www.y.z*",
    "\u00a0x\u00a0", "\u3000x\u3000", "\u2003x", "caf\u00e9 \u3042", "~~", "||", "|x|",
    "[x]: y", "&", "&&", "<<", "`", "```", "~~~", "***", "___", "a|b\\|c",
]
HOSTILE = list(dict.fromkeys(HOSTILE))


def generated(items, files, seed, texts, other=0.1):
    """items x files with results drawn from \a texts, rows in sections; a
    cell is "ok" but for the share \a other of cells, which are mostly
    drawn from the texts, else missing."""
    rng = random.Random(seed)
    names = []
    lines = [b"[t],a generated run"]
    for i in range(items):
        if i % 50 == 0:
            lines.append(b"[s%d],section %d" % (i, i // 50))
        names.append(b"t%04d.c" % i)
        lines.append(b"%s,%s" % (names[-1], rng.choice(texts).encode()))
    data = {"i.txt": b"\n".join(lines) + b"\n"}
    for f in range(files):
        rows = [b"[t],run %d" % f]
        for name in names:
            roll = rng.random()
            if roll >= other:
                rows.append(b"%s,ok" % name)
            elif roll < other * 0.8:
                rows.append(b"%s,%s" % (name, rng.choice(texts).encode()))
        data["r%02d" % f] = b"\n".join(rows) + b"\n"
    return data
