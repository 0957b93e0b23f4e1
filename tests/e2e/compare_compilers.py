#!/usr/bin/env python3
"""Runs examples/compare-compilers/run.sh with the real binary and checks
its table and source page: a row per item, a column per compiler, header
rows only at the top, and the link of every test source naming that
source's anchor on the page."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "..", "examples", "compare-compilers")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-compare-") as out:
        env = dict(os.environ, GRIDWEAVE=os.path.abspath(args.binary))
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
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (1 if not problems else 0, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
