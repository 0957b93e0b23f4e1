#!/usr/bin/env python3
"""Opens a report of outcomes in headless Chromium (the DevTools driver of
browser_check.py) and checks what the browser shows of them.

    browser_outcomes.py --binary build/gridweave

The run is one suite as TAP, JUnit and gridweave's own lines read with a
rules file, against a baseline of an earlier run.  In the browser the
totals of each column must show above the results table, with their
counts; each cell with a result must show its outcome's word, in the light
and dark schemes and in forced colours (where the word keeps a border);
the box "only rows whose outcomes differ" must show those rows alone; the
cells that regressed and were fixed must be listed, each link's row found
below it; in print the boxes do not show."""

import argparse
import os
import subprocess
import sys
import tempfile

import browser_check

ITEMS = b"[t],suite\n" + b"".join(b"t%02d.c,test %d\n" % (k, k) for k in range(12))
# Per test, its outcome in each run: TAP, JUnit, own lines with rules.
PLAN = ["pass pass pass", "fail fail fail", "skip skip skip", "pass fail pass",
        "pass pass crash", "xfail xfail pass", "pass skip pass", "fail pass fail",
        "pass pass pass", "none pass pass", "pass pass timeout", "pass pass pass"]
TAP = {"pass": "ok %d - %s", "fail": "not ok %d - %s", "skip": "ok %d - %s # SKIP off",
       "xfail": "not ok %d - %s # TODO later"}
JUNIT = {"pass": '<testcase name="%s"/>', "fail": '<testcase name="%s"><failure/></testcase>',
         "skip": '<testcase name="%s"><skipped/></testcase>',
         "xfail": '<testcase name="%s"><skipped type="pytest.xfail"/></testcase>'}
OWN = {"pass": "ok", "fail": "exit status 1", "skip": "skipped", "crash": "killed by SIGSEGV",
       "timeout": "timed out after 9 s"}
RULES = b"skip skipped\ncrash killed by *\ntimeout timed out after *\nfail exit status *\npass ok\n"

READ = r"""(() => {
  const shown = e => !!e && e.getClientRects().length > 0;
  const totals = document.getElementById("totals");
  const results = document.querySelector("table.results");
  const rows = [...document.querySelectorAll("table.results > tbody > tr[id]")].map(tr => ({
    id: tr.id, shown: shown(tr), cls: tr.className.split(" "),
    marks: [...tr.querySelectorAll("td")].map(td => {
      const o = td.querySelector(".o");
      const style = o && getComputedStyle(o);
      return o && {word: o.textContent, shown: shown(o), border: style.borderTopStyle + " " +
                   style.borderTopWidth, colour: style.color};
    })}));
  const listed = [...document.querySelectorAll("ul.outcomes > li > a")].map(a => {
    const target = document.getElementById(a.getAttribute("href").slice(1));
    return {name: a.textContent, targetShown: shown(target)};
  });
  return {totals: totals && [...totals.querySelectorAll("tr")].map(
            tr => [...tr.children].map(c => c.textContent)),
          totalsShown: shown(totals),
          totalsFirst: !!totals && !!results &&
                       totals.getBoundingClientRect().top < results.getBoundingClientRect().top,
          rows, listed, regressed: (document.getElementById("regressed") || {}).textContent,
          fixed: (document.getElementById("fixed") || {}).textContent,
          box: (b => b && getComputedStyle(b).display)(document.getElementById("only-outcomes")),
          forced: matchMedia("(forced-colors: active)").matches};
})()"""


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make_run(binary, out, plan):
    """The three result files of \a plan and the report; gives its path."""
    tap, junit, own = [], [], []
    for k, line in enumerate(plan):
        name = "t%02d.c" % k
        words = line.split()
        if words[0] != "none":
            tap.append(TAP[words[0]] % (len(tap) + 1, name))
        junit.append(JUNIT[words[1]] % name)
        own.append("%s,%s" % (name, OWN[words[2]]))
    write(os.path.join(out, "items.txt"), ITEMS)
    write(os.path.join(out, "run.tap"), ("1..%d\n" % len(tap) + "\n".join(tap) + "\n").encode())
    write(os.path.join(out, "run.xml"), ('<testsuite name="junit">' + "".join(junit) +
                                         "</testsuite>").encode())
    write(os.path.join(out, "own.txt"), ("[t],own\n" + "\n".join(own) + "\n").encode())
    write(os.path.join(out, "rules"), RULES)
    return ["--rules=rules", "items.txt", "run.tap", "run.xml", "own.txt"]


def check(dom, plan, scheme):
    problems = []
    if not dom["totalsShown"] or not dom["totalsFirst"]:
        problems.append("%s: the totals do not show above the rows" % scheme)
    counts = [[w.count(o) for o in ("pass", "fail", "skip", "xfail", "none")]
              for w in zip(*(line.split() for line in plan))]
    head = dom["totals"][0] if dom["totals"] else []
    for column, row in enumerate((dom["totals"] or [])[1:]):
        got = [int(row[head.index(o)]) for o in ("pass", "fail", "skip", "xfail", "none")]
        if got != counts[column]:
            problems.append("%s: column %d totals %r, not %r" % (scheme, column, got,
                                                                counts[column]))
    for row, line in zip(dom["rows"], plan):
        words = [w for w in line.split() if w != "none"]
        differs = "differs" in row["cls"]
        marks = [m for m in row["marks"] if m]
        got = [m["word"] for m in marks]
        want = words if differs else words[:1]
        if got != want or not all(m["shown"] for m in marks):
            problems.append("%s: row %s shows the marks %r, not %r" % (scheme, row["id"], got,
                                                                      want))
            break
        if dom["forced"] and any(not m["border"].startswith("solid ") or
                                 m["border"].endswith(" 0px") for m in marks):
            problems.append("%s: a mark's border is %r" % (scheme, marks[0]["border"]))
            break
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
    with tempfile.TemporaryDirectory(prefix="gridweave-outcomes-") as out:
        # The baseline: every test passed in every run.
        base = ["pass pass pass"] * len(PLAN)
        subprocess.run([binary, "-json", "-obase.json"] + make_run(binary, out, base),
                       cwd=out, check=True)
        run = make_run(binary, out, PLAN)
        subprocess.run([binary, "-html", "-oreport.html", "--baseline=base.json"] + run,
                       cwd=out, check=True)
        report = os.path.join(out, "report.html")
        problems += browser_check.structure(report, html5lib)
        browser = browser_check.Browser(chromium, os.path.join(out, "profile"))
        try:
            browser.open("file://" + report, *browser_check.WINDOW)
            dom = browser.evaluate(READ)
            problems += check(dom, PLAN, "light")
            regressed = sum(1 for line in PLAN for w in line.split() if w != "pass")
            fixed = 0
            if (dom["regressed"], dom["fixed"]) != (str(regressed), str(fixed)):
                problems.append("regressed %r, fixed %r, not %d, %d"
                                % (dom["regressed"], dom["fixed"], regressed, fixed))
            if not all(entry["targetShown"] for entry in dom["listed"]):
                problems.append("a listed cell's row does not show")
            for media, scheme in ((browser_check.DARK, "dark"),
                                  (browser_check.FORCED, "forced colours")):
                browser.media(media)
                problems += check(browser.evaluate(READ), PLAN, scheme)
            browser.media([])
            if not browser.evaluate(READ)["rows"][0]["shown"]:
                problems.append("a row does not show")
            browser.evaluate("document.getElementById('only-outcomes').click()")
            for row, line in zip(browser.evaluate(READ)["rows"], PLAN):
                if row["shown"] != (len(set(line.split())) > 1):
                    problems.append("with the box ticked the row %s is %s"
                                    % (row["id"], "shown" if row["shown"] else "hidden"))
                    break
            browser.evaluate("document.getElementById('only-outcomes').click()")
            browser.page("Emulation.setEmulatedMedia", media="print")
            if browser.evaluate(READ)["box"] != "none":
                problems.append("in print the box shows")
            browser.page("Emulation.setEmulatedMedia", media="")
        finally:
            browser.close()
    return browser_check.finish(problems)


if __name__ == "__main__":
    sys.exit(main())
