#!/usr/bin/env python3
"""Runs examples/compare-compilers/run.sh with the real binary.

On the example's own suite it checks the table and the source page: a row
per item, a column per compiler, header rows only at the top, and the link
of every test source naming that source's anchor on the page.  On a second
suite, without headers, it checks the result texts that the script makes
of what programs print, the compilers named on its command line or in
COMPILERS, and the script run from a copy beside the suite."""

import argparse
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
                b"quiet.c": b"no output", b"fails.c": b"exit status 3",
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
            if b">one / two / three<" not in report:
                problems.append("%s: the report does not show the joined lines" % label)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    problems = check_example(binary) + check_second_suite(binary)
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (1 if not problems else 0, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
