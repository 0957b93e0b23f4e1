#!/usr/bin/env python3
"""Opens a report with a history in headless Chromium (the DevTools driver
of browser_check.py) and checks what the browser shows of its strips.

    browser_history.py --binary build/gridweave

Twelve runs of two columns of gridweave's own lines, read with a rules
file, are kept in one history file; the last run writes -json and then
-html under the same label and time, so both show the same history. In the
browser each cell of a row that differs must show its strip: the last ten
letters of the cell's outcomes as -json gives them, oldest first, as the
strip's text (what is copied and read aloud), every letter shown; a row
that agrees shows none. In the light and dark schemes and in forced
colours each letter must stand out from what lies behind it (4.5:1), and
in forced colours the letters of failures stay bold, so that the kinds
still differ where the colours are the system's."""

import argparse
import json
import os
import subprocess
import sys
import tempfile

import browser_check

RUNS = 12
# Per test and column, its outcome in each run, a letter per run ('.' for a
# run whose item list lacks the test).
PLAN = {
    "t00.c": ("PPPPPPPPPPPP", "PPPPPPPPPPPP"),
    "t01.c": ("PPPPPPPPPPPP", "FFFFFFFFFFFF"),
    "t02.c": ("PFPFPFPFPFPF", "PPPPPPPPPPPP"),
    "t03.c": ("PPPPPPPPPPPC", "PPPPTTTTSSSS"),
    "t04.c": ("xxxxxxxxxxxP", "SSSSSSSSSSSS"),
    "t05.c": ("...PPPPPPPPF", "...PPPPPPPPP"),
    "t06.c": ("EEEEEEPPPPPP", "PPPPPPPPPPPP"),
}
TEXTS = {"P": "ok", "F": "exit status 1", "C": "killed by SIGSEGV", "T": "timed out after 9 s",
         "S": "skipped", "x": "known bug", "E": "error in setup"}
RULES = (b"skip skipped\ncrash killed by *\ntimeout timed out after *\n"
         b"fail exit status *\nxfail known bug\nerror error *\npass ok\n")

READ = r"""(() => {
  const shown = e => !!e && e.getClientRects().length > 0;
  const rgb = c => c.match(/[\d.]+/g).map(Number);
  const back = e => { for (; e; e = e.parentElement) { const c = rgb(getComputedStyle(e).backgroundColor);
                        if (c.length < 4 || c[3] > 0) return c.slice(0, 3); } return [255, 255, 255]; };
  const rows = [...document.querySelectorAll("table.results > tbody > tr[id]")].map(tr => ({
    differs: tr.classList.contains("differs"),
    cells: [...tr.querySelectorAll(":scope > td")].map(td => {
      const strip = td.querySelector(".strip");
      return strip && {
        text: strip.textContent, read: strip.innerText.trim(), shown: shown(strip),
        letters: [...strip.querySelectorAll(":scope > span")].map(s => {
          const style = getComputedStyle(s);
          return {letter: s.textContent, shown: shown(s), weight: Number(style.fontWeight),
                  fore: rgb(style.color).slice(0, 3), back: back(s)};
        })};
    })}));
  const legend = [...document.querySelectorAll("p.counts")].map(p => p.textContent)
    .find(t => t.startsWith("History")) || "";
  return {rows, legend, forced: matchMedia("(forced-colors: active)").matches};
})()"""


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def write_run(out, run):
    """The item list and the two result files of run \a run (from 0)."""
    items = [name for name, columns in PLAN.items() if columns[0][run] != "."]
    write(os.path.join(out, "items.txt"),
          ("[t],suite\n" + "".join("%s,test %s\n" % (n, n[1:3]) for n in items)).encode())
    for column, file in enumerate(("a.txt", "b.txt")):
        lines = ["[t],compiler %s" % file[0]]
        lines += ["%s,%s" % (n, TEXTS[PLAN[n][column][run]]) for n in items]
        write(os.path.join(out, file), ("\n".join(lines) + "\n").encode())


def check(dom, gridweave_json, scheme):
    problems = []
    if dom["forced"] != (scheme == "forced colours"):
        problems.append("%s: forced colours are %s" % (scheme, dom["forced"]))
    if "A strip shows a cell's last outcomes" not in dom["legend"]:
        problems.append("%s: the strip's legend is missing" % scheme)
    history = {row["name"]: row["columns"] for row in gridweave_json["history"]["rows"]}
    names = list(PLAN)
    if len(dom["rows"]) != len(names):
        return problems + ["%s: %d rows, not %d" % (scheme, len(dom["rows"]), len(names))]
    strips = 0
    for name, row in zip(names, dom["rows"]):
        cells = row["cells"]
        if not row["differs"]:
            if any(cells):
                problems.append("%s: row %s agrees and shows a strip" % (scheme, name))
            continue
        for column, cell in enumerate(cells):
            want = history[name][column]["outcomes"][-10:]
            if not cell:
                problems.append("%s: row %s, column %d shows no strip" % (scheme, name, column))
                continue
            strips += 1
            got = "".join(letter["letter"] for letter in cell["letters"])
            if (cell["text"], cell["read"], got) != (want, want, want) or not cell["shown"]:
                problems.append("%s: row %s, column %d shows the strip %r (read %r), not %r"
                                % (scheme, name, column, cell["text"], cell["read"], want))
            for letter in cell["letters"]:
                ratio = browser_check.contrast(letter["fore"], letter["back"])
                if not letter["shown"] or ratio < 4.5:
                    problems.append("%s: row %s, column %d: the letter %s is %.2f:1 (%r on %r)"
                                    % (scheme, name, column, letter["letter"], ratio,
                                       letter["fore"], letter["back"]))
                    break
                if letter["letter"] in "FCET" and letter["weight"] < 700:
                    problems.append("%s: row %s, column %d: the failure %s is not bold"
                                    % (scheme, name, column, letter["letter"]))
                    break
    if strips == 0:
        problems.append("%s: no strip shows" % scheme)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    started = browser_check.start(parser)
    if not started:
        return 1
    args, chromium, html5lib = started
    problems = []
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="gridweave-history-") as out:
        write(os.path.join(out, "rules"), RULES)
        inputs = ["--rules=rules", "--history=runs.hist", "items.txt", "a.txt", "b.txt"]
        for run in range(RUNS):
            write_run(out, run)
            label = ["--run-label=r%d" % (run + 1), "--run-time=2027-01-%02d" % (run + 1)]
            forms = [["-html", "-oreport.html"], ["-json", "-oreport.json"]]
            for form in (forms if run == RUNS - 1 else [["-csv", "-orun.csv"]]):
                subprocess.run([binary] + form + label + inputs, cwd=out, check=True)
        with open(os.path.join(out, "report.json"), "rb") as f:
            table = json.load(f)
        if len(table["history"]["runs"]) != RUNS:
            problems.append("the history holds %d runs, not %d"
                            % (len(table["history"]["runs"]), RUNS))
        report = os.path.join(out, "report.html")
        problems += browser_check.structure(report, html5lib)
        browser = browser_check.Browser(chromium, os.path.join(out, "profile"))
        try:
            browser.open("file://" + report, *browser_check.WINDOW)
            problems += check(browser.evaluate(READ), table, "light")
            for media, scheme in ((browser_check.DARK, "dark"),
                                  (browser_check.FORCED, "forced colours")):
                browser.media(media)
                problems += check(browser.evaluate(READ), table, scheme)
            browser.media([])
        finally:
            browser.close()
    return browser_check.finish(problems)


if __name__ == "__main__":
    sys.exit(main())
