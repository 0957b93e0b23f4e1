"""Inputs and texts shared by the end-to-end suites."""

import codecs
import os
import random
import re
import subprocess

from case import Case, Probe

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
        b"  --baseline=F Mark what changed since F, a table of -json\n"
        b"  --fail-on=X  Status 2 if rows differ (X=differ), changed (X=changed)\n"
        b"               or an outcome regressed (X=regressed) since --baseline\n"
        b"  --rules=F    Outcomes of own result texts by the rules of F\n"
        b"  --known=F    Mark the known results that F lists\n"
        b"  --strict-known Status 2 if a known failure now passes\n"
        b"  --run-time=T The run's date (YYYY-MM-DD) or UTC time, not today's\n"
        b"  --history=F  Keep the last runs' outcomes in F, this run added\n"
        b"  --run-label=T The run's label in the history\n"
        b"  --pass-flaky --fail-on=regressed passes over flaky cells\n"
        b"  --heading=T  T heads the next result file's column\n"
        b"  --no-item-list Every name a result file; rows from the results\n"
        b"  --utf8       Inputs without a byte-order mark are UTF-8\n"
        b"  --threads=N  Read and write on N threads (the machine's, at most 8)\n"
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


def converts_to(locale, text, encoded):
    """A probe: whether the program, under LC_ALL=locale, converts the UTF-16
    text to the bytes encoded.  A glibc without the locale (or, as qemu's
    s390x one, without the converter) takes the C locale, which converts to
    UTF-8."""
    case = Case("probe: %s" % locale, ["i.txt"], {"i.txt": utf16("[t],%s\n" % text)},
                stdout=b"[t],%s,\n" % encoded, env={"LC_ALL": locale})
    return Probe(case, "the program does not convert to the charset of %s here (no such "
                 "locale, or no converter for it)" % locale)


class CodePage:
    """A narrow code page that UTF-16 inputs are converted to: the settings
    of a case that runs under it (env, skip_on and needs for Case), and what
    it makes of SAMPLE."""

    def __init__(self, name, env, skip_on, sample, needs=None):
        self.name = name
        self.settings = dict(env=env, skip_on=skip_on, needs=needs)
        self.sample = sample


# Letters in and out of Latin-1 and code page 932, and a character beyond the
# 16 bits, which needs a surrogate pair.
SAMPLE = "caf\u00e9/\u20ac/\u3042/\U0001F600"

# Wine takes its ANSI code page from the locale named in the environment,
# installed or not; glibc needs a Latin-1 locale installed (.ci/run makes
# one), and a case skips itself where the program finds none.
LATIN1 = "en_US.ISO-8859-1"
CODE_PAGES = [
    CodePage("C.UTF-8", {"LC_ALL": "C.UTF-8"}, ["windows"], SAMPLE.encode()),
    # The C locale's charset is ASCII: the conversions write UTF-8 there.
    CodePage("the C locale", {"LC_ALL": "C"}, ["windows"], SAMPLE.encode()),
    CodePage("Latin-1", {"LC_ALL": LATIN1}, ["windows"], b"caf\xe9/?/?/?",
             converts_to(LATIN1, "caf\u00e9", b"caf\xe9")),
    # A character that the code page lacks is one "?" on Windows too, never
    # a near letter, one for a surrogate pair as well.
    CodePage("code page 1252", {}, ["posix"], b"caf\xe9/\x80/?/?"),
    CodePage("code page 932", {"LC_ALL": "ja_JP.UTF-8"}, ["posix"], b"caf?/?/\x82\xa0/?"),
]

# For a case about bytes, the settings of a code page of single bytes, in
# which every byte is a character that the wiki and the report show as it
# is: Latin-1, which Wine makes code page 1252.
SINGLE_BYTE = dict(env={"LC_ALL": LATIN1}, needs=CODE_PAGES[2].settings["needs"])

UTF8_MARK = b"\xef\xbb\xbf"


def utf8(text):
    """text as a UTF-8 file with a byte-order mark, as PowerShell 5.1's
    Out-File -Encoding utf8 and Visual Studio's "UTF-8 with signature" write
    it."""
    return UTF8_MARK + text.encode()


def _per_byte(error):
    return "\ufffd" * (error.end - error.start), error.end


codecs.register_error("gridweave-per-byte", _per_byte)


def as_utf8_wiki(data):
    """data as the wiki table and page write it where texts are UTF-8: each
    byte that is no part of a well-formed UTF-8 character as U+FFFD."""
    return data.decode("utf-8", "gridweave-per-byte").encode()


class DoubleByte:
    """A code page whose characters of two bytes may end in an ASCII byte that
    a rule of the wiki looks at: the settings of a case under it, its codec
    (Python's and iconv's names), and a character for each such second byte,
    in seconds ("\\\\", "|", "}", "~", "@", "[", "]", "A", "C"), with any
    longer character of the code page in longer."""

    def __init__(self, name, env, skip_on, codec, charset, seconds, longer="",
                 needs=None):
        self.name = name
        self.settings = dict(env=env, skip_on=skip_on, needs=needs)
        self.codec = codec
        self.charset = charset
        self.chars = dict(zip("\\|}~@[]AC", seconds))
        # Every character, the longer ones before the pairs.
        self.all = "".join(longer + c for c in seconds)
        self.longer = longer
        self.windows = "posix" in skip_on

    def enc(self, text):
        return text.encode(self.codec)

    def file_name(self, text):
        """The name under which the program finds the file it calls text:
        Wine makes a name in the ANSI code page the Unicode one, glibc takes
        its bytes."""
        return text if self.windows else os.fsdecode(self.enc(text))

    def converts_back(self, text, name=None):
        """A check that the table (standard output, or the file name) that
        the case writes converts back with iconv to the characters of text,
        line ends aside."""
        def check(root, stdout, stderr):
            data = stdout if name is None else open(os.path.join(root, name), "rb").read()
            done = subprocess.run(["iconv", "-f", self.charset, "-t", "UTF-8"], input=data,
                                  capture_output=True)
            if done.returncode != 0:
                return "iconv -f %s does not convert it back: %s" % (
                    self.charset, done.stderr.decode(errors="replace").strip())
            if done.stdout.replace(b"\r\n", b"\n") != text.encode():
                return "it converts back to %r, not %r" % (done.stdout, text.encode())
            return None
        return check


def _double_byte(name, locale, codec, charset, seconds, longer=""):
    return DoubleByte(name, {"LC_ALL": locale}, ["windows"], codec, charset, seconds, longer,
                      converts_to(locale, seconds[:2], seconds[:2].encode(codec)))


# Their characters by second byte: 5C, 7C, 7D, 7E, 40, 5B, 5D, 41, 43.  Wine
# makes ja_JP.UTF-8 code page 932; Debian's locales-all has no Shift_JIS
# locale, and GBK, GB18030 and Big5 are tried natively.
CP932 = DoubleByte("code page 932", {"LC_ALL": "ja_JP.UTF-8"}, ["posix"], "cp932", "CP932",
                   "\u30bd\u30dd\u30de\u30df\u30a1\u30bc\u30be\u30a2\u30a4")
DOUBLE_BYTES = [
    CP932,
    _double_byte("GBK", "zh_CN.GBK", "gbk", "GBK",
                 "\u4e57\u4e85\u4e87\u4e8a\u4e02\u4e55\u4e5a\u4e04\u4e06"),
    # A character of four bytes, whose second and fourth are digits, before
    # each.
    _double_byte("GB18030", "zh_CN.GB18030", "gb18030", "GB18030",
                 "\u4e57\u4e85\u4e87\u4e8a\u4e02\u4e55\u4e5a\u4e04\u4e06", "\u00df"),
    _double_byte("Big5", "zh_TW.BIG5", "big5", "BIG5",
                 "\u4e48\u541c\u5425\u5418\u4e00\u4e45\u4e5f\u4e15\u4e03"),
]

class LeadBytes:
    """A code page of several bytes, with the settings of a case under it,
    and the starts of its characters that a text cut short may end in: a
    lead byte, and for GB18030 the first two bytes of a character of four.
    replaced gives what the wiki forms write for one: U+FFFD by its decimal
    reference in place of the byte that begins no character."""

    def __init__(self, name, settings, starts):
        self.name = name
        self.settings = settings
        self.starts = starts

    @staticmethod
    def replaced(start, listing=False):
        return (b"?" if listing else b"&#65533;") + start[1:]


LEAD_BYTES = [LeadBytes(cp.name, cp.settings, starts) for cp, starts in zip(
    DOUBLE_BYTES, [[b"\x83"], [b"\xc4"], [b"\xc4", b"\x95\x32"], [b"\xa4"]])] + [
    LeadBytes("EUC-JP", dict(env={"LC_ALL": "ja_JP.EUC-JP"}, skip_on=["windows"],
                             needs=converts_to("ja_JP.EUC-JP", "\u3042",
                                               "\u3042".encode("euc_jp"))), [b"\xa4"]),
    # Wine makes zh_TW.UTF-8 code page 950.
    LeadBytes("code page 950", dict(env={"LC_ALL": "zh_TW.UTF-8"}, skip_on=["posix"],
                                    needs=None), [b"\xa4"]),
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


# A JSON value as -json writes it: null or a string.
_VALUE = rb'(?:null|"(?:[^"\\]|\\.)*")'
_LIST = rb'\[(?:' + _VALUE + rb'(?:, ' + _VALUE + rb')*)?\]'


def with_bytes_keys(document):
    """document, a -json table whose texts are all well formed, with the
    null bytes keys beside its texts: the columns' file and heading, the
    rows' name, brief, remark, results and common, the baseline's columns,
    its was and its gone rows' name and results."""
    out = []
    for line in document.split(b"\n"):
        if line.startswith(b'"baseline": '):
            line = re.sub(rb'\{"file": (' + _VALUE + rb'), "heading": (' + _VALUE + rb')\}',
                          rb'{"file": \1, "file_bytes": null, "heading": \2, "heading_bytes": null}',
                          line)
        if line.startswith(b'{"file": ') and b'"totals"' in line:
            line = re.sub(rb'"(file|heading)": (' + _VALUE + rb')', rb'"\1": \2, "\1_bytes": null',
                          line)
        if line.startswith(b'{"kind": ') or line.startswith(b'{"name": '):
            line = re.sub(rb'"(name|brief|remark|common)": (' + _VALUE + rb')',
                          rb'"\1": \2, "\1_bytes": null', line)
            line = re.sub(rb'"results": (' + _LIST + rb')', rb'"results": \1, "results_bytes": null',
                          line)
            line = re.sub(rb'"was": (' + _LIST + rb')', lambda m: m.group(0) + b', "was_bytes": ['
                          + b", ".join([b"null"] * len(re.findall(_VALUE, m.group(1)))) + b']', line)
        out.append(line)
    return b"\n".join(out)
# A text of every kind that a code page may lack: an emoji (beyond U+FFFF),
# Hebrew, Latin letters, a kanji and a katakana; as PowerShell's ">" writes
# it (UTF-16), and as a JUnit file gives it (UTF-8, the suite's name too).
UNICODE_TEXT = "emoji \U0001F600 Hebrew \u05e9\u05dc\u05d5\u05dd \u00e9 \u00fc \u8868 \u30dd"
UNICODE_RESULTS = {
    "i.txt": b"[t],d\nx.c,b\n",
    "ps.txt": b"\xff\xfe" + ("x.c,%s\r\n" % UNICODE_TEXT).encode("utf-16-le"),
    "ju.xml": ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="s \u05e9">'
               '<testcase name="x.c"><failure message="%s"/></testcase></testsuite>\n'
               % UNICODE_TEXT).encode()}
UNICODE_ARGS = ["i.txt", "ps.txt", "ju.xml"]
# What the two columns hold, as read.
UNICODE_CELLS = [UNICODE_TEXT, "failed: " + UNICODE_TEXT]

