#!/usr/bin/env python3
"""Opens a report with a baseline in headless Chromium (the DevTools driver
of browser_check.py) and checks what the browser shows of the changes.

    browser_baseline.py --binary build/gridweave [--screenshot FILE.png]

The run is a 2,000 x 20 table (bench/gen differ); its baseline is the -json
table of the same inputs edited here: some cells given another text, some
lines taken out (a missing result then), some items taken out (new rows
now) and others put in (gone now).  In the browser every changed cell, and
no other, must be marked apart from the odd cells (a border of its own) and
show the baseline's text beside its own, on screen and in print; the
summary's counts and links must name the rows that changed; the box "only
rows that changed since the baseline" must show those rows alone (with the
box of differing rows, the rows that are both), and the heading and section
rows above them."""

import argparse
import os
import subprocess
import sys
import tempfile

import browser_check

# Per row of the table: its id, classes, name, whether it shows, and per cell
# its classes, its own text, whether its "was" shows and what it holds, and
# its left border.
READ_ROWS = r"""(() => {
  const shown = e => !!e && e.getClientRects().length > 0;
  const rows = [...document.querySelectorAll("table.results > tbody > tr")].map(tr => {
    const th = tr.querySelector("th");
    return {
      id: tr.id, cls: tr.className.split(" "), shown: shown(tr),
      name: th && th.firstChild ? th.firstChild.textContent : null,
      cells: [...tr.querySelectorAll("td")].map(td => {
        const was = td.querySelector(".was");
        const style = getComputedStyle(td);
        return {cls: td.className.split(" "), span: td.colSpan, was: was ? was.textContent : null,
                wasShown: shown(was), border: parseFloat(style.borderLeftWidth),
                colour: style.borderLeftColor};
      }),
    };
  });
  const text = id => { const e = document.getElementById(id); return e && e.textContent; };
  const listed = [...document.querySelectorAll("ul.changed > li")].map(li => {
    const a = li.querySelector("a");
    const target = a && document.getElementById(a.getAttribute("href").slice(1));
    return {name: a ? a.textContent : li.firstChild.textContent.trim(),
            href: a && a.getAttribute("href"), targetShown: shown(target)};
  });
  const box = document.getElementById("only-changed");
  return {rows, listed, changed: text("changed"), fresh: text("new"), gone: text("gone"),
          box: box ? getComputedStyle(box).display : null};
})()"""


def lines_of(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")


def make_sets(binary, out):
    """The run's inputs, the baseline made from them edited, the report;
    gives the report's path and what changed: {(name, column): old text or
    None}, the new names and the gone ones."""
    data = os.path.join(out, "differ")
    subprocess.run([sys.executable, os.path.join(browser_check.ROOT, "bench", "gen"),
                    "differ", data], check=True)
    names = sorted(n for n in os.listdir(data) if n.startswith("r"))
    items = lines_of(os.path.join(data, "items.txt"))
    tests = [line.split(b",")[0].strip() for line in items[1:]
             if b"," in line and not line.startswith(b"[")]
    new = set(tests[100:103])
    gone = [b"gone%d.c" % k for k in range(2)]
    old = os.path.join(out, "old")
    os.mkdir(old)
    with open(os.path.join(old, "items.txt"), "wb") as f:
        kept = [line for line in items if line.split(b",")[0].strip() not in new]
        f.write(b"\n".join(kept[:-1] + [b"%s,was here" % g for g in gone] + kept[-1:]))
    for column, name in enumerate(names):
        lines = lines_of(os.path.join(data, name))
        edited = []
        for k, line in enumerate(lines):
            item = line.split(b",")[0].strip()
            if column in (5, 6) and k % 97 == 3 and item in tests and item not in new:
                if column == 6:
                    continue
                line = item + b",old %d" % k
            edited.append(line)
        edited[-1:-1] = [g + b",old" for g in gone]
        with open(os.path.join(old, name), "wb") as f:
            f.write(b"\n".join(edited))
    # What changed, as the inputs say: each cell of a test row in both tables
    # whose text (or none) is not the baseline's.
    _, before = browser_check.read_inputs(os.path.join(old, "items.txt"),
                                          [os.path.join(old, n) for n in names])
    _, after = browser_check.read_inputs(os.path.join(data, "items.txt"),
                                         [os.path.join(data, n) for n in names])
    changed = {}
    for item in tests:
        if item in new:
            continue
        for column in range(len(names)):
            was = before[column].get(item)
            if was != after[column].get(item):
                changed[(item.decode(), column)] = None if was is None else was.decode()
    env = dict(os.environ, LC_ALL="C")
    subprocess.run([os.path.abspath(binary), "-json", "-o" + os.path.join(out, "base.json"),
                    "items.txt"] + names, cwd=old, check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = os.path.join(out, "changed.html")
    subprocess.run([os.path.abspath(binary), "-html", "-o" + report,
                    "--baseline=" + os.path.join(out, "base.json"), "items.txt"] + names,
                   cwd=data, check=True, env=env, stdout=subprocess.DEVNULL)
    return report, changed, set(n.decode() for n in new), [g.decode() for g in gone]


def check_marks(dom, changed, new, gone):
    problems = []
    rows_changed = set(name for name, _ in changed)
    if (dom["changed"], dom["fresh"], dom["gone"]) != \
            (str(len(rows_changed)), str(len(new)), str(len(gone))):
        problems.append("the counts %r, not %d, %d, %d"
                        % ((dom["changed"], dom["fresh"], dom["gone"]),
                           len(rows_changed), len(new), len(gone)))
    marked = {}
    odd_borders = set()
    for row in dom["rows"]:
        if not row["id"]:
            continue
        # The column of each cell: neighbours of one result share a cell.
        j = 0
        for cell in row["cells"]:
            j += cell["span"]
            if "changed" in cell["cls"]:
                marked[(row["name"], j - 1)] = cell
            elif "odd" in cell["cls"]:
                odd_borders.add(cell["border"])
        want = "new" if row["name"] in new else "changed" if row["name"] in rows_changed \
            else "unchanged"
        if want not in row["cls"]:
            problems.append("the row of %r has the classes %r, not %s"
                            % (row["name"], row["cls"], want))
    if set(marked) != set(changed):
        problems.append("%d cells marked changed, %d changed; such as %r"
                        % (len(marked), len(changed),
                           sorted(set(marked) ^ set(changed))[:3]))
    for key, cell in marked.items():
        old = changed.get(key)
        want = "was: " + ("no result" if old is None else old)
        if cell["was"] != want or not cell["wasShown"]:
            problems.append("%r shows %r (%s), not %r" % (key, cell["was"],
                            "shown" if cell["wasShown"] else "hidden", want))
            break
        if cell["border"] < 3 or cell["border"] in odd_borders:
            problems.append("%r: a border of %r, as odd cells have %r"
                            % (key, cell["border"], sorted(odd_borders)))
            break
    listed = dict((entry["name"], entry) for entry in dom["listed"])
    if set(listed) != rows_changed | new | set(gone):
        problems.append("the summary lists %d rows, not %d"
                        % (len(listed), len(rows_changed | new | set(gone))))
    return problems


def check_boxes(browser, changed, new):
    """Ticks the box of rows that changed, then that of differing rows too."""
    problems = []
    rows_changed = set(name for name, _ in changed) | new
    browser.evaluate("document.getElementById('only-changed').click()")
    dom = browser.evaluate(READ_ROWS)
    for row in dom["rows"]:
        want = row["name"] in rows_changed if row["id"] else "unchanged" not in row["cls"]
        if row["shown"] != want:
            problems.append("with the box ticked the row %r is %s"
                            % (row["name"], "shown" if row["shown"] else "hidden"))
            break
    for entry in dom["listed"]:
        if entry["href"] and not entry["targetShown"]:
            problems.append("with the box ticked the target of %r is hidden" % entry["name"])
            break
    browser.evaluate("document.getElementById('only-differences').click()")
    dom = browser.evaluate(READ_ROWS)
    for row in dom["rows"]:
        if row["id"] and row["shown"] != (row["name"] in rows_changed
                                          and "differs" in row["cls"]):
            problems.append("with both boxes ticked the row %r is %s"
                            % (row["name"], "shown" if row["shown"] else "hidden"))
            break
    browser.evaluate("document.getElementById('only-differences').click()")
    browser.evaluate("document.getElementById('only-changed').click()")
    return problems


def check_print(browser, changed):
    """In print the baseline's texts show, and the boxes do not."""
    browser.page("Emulation.setEmulatedMedia", media="print")
    dom = browser.evaluate(READ_ROWS)
    browser.page("Emulation.setEmulatedMedia", media="")
    problems = []
    if dom["box"] != "none":
        problems.append("in print the box shows")
    shown = [cell["wasShown"] for row in dom["rows"] for cell in row["cells"]
             if "changed" in cell["cls"]]
    if len(shown) != len(changed) or not all(shown):
        problems.append("in print %d of %d texts of the baseline show"
                        % (sum(shown), len(changed)))
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshot", help="the top of the report")
    started = browser_check.start(parser)
    if not started:
        return 1
    args, chromium, html5lib = started
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-browser-") as out:
        report, changed, new, gone = make_sets(args.binary, out)
        problems += browser_check.structure(report, html5lib)
        browser = browser_check.Browser(chromium, os.path.join(out, "profile"))
        try:
            browser.open("file://" + report, *browser_check.WINDOW)
            if args.screenshot:
                browser.screenshot(args.screenshot)
            problems += check_marks(browser.evaluate(READ_ROWS), changed, new, gone)
            problems += check_boxes(browser, changed, new)
            problems += check_print(browser, changed)
        finally:
            browser.close()
    return browser_check.finish(problems)


if __name__ == "__main__":
    sys.exit(main())
