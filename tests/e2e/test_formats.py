"""Result files in the test runners' formats: JUnit XML (CTest, GoogleTest,
pytest), TAP and DejaGnu summaries, told by their first lines and read beside
gridweave's own lines; hostile XML refused."""

import json
import os

import runners
from case import ANY, Case
from fixtures import CODE_PAGES, DOUBLE_BYTES, SAMPLE, UTF8_MARK, utf16

HERE = os.path.dirname(os.path.abspath(__file__))
NO_XML = "no-xml"


def made_by_runner(name, made, args, files, stdout=b"", **settings):
    """A case on a file that a test runner made here, as run.xml; one that
    skips itself, saying why, where the runner is missing."""
    data, reason = made
    if data is None:
        return Case(name, args, files, shell='echo "skip: %s" >&2; exit 77' % reason,
                    stdout=None, stderr=None, status=77, skip_on=[NO_XML])
    files = dict(files)
    files["run.xml"] = data
    return Case(name, args, files, stdout=stdout, skip_on=[NO_XML], **settings)


# One suite, run four ways: gridweave's own lines, CTest's JUnit XML, TAP
# from a shell script, and a DejaGnu summary as GCC's suite writes it.
SUITE = (b"[test],suite\n"
         b"hello.c,says hello\n"
         b"div.c,divides\n"
         b"net.c,needs the network\n"
         b"todo.c,not written yet\n"
         b"gone.c,was removed\n")
OWN = b"[test],own\nhello.c,ok\ndiv.c,NG\nnet.c,skip\ntodo.c,todo\ngone.c,missing\n"
TAP_SCRIPT = b"""echo 'TAP version 13'
echo '1..5'
echo 'ok 1 - hello.c'
echo 'not ok 2 - div.c'
echo '  ---'
echo '  message: division by zero, line 3'
echo '  ...'
echo 'ok 3 - net.c # SKIP no network'
echo 'not ok 4 - todo.c # TODO not written yet'
echo 'ok 5 - gone.c # SKIP removed'
"""
GCC_SUM = b"""Test run by ci on Mon Jan 15 10:00:00 2024
Native configuration is x86_64-pc-linux-gnu

\t\t=== gcc tests ===

Schedule of variations:
    unix

Running target unix
Running /src/gcc/testsuite/gcc.dg/dg.exp ...
PASS: hello.c (test for excess errors)
PASS: hello.c execution test
PASS: div.c (test for excess errors)
FAIL: div.c execution test
UNSUPPORTED: net.c
XFAIL: todo.c (test for excess errors)
UNTESTED: gone.c

\t\t=== gcc Summary ===

# of expected passes\t\t3
# of unexpected failures\t1
# of expected failures\t\t1
# of untested testcases\t\t1
# of unsupported tests\t\t1
/build/gcc/xgcc  version 13.2.0 (GCC)
"""
CTEST = runners.ctest_junit()
CTEST_NAME = runners.suite_name(CTEST[0]) if CTEST[0] else b""

CASES = [
    made_by_runner(
        "one suite as its own lines, JUnit, TAP and DejaGnu", CTEST,
        ["items.txt", "own.txt", "run.xml", "run.tap", "gcc.sum"],
        {"items.txt": SUITE, "own.txt": OWN, "tap.sh": TAP_SCRIPT, "gcc.sum": GCC_SUM},
        shell='sh tap.sh > run.tap && exec "$@"', created={"run.tap": ANY},
        stdout=b"[test],suite,own,%s,run.tap,gcc.sum,\n" % CTEST_NAME +
               b"hello.c,says hello,ok,passed,ok,PASS (2 of 2),\n"
               b'div.c,divides,NG,"failed: division by zero, line 3",not ok,FAIL (1 of 2),\n'
               b"net.c,needs the network,skip,skipped: SKIP_RETURN_CODE=77,"
               b"ok # SKIP no network,UNSUPPORTED,\n"
               b"todo.c,not written yet,todo,skipped: disabled,"
               b"not ok # TODO not written yet,XFAIL,\n"
               b"gone.c,was removed,missing,skipped: Unable to find executable,"
               b"ok # SKIP removed,UNTESTED,\n"),
]

# GoogleTest's report: a test matches "Suite.Test" or, where no item bears
# that, "Test"; its first failure's message, as GoogleTest writes it.
with open(os.path.join(HERE, "gtest_sample.cpp"), "rb") as _f:
    _sample = _f.read().split(b"\n")
FAIL_LINE = next(i + 1 for i, line in enumerate(_sample) if b"EXPECT_EQ(3" in line)
SKIP_LINE = next(i + 1 for i, line in enumerate(_sample) if b"GTEST_SKIP" in line)
CASES += [
    made_by_runner(
        "a GoogleTest report", runners.gtest_xml(), ["items.txt", "run.xml"],
        {"items.txt": b"[t],d\nMath.Adds,1\nMath.Fails,2\nMath.Skips,3\n"
                      b"Math.DISABLED_Off,4\nThrows,5\n"},
        stdout=b"[t],d,AllTests,\nMath.Adds,1,passed,\n"
               b'Math.Fails,2,"failed: sample.cpp:%d Expected equality of these values:'
               b' 3 1 + 1 Which is: 2 one plus one, as ever",\n' % FAIL_LINE +
               b"Math.Skips,3,skipped: sample.cpp:%d not <here> & now,\n" % SKIP_LINE +
               b"Math.DISABLED_Off,4,skipped: notrun,\n"
               b"Throws,5,failed: unknown file Unknown C++ exception thrown in the test body.,\n"),
]

# JUnit as pytest writes it, on one line; and one written by hand over many
# lines: several results for one test, messages from attributes or text,
# the heading cut at its comma, a test that no item bears.
PYTEST = (b'<?xml version="1.0" encoding="utf-8"?><testsuites><testsuite name="pytest" '
          b'errors="1" failures="1" skipped="1" tests="5" time="0.031" '
          b'timestamp="2024-01-15T10:00:00.000000" hostname="ci">'
          b'<testcase classname="tests.test_calc" name="test_add" time="0.001" />'
          b'<testcase classname="tests.test_calc" name="test_div" time="0.001">'
          b'<failure message="ZeroDivisionError: division by zero">def test_div():\n'
          b'&gt;       assert 1 / 0\nE       ZeroDivisionError: division by zero\n\n'
          b'tests/test_calc.py:5: ZeroDivisionError</failure></testcase>'
          b'<testcase classname="tests.test_calc" name="test_net" time="0.000">'
          b'<skipped type="pytest.skip" message="no network">/src/tests/test_calc.py:8: '
          b'no network</skipped></testcase>'
          b'<testcase classname="tests.test_calc" name="test_db" time="0.002">'
          b'<error message="failed on setup with &quot;ConnectionError: refused&quot;">'
          b'@pytest.fixture\ndef db():\nE   ConnectionError: refused</error></testcase>'
          b'<testcase classname="tests.test_io" name="test_gone" time="0.001" />'
          b'</testsuite></testsuites>')
BY_HAND = b"""<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="nightly, gcc 13">
  <testsuite name="first">
    <testcase name="a.c" classname="a.c"/>
    <testcase name="zz.c"
              classname="suite"/>
    <testcase name=" b.c "><skipped/></testcase>
    <testcase name="c.c"><error type="Crash">segmentation
      fault</error><failure message="also failed"/></testcase>
  </testsuite>
  <testsuite name="second">
    <testcase name="a.c"><failure message="  wrong,  answer "/></testcase>
    <testcase name="d.c"><system-out>ok, really</system-out></testcase>
  </testsuite>
</testsuites>
"""
CASES += [
    Case("JUnit as pytest writes it", ["i.txt", "r.xml"],
         {"i.txt": b"[t],d\ntests.test_calc.test_add,1\ntest_div,2\ntests.test_calc.test_net,3\n"
                   b"tests.test_calc.test_db,4\n",
          "r.xml": PYTEST},
         stdout=b"[t],d,pytest,\ntests.test_calc.test_add,1,passed,\n"
                b"test_div,2,failed: ZeroDivisionError: division by zero,\n"
                b"tests.test_calc.test_net,3,skipped: no network,\n"
                b'tests.test_calc.test_db,4,error: failed on setup with "ConnectionError: refused",\n',
         stderr=b"r.xml (7): error: not found 'tests.test_io.test_gone'\n", skip_on=[NO_XML]),
    Case("JUnit by hand: worst results, lines and headings", ["i.txt", "r.xml"],
         {"i.txt": b"[t],d\na.c,1\nb.c,2\nc.c,3\nd.c,4\n", "r.xml": BY_HAND},
         stdout=b'[t],d,"nightly, gcc 13",\na.c,1,"failed: wrong, answer (1 of 2)",\nb.c,2,skipped,\n'
                b"c.c,3,error: segmentation fault,\nd.c,4,passed,\n",
         stderr=b"r.xml (5): error: not found 'suite.zz.c'\n", skip_on=[NO_XML]),
    # No name on the root: the first testsuite's, else the file's.
    Case("a JUnit column's heading", ["i.txt", "a.xml", "b.xml"],
         {"i.txt": b"[t],d\nx.c,1\n",
          "a.xml": b'<testsuites><testsuite><testcase name="x.c"/></testsuite>'
                   b'<testsuite name="later"/></testsuites>',
          "b.xml": b'<testsuites>\n<testsuite name="first"/>\n</testsuites>'},
         stdout=b"[t],d,later,first,\nx.c,1,passed,,\n", skip_on=[NO_XML]),
]

# XML through its parser: CDATA, character references, comments, processing
# instructions and namespaces; a UTF-8 mark; UTF-16 in both byte orders,
# its texts converted to the code page.
PARSED = (b'\xef\xbb\xbf<?xml version="1.0"?>\n<!-- made by hand -->\n'
          b'<j:testsuites xmlns:j="urn:junit" xmlns:x="urn:x" name="N&amp;M &#x41;">'
          b'<?tool keep?><j:testsuite><j:testcase name="a&#46;c" x:name="no">'
          b'<j:failure><![CDATA[x <y>\n & z]]>&#65;&lt;</j:failure></j:testcase>'
          b'</j:testsuite></j:testsuites>\n')
WIDE = ('<?xml version="1.0" encoding="UTF-16"?>\r\n<testsuite name="%s">\r\n'
        '<testcase name="a.c"><failure message="%s"/></testcase>\r\n</testsuite>\r\n'
        % (SAMPLE, SAMPLE))
CASES += [
    Case("what the XML parser reads", ["-notestname", "-nobrief", "i.txt", "r.xml"],
         {"i.txt": b"[t],d\na.c,1\n", "r.xml": PARSED},
         stdout=b"N&M A,\nfailed: x <y> & zA<,\n", skip_on=[NO_XML]),
] + [
    Case("a UTF-16 JUnit file, %s, in %s" % (order, cp.name), ["i.txt", "r.xml"],
         {"i.txt": b"[t],d\na.c,1\n", "r.xml": utf16(WIDE, order)},
         stdout=b"[t],d,%s,\na.c,1,failed: %s,\n" % (cp.sample, cp.sample),
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + [NO_XML]))
    for cp in CODE_PAGES for order in ("le", "be")]

# Refused XML: the run ends at the file with its line, and nothing is
# written.
DECLARATION = b'<?xml version="1.0"?>\n'
LAUGHS = (DECLARATION + b'<!DOCTYPE lolz [\n <!ENTITY lol "lol">\n'
          b' <!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">\n'
          b' <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">\n]>\n'
          b'<testsuite name="&lol3;"><testcase name="a.c"/></testsuite>\n')
DEEP = DECLARATION + b"<testsuite>\n" + b"<a>\n" * 64 + b"</a>" * 64 + b"</testsuite>\n"
REFUSED = [
    ("entities declared in a DOCTYPE", LAUGHS, b"(2): error: DOCTYPE refused"),
    ("an external entity",
     DECLARATION + b'<!DOCTYPE t [\n<!ENTITY e SYSTEM "file:///etc/passwd">\n]>\n'
     b'<testsuite name="&e;"/>\n', b"(2): error: DOCTYPE refused"),
    ("an undefined entity", DECLARATION + b'<testsuite>\n<testcase name="&e;"/>\n</testsuite>\n',
     b"(3): error: not well-formed XML (undefined entity)"),
    ("nesting deeper than 64", DEEP, b"(66): error: XML nested deeper than 64 elements"),
    ("a tag that does not match",
     DECLARATION + b'<testsuite>\n<testcase name="a.c">\n</testsuit>\n',
     b"(4): error: not well-formed XML (mismatched tag)"),
    ("a file cut short", DECLARATION + b'<testsuite>\n<testcase name="a.c">\n',
     b"(4): error: not well-formed XML (no element found)"),
    ("two roots", DECLARATION + b"<testsuite/>\n<testsuite/>\n",
     b"(3): error: not well-formed XML (junk after document element)"),
    # What no XML text may hold, which both platforms refuse as expat does,
    # whatever their XmlLite passes.
    ("a byte of no UTF-8 character", DECLARATION + b'<testsuite>\n<testcase name="a\xffc"/>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (invalid token)"),
    ("a C0 control", DECLARATION + b'<testsuite>\n<testcase name="a.c">\x01</testcase>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (invalid token)"),
    ("a lone surrogate in UTF-8", DECLARATION + b'<testsuite>\n<testcase name="\xed\xa0\x80"/>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (invalid token)"),
    ("U+FFFE", DECLARATION + b'<testsuite>\n<testcase name="a.c">\xef\xbf\xbe</testcase>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (invalid token)"),
    ("a character cut short at the end", DECLARATION + b'<testsuite>\n<testcase name="a\xc3',
     b"(3): error: not well-formed XML (invalid token)"),
    ("a lone surrogate in UTF-16",
     b"\xff\xfe" + ('<?xml version="1.0" encoding="UTF-16"?>\n<testsuite>\n'
                    '<testcase name="a\ud800c"/>\n</testsuite>\n').encode("utf-16-le", "surrogatepass"),
     b"(3): error: not well-formed XML (invalid token)"),
    ("a C0 control in UTF-16",
     b"\xff\xfe" + ('<?xml version="1.0" encoding="UTF-16"?>\n<testsuite>\n'
                    '<testcase name="a.c">\x01</testcase>\n</testsuite>\n').encode("utf-16-le"),
     b"(3): error: not well-formed XML (invalid token)"),
    ("a reference to a character that XML lacks",
     DECLARATION + b'<testsuite>\n<testcase name="a&#1;c"/>\n</testsuite>\n',
     b"(3): error: not well-formed XML (invalid character reference)"),
    ("an attribute twice", DECLARATION + b'<testsuite>\n<testcase name="a" name="b"/>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (duplicate attribute)"),
    ("a prefix never declared", DECLARATION + b'<testsuite>\n<x:testcase name="a"/>\n'
     b'</testsuite>\n', b"(3): error: not well-formed XML (unbound prefix)"),
    # Blank lines before a declaration are recognised as XML, and the
    # parser's to refuse.
    ("a declaration after a blank line", b"\n" + DECLARATION + b"<testsuite/>\n",
     b"(2): error: not well-formed XML (misplaced XML declaration)"),
    ("a root that is no test suite", DECLARATION + b"<html>\n</html>\n",
     b"(2): error: root element 'html' is no test runner's XML"),
    ("an encoding other than UTF-8 and UTF-16",
     b'<?xml version="1.0" encoding="ISO-8859-1"?>\n<testsuite/>\n',
     b"(1): error: XML encoding refused: only UTF-8 and UTF-16"),
    ("a UTF-16 declaration in UTF-8",
     b'<?xml version="1.0" encoding="UTF-16"?>\n<testsuite/>\n',
     b"(1): error: XML encoding refused: only UTF-8 and UTF-16"),
]
CASES += [
    Case("refused XML: " + what, ["-oout.txt", "i.txt", "a.txt", "r.xml"],
         {"i.txt": b"[t],d\na.c,1\n", "a.txt": b"a.c,ok\n", "r.xml": xml},
         stderr=b"r.xml " + message + b"\n", status=1, skip_on=[NO_XML])
    for what, xml, message in REFUSED]
CASES += [
    # Wine's XmlLite lets faults in an element's text through.
    Case("refused XML: an undefined entity in text", ["i.txt", "r.xml"],
         {"i.txt": b"[t],d\n", "r.xml": DECLARATION + b"<testsuite>\n&bogus;</testsuite>\n"},
         stderr=b"r.xml (3): error: not well-formed XML (undefined entity)\n", status=1,
         skip_on=["windows", NO_XML]),
    Case("a build without an XML parser refuses JUnit files", ["i.txt", "r.xml"],
         {"i.txt": b"[t],d\n", "r.xml": DECLARATION + b"<testsuite/>\n"},
         stderr=b"r.xml: error: no XML parser in this build\n", status=1, skip_on=["xml"]),
]

# TAP: directives kept, a missing plan, escapes, lines that are no tests;
# after "Bail out!" the planned tests without a result, known by their
# numbers alone.
CASES += [
    Case("TAP test lines", ["i.txt", "r.tap"],
         {"i.txt": b"[t],d\na.c,1\nb.c,2\nc.c,3\nd.c,4\ne.c,5\nf#g.c,6\n",
          "r.tap": b"ok 1 - a.c\nnot ok 2 - b.c # TODO later, maybe\n"
                   b"ok 3 - c.c # skip no network\nnot ok - d.c\nok e.c\n# a comment\n"
                   b"    ok 1 - a.c\n  ---\n  at: 1\n  ...\n"
                   b"ok 6 - f\\#g.c # TODO\npragma +strict\nnot a test, a.c\nok 7 - zz.c\n"},
         stdout=b'[t],d,r.tap,\na.c,1,ok,\nb.c,2,"not ok # TODO later, maybe",\n'
                b"c.c,3,ok # skip no network,\nd.c,4,not ok,\ne.c,5,ok,\nf#g.c,6,ok # TODO,\n",
         stderr=b"r.tap (14): error: not found 'zz.c'\n"),
    Case("TAP: bail out", ["i.txt", "r.tap"],
         {"i.txt": b"[t],d\na.c,1\nb.c,2\nc.c,3\n3,n\n4,n\n5,n\n6,n\n",
          "r.tap": b"TAP version 14\n1..5\nok 1 - a.c\nnot ok 2 - b.c\n"
                   b"Bail out! the disk is full, all of it\nok 3 - c.c\n"},
         stdout=b'[t],d,r.tap,\na.c,1,ok,\nb.c,2,not ok,\nc.c,3,,\n'
                b'3,n,"bail out: the disk is full, all of it",\n'
                b'4,n,"bail out: the disk is full, all of it",\n'
                b'5,n,"bail out: the disk is full, all of it",\n6,n,,\n'),
    Case("TAP: several results for one test, tests without names", ["i.txt", "r.tap"],
         {"i.txt": b"[t],d\na.c,1\n1,n\n2,n\n",
          "r.tap": b"ok - a.c\nnot ok 2 - a.c\nok 3 - a.c # SKIP\nok 7 - a.c\nok 1\nnot ok 2\n1..7\n"},
         stdout=b"[t],d,r.tap,\na.c,1,not ok (1 of 4),\n1,n,ok,\n2,n,not ok,\n"),
    Case("TAP in UTF-16, as PowerShell writes it", ["i.txt", "r.tap"],
         {"i.txt": b"[t],d\na.c,1\n", "r.tap": utf16("\r\n1..1\r\nok 1 - a.c # SKIP later\r\n")},
         stdout=b"[t],d,r.tap,\na.c,1,ok # SKIP later,\n"),
    # A file of gridweave's own lines whose first line looks like a test
    # line is read as TAP.
    Case("own lines that begin like TAP", ["i.txt", "r.txt", "s.txt"],
         {"i.txt": b"[t],d\nok 1 - a.c,1\nb.c,2\n",
          "r.txt": b"ok 1 - a.c,passed\nb.c,passed\n", "s.txt": b"b.c,passed\nok 1 - a.c,yes\n"},
         stdout=b"[t],d,r.txt,,\nok 1 - a.c,1,,yes,\nb.c,2,,passed,\n",
         stderr=b"r.txt (1): error: not found 'a.c,passed'\n"),
]

# DejaGnu: results under each tool's "=== ... tests ===" up to its summary,
# a test known by the text up to its first blank, its worst result counted.
SUM = b"""Test run by ci on Mon Jan 15 10:00:00 2024
Target is s390x-ibm-linux-gnu
Host   is x86_64-pc-linux-gnu

PASS: before.c no heading yet

\t\t=== g++ tests ===

Schedule of variations:
    unix
    unix/-m31

Running target unix
PASS: a.C  -std=c++17 (test for excess errors)
PASS: a.C  -std=c++20 (test for excess errors)
XPASS: b.C bogus warning
KFAIL: c.C\tknown
WARNING: d.C timed out
ERROR: d.C: compile failed
UNRESOLVED: d.C execution test
Running target unix/-m31
FAIL: a.C  -std=c++17 execution test
KPASS: c.C known
UNTESTED: e.C
Failed: f.C not a result word
pass: f.C nor this

\t\t=== g++ Summary for unix ===

# of expected passes\t\t2
PASS: summary.C after the summary

\t\t=== g++ Summary ===
"""
CASES += [
    Case("a DejaGnu summary", ["i.txt", "g++.sum"],
         {"i.txt": b"[t],d\na.C,1\nb.C,2\nc.C,3\nd.C,4\ne.C,5\nbefore.c,6\nsummary.C,7\n",
          "g++.sum": SUM},
         stdout=b"[t],d,g++.sum,\na.C,1,FAIL (1 of 3),\nb.C,2,XPASS,\nc.C,3,KPASS (1 of 2),\n"
                b"d.C,4,UNRESOLVED (1 of 2),\ne.C,5,UNTESTED,\nbefore.c,6,,\nsummary.C,7,,\n",
         stderr=b"g++.sum (19): error: not found 'd.C:'\n"),
]

# A test's results wherever they stand in the file: met once, then again
# after others; a test that the item list lacks, named again; a test that
# bears the heading row's name; an item named twice.  The cells of several
# results and the unlisted tests' texts are the same whatever lies between.
AGAIN_ITEMS = b"[t],d\na.c,1\nb.c,2\nc.c,3\nd.c,4\n[t],again\nb.c,dup\n"
AGAIN_TAP = (b"TAP version 13\nok 1 - a.c\nnot ok 2 - b.c\nok 3 - zz.c\nok 4 - c.c\n"
             b"not ok 5 - a.c # TODO x\nnot ok 6 - zz.c\nok 7 - [t]\nok 8 - b.c # SKIP y\n"
             b"ok 9 - yy.c\nnot ok 10 - [t]\nok 11 - zz.c # SKIP\nok 12 - a.c\n")
AGAIN_SUM = (b"Test run by ci on Mon Jan 15 10:00:00 2024\nNative configuration is x\n\n"
             b"\t\t=== gcc tests ===\n\nPASS: a.c\nFAIL: zz.c\nPASS: b.c\nXFAIL: a.c\n"
             b"\t\t=== g++ tests ===\n\nPASS: zz.c\nFAIL: a.c\nPASS: c.c\nPASS: [t]\nPASS: b.c\n"
             b"\t\t=== gcc Summary ===\n")
AGAIN_ITEMS_ERR = (b"i.txt (6): warning: already regist '[t]'\n"
                   b"i.txt (7): error: already regist 'b.c'\n")
AGAIN_ERR = AGAIN_ITEMS_ERR + (
    b"r.tap (4): error: not found 'zz.c'\nr.tap (7): error: not found 'zz.c'\n"
    b"r.tap (10): error: not found 'yy.c'\nr.tap (12): error: not found 'zz.c'\n"
    b"r.sum (7): error: not found 'zz.c'\nr.sum (12): error: not found 'zz.c'\n")
AGAIN_UNLISTED = [["zz.c", ["not ok (1 of 3)", "FAIL (1 of 2)"]], ["yy.c", ["ok", None]]]


def unlisted_are(want):
    """A check that the -json document gives the unlisted tests \a want,
    each a name and its texts per column."""
    def check(root, out, err):
        got = [[t["name"], t["results"]] for t in json.loads(out)["unlisted"]]
        return None if got == want else "unlisted %r, not %r" % (got, want)
    return check


# A Unicode file's texts as read, where the code page lacks a character:
# a test of one result, and tests whose worst result is the first or a
# later one, the one with the character or the other.
AGAIN_UTF8 = UTF8_MARK + (
    "ok 1 - a.c # SKIP caf\u00e9 \u05e9\nnot ok 2 - b.c # TODO \u05e9\nok 3 - b.c\n"
    "ok 4 - c.c # SKIP \u05e9\nok 5 - d.c # SKIP caf\u00e9\nnot ok 6 - c.c # TODO caf\u00e9\n"
    "ok 7 - zz.c # SKIP \u05e9\nnot ok 8 - d.c # TODO \u05e9\n").encode()
AGAIN_UTF8_CELLS = [["ok # SKIP caf\u00e9 \u05e9"], ["not ok # TODO \u05e9 (1 of 2)"],
                    ["not ok # TODO caf\u00e9 (1 of 2)"], ["not ok # TODO \u05e9 (1 of 2)"],
                    [None]]


def results_are(want):
    """A check that the -json document gives the test rows the results
    \a want, a list per row."""
    def check(root, out, err):
        got = [r["results"] for r in json.loads(out)["rows"] if r["kind"] == "test"]
        return None if got == want else "results %r, not %r" % (got, want)
    return check


CASES += [
    Case("a test's results apart in TAP and DejaGnu", ["i.txt", "r.tap", "r.sum"],
         {"i.txt": AGAIN_ITEMS, "r.tap": AGAIN_TAP, "r.sum": AGAIN_SUM},
         stdout=b"[t],d,not ok (1 of 2),PASS,\na.c,1,not ok # TODO x (1 of 3),FAIL (1 of 3),\n"
                b"b.c,2,not ok (1 of 2),PASS (2 of 2),\nc.c,3,ok,PASS,\nd.c,4,,,\n"
                b"[t],again,not ok (1 of 2),PASS,\nb.c,dup,,,\n",
         stderr=AGAIN_ERR),
    Case("a test's results apart: the unlisted tests", ["-json", "i.txt", "r.tap", "r.sum"],
         {"i.txt": AGAIN_ITEMS, "r.tap": AGAIN_TAP, "r.sum": AGAIN_SUM}, stdout=None,
         check=unlisted_are(AGAIN_UNLISTED), stderr=AGAIN_ERR),
    Case("a test's results apart in UTF-8: the texts as read", ["-json", "i.txt", "u.tap"],
         {"i.txt": AGAIN_ITEMS, "u.tap": AGAIN_UTF8}, stdout=None,
         check=results_are(AGAIN_UTF8_CELLS),
         stderr=AGAIN_ITEMS_ERR + b"u.tap (7): error: not found 'zz.c'\n", **CODE_PAGES[2].settings),
]

# Formats mixed in one run, and read through pipes.
CASES += [
    Case("TAP and JUnit through pipes", ["i.txt", "/dev/fd/3", "/dev/fd/4"],
         {"i.txt": b"[t],d\na.c,1\n", "r.xml": BY_HAND},
         shell='printf "not ok 1 - a.c\\n" | { exec 3<&0; cat r.xml | { exec 4<&0; "$@"; }; }',
         stdout=b'[t],d,/dev/fd/3,"nightly, gcc 13",\na.c,1,not ok,"failed: wrong, answer (1 of 2)",\n',
         stderr=b"/dev/fd/4 (5): error: not found 'suite.zz.c'\n"
                b"/dev/fd/4 (7): error: not found 'b.c'\n"
                b"/dev/fd/4 (8): error: not found 'c.c'\n"
                b"/dev/fd/4 (13): error: not found 'd.c'\n",
         skip_on=["windows", NO_XML]),
]

# A runner's text is whole, commas and quotes included: quoted in the
# comma-separated forms where it holds a comma or begins with a quote, as RFC
# 4180 quotes it, which Python's csv (and PukiWiki) read back; the own
# lines' bytes stay as they were.  Two messages that differ only after a
# comma differ.
WHOLE_A = (b'<testsuite name="run, a"><testcase name="x.c"><failure message="expected 1, got 2"/>'
           b'</testcase><testcase name="y.c"><failure message="&quot;quoted&quot; at start"/>'
           b'</testcase></testsuite>')
WHOLE_B = WHOLE_A.replace(b"got 2", b"got 3").replace(b"run, a", b"&quot;b&quot; run")
WHOLE_ITEMS = b"[t],d\nx.c,1\ny.c,2\n"
WHOLE_ROWS = [["[t]", "d", "run, a", '"b" run', "own", ""],
              ["x.c", "1", "failed: expected 1, got 2", "failed: expected 1, got 3", "as is", ""],
              ["y.c", "2", 'failed: "quoted" at start', 'failed: "quoted" at start', "x", ""]]


def read_back_csv(root, out, err):
    import csv
    import io
    rows = list(csv.reader(io.StringIO(out.decode())))
    return None if rows == WHOLE_ROWS else "csv read back %r" % rows


CASES += [
    Case("whole texts of a runner, quoted in -csv", ["i.txt", "a.xml", "b.xml", "own.txt"],
         {"i.txt": WHOLE_ITEMS, "a.xml": WHOLE_A, "b.xml": WHOLE_B,
          "own.txt": b'[t],own\nx.c,as is\ny.c,x\n'},
         stdout=b'[t],d,"run, a","""b"" run",own,\n'
                b'x.c,1,"failed: expected 1, got 2","failed: expected 1, got 3",as is,\n'
                b'y.c,2,failed: "quoted" at start,failed: "quoted" at start,x,\n',
         check=read_back_csv, skip_on=[NO_XML]),
    Case("whole texts of a runner, quoted in -pukicsv", ["-pukicsv", "i.txt", "a.xml"],
         {"i.txt": WHOLE_ITEMS, "a.xml": WHOLE_A},
         stdout=b',[t],d,"run, a"\n,x.c,1,"failed: expected 1, got 2"\n'
                b',y.c,2,failed: "quoted" at start\n', skip_on=[NO_XML]),
    Case("messages that differ after a comma fail --fail-on=differ",
         ["--fail-on=differ", "-oout.csv", "i.txt", "a.xml", "b.xml"],
         {"i.txt": WHOLE_ITEMS, "a.xml": WHOLE_A, "b.xml": WHOLE_B},
         created={"out.csv": ANY}, stderr=b"--fail-on=differ: 1 of 2 test rows differs.\n",
         status=2, skip_on=[NO_XML]),
]

# The dialects of JUnit, a case each: GoogleTest 1.10 and 1.11's skips as
# an attribute alone, a failure outside any test (a global environment's
# SetUp) and a testcase of no name, named by their suite; Surefire's runs
# that failed before the one that counts; CTest's failure that says nothing,
# whose reason is the test's output; a file that begins with a comment.
DIALECTS = [
    ("GoogleTest 1.10's skip",
     b'<testsuites name="AllTests"><testsuite name="Math">'
     b'<testcase name="Skips" status="run" result="skipped" classname="Math"/>'
     b'<testcase name="Hides" status="run" result="suppressed" classname="Math"/>'
     b'<testcase name="Adds" status="run" result="completed" classname="Math"/>'
     b'</testsuite></testsuites>',
     [(None, b"AllTests"), ("Math.Skips", b"skipped"), ("Math.Hides", b"skipped: suppressed"),
      ("Math.Adds", b"passed")]),
    ("a failure outside any test",
     b'<testsuites name="AllTests"><testsuite name="Math"><testcase name="Adds" '
     b'classname="Math"/></testsuite><testsuite name="NonTestSuiteFailure" tests="1" '
     b'failures="1"><testcase name="" status="run" result="completed" classname="">'
     b'<failure message="sample.cpp:5&#x0A;Failed&#x0A;no database" type=""/>'
     b'</testcase></testsuite><testsuite name="setup"><testcase name=" ">'
     b'<error message="crashed"/></testcase></testsuite>'
     b'<testcase name=""><skipped/></testcase></testsuites>',
     [(None, b"AllTests"), ("Math.Adds", b"passed"),
      ("NonTestSuiteFailure", b"failed: sample.cpp:5 Failed no database"),
      ("setup", b"error: crashed"), ("AllTests", b"skipped")]),
    ("Surefire's retries",
     b'<testsuite name="com.x.AppTest">'
     b'<testcase name="flaky" classname="com.x.AppTest">'
     b'<flakyFailure message="boom" type="A"><stackTrace>at x</stackTrace>'
     b'<system-out>first run</system-out></flakyFailure>'
     b'<flakyError message="bang" type="B"/></testcase>'
     b'<testcase name="broken" classname="com.x.AppTest"><failure message="expected 1"/>'
     b'<rerunFailure message="expected 1"/><rerunError message="npe"/></testcase>'
     b'<testcase name="fine" classname="com.x.AppTest"/></testsuite>',
     [(None, b"com.x.AppTest"), ("com.x.AppTest.flaky", b"passed (retried: 2 failed)"),
      ("com.x.AppTest.broken", b"failed: expected 1 (retried: 2 failed)"),
      ("com.x.AppTest.fine", b"passed")]),
    ("CTest's failures that say nothing",
     b'<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="4">\n'
     b'<testcase name="a.c" classname="a.c" status="fail"><failure message=""/>\n'
     b'<system-out>start\n\nstep 1\n  expected   1\n\ngot 2\n\n</system-out></testcase>\n'
     b'<testcase name="b.c" classname="b.c" status="fail"><failure message="Failed"/>'
     b'<system-out>only line</system-out></testcase>\n'
     b'<testcase name="c.c" classname="c.c" status="fail"><failure message=""/>'
     b'<system-out>  \n</system-out></testcase>\n'
     b'<testcase name="d.c" classname="d.c"><error message="Timeout"/>'
     b'<system-out>slow</system-out></testcase>\n'
     b'<testcase name="e.c" classname="e.c"><error/><system-out>out</system-out>'
     b'<system-err>err 1\nerr 2</system-err></testcase>\n</testsuite>\n',
     [(None, b"(empty)"), ("a.c", b"failed: step 1 / expected 1 / got 2"), ("b.c", b"failed: only line"),
      ("c.c", b"failed"), ("d.c", b"error: Timeout"), ("e.c", b"error: out / err 1 / err 2")]),
    ("a JUnit file that begins with a comment",
     b'<!-- made by a tool -->\n<testsuite name="t"><testcase name="a.c">'
     b'<failure message="no"/></testcase></testsuite>\n',
     [(None, b"t"), ("a.c", b"failed: no")]),
]
CASES += [
    Case("JUnit dialect: " + what, ["-notestname", "-nobrief", "i.txt", "r.xml"],
         {"i.txt": b"[t],d\n" + b"".join(n.encode() + b",x\n" for n, _ in rows[1:]),
          "r.xml": xml},
         stdout=b"".join(b"%s,\n" % text for _, text in rows), skip_on=[NO_XML])
    for what, xml, rows in DIALECTS]

# TAP reads the characters of the code page: the second byte of a
# character may be a backslash, which escapes nothing.
CASES += [
    Case("TAP in %s: a character whose second byte is a backslash" % cp.name,
         ["-nobrief", "i.txt", "r.tap"],
         {"i.txt": b"[t],d\n" + cp.enc(cp.chars["\\"] + ".c") + b",1\n",
          "r.tap": b"ok 1 - " + cp.enc(cp.chars["\\"] + ".c") + b"# SKIP why\n"},
         stdout=b"[t],r.tap,\n" + cp.enc(cp.chars["\\"] + ".c") + b",ok # SKIP why,\n",
         **cp.settings)
    for cp in DOUBLE_BYTES]


def outcomes_are(table, counts=None):
    """A check that the -json document on standard output gives each test
    row, in order, the outcomes of \a table (a list of per-column lists),
    and where given the \a counts of rows whose outcomes differ and of rows
    that fail everywhere."""
    def check(root, out, err):
        document = json.loads(out)
        rows = [r["outcomes"] for r in document["rows"] if r["kind"] == "test"]
        if rows != table:
            return "outcomes %r, not %r" % (rows, table)
        got = (document["counts"]["outcomes_differing"], document["counts"]["fails_everywhere"])
        return None if counts is None or got == counts else "counts %r, not %r" % (got, counts)
    return check


# The same suite through JUnit, TAP, DejaGnu and gridweave's own lines with
# a rules file of its own: each runner's own words and the rules' texts, and
# one outcome per test in every column, so that no row's outcomes differ
# (though every row's texts do), div.c fails everywhere and every column's
# totals are the same.
SAME_JUNIT = (b'<testsuite name="suite">'
              b'<testcase name="hello.c"/>'
              b'<testcase name="div.c"><failure message="division by zero"/></testcase>'
              b'<testcase name="net.c"><skipped message="no network"/></testcase>'
              b'<testcase name="todo.c"><skipped type="pytest.xfail" message="later"/>'
              b'</testcase>'
              b'<testcase name="gone.c" status="disabled"/></testsuite>')
SAME_OWN = (b"[test],own\nhello.c,hello / ok\ndiv.c,out / exit status 136\n"
            b"net.c,skipped: no network\ntodo.c,expected to fail: not written yet\n"
            b"gone.c,not run\n")
SAME_RULES = (b"pass * / ok\n"
              b"skip skipped*\n"
              b"xfail expected to fail*\n"
              b"skip not run\n"
              b"fail *\n")
SAME_OUTCOMES = [["pass"] * 4, ["fail"] * 4, ["skip"] * 4, ["xfail"] * 4, ["skip"] * 4]
SAME_TOTALS = {"pass": 1, "fail": 1, "error": 0, "crash": 0, "timeout": 0, "skip": 2,
               "xfail": 1, "xpass": 0, "none": 0, "unknown": 0}


def same_everywhere(root, out, err):
    """The rows' outcomes as SAME_OUTCOMES, and every column's totals."""
    problem = outcomes_are(SAME_OUTCOMES, counts=(0, 1))(root, out, err)
    totals = [c["totals"] for c in json.loads(out)["columns"]]
    return problem or (None if totals == [SAME_TOTALS] * 4 else "totals %r" % totals)


CASES += [
    Case("one suite's outcomes through JUnit, TAP, DejaGnu and own lines with rules",
         ["-json", "--rules=same.rules", "items.txt", "run.xml", "run.tap", "gcc.sum", "own.txt"],
         {"items.txt": SUITE, "run.xml": SAME_JUNIT, "tap.sh": TAP_SCRIPT, "gcc.sum": GCC_SUM,
          "own.txt": SAME_OWN, "same.rules": SAME_RULES},
         shell='sh tap.sh > run.tap && exec "$@"', created={"run.tap": ANY}, stdout=None,
         check=same_everywhere, skip_on=[NO_XML]),
]

# No item list: when the first file is a test runner's (or with
# --no-item-list), the rows are every test that the files name, in the order
# first named, each suite a section row above its tests; here two GoogleTest
# reports, the second of a run whose global environment failed, and a
# DejaGnu summary.
ENV_LINE = next(i + 1 for i, line in enumerate(_sample) if b"ADD_FAILURE" in line)
GTEST_ROWS = (
    b"[Math],AllTests,AllTests,gcc.sum,\n"
    b"Math.Adds,passed,passed,,\n" +
    b'Math.Fails,"failed: sample.cpp:%d Expected equality of these values: 3 1 + 1 Which is: 2'
    b' one plus one, as ever","failed: sample.cpp:%d Expected equality of these values: 3 1 + 1'
    b' Which is: 2 one plus one, as ever",,\n' % (FAIL_LINE, FAIL_LINE) +
    b"Math.Skips,skipped: sample.cpp:%d not <here> & now,skipped: sample.cpp:%d not <here> & now,,\n"
    % (SKIP_LINE, SKIP_LINE) +
    b"Math.DISABLED_Off,skipped: notrun,skipped: notrun,,\n"
    b"[Other],AllTests,AllTests,gcc.sum,\n"
    b"Other.Throws,failed: unknown file Unknown C++ exception thrown in the test body.,"
    b"failed: unknown file Unknown C++ exception thrown in the test body.,,\n"
    b"[NonTestSuiteFailure],AllTests,AllTests,gcc.sum,\n" +
    b'NonTestSuiteFailure,,"failed: sample.cpp:%d Failed no database, as ever",,\n' % ENV_LINE +
    b"[gcc],AllTests,AllTests,gcc.sum,\n"
    b"hello.c,,,PASS (2 of 2),\ndiv.c,,,FAIL (1 of 2),\nnet.c,,,UNSUPPORTED,\n"
    b"todo.c,,,XFAIL,\ngone.c,,,UNTESTED,\n")


def no_item_list(name, args, stdout, **settings):
    made = [runners.gtest_xml(), runners.gtest_xml(failing_environment=True)]
    missing = [reason for data, reason in made if data is None]
    if missing:
        return Case(name, args, {}, shell='echo "skip: %s" >&2; exit 77' % missing[0],
                    stdout=None, stderr=None, status=77, skip_on=[NO_XML])
    files = {"a.xml": made[0][0], "b.xml": made[1][0], "gcc.sum": GCC_SUM,
             "own.txt": b"[t],own\nhello.c,ok\n[new],x\n"}
    return Case(name, args, files, stdout=stdout, skip_on=[NO_XML], **settings)


CASES += [
    no_item_list("no item list: two GoogleTest reports and a DejaGnu summary",
                 ["a.xml", "b.xml", "gcc.sum"],
                 b"[test],AllTests,AllTests,gcc.sum,\n" + GTEST_ROWS),
    # Gridweave's own lines give rows too, a name in brackets a test row.
    no_item_list("--no-item-list with own lines first", ["--no-item-list", "-pukitbl", "own.txt",
                                                         "gcc.sum"],
                 b"|~[test]|own.txt|gcc.sum|h\n|[t]|own||\n|hello.c|ok|PASS (2 of 2)|\n"
                 b"|[new]|x||\n|~[gcc]|own.txt|gcc.sum|\n|div.c||FAIL (1 of 2)|\n"
                 b"|net.c||UNSUPPORTED|\n|todo.c||XFAIL|\n|gone.c||UNTESTED|\n"),
    # Without the option, an own file first is the item list, as ever.
    no_item_list("an own file first is the item list", ["own.txt", "gcc.sum"],
                 b"[t],own,gcc.sum,\nhello.c,ok,PASS (2 of 2),\n[new],x,gcc.sum,\n",
                 stderr=b"gcc.sum (13): error: not found 'div.c'\n"
                        b"gcc.sum (14): error: not found 'div.c'\n"
                        b"gcc.sum (15): error: not found 'net.c'\n"
                        b"gcc.sum (16): error: not found 'todo.c'\n"
                        b"gcc.sum (17): error: not found 'gone.c'\n"),
]

# Visual Studio's TRX, in the shape vstest writes it (--logger trx): UTF-8
# with a mark, its namespace, the results before the definitions that name
# their tests, a data-driven test's inner results as several results of one
# test, and a result whose test has no definition, known by its testName.
TRX = (b'\xef\xbb\xbf<?xml version="1.0" encoding="utf-8"?>\r\n'
       b'<TestRun id="6b1c7d2a-0000-4000-8000-000000000001" name="ci@BUILD01 2024-01-15 10:00:00"'
       b' runUser="BUILD01\\ci" xmlns="http://microsoft.com/schemas/VisualStudio/TeamTest/2010">\r\n'
       b'  <Times creation="2024-01-15T10:00:00" start="2024-01-15T10:00:00"'
       b' finish="2024-01-15T10:00:01" />\r\n'
       b'  <Results>\r\n'
       b'    <UnitTestResult executionId="e1" testId="t1" testName="Adds" computerName="BUILD01"'
       b' duration="00:00:00.0010000" outcome="Passed" testListId="l1" />\r\n'
       b'    <UnitTestResult executionId="e2" testId="t2" testName="Fails" outcome="Failed">\r\n'
       b'      <Output>\r\n        <StdOut>checking</StdOut>\r\n        <ErrorInfo>\r\n'
       b'          <Message>Expected: 3\r\nActual: 2, as ever</Message>\r\n'
       b'          <StackTrace>at sample.cpp:8</StackTrace>\r\n'
       b'        </ErrorInfo>\r\n      </Output>\r\n    </UnitTestResult>\r\n'
       b'    <UnitTestResult executionId="e3" testId="t3" testName="Skips" outcome="NotExecuted" />\r\n'
       b'    <UnitTestResult executionId="e4" testId="t4" testName="Rows" outcome="Failed"'
       b' resultType="DataDrivenTest">\r\n      <InnerResults>\r\n'
       b'        <UnitTestResult executionId="e5" parentExecutionId="e4" testId="t4"'
       b' testName="Rows (1)" outcome="Passed" resultType="DataDrivenDataRow" />\r\n'
       b'        <UnitTestResult executionId="e6" parentExecutionId="e4" testId="t4"'
       b' testName="Rows (2)" outcome="Failed" resultType="DataDrivenDataRow">\r\n'
       b'          <Output><ErrorInfo><Message>row 2</Message></ErrorInfo></Output>\r\n'
       b'        </UnitTestResult>\r\n'
       b'        <UnitTestResult executionId="e7" parentExecutionId="e4" testId="t4"'
       b' testName="Rows (3)" outcome="Failed" resultType="DataDrivenDataRow" />\r\n'
       b'      </InnerResults>\r\n    </UnitTestResult>\r\n'
       b'    <UnitTestResult executionId="e8" testId="t9" testName="Orphan" outcome="Timeout" />\r\n'
       b'    <UnitTestResult executionId="e9" testId="t5" testName="Odd" outcome="Strange" />\r\n'
       b'  </Results>\r\n'
       b'  <TestDefinitions>\r\n' +
       b''.join(b'    <UnitTest name="%s" storage="c:\\build\\tests.exe" id="%s">\r\n'
                b'      <Execution id="x%s" />\r\n'
                b'      <TestMethod codeBase="c:\\build\\tests.exe"'
                b' adapterTypeName="executor://GoogleTestAdapter/v1" className="%s" name="%s" />\r\n'
                b'    </UnitTest>\r\n' % (n, i, i, c, n)
                for i, c, n in [(b"t1", b"Math", b"Adds"), (b"t2", b"Math", b"Fails"),
                                (b"t3", b"Math", b"Skips"),
                                (b"t4", b"Data.Tests, Data, Version=1.0.0.0", b"Rows"),
                                (b"t5", b"", b"Odd")]) +
       b'  </TestDefinitions>\r\n'
       b'  <ResultSummary outcome="Failed"><Counters total="6" executed="5" passed="1"'
       b' failed="3" /></ResultSummary>\r\n'
       b'</TestRun>\r\n')
CASES += [
    Case("Visual Studio's TRX", ["-nobrief", "i.txt", "r.trx"],
         {"i.txt": b"[t],d\nMath.Adds,1\nMath.Fails,2\nMath.Skips,3\nData.Tests.Rows,4\n"
                   b"Orphan,5\nOdd,6\n", "r.trx": TRX},
         stdout=b"[t],r.trx,\nMath.Adds,passed,\n"
                b'Math.Fails,"failed: Expected: 3 Actual: 2, as ever",\n'
                b"Math.Skips,not executed,\nData.Tests.Rows,failed: row 2 (2 of 3),\n"
                b"Orphan,timeout,\nOdd,Strange,\n", skip_on=[NO_XML]),
    # With no item list, as a first file.
    Case("TRX with no item list", ["r.trx"], {"r.trx": TRX},
         stdout=b"[test],r.trx,\nMath.Adds,passed,\n"
                b'Math.Fails,"failed: Expected: 3 Actual: 2, as ever",\n'
                b"Math.Skips,not executed,\nData.Tests.Rows,failed: row 2 (2 of 3),\n"
                b"Orphan,timeout,\nOdd,Strange,\n", skip_on=[NO_XML]),
    Case("TRX outcomes", ["-json", "r.trx"], {"r.trx": TRX}, stdout=None,
         check=outcomes_are([["pass"], ["fail"], ["skip"], ["fail"], ["timeout"], ["unknown"]]),
         skip_on=[NO_XML]),
]

# One suite's runners in one table, with no item list written by hand:
# CTest, GoogleTest and pytest as they ran here, and TRX; each column named
# as the user names it.
RUNNERS = [runners.ctest_junit(), runners.gtest_xml(), runners.pytest_xml()]
if any(data is None for data, _ in RUNNERS):
    CASES.append(Case("every runner in one table", [], {}, shell='echo "skip: %s" >&2; exit 77'
                      % next(reason for data, reason in RUNNERS if data is None),
                      stdout=None, stderr=None, status=77, skip_on=[NO_XML]))
else:
    HEADS = b"ctest,gtest,pytest,vstest,\n"
    CASES.append(Case(
        "every runner in one table",
        ["--heading=ctest", "ctest.xml", "--heading=gtest", "gtest.xml", "--heading=pytest",
         "pytest.xml", "--heading=vstest", "r.trx"],
        {"ctest.xml": RUNNERS[0][0], "gtest.xml": RUNNERS[1][0], "pytest.xml": RUNNERS[2][0],
         "r.trx": TRX},
        stdout=b"[test]," + HEADS +
        b"Data.Tests.Rows,,,,failed: row 2 (2 of 3),\nOrphan,,,,timeout,\nOdd,,,,Strange,\n"
        b"[" + CTEST_NAME + b"]," + HEADS +
        b'hello.c,passed,,,,\ndiv.c,"failed: division by zero, line 3",,,,\n'
        b"net.c,skipped: SKIP_RETURN_CODE=77,,,,\ntodo.c,skipped: disabled,,,,\n"
        b"gone.c,skipped: Unable to find executable,,,,\n"
        b"[Math]," + HEADS + b"Math.Adds,,passed,,passed,\n" +
        b'Math.Fails,,"failed: sample.cpp:%d Expected equality of these values: 3 1 + 1 Which'
        b' is: 2 one plus one, as ever",,"failed: Expected: 3 Actual: 2, as ever",\n' % FAIL_LINE +
        b"Math.Skips,,skipped: sample.cpp:%d not <here> & now,,not executed,\n" % SKIP_LINE +
        b"Math.DISABLED_Off,,skipped: notrun,,,\n"
        b"[Other]," + HEADS +
        b"Other.Throws,,failed: unknown file Unknown C++ exception thrown in the test body.,,,\n"
        b"[pytest]," + HEADS +
        b"test_calc.test_add,,,passed,,\n"
        b'test_calc.test_div,,,"failed: AssertionError: expected 3, got 2 assert (1 + 1) == 3",,\n'
        b"test_calc.test_net,,,skipped: no network,,\n"
        b"test_calc.test_todo,,,skipped: not written yet,,\n"
        b'test_calc.test_db,,,"error: failed on setup with ""ConnectionError: refused, twice""",,\n',
        skip_on=[NO_XML]))

# With no item list, a runner's names are cells of its own: quoted where
# they hold a comma, and a name in brackets is a test row like any other.
CASES += [
    Case("a runner's names as rows", ["r.tap"],
         {"r.tap": b"TAP version 13\nok 1 - a, b\nnot ok 2 - [x] y\nok 3 - \"q\" z # SKIP no\n"},
         stdout=b'[test],r.tap,\n"a, b",ok,\n[x] y,not ok,\n"""q"" z",ok # SKIP no,\n'),
]
