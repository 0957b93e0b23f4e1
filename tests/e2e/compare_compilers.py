#!/usr/bin/env python3
"""Runs examples/compare-compilers/run.sh with the real binary.

On the example's own suite it checks the table and the source page: a row
per item, a column per compiler, header rows only at the top, and the link
of every test source naming that source's anchor on the page.  On a second
suite, without headers, it checks the result texts that the script makes
of what programs print, the compilers named on its command line or in
COMPILERS, and the script run from a copy beside the suite.  On a third
suite it checks what its users met: programs that read standard input, run
for ever or crash after printing; the C locale for the compilers and the
user's for gridweave; the columns of a file with flags of any character and
a runner (qemu, where a cross compiler is installed); the table as JSON
beside the report, compared with an accepted one.  And the README names
only scripts that ship."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "..", "examples", "compare-compilers")


def check_example(binary):
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-compare-") as out:
        env = dict(os.environ, GRIDWEAVE=binary)
        env.pop("COMPILERS", None)
        subprocess.run(["sh", os.path.join(EXAMPLE, "run.sh"), out], env=env, check=True)
        with open(os.path.join(EXAMPLE, "items.txt"), "rb") as f:
            items = [line.split(b",")[0] for line in f.read().splitlines() if b"," in line]
        table = open(os.path.join(out, "table.txt"), "rb").read().splitlines()
        page = open(os.path.join(out, "CompilerSources.txt"), "rb").read()
        gcc = open(os.path.join(out, "gcc.txt"), "rb").read().splitlines()
        clang = open(os.path.join(out, "clang.txt"), "rb").read().splitlines()

        if len(table) != len(items):
            problems.append("%d rows for %d items" % (len(table), len(items)))
        for row in table:
            cells = row.split(b"|")[1:-1]
            if len(cells) != 3:
                problems.append("row %r has %d cells, not an item and two compilers"
                                % (row, len(cells)))
        # The wiki moves every "|h" row into the table's head: only the
        # heading rows at the top may end so, or a section would move.
        leading = 1
        while leading < len(items) and items[leading].startswith(b"[="):
            leading += 1
        heads = [i for i, row in enumerate(table) if row.endswith(b"|h")]
        if heads != list(range(leading)):
            problems.append("rows %r end with |h, not the first %d" % (heads, leading))
        if not (gcc[0].startswith(b"[test],gcc ") and clang[0].startswith(b"[test],clang ")):
            problems.append("the heading lines do not name the compilers: %r %r"
                            % (gcc[0], clang[0]))
        if not table or table[0].split(b"|")[2:4] != [gcc[0][7:], clang[0][7:]]:
            problems.append("the heading row does not repeat them: %r" % table[:1])

        anchors = dict((name, number) for number, name in
                       re.findall(rb"^\*\*\* &aname\(a(\d+)\);  ([^\r\n]*)", page, re.M))
        sources = [n for n in items if n.endswith((b".c", b".cpp"))]
        links = dict((name, number) for name, number in
                     re.findall(rb"^\|\[\[([^>]*)>CompilerSources#a(\d+)\]\]",
                                b"\n".join(table), re.M))
        for name in sources:
            if name not in links:
                problems.append("no link for %r" % name)
            elif anchors.get(name) != links[name]:
                problems.append("%r links to a%s, the page has it at a%s"
                                % (name, links[name], anchors.get(name)))
            with open(os.path.join(EXAMPLE, name.decode()), "rb") as f:
                first = f.readline().rstrip(b"\r\n")
            if b"\n " + first + b"\n" not in page:
                problems.append("the source of %r is not listed" % name)
    return problems


# A suite of programs without headers; items.txt has CR LF line ends, no
# "[test]" heading and no summary item.
SECOND_SUITE = {
    "items.txt": b"[case],second suite\r\n[Output],what programs print\r\n"
                 b"lines.c,prints three lines\r\ncomma.c,prints a comma\r\n"
                 b"quiet.c,prints nothing\r\nfails.c,exits with status 3\r\n"
                 b"broken.c,does not compile\r\nhello.cpp,a C++ program\r\n",
    "lines.c": b'#include <stdio.h>\nint main(void) { puts("one"); puts("two"); '
               b'puts("three"); return 0; }\n',
    "comma.c": b'#include <stdio.h>\nint main(void) { puts("a, b"); return 0; }\n',
    "quiet.c": b"int main(void) { return 0; }\n",
    "fails.c": b'#include <stdio.h>\nint main(void) { puts("x"); return 3; }\n',
    "broken.c": b"int main(void) { return undeclared; }\n",
    "hello.cpp": b'#include <iostream>\nint main() { std::cout << "hello\\n"; }\n',
}
SECOND_TEXTS = {b"lines.c": b"one / two / three", b"comma.c": b"a; b",
                b"quiet.c": b"no output", b"fails.c": b"x / exit status 3",
                b"hello.cpp": b"hello"}


def check_second_suite(binary):
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-suite-") as root:
        suite = os.path.join(root, "suite")
        os.mkdir(suite)
        for name, data in SECOND_SUITE.items():
            with open(os.path.join(suite, name), "wb") as f:
                f.write(data)
        shutil.copy(os.path.join(EXAMPLE, "run.sh"), suite)
        runs = [
            # The copy beside the suite takes its own directory; the
            # compilers come from COMPILERS, in its order.
            ("copy", ["sh", os.path.join(suite, "run.sh"), os.path.join(root, "copy")],
             "clang gcc", [b"clang", b"gcc"]),
            # The command line names the suite and the compilers, over
            # COMPILERS.
            ("named", ["sh", os.path.join(EXAMPLE, "run.sh"), "-d", suite,
                       os.path.join(root, "named"), "gcc"], "clang", [b"gcc"]),
        ]
        for label, command, compilers, columns in runs:
            env = dict(os.environ, GRIDWEAVE=binary, COMPILERS=compilers)
            proc = subprocess.run(command, env=env, cwd=root, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
            out = os.path.join(root, label)
            if proc.returncode != 0 or proc.stderr:
                problems.append("%s: exit status %d, stderr %r"
                                % (label, proc.returncode, proc.stderr))
                continue
            written = sorted(n for n in os.listdir(out) if n.endswith(".txt"))
            want = sorted(["items.txt", "table.txt", "CompilerSources.txt"]
                          + [c.decode() + ".txt" for c in columns])
            if written != want:
                problems.append("%s: wrote %r, not %r" % (label, written, want))
                continue
            for column in columns:
                lines = open(os.path.join(out, column.decode() + ".txt"), "rb").read()
                lines = lines.splitlines()
                if not lines[0].startswith(b"[case]," + column + b" "):
                    problems.append("%s: heading line %r" % (label, lines[0]))
                texts = dict(line.split(b",", 1) for line in lines[1:])
                for name, text in SECOND_TEXTS.items():
                    if texts.get(name) != text:
                        problems.append("%s: %s gives %r for %r, not %r"
                                        % (label, column, texts.get(name), name, text))
                if not texts.get(b"broken.c", b"").startswith(b"compile error: "):
                    problems.append("%s: %s gives %r for broken.c"
                                    % (label, column, texts.get(b"broken.c")))
            table = open(os.path.join(out, "table.txt"), "rb").read().splitlines()
            if [c.split(b" ")[0] for c in table[0].split(b"|")[2:-1]] != columns:
                problems.append("%s: heading row %r" % (label, table[0]))
            row = [r for r in table if r.startswith(b"|[[lines.c>")]
            if not row or row[0].split(b"|")[2:-1] != [b"one / two / three"] * len(columns):
                problems.append("%s: the row of lines.c is %r" % (label, row))
            report = open(os.path.join(out, "report.html"), "rb").read()
            # After the mark of its outcome where the script's rules are
            # beside it (not beside a copy).
            if not re.search(rb'>(?:<span class="o pass">pass</span> )?one / two / three<',
                             report):
                problems.append("%s: the report does not show the joined lines" % label)
    return problems


# What the script's users met: a program that reads standard input (which
# swallowed the rest of the suite), one that runs for ever, one that
# crashes after it printed a line; flags that hold blanks, quotes, commas and
# $, for C or C++ alone; the compilers' messages under the user's UTF-8
# locale.
THIRD_SUITE = {
    "items.txt": b"[case],third suite\nreads.c,reads its input\nloops.c,runs for ever\n"
                 b"crash.c,crashes\nnote.c,its flags\nflags.cpp,its C++ flags\n"
                 b"bad.c,does not compile\nafter.c,comes after the reader\n",
    "reads.c": b'#include <stdio.h>\nint main(void) { int n = 0; while (getchar() != EOF) ++n;\n'
               b'printf("read %d\\n", n); return 0; }\n',
    "loops.c": b"int main(void) { for (;;) {} }\n",
    "crash.c": b'#include <stdio.h>\n#include <stdlib.h>\n'
               b'int main(void) { puts("started"); fflush(stdout); abort(); }\n',
    "note.c": b'#include <stdio.h>\n#include <stdlib.h>\n#ifndef LANG\n#define LANG 0\n#endif\n'
              b'int main(void) { const char* who = getenv("WHO");\n'
              b'printf("%s %s %d\\n", NOTE, who ? who : "-", LANG); return 0; }\n',
    "flags.cpp": b'#include <cstdio>\nint main() {\n#ifdef LANG\nstd::puts("C flag");\n#endif\n'
                 b'#ifdef CXXONLY\nstd::puts("C++ flag");\n#endif\nstd::puts("done"); }\n',
    "bad.c": b"int main(void) { return undeclared; }\n",
    "after.c": b'#include <stdio.h>\nint main(void) { puts("here"); return 0; }\n',
}
COLUMNS = (b"# a column per line\n\n"
           b"plain gcc g++ '-DNOTE=\"two words, it'\\''s\"'\n"
           b"runner\tgcc g++ '-DNOTE=\"$HOME *\"' c:-DLANG=1 c++:-DCXXONLY -- env WHO=runner\n")
THIRD_TEXTS = {
    "plain": {b"reads.c": b"read 0", b"loops.c": b"timed out after 1 s",
              b"crash.c": b"started / killed by SIGABRT", b"note.c": b"two words; it's - 0",
              b"flags.cpp": b"done",
              b"bad.c": b"compile error: 'undeclared' undeclared (first use in this function)",
              b"after.c": b"here"},
    "runner": {b"note.c": b"$HOME * runner 1", b"flags.cpp": b"C++ flag / done"},
}
THIRD_OUTCOMES = {b"reads.c": "pass", b"loops.c": "timeout", b"crash.c": "crash",
                  b"note.c": "pass", b"flags.cpp": "pass", b"bad.c": "error",
                  b"after.c": "pass"}
# A column built for another machine and run under its emulator, where a
# cross compiler is installed.
CROSS = (b"s390x s390x-linux-gnu-gcc s390x-linux-gnu-g++ -static -- qemu-s390x\n",
         ["s390x-linux-gnu-gcc", "s390x-linux-gnu-g++", "qemu-s390x"],
         b'#include <stdio.h>\nint main(void) { unsigned x = 1;\n'
         b'puts(*(unsigned char*)&x ? "little" : "big"); return 0; }\n')


def check_third_suite(binary):
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-fixes-") as root:
        suite = os.path.join(root, "suite")
        os.mkdir(suite)
        files = dict(THIRD_SUITE)
        columns = COLUMNS
        texts = dict((k, dict(v)) for k, v in THIRD_TEXTS.items())
        if all(shutil.which(p) for p in CROSS[1]):
            files["items.txt"] += b"endian.c,the byte order\n"
            files["endian.c"] = CROSS[2]
            columns += CROSS[0]
            texts["s390x"] = {b"endian.c": b"big", b"after.c": b"here"}
        else:
            print("NOTE no s390x cross compiler and qemu: the column of a runner for "
                  "another machine is left out")
        for name, data in files.items():
            with open(os.path.join(suite, name), "wb") as f:
                f.write(data)
        with open(os.path.join(root, "columns"), "wb") as f:
            f.write(columns)
        out = os.path.join(root, "out")
        run = ["sh", os.path.join(EXAMPLE, "run.sh"), "-d", suite, "-t", "1", "-c",
               os.path.join(root, "columns"), out]
        env = dict(os.environ, GRIDWEAVE=binary, LC_ALL="C.UTF-8")
        proc = subprocess.run(run, env=env, cwd=root, capture_output=True)
        if proc.returncode != 0 or proc.stderr:
            return ["third suite: exit status %d, stderr %r" % (proc.returncode, proc.stderr)]
        for column, want in texts.items():
            lines = open(os.path.join(out, column + ".txt"), "rb").read().splitlines()
            got = dict(line.split(b",", 1) for line in lines[1:])
            for name, text in want.items():
                if got.get(name) != text:
                    problems.append("third suite: %s gives %r for %r, not %r"
                                    % (column, got.get(name), name, text))
        # The table as data, beside the report; then compared with it, once
        # accepted, after a program changed.
        table = json.load(open(os.path.join(out, "table.json"), encoding="utf-8"))
        if [c["file"] for c in table["columns"]] != [c + ".txt" for c in texts]:
            problems.append("third suite: table.json has the columns %r" % table["columns"])
        # Two columns of one compiler are told apart by their names.
        headings = [c["heading"] for c in table["columns"]]
        if [h.split(" (")[0] for h in headings] != list(texts) or \
                not all(h.startswith(c + " (") for h, c in zip(headings, texts)):
            problems.append("third suite: the headings %r do not name the columns" % headings)
        # The shipped rules give each text its outcome.
        outcomes = dict((r["name"].encode(), r["outcomes"][0]) for r in table["rows"]
                        if r["kind"] == "test")
        want = dict(THIRD_OUTCOMES)
        if "s390x" in texts:
            want[b"endian.c"] = "pass"
        if outcomes != want:
            problems.append("third suite: outcomes %r, not %r" % (outcomes, want))
        shutil.copy(os.path.join(out, "table.json"), os.path.join(root, "accepted.json"))
        with open(os.path.join(suite, "after.c"), "wb") as f:
            f.write(b'#include <stdio.h>\nint main(void) { puts("there"); return 0; }\n')
        proc = subprocess.run(run[:-1] + ["--baseline", os.path.join(root, "accepted.json"), out],
                              env=env, cwd=root, capture_output=True)
        if proc.returncode != 0 or proc.stderr:
            return problems + ["third suite with a baseline: exit status %d, stderr %r"
                               % (proc.returncode, proc.stderr)]
        table = json.load(open(os.path.join(out, "table.json"), encoding="utf-8"))
        changed = dict((r["name"], (r["changed"], r["was"])) for r in table["rows"]
                       if r["kind"] == "test" and r["change"] != "same")
        want = {"after.c": (list(range(len(texts))), ["here"] * len(texts))}
        if changed != want:
            problems.append("third suite: changed since the baseline %r, not %r" % (changed, want))
        # gridweave runs under the user's locale: a report in Latin-1 says so.
        latin1 = "en_US.ISO-8859-1"
        if subprocess.run(["locale", "-a"], capture_output=True,
                          text=True).stdout.lower().count("en_us.iso88591"):
            proc = subprocess.run(["sh", os.path.join(EXAMPLE, "run.sh"), "-d", suite, "-t", "1",
                                   os.path.join(root, "latin1"), "gcc"],
                                  env=dict(env, LC_ALL=latin1), cwd=root, capture_output=True)
            report = open(os.path.join(root, "latin1", "report.html"), "rb").read()
            if proc.returncode != 0 or b'<meta charset="ISO-8859-1">' not in report:
                problems.append("third suite: under %s the report is not in its charset (%r)"
                                % (latin1, proc.stderr))
        else:
            print("NOTE no %s locale: the report in the user's charset is not checked" % latin1)
    return problems


# The names of scripts and programs that the README gives, and the
# placeholders it may use for the reader's own.
SCRIPT = re.compile(rb"[\w./\\-]*[\w-]\.(?:sh|ps1|bat|cmd|py)\b")


def check_readme():
    """Every script that the README names ships with the project."""
    top = os.path.join(HERE, "..", "..")
    shipped = set()
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
        shipped.update(filenames)
    readme = open(os.path.join(top, "README.md"), "rb").read()
    names = sorted(set(m.group(0) for m in SCRIPT.finditer(readme)))
    return ["the README names %r, which does not ship" % n for n in names
            if os.path.basename(n.replace(b"\\", b"/")).decode() not in shipped]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    problems = (check_example(binary) + check_second_suite(binary) + check_third_suite(binary)
                + check_readme())
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (1 if not problems else 0, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
