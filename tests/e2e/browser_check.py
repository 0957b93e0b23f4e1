#!/usr/bin/env python3
"""Opens HTML reports in headless Chromium and checks what the browser made
of them, through the DevTools protocol on a pipe (--remote-debugging-pipe).

    browser_check.py --binary build/gridweave [--screenshot FILE.png] [--shots DIR]
                     [--sets NAME,...]

The reports (the sets; --sets picks some by name):

- "example": the compare-compilers example's (examples/compare-compilers/
  run.sh, with GCC and Clang), with the sources of its page, and the same
  with -notestname; --screenshot writes the first's top, as the README
  shows it;
- "hostile": 2,000 x 20 runs that agree but on a few rows, with texts that
  differ invisibly, empty results and markup (bench/gen hostile); --shots
  writes its top, middle, filtered, dark, forced-colours and printed views;
- "20000x100" and "200000x10": runs that differ on about one row in thirty
  (bench/gen differ ITEMS FILES);
- "2000x100": runs that differ on every row (bench/gen ITEMS FILES);
- "20000x100 30%": runs that differ on about three rows in ten (bench/gen
  differ ITEMS FILES 30).

Each opens in a browser of its own.  Printed, never asserted: the size, the
time to the load event, the renderer's peak memory (VmHWM of its process),
the time of the tab key's first press (as the page opens, after opening at
the address of a row, after a click on a row), and for the tall sets the
median and 90th-percentile time of a frame while the window scrolls 600
pixels a frame, and the time of a search of the page (window.find, which
lays out every group once) with the renderer's peak memory after it; for
20,000 x 100 its rows that differ printed (pages, size, time).

Checked against the input files, read here as gridweave reads them (on the
large sets every row that differs and a sample of the others): the
summary's counts and links, each differing row's odd columns named in its
row and beside its link, every cell's text with what cannot be seen shown
(controls as \\xHH, invisible characters as U+XXXX), its mark (odd, tied)
with its word for screen readers, empty apart from no result, the part of
an odd text that differs marked, a row that agrees written once across the
columns and neighbours of one result in a row that differs sharing a cell;
every link's target present, each source listed in the block its name links
to.  In the browser: every jump (a summary link, a URL ending in #rN, "back
to the row", a source's block) leaves its target below the sticky head, with
the box ticked too (and after a search), in the dark scheme and in forced
colours; the last column's odd (or tied) cell is the element found at its
centre once scrolled into view, in a window 1,280 and 400 pixels wide and
in print; after a jump or a click the tab key's next stop is near; the keys
n and p, and each row's next and previous links, reach the right rows, focused
and below the head, with a column chosen too, which shows the rows odd there;
the key c copies a row's texts; an address with a view gives it back; the
page with the box ticked is as high after a search as before; the head stays
at the top and the names at the left while the table scrolls; the box hides
the rows that agree; the box is the first stop of the tab key; every text
and mark is 4.5:1 to what it stands on as drawn, in both schemes; forced
colours keep every mark (an outline, a border or a text).  Chromium is found
on PATH or in $CHROMIUM.
"""

import argparse
import base64
import json
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import html_check

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
EXAMPLE = os.path.join(ROOT, "examples", "compare-compilers")
WINDOW = (1100, 840)
# The largest report that html5lib parses here.
PARSED_BYTES = 16 << 20
FORCED = [{"name": "forced-colors", "value": "active"}]
DARK = [{"name": "prefers-color-scheme", "value": "dark"}]


def finish(problems):
    """Prints each problem and the tally of a script that makes one check
    (browser_baseline.py, browser_outcomes.py, browser_history.py); gives its
    status."""
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


def start(parser):
    """The arguments, Chromium and html5lib (or None) of a script that makes
    one check; None after its message where Chromium is missing."""
    args = parser.parse_args()
    chromium = find_chromium()
    if not chromium:
        print("FAIL no Chromium on PATH (apt-get install chromium) or in $CHROMIUM")
        return None
    return args, chromium, html_check.load_html5lib()


def structure(report, html5lib):
    """What html5lib finds amiss in the report \a report, as a list (empty
    without html5lib)."""
    found = html5lib and html_check.problems(open(report, "rb").read(), html5lib)
    return [found] if found else []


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

    def __init__(self, chromium, profile, timeout=300):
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

    def open(self, url, width=WINDOW[0], height=WINDOW[1], media=()):
        """Loads \a url; the seconds to its load event."""
        self.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=1, mobile=False)
        self.page("Emulation.setEmulatedMedia", features=list(media))
        self.events.clear()
        start = time.monotonic()
        self.page("Page.navigate", url=url)
        self.wait_for("Page.loadEventFired")
        return time.monotonic() - start

    def media(self, features):
        self.page("Emulation.setEmulatedMedia", features=list(features))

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

    def renderer_peak_kib(self):
        """The largest peak resident size of the browser's renderers."""
        parents, renderers = {}, []
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/status" % pid) as f:
                    status = f.read()
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    command = f.read()
            except OSError:
                continue
            parents[int(pid)] = int(re.search(r"PPid:\s*(\d+)", status).group(1))
            peak = re.search(r"VmHWM:\s*(\d+)", status)
            if b"--type=renderer" in command and peak:
                renderers.append((int(pid), int(peak.group(1))))

        def ours(pid):
            while pid > 1:
                if pid == self.process.pid:
                    return True
                pid = parents.get(pid, 0)
            return False
        return max([peak for pid, peak in renderers if ours(pid)] or [0])

    def press_tab(self):
        for kind in ("keyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key="Tab", code="Tab",
                      windowsVirtualKeyCode=9)

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def print_to_pdf(self, path):
        data = self.page("Page.printToPDF", preferCSSPageSize=True,
                         printBackground=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


# What the page holds, read in the browser: the test rows whose number the
# predicate WANT(n, differs) takes, the summary, the links, the sources.
READ_DOM = r"""(() => {
  const want = WANT;
  const text = e => e ? e.textContent : null;
  // The word of a cell's mark, for screen readers: the style sheet's, by
  // the cell's mark (asked of the first cell of each, since asking every
  // cell's pseudo-element leaves Chromium unable to tell, later, which
  // rows of a group not laid out are shown).
  const words = {};
  const word = td => {
    const mark = td.classList.contains("odd") ? "odd" : td.classList.contains("tie") ? "tie" : "";
    if (!(mark in words)) {
      const c = getComputedStyle(td, "::before").content;
      words[mark] = c && c != "none" && c != "normal" ? JSON.parse(c) : null;
    }
    return words[mark];
  };
  // A cell's own text: but its outcome's mark (and the blank after it).
  const cellText = td => { const mark = td.querySelector(":scope > span.o");
                      const t = td.textContent;
                      return mark ? t.replace(mark.textContent + " ", "") : t; };
  // A name cell's name: its text before the brief and the note.
  const own = th => [...th.childNodes].filter(n => !(n.classList && (n.classList.contains("brief")
                      || n.classList.contains("cols") || n.classList.contains("moves")))).map(n => n.textContent).join("");
  const rows = [];
  for (const tr of document.querySelectorAll("table.results > tbody > tr[id]")) {
    const differs = tr.classList.contains("differs");
    if (!want(+tr.id.slice(1), differs)) continue;
    const th = tr.querySelector("th[scope=row]");
    rows.push({id: tr.id, cls: tr.className, differs,
      name: th ? own(th) : null, brief: th ? text(th.querySelector(".brief")) : null,
      note: th ? text(th.querySelector(".cols")) : null,
      moves: th ? [...th.querySelectorAll(".moves a")].map(a => [a.rel, a.getAttribute("href")]) : null,
      cells: [...tr.querySelectorAll("td")].map(td => {
        const mark = td.querySelector("mark");
        return [td.className, cellText(td), td.colSpan,
                mark ? (mark.classList.contains("gap") ? "" : mark.textContent) : null,
                word(td)];
      })});
  }
  const links = [...document.querySelectorAll("a[href^='#']")].map(a => ({
    href: a.getAttribute("href"), text: a.textContent,
    summary: !!a.closest(".summary"),
    target: !!document.getElementById(a.getAttribute("href").slice(1)),
  }));
  const summary = [...document.querySelectorAll("ul.differing > li")].map(li => [
    li.querySelector("a").getAttribute("href"), text(li.querySelector("a")),
    text(li.querySelector(".cols"))]);
  const sources = [...document.querySelectorAll("section.sources > details")].map(d => ({
    id: d.id, name: d.querySelector("summary").firstChild.textContent,
    files: [...d.querySelectorAll("p.file")].map(text),
    first: [...d.querySelectorAll("pre")].map(p => p.textContent.split("\n")[0]),
  }));
  const columns = [...document.querySelectorAll(".summary table.columns > tbody > tr")].map(
    tr => [...tr.children].map(c => c.textContent));
  const names = [...document.querySelectorAll("th[scope=row] > a")].map(
    a => [a.textContent, a.getAttribute("href")]);
  return {charset: document.characterSet, rows, links, summary, columns, sources, names,
          testRows: text(document.getElementById("rows")),
          differing: text(document.getElementById("differing")),
          head: document.querySelectorAll("table.results > thead > tr").length};
})()"""

# Jumps to the target \a hash by the way \a how ("hash": the address's
# fragment; "click": the first link to it; "back": the way back from a
# source's block), waits for the groups near it to be
# laid out, and tells where it and the sticky head stand.
JUMP = r"""(async (hash, how) => {
  const frames = n => new Promise(r => { const f = () => --n ? requestAnimationFrame(f) : r();
                                         requestAnimationFrame(f); });
  history.replaceState(null, "", location.pathname);
  scrollTo(0, 0);
  await frames(2);
  if (how == "hash") location.hash = hash;
  else document.querySelector((how == "back" ? ".back " : "") + 'a[href="' + hash + '"]').click();
  await frames(6);
  await new Promise(r => setTimeout(r, 150));
  await frames(2);
  const target = document.getElementById(hash.slice(1));
  const head = document.querySelector("table.results > thead").getBoundingClientRect();
  const box = target.getBoundingClientRect();
  return {top: box.top, bottom: box.bottom, headBottom: head.bottom, height: innerHeight};
})"""

# Scrolls to the middle of the table, and to the right where it is wider
# than the window; gives where the head and the name cells then stand,
# found under points of the window's left edge.
SCROLL_MIDDLE = r"""(() => {
  const table = document.querySelector("table.results");
  const box = table.getBoundingClientRect();
  const x = Math.max(0, Math.min(400, document.documentElement.scrollWidth - innerWidth));
  scrollTo(x, scrollY + box.top + box.height / 2 - innerHeight / 2);
  return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))).then(() => {
    const head = table.tHead.getBoundingClientRect();
    const names = [];
    for (let y = head.bottom + 5; y < innerHeight; y += 40) {
      const cell = document.elementFromPoint(3, y);
      const row = cell && cell.closest("table.results > tbody > tr");
      if (row && row.cells[0]) names.push(row.cells[0].getBoundingClientRect().left);
    }
    return {x: scrollX, y: scrollY, headTop: head.top, headBottom: head.bottom,
            names: names, rowsBelow: names.length,
            cornerLeft: table.tHead.rows[0].cells[0].getBoundingClientRect().left};
  });
})()"""

# The time of each frame while the window scrolls down 600 pixels a frame.
FRAMES = r"""new Promise(done => {
  const times = []; let last = 0; let n = 0;
  const step = t => { if (last) times.push(t - last); last = t;
    if (++n > 120) { done(times); return; }
    scrollBy(0, 600); requestAnimationFrame(step); };
  requestAnimationFrame(step);
})"""

# The colours of what the page draws, as pairs (what, colour, what it stands
# on): the text of every element of the summary and the first rows (but
# visually hidden words), and the outlines and bars that mark cells and
# rows.
COLOURS = r"""(() => {
  const rgb = c => c.match(/[\d.]+/g).map(Number);
  const back = e => { for (; e; e = e.parentElement) { const c = rgb(getComputedStyle(e).backgroundColor);
                        if (c.length < 4 || c[3] > 0) return c.slice(0, 3); } return [255, 255, 255]; };
  const pairs = [];
  const rows = [...document.querySelectorAll("table.results tr")].slice(0, 400);
  const scope = [...document.querySelectorAll("h1, p, label, .summary *, .legend *")]
    .concat(rows.flatMap(tr => [tr, ...tr.querySelectorAll("*")]));
  for (const e of scope) {
    if (![...e.childNodes].some(n => n.nodeType == 3 && n.textContent.trim()))
      continue;
    pairs.push([e.tagName + "." + e.className, rgb(getComputedStyle(e).color).slice(0, 3), back(e)]);
  }
  for (const e of document.querySelectorAll("tr.differs > td.odd, tr.differs > td.tie, .legend .odd, .legend .tie")) {
    const s = getComputedStyle(e);
    pairs.push(["outline of " + e.className, rgb(s.outlineColor).slice(0, 3), back(e)]);
    pairs.push(["outline of " + e.className + " beside", rgb(s.outlineColor).slice(0, 3),
                back(e.parentElement)]);
  }
  for (const e of document.querySelectorAll("tr.differs > th[scope=row]"))
    pairs.push(["bar of a differing row", rgb(getComputedStyle(e).borderLeftColor).slice(0, 3), back(e)]);
  for (const e of document.querySelectorAll("td mark:not(.gap)"))
    pairs.push(["mark in " + e.parentElement.className, back(e), back(e.parentElement)]);
  return pairs;
})()"""

# Under forced colours: what is left of each mark, which must be more than
# a fill.
FORCED_MARKS = r"""(() => {
  const first = s => document.querySelector(s);
  const style = s => { const e = first(s); return e ? getComputedStyle(e) : null; };
  const found = {forced: matchMedia("(forced-colors: active)").matches};
  const outline = s => { const c = style(s); return c && c.outlineStyle + " " + c.outlineWidth; };
  found.odd = outline("tr.differs > td.odd");
  found.tie = outline("tr.differs > td.tie");
  const bar = style("tr.differs > th[scope=row]");
  found.bar = bar && bar.borderLeftStyle + " " + bar.borderLeftWidth;
  const ctl = style("td .ctl, th .ctl");
  found.ctl = ctl && ctl.borderTopStyle + " " + ctl.borderTopWidth;
  const mark = style("td mark:not(.gap)");
  found.mark = mark && mark.borderTopStyle + " " + mark.borderTopWidth;
  const gap = style("td mark.gap");
  found.gap = gap && gap.borderLeftStyle + " " + gap.borderLeftWidth;
  const word = e => { const c = getComputedStyle(e, "::before").content;
                      return c && c != "none" && c != "normal" ? JSON.parse(c) : ""; };
  const chosen = style(".choices > label[for=column-0]");
  found.chosen = chosen && chosen.textDecorationLine;
  found.words = [...document.querySelectorAll("td.odd, td.tie")].slice(0, 50).map(word).concat(
    [...document.querySelectorAll("td .note")].slice(0, 50).map(e => e.textContent));
  return found;
})()"""


def fields(line):
    """The fields of an input line as gridweave cuts them: at every comma,
    trimmed; a comma at the end of the line ends the last field."""
    pieces = line.split(b",")
    if pieces[-1] == b"":
        pieces.pop()
    return [f.strip(b" \t\n\v\f\r") for f in pieces]


def read_inputs(items_file, result_files):
    """The items (name, brief) and each result file's texts by name, read as
    gridweave reads them: a line needs two fields and a name; the last line
    for a name counts."""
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


# What the report shows by its code point under UTF-8: the spaces but U+0020
# and U+3000, the soft hyphen, the marks and controls of width and
# direction, the byte-order mark; and the noncharacters.
INVISIBLE = ({0xA0, 0xAD, 0x61C, 0x1680, 0x2028, 0x2029, 0xFEFF} | set(range(0x2000, 0x2010))
             | set(range(0x202A, 0x2030)) | set(range(0x205F, 0x2065))
             | set(range(0x2066, 0x206A)))


def is_noncharacter(c):
    return 0xFDD0 <= c <= 0xFDEF or (c & 0xFFFE) == 0xFFFE


def characters(text):
    """The characters of a UTF-8 text, as (bytes, code point or None for a
    byte that is no part of a character)."""
    out, i = [], 0
    while i < len(text):
        b = text[i]
        length = 1 if b < 0x80 else 2 if 0xC2 <= b <= 0xDF else 3 if 0xE0 <= b <= 0xEF \
            else 4 if 0xF0 <= b <= 0xF4 else 0
        try:
            char = text[i:i + length].decode("utf-8") if length else ""
        except UnicodeDecodeError:
            char = ""
        if len(char) == 1:
            out.append((text[i:i + length], ord(char)))
            i += length
        else:
            out.append((text[i:i + 1], None))
            i += 1
    return out


def visible(text, listing=False):
    """\a text as the report shows it, in UTF-8: control characters (C0,
    DEL, C1) by their bytes (\\t, \\r, \\xNN), a byte that is no part of a
    character as \\xNN, a noncharacter and, but in a listing, an invisible
    or format character as U+NNNN."""
    out = []
    for raw, c in characters(text):
        if c == 9 and listing:
            out.append("\t")
        elif c is None or c < 0x20 or 0x7F <= c < 0xA0:
            out.append("".join("\\t" if b == 9 else "\\r" if b == 13 else "\\x%02X" % b
                               for b in raw))
        elif is_noncharacter(c) or (c in INVISIBLE and not listing):
            out.append("U+%04X" % c)
        else:
            out.append(chr(c))
    return "".join(out)


def differing_part(odd, common):
    """The part of \a odd that the report marks against \a common, as bytes,
    or None where it marks none: after the longest common beginning, back to
    where a character begins, and before the longest common end that does
    not reach into it, on to where a character ends; none where that is the
    whole text."""
    begin = 0
    while begin < min(len(odd), len(common)) and odd[begin] == common[begin]:
        begin += 1
    bounds, at = [0], 0
    for raw, _ in characters(odd):
        at += len(raw)
        bounds.append(at)
    start = max(b for b in bounds if b <= begin)
    end = 0
    while end < min(len(odd), len(common)) - start and odd[-1 - end] == common[-1 - end]:
        end += 1
    stop = min(b for b in bounds if b >= len(odd) - end and b >= start)
    if start == 0 and stop == len(odd):
        return None
    return odd[start:stop]


def shared_cells(cells, texts, width):
    """The cells of a row that differs, a cell per column (its \a texts), as
    the report writes them: neighbours of one result, none of them odd, in one
    cell, up to the end of a printed line (ten columns at most, as many on
    each line)."""
    lines = (max(width, 1) + 9) // 10
    across = (max(width, 1) + lines - 1) // lines
    out, j = [], 0
    while j < len(cells):
        k = j + 1
        while (cells[j][1] != "odd" and k < len(cells) and k % across and cells[k][1] != "odd"
               and texts[k] == texts[j]):
            k += 1
        out.append(cells[j][:4] + (k - j,) + cells[j][5:])
        j = k
    return out


def expected_report(items, results):
    """The test rows of the report as the inputs say, by number: each row's
    name, brief, cells (what each shows, its mark, its word for screen readers, the part
    marked, its colspan), whether it differs, its note; the per-column
    counts; the differing rows in order."""
    width = len(results)
    headings = [r.get(items[0][0], b"") if items else b"" for r in results]
    names = []
    for j, h in enumerate(headings):
        shared = h and headings.count(h) > 1
        names.append("column %d" % (j + 1) if not h else
                     visible(h) + (" (column %d)" % (j + 1) if shared else ""))
    rows, order = {}, []
    odd, tied = [0] * width, [0] * width
    number = 0
    for position, (name, brief) in enumerate(items):
        if name.startswith(b"["):
            continue
        number += 1
        if position == 0:
            continue
        texts = [r.get(name) for r in results]
        counts = {}
        for t in texts:
            counts[t] = counts.get(t, 0) + 1
        top = max(counts.values()) if counts else 0
        leaders = [t for t, n in counts.items() if n == top]
        differs = len(counts) > 1
        shown = lambda t: "no result" if t is None else "empty" if t == b"" else visible(t)
        kind = lambda t: "missing" if t is None else "empty" if t == b"" else ""
        if not differs:
            cells = [(shown(texts[0]), "", None, None, width if width > 1 else 1,
                      kind(texts[0]))] if width else []
            note = None
        else:
            cells = []
            common = leaders[0] if len(leaders) == 1 else None
            oddones = []
            odd_at = [j for j, t in enumerate(texts) if len(leaders) == 1 and t != common]
            for j, t in enumerate(texts):
                if len(leaders) > 1:
                    cells.append((shown(t), "tie", "tied ", None, 1, kind(t)))
                    tied[j] += 1
                elif t != common:
                    part = differing_part(t, common or b"") if t else None
                    cells.append((shown(t), "odd", "odd ",
                                  None if part is None else visible(part), 1, kind(t)))
                    odd[j] += 1
                    oddones.append(names[j])
                else:
                    cells.append((shown(t), "", None, None, 1, kind(t)))
            cells = shared_cells(cells, texts, width)
            note = ("tied: every column" if len(leaders) > 1 else "odd: " + ", ".join(
                oddones[:10]) + (" and %d more" % (len(oddones) - 10) if len(oddones) > 10 else ""))
            order.append(number)
        rows[number] = {"name": name, "brief": brief, "cells": cells, "differs": differs,
                        "note": note, "odd": odd_at if differs else []}
    return rows, odd, tied, order


def check_report(dom, expected, name):
    rows, odd, tied, order = expected
    problems = []
    say = lambda text: problems.append("%s: %s" % (name, text))
    if dom["charset"] != "UTF-8":
        say("the browser reads the report as %s" % dom["charset"])
    if dom["testRows"] != str(len(rows)) or dom["differing"] != str(len(order)):
        say("the summary counts %s rows, %s differing; expected %d and %d"
            % (dom["testRows"], dom["differing"], len(rows), len(order)))
    want_columns = [[str(o), str(t)] for o, t in zip(odd, tied)]
    got_columns = [c[1:] for c in dom["columns"]]
    if got_columns != want_columns:
        say("the column counts are %r, expected %r" % (got_columns, want_columns))
    want_summary = [["#r%d" % n, visible(rows[n]["name"]), rows[n]["note"]] for n in order]
    if dom["summary"] != want_summary:
        got = [s for s, w in zip(dom["summary"], want_summary) if s != w][:3]
        say("the summary's links are %d, expected %d; first apart: %r"
            % (len(dom["summary"]), len(want_summary), got))
    seen = 0
    for got in dom["rows"]:
        want = rows.get(int(got["id"][1:]))
        if want is None:
            say("a row %s that the inputs do not have" % got["id"])
            continue
        seen += 1
        label = visible(want["name"])
        if got["name"] is not None and (got["name"] != label
                                        or got["brief"] != visible(want["brief"])):
            say("the row of %r shows %r, %r" % (label, got["name"], got["brief"]))
        if got["differs"] != want["differs"]:
            say("the row of %r is %smarked as differing"
                % (label, "" if want["differs"] else "not "))
        if got["name"] is not None and got["differs"] and len(order) > 1:
            k = order.index(int(got["id"][1:]))
            moves = ([["prev", "#r%d" % order[k - 1]]] if k > 0 else []) + (
                [["next", "#r%d" % order[k + 1]]] if k + 1 < len(order) else [])
            if got["moves"] != moves:
                say("the row of %r moves to %r, not %r" % (label, got["moves"], moves))
        if got["name"] is not None and got["note"] != want["note"]:
            say("the row of %r says %r, expected %r" % (label, got["note"], want["note"]))
        cells = []
        for cls, text, colspan, part, word in got["cells"]:
            marks = [c for c in cls.split() if c in ("odd", "tie")]
            kinds = [c for c in cls.split() if c in ("missing", "empty")]
            cells.append((text, marks[0] if marks else "", word, part, colspan,
                          kinds[0] if kinds else ""))
        if cells != want["cells"]:
            apart = [(g, w) for g, w in zip(cells, want["cells"]) if g != w][:2]
            say("the row of %r shows %d cells, expected %d; apart: %r"
                % (label, len(cells), len(want["cells"]), apart))
    if seen == 0:
        say("no test row was read")
    for link in dom["links"]:
        if not link["target"]:
            say("the link %r (%r) leads nowhere" % (link["href"], link["text"]))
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
                want = visible(text.readline().rstrip(b"\r\n"), listing=True)
            if first != want:
                say("the listing of %s begins %r, not %r" % (f.decode(), first, want))
        if links and links.get(label) != "#" + block["id"]:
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


def check_jumps(browser, targets, name):
    """Each target, reached by its way, stands below the sticky head, in the
    window."""
    problems = []
    for how, hash in targets:
        place = browser.evaluate("(%s)(%s, %s)" % (JUMP, json.dumps(hash), json.dumps(how)))
        if not (place["top"] >= place["headBottom"] - 0.5 and place["top"] < place["height"]):
            problems.append("%s: jumped to %s (%s), its top is at %.1f, the head's bottom at "
                            "%.1f" % (name, hash, how, place["top"], place["headBottom"]))
    browser.evaluate("(history.replaceState(null, '', location.pathname), scrollTo(0, 0), 0)")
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


def check_filter(browser, expected, name, step):
    """Ticks the only-differences box: the rows that agree go, those that
    differ and every summary link's target stay."""
    browser.evaluate("document.getElementById('only-differences').click()")
    # Each group asked lays it out: on the large sets, the rows of the first
    # groups and of the last one.
    shown = browser.evaluate(
        "(() => { const rows = [...document.querySelectorAll('table.results > tbody > tr[id]')];"
        " const some = rows.length > 20000 ? rows.slice(0, 4000).concat(rows.slice(-1000)) : rows;"
        " return some.filter(tr => tr.classList.contains('differs') || +tr.id.slice(1) %% %d == 0)"
        ".map(tr => [tr.id, tr.getClientRects().length > 0]); })()" % step)
    problems = []
    for row_id, is_shown in shown:
        if is_shown != expected[0][int(row_id[1:])]["differs"]:
            problems.append("%s: with the box ticked the row %s is %s"
                            % (name, row_id, "shown" if is_shown else "hidden"))
    browser.evaluate("document.getElementById('only-differences').click()")
    return problems[:5]


def contrast(a, b):
    def luminance(rgb):
        linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
                  for c in (v / 255 for v in rgb)]
        return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def check_colours(browser, name, scheme):
    problems = []
    for what, fore, back in browser.evaluate(COLOURS):
        ratio = contrast(fore, back)
        if ratio < 4.5:
            problems.append("%s, %s scheme: %s is %.2f:1 (%r on %r)"
                            % (name, scheme, what, ratio, fore, back))
    return sorted(set(problems))[:5]


def check_forced(browser, name):
    found = browser.evaluate(FORCED_MARKS)
    problems = []
    if not found["forced"]:
        problems.append("%s: forced colours are not in force" % name)
    want = {"odd": "solid", "tie": "dashed", "bar": "solid", "ctl": "solid", "mark": "solid",
            "gap": "solid"}
    for mark, style in want.items():
        if found[mark] is not None and not (found[mark].startswith(style + " ")
                                            and found[mark].split()[1] != "0px"):
            problems.append("%s: in forced colours the %s mark is %r" % (name, mark, found[mark]))
    if found["chosen"] is not None and "underline" not in found["chosen"]:
        problems.append("%s: in forced colours the chosen column is %r" % (name, found["chosen"]))
    if any(w not in ("odd ", "tied ", "empty", "no result") for w in found["words"]):
        problems.append("%s: the words of marks are %r" % (name, found["words"][:5]))
    return problems


# The cell of the last column in a row that differs, odd where one is (else
# tied), brought to the middle of the window: whether it is the element
# found at its centre, and where it stands.
LAST_COLUMN = r"""(async () => {
  const frames = n => new Promise(r => { const f = () => --n ? requestAnimationFrame(f) : r();
                                         requestAnimationFrame(f); });
  const width = +getComputedStyle(document.documentElement).getPropertyValue("--columns");
  let found = null;
  for (const tr of document.querySelectorAll("table.results > tbody > tr.differs")) {
    const td = tr.lastElementChild;
    const column = [...tr.querySelectorAll("td")].reduce((n, c) => n + c.colSpan, 0);
    if (td.tagName != "TD" || column != width) continue;
    if (td.classList.contains("odd")) { found = td; break; }
    if (!found && td.classList.contains("tie")) found = td;
  }
  if (!found) return null;
  found.scrollIntoView({block: "center", inline: "center"});
  await frames(3);
  const box = found.getBoundingClientRect();
  const at = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  scrollTo(0, 0);
  return {row: found.parentElement.id, odd: found.classList.contains("odd"),
          hit: !!at && at.closest("td") === found, left: box.left, right: box.right,
          width: innerWidth, page: document.documentElement.scrollWidth};
})()"""


def check_last_column(browser, url, name):
    """The last column's odd (or tied) cell is drawn and can be reached, in a
    window 1,280 and 400 pixels wide and on paper (the print media, as wide
    as a landscape letter page within its margins): the element that the
    browser finds at its centre, after it is scrolled into view.  The page
    is opened anew at each width."""
    problems = []
    for width, media in ((1280, None), (400, None), (980, "print")):
        browser.open(url, width=width)
        if media:
            browser.page("Emulation.setEmulatedMedia", media=media, features=[])
        found = browser.evaluate(LAST_COLUMN)
        where = "%s at %d px%s" % (name, width, " in print" if media else "")
        if found is None:
            problems.append("%s: no row that differs has a cell in the last column" % where)
        elif not found["hit"] or found["left"] < 0 or found["right"] > found["width"] + 0.5:
            problems.append("%s: the last column's cell of %s stands at %.0f to %.0f and is %s"
                            " the element at its centre" % (where, found["row"], found["left"],
                                                            found["right"],
                                                            "" if found["hit"] else "not"))
        elif media and found["page"] > width:
            problems.append("%s: the printed table is %d px wide" % (where, found["page"]))
    browser.page("Emulation.setEmulatedMedia", media="", features=[])
    return problems


# The sets whose rows that differ are printed, for the figures.
PRINTED = ("20000x100",)


def check_print(browser, name, figures):
    """The rows that differ printed (the box ticked), untagged: the pages,
    the size and the time are figures."""
    browser.evaluate("document.getElementById('only-differences').click()")
    start = time.monotonic()
    data = base64.b64decode(browser.page("Page.printToPDF", preferCSSPageSize=True,
                                         printBackground=True, generateTaggedPDF=False)["data"])
    seconds = time.monotonic() - start
    browser.evaluate("document.getElementById('only-differences').click()")
    pages = len(re.findall(rb"/Type\s*/Page[^s]", data))
    figures.append("the rows that differ printed: %d pages, %d KiB, %.1f s"
                   % (pages, len(data) // 1024, seconds))
    return [] if pages else ["%s: the rows that differ print no page" % name]


def check_search(browser, expected, name, figures):
    """A search of the page for the last test's name, from the top, as a
    reader's search lays out every group of rows once: its time and the
    renderer's peak memory after it are figures.  Then, with the box ticked,
    each jump lands below the head."""
    rows, _, _, order = expected
    last = rows[max(rows)]["name"].decode()
    ticked = ("(document.getElementById('only-differences').click(), scrollTo(0, 0), "
              "document.documentElement.scrollHeight)")
    before = browser.evaluate(ticked)
    browser.evaluate("(getSelection().removeAllRanges(), "
                     "document.getElementById('only-differences').click(), scrollTo(0, 0), 0)")
    start = time.monotonic()
    found = browser.evaluate("window.find(%s)" % json.dumps(last))
    figures.append("a search %.2f s, renderer peak %d MiB after it"
                   % (time.monotonic() - start, browser.renderer_peak_kib() // 1024))
    problems = [] if found else ["%s: a search does not find %r" % (name, last)]
    browser.evaluate("getSelection().removeAllRanges()")
    # Every group was laid out by the search; with the box ticked the page
    # is about as high as before it (the rows shown laid out or not), the
    # groups as high as the rows they leave, not as they were.
    after = browser.evaluate(ticked)
    if abs(after - before) > 0.25 * before:
        problems.append("%s: with the box ticked the page is %d px high after a search, %d "
                        "before" % (name, after, before))
    targets = [("click", "#r%d" % n) for n in sorted({order[0], order[len(order) // 2],
                                                      order[-1]})] if order else []
    problems += check_jumps(browser, targets, name + " (only differences, after a search)")
    browser.evaluate("document.getElementById('only-differences').click()")
    return problems


def press(browser, key):
    for kind in ("keyDown", "keyUp"):
        extra = {"text": key} if kind == "keyDown" else {}
        browser.page("Input.dispatchKeyEvent", type=kind, key=key, code="Key" + key.upper(),
                     windowsVirtualKeyCode=ord(key.upper()), **extra)


# Where the reader is after a move: the fragment, the row marked as reached
# and focused, and where it stands against the head.
REACHED = r"""(() => {
  const at = document.querySelector("table.results > tbody > tr.at");
  const head = document.querySelector("table.results > thead").getBoundingClientRect();
  return {hash: location.hash, at: at && at.id,
          focused: document.activeElement && document.activeElement.id,
          top: at ? at.getBoundingClientRect().top : null, headBottom: head.bottom,
          height: innerHeight};
})()"""


def choose_column(browser, column):
    """Chooses the column (from 1; 0 for any) by a click on its label."""
    browser.evaluate("document.querySelector('.choices > label[for=column-%d]').click()" % column)


def check_moves(browser, expected, name, url):
    """The keys n and p, and a row's next and previous links, go to the
    next and the previous row that differs, focus it below the head and
    keep it in the address; with a column chosen, only rows odd in that
    column are shown and visited; an address that holds the view gives it
    back."""
    rows, odd, _, order = expected
    problems = []
    say = lambda text: problems.append("%s: %s" % (name, text))
    if len(order) < 3:
        return problems

    def reached(want, how):
        got = browser.evaluate(REACHED)
        if got["at"] != "r%d" % want or got["focused"] != got["at"] or \
                not got["hash"].startswith("#r%d" % want) or \
                not got["headBottom"] - 1.5 <= got["top"] < got["height"]:
            say("%s reaches %r, not r%d" % (how, got, want))
            return False
        return True
    browser.evaluate("(history.replaceState(null, '', location.pathname), scrollTo(0, 0), 0)")
    steps = [("n", order[0]), ("n", order[1]), ("n", order[2]), ("p", order[1])]
    for key, want in steps:
        press(browser, key)
        if not reached(want, "the key %s" % key):
            break
    # The key c copies the focused row's texts: its name and a text per
    # column, a tab between them, without the brief, the notes and the marks'
    # words.
    browser.page("Browser.grantPermissions", permissions=["clipboardReadWrite",
                                                        "clipboardSanitizedWrite"])
    browser.page("Emulation.setFocusEmulationEnabled", enabled=True)
    press(browser, "c")
    copied = browser.evaluate("navigator.clipboard.readText()")
    row = rows[order[1]]
    want = "\t".join([visible(row["name"])] + [c[0] for c in row["cells"] for _ in range(c[4])])
    if copied != want and name != "example":
        say("the key c copies %r, not %r" % (copied[:200], want[:200]))
    browser.evaluate("document.querySelector('#r%d .moves a[rel=next]').click()" % order[1])
    reached(order[2], "the next link of r%d" % order[1])
    browser.evaluate("document.querySelector('#r%d .moves a[rel=prev]').click()" % order[2])
    reached(order[1], "the previous link of r%d" % order[2])
    # The column with the most odd cells, chosen.
    column = max(range(len(odd)), key=lambda j: odd[j]) + 1
    chosen = [n for n in order if column - 1 in rows[n]["odd"]]
    if not chosen:
        return problems
    choose_column(browser, column)
    shown = browser.evaluate(
        "[...document.querySelectorAll('table.results > tbody > tr[id]')].filter("
        "tr => getComputedStyle(tr).display != 'none').map(tr => +tr.id.slice(1))")
    if shown != chosen:
        say("with column %d chosen the rows shown are %r, not %r" % (column, shown[:5], chosen[:5]))
    browser.evaluate("(history.replaceState(null, '', location.pathname), "
                     "document.getElementById('only-differences').focus(), scrollTo(0, 0), 0)")
    for want in chosen[:2]:
        press(browser, "n")
        if not reached(want, "the key n with column %d chosen" % column):
            break
    got = browser.evaluate("location.hash")
    if not got.endswith("&column=%d" % column):
        say("with column %d chosen the address ends %r" % (column, got))
    choose_column(browser, 0)
    # The view from an address alone.
    browser.open("about:blank")
    browser.open("%s#r%d&differences&column=%d" % (url, chosen[-1], column))
    view = browser.evaluate("[document.getElementById('only-differences').checked, "
                            "document.getElementById('column-%d').checked]" % column)
    if view != [True, True]:
        say("opened with the view in its address, the box and the column are %r" % view)
    reached(chosen[-1], "the address with the view")
    return problems


def check_tab_order(browser, name, figures):
    """The box has the focus as the page opens, and the tab key goes on from
    it in the document's order, to the summary's first link at the latest;
    the time of that first press is a figure."""
    first = browser.evaluate("document.activeElement && document.activeElement.id")
    if first != "only-differences":
        return ["%s: the page opens with the focus on %r, not on the box" % (name, first)]
    start = time.monotonic()
    browser.press_tab()
    figures.append("the tab key %.2f s" % (time.monotonic() - start))
    after = browser.evaluate(
        "(() => { const e = document.activeElement, box = document.getElementById("
        "'only-differences'), link = document.querySelector('ul.differing a');"
        " return [!!(box.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING),"
        " !link || e == link || !!(e.compareDocumentPosition(link) & "
        "Node.DOCUMENT_POSITION_FOLLOWING)]; })()")
    if after != [True, True]:
        return ["%s: from the box the tab key goes to an element %s" % (
            name, "before it" if not after[0] else "after the summary's first link")]
    return []


def run_example(binary, out):
    env = dict(os.environ, GRIDWEAVE=os.path.abspath(binary))
    subprocess.run(["sh", os.path.join(EXAMPLE, "run.sh"), out], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    items = os.path.join(out, "items.txt")
    results = [os.path.join(out, "gcc.txt"), os.path.join(out, "clang.txt")]
    # The same report without the name column.
    plain = os.path.join(out, "plain.html")
    subprocess.run([os.path.abspath(binary), "-html", "-notestname", "-o" + plain, items]
                   + results, check=True, env=dict(os.environ, LC_ALL="C"))
    return os.path.join(out, "report.html"), items, results, [plain]


def make_generated(kind):
    def make(binary, out):
        data = os.path.join(out, kind[-1])
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen")] + kind[:-1] + [data],
                       check=True)
        names = sorted(n for n in os.listdir(data) if n.startswith("r"))
        report = os.path.join(out, kind[-1] + ".html")
        subprocess.run([os.path.abspath(binary), "-html", "-o" + report, "items.txt"] + names,
                       cwd=data, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, LC_ALL="C"))
        return report, os.path.join(data, "items.txt"), [os.path.join(data, n) for n in names], []
    return make


# The sets: name, maker, whether every row is read (else the rows that
# differ and every STEPth), whether a frame's time is measured while it
# scrolls, whether it is seen in every scheme.
SETS = [
    ("example", run_example, 1, False, True),
    ("hostile", make_generated(["hostile", "hostile"]), 1, False, True),
    ("20000x100", make_generated(["differ", "20000", "100", "tall-wide"]), 97, True, False),
    ("200000x10", make_generated(["differ", "200000", "10", "tall"]), 997, True, False),
    ("2000x100", make_generated(["2000", "100", "all-differing"]), 1, False, False),
    ("20000x100 30%", make_generated(["differ", "20000", "100", "30", "tall-wide-30"]), 97, True,
     False),
]


def jump_targets(expected, listed, step):
    """The targets to jump to: the first, middle and last summary links, a
    row that agrees two thirds down by its address, and with sources a
    source's block and the way back to its row."""
    rows, _, _, order = expected
    targets = []
    if order:
        for n in sorted({order[0], order[len(order) // 2], order[-1]}):
            targets.append(("click", "#r%d" % n))
    agreeing = [n for n in sorted(rows) if not rows[n]["differs"]]
    if agreeing:
        targets.append(("hash", "#r%d" % agreeing[len(agreeing) * 2 // 3]))
    if listed:
        targets.append(("click", "#a1"))
        targets.append(("back", "#r1"))
    return targets


def check_set(chromium, binary, out, name, make, step, scroll, schemes, args):
    problems = []
    report, items_file, result_files, variants = make(binary, out)
    # html5lib, in Python, takes a minute on 40 MB: the larger reports are
    # made as the smaller ones are.
    if os.path.getsize(report) <= PARSED_BYTES:
        structure = html_check.problems(open(report, "rb").read(), html_check.load_html5lib())
        if structure:
            problems.append("%s: %s" % (name, structure))
    items, results = read_inputs(items_file, result_files)
    expected = expected_report(items, results)
    listed = bool(variants)
    figures = ["%s: %d KiB" % (name, os.path.getsize(report) // 1024)]
    browser = Browser(chromium, os.path.join(out, "profile-" + name))
    try:
        load = browser.open("file://" + report)
        figures.append("load %.2f s" % load)
        figures.append("renderer peak %d MiB" % (browser.renderer_peak_kib() // 1024))
        if name == "example" and args.screenshot:
            browser.screenshot(args.screenshot)
        problems += check_tab_order(browser, name, figures)
        want = "((n, differs) => differs || n %% %d == 0)" % step
        dom = browser.evaluate(READ_DOM.replace("WANT", want))
        problems += check_report(dom, expected, name)
        if listed:
            problems += check_sources(browser, dom, items, os.path.dirname(items_file), name)
        elif dom["sources"]:
            problems.append("%s: sources without -s" % name)
        targets = jump_targets(expected, listed, step)
        problems += check_jumps(browser, targets, name)
        problems += check_filter(browser, expected, name, step)
        # Jumps with the box ticked.
        browser.evaluate("document.getElementById('only-differences').click()")
        problems += check_jumps(browser, [t for t in targets if t[1][1] == "a"
                                          or expected[0][int(t[1][2:])]["differs"]],
                                name + " (only differences)")
        browser.evaluate("document.getElementById('only-differences').click()")
        if scroll:
            browser.evaluate("(scrollTo(0, 0), 0)")
            times = browser.evaluate(FRAMES)
            figures.append("scrolling: a frame %.1f ms (median), %.1f ms (90%%)"
                           % (statistics.median(times), sorted(times)[int(len(times) * 0.9)]))
        if scroll:
            problems += check_search(browser, expected, name, figures)
        if name in PRINTED:
            problems += check_print(browser, name, figures)
        place = browser.evaluate(SCROLL_MIDDLE)
        if name != "example":
            problems += check_sticky(place, name)
        shots = args.shots if name == "hostile" else None
        if shots:
            browser.screenshot(os.path.join(shots, "middle.png"))
            browser.evaluate("(scrollTo(0, 0), 0)")
            browser.screenshot(os.path.join(shots, "top.png"))
            browser.evaluate("document.getElementById('only-differences').click()")
            browser.screenshot(os.path.join(shots, "differences.png"))
            browser.evaluate("document.getElementById('only-differences').click()")
            browser.print_to_pdf(os.path.join(shots, "print.pdf"))
        if schemes:
            problems += check_colours(browser, name, "light")
            for media, scheme in ((DARK, "dark"), (FORCED, "forced-colours")):
                browser.media(media)
                if scheme == "dark":
                    problems += check_colours(browser, name, scheme)
                else:
                    problems += check_forced(browser, name)
                problems += check_jumps(browser, targets, "%s (%s)" % (name, scheme))
                if shots:
                    browser.evaluate("(scrollTo(0, 0), 0)")
                    browser.screenshot(os.path.join(shots, scheme + ".png"))
            browser.media([])
        # Without the name column (and without sources).
        for variant in variants:
            browser.open("file://" + variant)
            problems += check_jumps(browser, [t for t in targets if t[0] != "back"
                                              and t[1].startswith("#r")],
                                    "%s (%s)" % (name, os.path.basename(variant)))
    finally:
        browser.close()
    # A URL that ends in #rN, opened anew.
    if expected[3] or expected[0]:
        number = (expected[3] or sorted(expected[0]))[-1]
        browser = Browser(chromium, os.path.join(out, "profile-" + name + "-address"))
        try:
            browser.open("file://%s#r%d" % (report, number))
            place = browser.evaluate(
                "(() => { const t = document.getElementById('r%d').getBoundingClientRect();"
                " const h = document.querySelector('table.results > thead')"
                ".getBoundingClientRect(); return [t.top, h.bottom, innerHeight]; })()" % number)
            if not (place[0] >= place[1] - 0.5 and place[0] < place[2]):
                problems.append("%s: opened at #r%d, the row's top is at %.1f, the head's "
                                "bottom at %.1f" % (name, number, place[0], place[1]))
        finally:
            browser.close()
    browser = Browser(chromium, os.path.join(out, "profile-" + name + "-moves"))
    try:
        browser.open("file://" + report)
        problems += check_moves(browser, expected, name, "file://" + report)
    finally:
        browser.close()
    problems += check_stops(chromium, out, name, report, expected, figures)
    browser = Browser(chromium, os.path.join(out, "profile-" + name + "-columns"))
    try:
        problems += check_last_column(browser, "file://" + report, name)
    finally:
        browser.close()
    print("  " + ", ".join(figures), flush=True)
    return problems


# Where the focused element stands from the row NUMBER: whether it follows
# the row's start, and how many test rows lie between them.
FOCUSED_FROM = r"""((number) => {
  const from = document.getElementById("r" + number), e = document.activeElement;
  if (!e || e === document.body) return null;
  const after = e === from || !!(from.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING);
  let between = 0;
  for (let row = from.nextElementSibling || from.parentElement.nextElementSibling; row;) {
    if (row === e || row.contains(e) || between > 1000) break;
    if (row.tagName == "TBODY") { row = row.firstElementChild; continue; }
    if (row.id) ++between;
    row = row.nextElementSibling || (row.parentElement.tagName == "TBODY" &&
                                     row.parentElement.nextElementSibling);
  }
  return {after, between, tag: e.tagName};
})"""


def check_stops(chromium, out, name, report, expected, figures):
    """The tab key goes on from where the reader is, near there: opened at
    the address of a row that agrees three quarters down, and after a click
    on a cell in the middle of the window, the first press focuses a stop
    within the group of rows after it at the latest (so that it lays out no
    far group); the time of each first press is a figure."""
    rows = expected[0]
    agreeing = [n for n in sorted(rows) if not rows[n]["differs"]]
    if not agreeing:
        return []
    number = agreeing[len(agreeing) * 3 // 4]
    problems = []
    browser = Browser(chromium, os.path.join(out, "profile-" + name + "-stops"))
    try:
        browser.open("file://%s#r%d" % (report, number))
        for how in ("address", "click"):
            if how == "click":
                # A cell of a test row from the middle of the window down.
                number, y = browser.evaluate(
                    "(() => { for (let y = innerHeight / 2; y < innerHeight; y += 10) {"
                    " const e = document.elementFromPoint(innerWidth / 2, y);"
                    " const row = e && e.closest('table.results > tbody > tr[id]');"
                    " if (row) return [+row.id.slice(1), y]; } return [0, 0]; })()")
                if not number:
                    problems.append("%s: no test row in the middle of the window" % name)
                    break
                for kind in ("mousePressed", "mouseReleased"):
                    browser.page("Input.dispatchMouseEvent", type=kind, x=WINDOW[0] // 2,
                                 y=y, button="left", clickCount=1)
            start = time.monotonic()
            browser.press_tab()
            figures.append("the tab key after %s %.2f s" % (
                "the address" if how == "address" else "a click", time.monotonic() - start))
            focused = browser.evaluate("(%s)(%d)" % (FOCUSED_FROM, number))
            # The next stop after the row, no further than the next group.
            if not focused or not focused["after"] or focused["between"] > 2 * 256:
                problems.append("%s: after %s at row %d the tab key focuses %r" % (
                    name, "the address" if how == "address" else "a click", number, focused))
    finally:
        browser.close()
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--screenshot", help="the compare-compilers report's screenshot")
    parser.add_argument("--shots", help="a directory for the hostile report's screenshots")
    parser.add_argument("--sets", help="the sets to check, by name: " +
                        ", ".join(s[0] for s in SETS))
    args = parser.parse_args()
    chromium = find_chromium()
    if not chromium:
        print("FAIL no Chromium on PATH (apt-get install chromium) or in $CHROMIUM")
        return 1
    if not html_check.load_html5lib():
        print("FAIL no html5lib (apt-get install python3-html5lib)")
        return 1
    chosen = args.sets.split(",") if args.sets else [s[0] for s in SETS]
    problems = []
    checked = 0
    print("The sets (reported, not asserted):")
    with tempfile.TemporaryDirectory(prefix="gridweave-browser-") as out:
        for name, make, step, scroll, schemes in SETS:
            if name not in chosen:
                continue
            found = check_set(chromium, args.binary, out, name, make, step, scroll, schemes,
                              args)
            problems += found
            checked += not found
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (checked, len(chosen) - checked))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
