#!/usr/bin/env python3
"""Opens the compare-compilers example's HTML report in headless Chromium,
checks the DOM that the browser built from it, and takes a screenshot.

    browser_check.py --binary build/gridweave [--screenshot FILE.png]

The example is run with examples/compare-compilers/run.sh (GCC and Clang).
The DOM that Chromium dumps is parsed with html5lib and must hold one table
whose head is the two leading heading rows, a row per item in item order,
three cells in every row, and the "differs" mark on exactly the rows where
the two compilers' results differ.  Chromium is found on PATH or in
$CHROMIUM.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import html_check

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "..", "examples", "compare-compilers")


def find_chromium():
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser",
                 "google-chrome", "google-chrome-stable"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def chromium_command(chromium, profile):
    command = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--hide-scrollbars", "--user-data-dir=" + profile]
    # Chromium refuses to start as root with its sandbox on.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")
    return command


def results(path):
    texts = {}
    with open(path, "rb") as f:
        for line in f.read().splitlines():
            name, _, text = line.partition(b",")
            texts[name.strip()] = text.split(b",")[0].strip()
    return texts


def check_dom(dom, items, gcc, clang):
    html5lib = html_check.load_html5lib()
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    root = parser.parse(dom)
    problems = []
    structure = html_check.problems(dom, html5lib)
    if structure:
        problems.append(structure)
    head = root.findall(".//thead/tr")
    body = root.findall(".//tbody/tr")
    if len(head) != 2:
        problems.append("%d head rows, not 2" % len(head))
    if len(head) + len(body) != len(items):
        problems.append("%d rows for %d items" % (len(head) + len(body), len(items)))
    for row, name in zip(head + body, items):
        cells = [c for c in row if c.tag in ("th", "td")]
        if len(cells) != 3:
            problems.append("the row of %r has %d cells" % (name, len(cells)))
        if name.startswith(b"["):
            continue
        shown = (cells[0].text or "").encode()
        if shown != name:
            problems.append("the row of %r shows %r" % (name, shown))
        differs = "differs" in row.get("class", "")
        if differs != (gcc.get(name, b"") != clang.get(name, b"")):
            problems.append("the row of %r is %smarked as differing"
                            % (name, "" if differs else "not "))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    chromium = find_chromium()
    if not chromium:
        print("FAIL no Chromium on PATH (apt-get install chromium) or in $CHROMIUM")
        return 1
    if not html_check.load_html5lib():
        print("FAIL no html5lib (apt-get install python3-html5lib)")
        return 1
    with tempfile.TemporaryDirectory(prefix="gridweave-browser-") as out:
        env = dict(os.environ, GRIDWEAVE=os.path.abspath(args.binary))
        subprocess.run(["sh", os.path.join(EXAMPLE, "run.sh"), out], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(EXAMPLE, "items.txt"), "rb") as f:
            items = [line.split(b",")[0].strip() for line in f.read().splitlines()
                     if b"," in line]
        report = "file://" + os.path.join(out, "report.html")
        command = chromium_command(chromium, os.path.join(out, "profile"))
        dom = subprocess.run(command + ["--dump-dom", report], capture_output=True,
                             timeout=120, check=True).stdout
        problems = check_dom(dom, items, results(os.path.join(out, "gcc.txt")),
                             results(os.path.join(out, "clang.txt")))
        if args.screenshot:
            subprocess.run(command + ["--window-size=1100,840",
                                      "--screenshot=" + os.path.abspath(args.screenshot),
                                      report], capture_output=True, timeout=120, check=True)
            if not os.path.getsize(args.screenshot):
                problems.append("no screenshot")
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
