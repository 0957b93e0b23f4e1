#!/usr/bin/env python3
"""Opens HTML reports in headless Chromium and checks what the browser made
of them, through the DevTools protocol on a pipe (--remote-debugging-pipe).

    browser_check.py --binary build/gridweave [--screenshot FILE.png] [--shots DIR]

Two reports are checked:

- the compare-compilers example's (examples/compare-compilers/run.sh, with
  GCC and Clang), with the sources of its page, whose screenshot
  --screenshot writes;
- a 2,000 x 20 table whose runs agree but on a few rows (bench/gen differ),
  with the only-differences box ticked as well, of which --shots writes the
  top, the middle and the print preview (print.pdf, and print-N.png where
  pdftoppm is installed).

For each, the browser's DOM must hold what the inputs say, worked out here
from the input files: the summary's counts, a link to every row that
differs, the odd and tied cells marked and no others, every text shown with
its control bytes made visible, every link's target present, each source
listed in the block its test name links to, shown once the link is
followed; and, scrolled
to the middle of the table, its head must stand at the top of the window and
the test-name column at its left edge.  Chromium is found on PATH or in
$CHROMIUM.
"""

import argparse
import base64
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

import html_check

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
EXAMPLE = os.path.join(ROOT, "examples", "compare-compilers")
WINDOW = (1100, 840)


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


class Browser:
    """Headless Chromium driven over the DevTools protocol: the browser reads
    commands on its descriptor 3 and answers on 4, each message JSON ended by
    a zero byte."""

    def __init__(self, chromium, profile, timeout=120):
        self.timeout = timeout
        to_browser, self.commands = os.pipe()
        self.answers, from_browser = os.pipe()

        def descriptors():
            # Copies first: a pipe may lie on 3 or 4 already, where dup2
            # would leave it to be closed on exec.
            read, write = os.dup(to_browser), os.dup(from_browser)
            os.dup2(read, 3)
            os.dup2(write, 4)

        self.process = subprocess.Popen(
            chromium_command(chromium, profile) + ["--remote-debugging-pipe", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=descriptors, close_fds=False)
        os.close(to_browser)
        os.close(from_browser)
        self.next_id = 0
        self.pending = b""
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        self.page("Page.enable")
        self.page("Runtime.enable")

    def close(self):
        try:
            self.call("Browser.close")
        except (OSError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.answers)

    def message(self, deadline):
        while b"\0" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.answers], [], [], left)[0]:
                raise RuntimeError("Chromium did not answer in time")
            chunk = os.read(self.answers, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its pipe")
            self.pending += chunk
        text, _, self.pending = self.pending.partition(b"\0")
        return json.loads(text)

    def call(self, method, session=None, **params):
        self.next_id += 1
        command = {"id": self.next_id, "method": method, "params": params}
        if session:
            command["sessionId"] = session
        os.write(self.commands, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            message = self.message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def wait_for(self, event):
        deadline = time.monotonic() + self.timeout
        while True:
            for i, message in enumerate(self.events):
                if message.get("method") == event:
                    del self.events[:i + 1]
                    return message
            self.events.append(self.message(deadline))

    def open(self, url, width, height):
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        self.events.clear()
        self.page("Page.navigate", url=url)
        self.wait_for("Page.loadEventFired")

    def evaluate(self, expression):
        """The value of \a expression, a promise awaited, after a frame has
        been drawn."""
        result = self.page("Runtime.evaluate", awaitPromise=True, returnByValue=True,
                           expression="new Promise(r => requestAnimationFrame(() => "
                                      "requestAnimationFrame(r))).then(() => (%s))"
                                      % expression)
        if "exceptionDetails" in result:
            raise RuntimeError("script error: %r" % result["exceptionDetails"])
        return result["result"].get("value")

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def print_to_pdf(self, path):
        data = self.page("Page.printToPDF", preferCSSPageSize=True,
                         printBackground=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


# What the page holds, read in the browser.
READ_DOM = r"""(() => {
  const text = e => e ? e.textContent : null;
  const shown = e => e && e.getClientRects().length > 0;
  const rows = [...document.querySelectorAll("table.results > tbody > tr")].map(tr => ({
    id: tr.id, cls: tr.className, shown: shown(tr),
    name: text(tr.querySelector("th[scope=row]")),
    cells: [...tr.querySelectorAll("td")].map(td => [td.className, td.textContent]),
  }));
  const links = [...document.querySelectorAll("a[href^='#']")].map(a => ({
    href: a.getAttribute("href"), text: a.textContent,
    summary: !!a.closest(".summary"),
    target: !!document.getElementById(a.getAttribute("href").slice(1)),
  }));
  const sources = [...document.querySelectorAll("section.sources > details")].map(d => ({
    id: d.id, name: d.querySelector("summary").firstChild.textContent,
    files: [...d.querySelectorAll("p.file")].map(text),
    first: [...d.querySelectorAll("pre")].map(p => p.textContent.split("\n")[0]),
  }));
  const columns = [...document.querySelectorAll("table.columns > tbody > tr")].map(
    tr => [...tr.children].map(c => c.textContent));
  const names = [...document.querySelectorAll("th[scope=row] > a")].map(
    a => [a.textContent, a.getAttribute("href")]);
  return {charset: document.characterSet, rows, links, columns, sources, names,
          testRows: text(document.getElementById("rows")),
          differing: text(document.getElementById("differing")),
          head: [...document.querySelectorAll("table.results > thead > tr")].length};
})()"""

# Scrolls to the middle of the table, and to the right where it is wider
# than the window; gives where the head and the name cells then stand.
SCROLL_MIDDLE = r"""(() => {
  const table = document.querySelector("table.results");
  const box = table.getBoundingClientRect();
  const x = Math.max(0, Math.min(400, document.documentElement.scrollWidth - innerWidth));
  scrollTo(x, scrollY + box.top + box.height / 2 - innerHeight / 2);
  return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))).then(() => {
    const head = table.tHead.getBoundingClientRect();
    const names = [...table.tBodies[0].rows].filter(tr => {
      const b = tr.getBoundingClientRect();
      return b.top > head.bottom && b.bottom < innerHeight;
    }).map(tr => tr.cells[0].getBoundingClientRect().left);
    return {x: scrollX, y: scrollY, headTop: head.top, headBottom: head.bottom,
            names: names, rowsBelow: names.length,
            cornerLeft: table.tHead.rows[0].cells[0].getBoundingClientRect().left};
  });
})()"""


def fields(line):
    """The fields of an input line, cut at every comma and trimmed."""
    return [f.strip(b" \t\n\v\f\r") for f in line.split(b",")]


def read_inputs(items_file, result_files):
    """The items (name, brief) and each result file's texts by name, read as
    gridweave reads them."""
    def lines(path):
        data = open(path, "rb").read()
        if data.startswith(b"\xef\xbb\xbf"):
            data = data[3:]
        return [line[:-1] if line.endswith(b"\r") else line for line in data.split(b"\n")]
    items = []
    for line in lines(items_file):
        f = fields(line)
        if len(f) >= 2 and f[0]:
            items.append((f[0], f[1]))
    results = []
    for path in result_files:
        texts = {}
        for line in lines(path):
            f = fields(line)
            if len(f) >= 2 and f[0]:
                texts[f[0]] = f[1]
        results.append(texts)
    return items, results


def visible(text):
    """\a text as the report shows it: control bytes as \\t, \\r or \\xNN."""
    out = []
    for b in text:
        if b == 9:
            out.append("\\t")
        elif b == 13:
            out.append("\\r")
        elif b < 32 or b == 127:
            out.append("\\x%02X" % b)
        else:
            out.append(chr(b) if b < 128 else bytes([b]).decode("utf-8", "replace"))
    return "".join(out)


def expected_report(items, results):
    """The rows of the report as the inputs say: per test row its name, its
    texts and per cell its mark ("odd", "tie" or ""), and whether it differs;
    the per-column counts."""
    rows = []
    odd = [0] * len(results)
    tied = [0] * len(results)
    for position, (name, _) in enumerate(items):
        if position == 0 or name.startswith(b"["):
            continue
        texts = [r.get(name, b"") for r in results]
        counts = {}
        for t in texts:
            counts[t] = counts.get(t, 0) + 1
        top = max(counts.values()) if counts else 0
        leaders = [t for t, n in counts.items() if n == top]
        differs = len(counts) > 1
        if not differs:
            marks = [""] * len(texts)
        elif len(leaders) > 1:
            marks = ["tie"] * len(texts)
        else:
            marks = ["" if t == leaders[0] else "odd" for t in texts]
        for j, m in enumerate(marks):
            odd[j] += m == "odd"
            tied[j] += m == "tie"
        rows.append({"name": name, "texts": texts, "marks": marks, "differs": differs})
    return rows, odd, tied


def check_report(dom, items, results, name):
    problems = []
    say = lambda text: problems.append("%s: %s" % (name, text))
    rows, odd, tied = expected_report(items, results)
    if dom["charset"] != "UTF-8":
        say("the browser reads the report as %s" % dom["charset"])
    test_rows = [r for r in dom["rows"] if r["id"]]
    if len(test_rows) != len(rows):
        say("%d test rows, expected %d" % (len(test_rows), len(rows)))
    differing = [r for r in rows if r["differs"]]
    if dom["testRows"] != str(len(rows)) or dom["differing"] != str(len(differing)):
        say("the summary counts %s rows, %s differing; expected %d and %d"
            % (dom["testRows"], dom["differing"], len(rows), len(differing)))
    want_columns = [[str(o), str(t)] for o, t in zip(odd, tied)]
    got_columns = [c[1:] for c in dom["columns"]]
    if got_columns != want_columns:
        say("the column counts are %r, expected %r" % (got_columns, want_columns))
    for got, want in zip(test_rows, rows):
        label = want["name"].decode("utf-8", "replace")
        if not (got["name"] or "").startswith(visible(want["name"])):
            say("the row of %r shows %r" % (label, got["name"]))
        if ("differs" in got["cls"].split()) != want["differs"]:
            say("the row of %r is %smarked as differing"
                % (label, "" if want["differs"] else "not "))
        texts = [c[1] for c in got["cells"]]
        if texts != [visible(t) for t in want["texts"]]:
            say("the row of %r shows %r, expected %r"
                % (label, texts, [visible(t) for t in want["texts"]]))
        marks = [" ".join(c for c in cls.split() if c in ("odd", "tie")) for cls, _ in got["cells"]]
        if marks != want["marks"]:
            say("the row of %r marks %r, expected %r" % (label, marks, want["marks"]))
        missing = ["missing" in cls.split() for cls, _ in got["cells"]]
        if missing != [t == b"" for t in want["texts"]]:
            say("the row of %r marks missing results %r" % (label, missing))
    for link in dom["links"]:
        if not link["target"]:
            say("the link %r (%r) leads nowhere" % (link["href"], link["text"]))
    summary = [l["href"] for l in dom["links"] if l["summary"]]
    want_links = ["#" + got["id"] for got, want in zip(test_rows, rows) if want["differs"]]
    if summary != want_links:
        say("the summary links to %r, expected %r" % (summary[:10], want_links[:10]))
    return problems


def check_sources(browser, dom, items, directory, name):
    """Every source item has its block, listing its header (if any) and its
    source, and its test name links there; followed, the link shows it."""
    problems = []
    say = lambda text: problems.append("%s: %s" % (name, text))
    sources = [n for n, _ in items[1:] if n.endswith((b".c", b".cpp"))]
    blocks = {b["name"].strip(): b for b in dom["sources"]}
    links = dict(dom["names"])
    for source in sources:
        label = source.decode()
        header = source[:source.rindex(b".") + 1] + b"h" + source[source.rindex(b".") + 2:]
        files = [f for f in (header, source) if os.path.exists(os.path.join(directory, f.decode()))]
        block = blocks.get(label)
        if not block:
            say("no block for %s" % label)
            continue
        if block["files"] != [f.decode() for f in files]:
            say("the block of %s lists %r" % (label, block["files"]))
        for f, first in zip(files, block["first"]):
            with open(os.path.join(directory, f.decode()), "rb") as text:
                want = text.readline().rstrip(b"\r\n").decode()
            if first != want:
                say("the listing of %s begins %r, not %r" % (f.decode(), first, want))
        if links.get(label) != "#" + block["id"]:
            say("the name %s links to %r, not to its block %s"
                % (label, links.get(label), block["id"]))
    if dom["sources"]:
        first = dom["sources"][0]["id"]
        shown = browser.evaluate("(location.hash = '#%s', 0) || document.querySelector("
                                 "'#%s pre').getClientRects().length" % (first, first))
        if not shown:
            say("following a link to %s does not show its listing" % first)
        browser.evaluate("(history.replaceState(null, '', location.pathname), 0)")
    return problems


def check_sticky(place, name):
    problems = []
    if abs(place["headTop"]) > 1:
        problems.append("%s: scrolled to %d, the head stands at %.1f, not at the top"
                        % (name, place["y"], place["headTop"]))
    if place["rowsBelow"] == 0:
        problems.append("%s: no row in view below the head" % name)
    if place["x"] > 0 and (any(abs(left) > 1 for left in place["names"])
                           or abs(place["cornerLeft"]) > 1):
        problems.append("%s: scrolled right by %d, the names stand at %r"
                        % (name, place["x"], place["names"][:3]))
    return problems


def check_filter(browser, name):
    """Ticks the only-differences box: the rows that agree go, those that
    differ and every summary link's target stay."""
    browser.evaluate("document.getElementById('only-differences').click()")
    dom = browser.evaluate(READ_DOM)
    problems = []
    for row in dom["rows"]:
        differs = "differs" in row["cls"].split()
        if row["id"] and row["shown"] != differs:
            problems.append("%s: with the box ticked the row %s is %s"
                            % (name, row["id"], "shown" if row["shown"] else "hidden"))
    shown = {r["id"] for r in dom["rows"] if r["shown"]}
    for link in dom["links"]:
        if link["summary"] and link["href"][1:] not in shown:
            problems.append("%s: with the box ticked %s is hidden" % (name, link["href"]))
    browser.evaluate("document.getElementById('only-differences').click()")
    return problems


def run_example(binary, out):
    env = dict(os.environ, GRIDWEAVE=os.path.abspath(binary))
    subprocess.run(["sh", os.path.join(EXAMPLE, "run.sh"), out], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return (os.path.join(out, "report.html"), os.path.join(out, "items.txt"),
            [os.path.join(out, "gcc.txt"), os.path.join(out, "clang.txt")], True)


def make_differ_set(binary, out):
    data = os.path.join(out, "differ")
    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen"), "differ", data],
                   check=True)
    names = sorted(n for n in os.listdir(data) if n.startswith("r"))
    report = os.path.join(out, "differ.html")
    subprocess.run([os.path.abspath(binary), "-html", "-o" + report, "items.txt"] + names,
                   cwd=data, check=True, stdout=subprocess.DEVNULL,
                   env=dict(os.environ, LC_ALL="C"))
    return report, os.path.join(data, "items.txt"), [os.path.join(data, n) for n in names], False


def pdf_pages(pdf, shots):
    if not shutil.which("pdftoppm"):
        return
    subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "2", pdf,
                    os.path.join(shots, "print")], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshot", help="the compare-compilers report's screenshot")
    parser.add_argument("--shots", help="a directory for the large report's screenshots")
    args = parser.parse_args()
    chromium = find_chromium()
    if not chromium:
        print("FAIL no Chromium on PATH (apt-get install chromium) or in $CHROMIUM")
        return 1
    if not html_check.load_html5lib():
        print("FAIL no html5lib (apt-get install python3-html5lib)")
        return 1
    problems = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="gridweave-browser-") as out:
        browser = Browser(chromium, os.path.join(out, "profile"))
        try:
            for name, make in (("compare-compilers", run_example),
                               ("2,000 x 20", make_differ_set)):
                report, items_file, result_files, listed = make(args.binary, out)
                structure = html_check.problems(open(report, "rb").read(),
                                                html_check.load_html5lib())
                if structure:
                    problems.append("%s: %s" % (name, structure))
                items, results = read_inputs(items_file, result_files)
                browser.open("file://" + report, *WINDOW)
                top_shot = args.screenshot if name == "compare-compilers" else (
                    args.shots and os.path.join(args.shots, "top.png"))
                if top_shot:
                    browser.screenshot(top_shot)
                dom = browser.evaluate(READ_DOM)
                problems += check_report(dom, items, results, name)
                if listed:
                    problems += check_sources(browser, dom, items,
                                              os.path.dirname(items_file), name)
                elif dom["sources"]:
                    problems.append("%s: sources without -s" % name)
                problems += check_filter(browser, name)
                place = browser.evaluate(SCROLL_MIDDLE)
                if name != "compare-compilers":
                    problems += check_sticky(place, name)
                    if args.shots:
                        browser.screenshot(os.path.join(args.shots, "middle.png"))
                        pdf = os.path.join(args.shots, "print.pdf")
                        browser.print_to_pdf(pdf)
                        pdf_pages(pdf, args.shots)
                        browser.evaluate("document.getElementById('only-differences').click()")
                        browser.evaluate("scrollTo(0, 0)")
                        browser.screenshot(os.path.join(args.shots, "differences.png"))
                checked += 1
        finally:
            browser.close()
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (checked if not problems else 0, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
