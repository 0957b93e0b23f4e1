"""--baseline and --fail-on: a run compared with a table that -json wrote
earlier, and the gate of CI.

Each comparison case writes its baseline with the program itself, from the
old inputs (in old/), then runs on the new ones with --baseline, in -json,
in -md and as a gate (-csv with --fail-on=changed, whose table must be the
one written without the baseline); each is checked against what the case
says changed: the changed cells with the baseline's texts, the new and gone
rows and columns, as the JSON holds them, as GitHub shows the Markdown
(cmark-gfm), and as the gate counts them."""

import json
import os
import subprocess

import html_check
import md_check
from case import ANY, Case
from fixtures import (CODE_PAGES, LATIN1, SINGLE_BYTE, UNICODE_ARGS, UNICODE_RESULTS, UNICODE_TEXT,
                      with_bytes_keys)

HERE = os.path.dirname(os.path.abspath(__file__))

ITEMS = b"[t],suite\n[s],a section\nx.c,first\ny.c,second\nz.c,third\n"
A = b"[t],A 1\nx.c,ok\ny.c,ok\nz.c,fail\n"
B = b"[t],B 1\nx.c,ok\ny.c,warn\nz.c,fail\n"
# The run, and the inputs of its baseline, as the cases lay them.
RUN = {"items.txt": ITEMS, "a.txt": A, "b.txt": B}
SAME = {"old/items.txt": ITEMS, "old/a.txt": A, "old/b.txt": B}


class Changes:
    """What a case expects the comparison to find: per test row that
    changed or is new, its change ("changed", "new") and the baseline's
    text of each changed cell (column -> text, None for a missing result);
    the names of the rows that are gone; the baseline's column of each of
    the run's (None: new), and the baseline's columns that are gone."""

    def __init__(self, rows=None, gone=(), matched=(0, 1), gone_columns=()):
        self.rows = rows or {}
        self.gone = list(gone)
        self.matched = list(matched)
        self.gone_columns = list(gone_columns)

    def any(self):
        return bool(self.rows or self.gone or None in self.matched or self.gone_columns)

    def gate_line(self, baseline="base.json"):
        changed = sum(1 for change, _ in self.rows.values() if change == "changed")
        new = sum(1 for change, _ in self.rows.values() if change == "new")
        parts = []
        for n, one, more in [(changed, "row changed", "rows changed"),
                             (new, "row is new", "rows are new"),
                             (len(self.gone), "row is gone", "rows are gone"),
                             (self.matched.count(None), "column is new", "columns are new"),
                             (len(self.gone_columns), "column is gone", "columns are gone")]:
            if n:
                parts.append("%d %s" % (n, one if n == 1 else more))
        return ("--fail-on=changed: since '%s', %s.\n" % (baseline, ", ".join(parts))).encode()


def check_json(changes):
    """A check of the -json document on standard output against changes."""
    def check(root, out, err):
        document = json.loads(out.decode("utf-8"))
        problems = []
        width = len(document["columns"])
        new_columns = [j for j, b in enumerate(changes.matched) if b is None]
        for row in document["rows"]:
            if row["kind"] != "test":
                if (row["change"], row["changed"], row["was"], row["new"]) != (None, [], [], []):
                    problems.append("the %s row %r tells changes" % (row["kind"], row["name"]))
                continue
            change, was = changes.rows.get(row["name"], ("same", {}))
            want = (change, sorted(was), [was[j] for j in sorted(was)],
                    list(range(width)) if change == "new" else new_columns)
            got = (row["change"], row["changed"], row["was"], row["new"])
            if got != want:
                problems.append("row %r: %r, not %r" % (row["name"], got, want))
        part = document["baseline"]
        got = ([r["name"] for r in part["gone_rows"]], part["matched"], part["gone_columns"],
               part["new_columns"], part["new_rows"], part["changed_rows"])
        want = (changes.gone, changes.matched, changes.gone_columns, new_columns,
                sum(1 for c, _ in changes.rows.values() if c == "new"),
                sum(1 for c, _ in changes.rows.values() if c == "changed"))
        if got != want:
            problems.append("the baseline's part: %r, not %r" % (got, want))
        if part["changed_cells"] != sum(len(w) for c, w in changes.rows.values()):
            problems.append("changed_cells %r" % part["changed_cells"])
        return "; ".join(problems) or None
    return check


def changed_table(root):
    """The rendered table of the rows that changed since the baseline, or
    None where the document has none."""
    paragraphs = list(root.find_all("p"))
    tables = list(root.find_all("table"))
    for p in paragraphs:
        if p.text().startswith("Rows that changed since the baseline"):
            return tables[0]
    return None


def was_cell(nodes):
    """The baseline's text that a cell shows after "was:" (None for a
    missing result), and the nodes before its line break."""
    breaks = [k for k, n in enumerate(nodes) if isinstance(n, md_check.Node) and n.tag == "br"]
    head, tail = (nodes[:breaks[-1]], nodes[breaks[-1] + 1:]) if breaks else ([], nodes)
    if not tail or tail[0] != "was: " or len(tail) != 2 or tail[1].tag != "del":
        raise ValueError("no was: %r" % (tail,))
    inner = tail[1].children
    if len(inner) == 1 and isinstance(inner[0], md_check.Node) and inner[0].tag == "kbd":
        text = {"no result": None, "empty": ""}[inner[0].text()]
    else:
        text = md_check.shown(inner)
    return text, head


def first_line(cell):
    """What a cell shows before its first line break."""
    nodes = cell.children
    breaks = [k for k, n in enumerate(nodes) if isinstance(n, md_check.Node) and n.tag == "br"]
    return "".join(n if isinstance(n, str) else n.text()
                   for n in (nodes[:breaks[0]] if breaks else nodes))


def check_md(changes):
    """A check of the -md document on standard output against changes."""
    def check(root, out, err):
        rendered = md_check.render(out)
        counts = [p.text() for p in rendered.find_all("p")
                  if p.text().startswith("Since the baseline 'base.json': ")]
        if not counts:
            return "no counts of the changes"
        table = changed_table(rendered)
        if not changes.any():
            if counts[0] != "Since the baseline 'base.json': nothing changed." or table:
                return "changes shown where nothing changed: %r" % counts
            return None
        new_columns, gone_columns = changes.matched.count(None), len(changes.gone_columns)
        for n, what in [(new_columns, "new"), (gone_columns, "gone")]:
            said = ("%d column is %s: " % (n, what) if n == 1
                    else "%d columns are %s: " % (n, what))
            if (said in counts[0]) != (n > 0):
                return "the counts %r and %d %s columns" % (counts[0], n, what)
        if not changes.rows and not changes.gone:
            return "a table of rows that did not change" if table else None
        if table is None:
            return "no table of the rows that changed"
        head, body = md_check.table_cells(table)
        problems = []
        for j, b in enumerate(changes.matched):
            if (b is None) != head[2 + j].text().endswith(" (new)"):
                problems.append("the heading %r" % head[2 + j].text())
        seen = []
        for cells in body:
            change = cells[0].text()
            name = first_line(cells[1])
            seen.append(name)
            want_change, want_was = ("gone", None) if name in changes.gone else \
                changes.rows.get(name, ("same", {}))
            if change != want_change:
                problems.append("row %r is %r, not %r" % (name, change, want_change))
                continue
            for j, cell in enumerate(cells[2:]):
                try:
                    if change == "gone":
                        if changes.matched[j] is not None:
                            was_cell(cell.children)
                    elif j in want_was:
                        text, _ = was_cell(cell.children)
                        if text != want_was[j]:
                            problems.append("%r column %d was %r, not %r"
                                            % (name, j, text, want_was[j]))
                    elif any(isinstance(n, md_check.Node) and n.tag == "del"
                             for n in cell.children):
                        problems.append("%r column %d is struck" % (name, j))
                except ValueError as e:
                    problems.append("%r column %d: %s" % (name, j, e))
        want = [n for n in changes.rows] + changes.gone
        if sorted(seen) != sorted(want):
            problems.append("the rows %r, not %r" % (seen, want))
        return "; ".join(problems) or None
    return check


def element_text(e):
    """What an element of html5lib's tree shows, with the words of its
    visually hidden spans."""
    return "".join(e.itertext())


def check_html(changes):
    """A check of the -html report on standard output against changes, as
    html5lib parses it."""
    def check(root, out, err):
        html5lib = html_check.load_html5lib()
        if not html5lib:
            return None
        tree = html5lib.HTMLParser(namespaceHTMLElements=False).parse(out)
        problems = []
        counts = [element_text(p) for p in tree.iter("p")
                  if element_text(p).startswith("Since the baseline")]
        changed = sum(1 for c, _ in changes.rows.values() if c == "changed")
        new = sum(1 for c, _ in changes.rows.values() if c == "new")
        cells = sum(len(w) for c, w in changes.rows.values())
        want = ("Since the baseline 'base.json': rows changed: %d (%d %s), new: %d, gone: %d"
                % (changed, cells, "cell" if cells == 1 else "cells", new, len(changes.gone)))
        if not counts or not counts[0].startswith(want):
            problems.append("the counts %r, not %r" % (counts[:1], want))
        if tree.find(".//input[@id='only-changed']") is None or \
                tree.find(".//label[@for='only-changed']") is None:
            problems.append("no box for the rows that changed")
        style = tree.find(".//style").text
        if "#only-changed:checked~table.results tr.unchanged{display:none}" not in style:
            problems.append("the box hides nothing")
        heads = tree.find(".//table[@class='results names']/thead/tr")
        for j, b in enumerate(changes.matched):
            if (b is None) != element_text(heads[1 + j]).endswith(" new"):
                problems.append("the heading %r" % element_text(heads[1 + j]))
        seen = set()
        for tr in tree.iter("tr"):
            if not (tr.get("id") or "").startswith("r"):
                continue
            name = tr.find("th").text
            classes = tr.get("class").split()
            change, was = changes.rows.get(name, ("same", {}))
            seen.add(name)
            if ({"same": "unchanged"}.get(change, change)) not in classes:
                problems.append("row %r has the classes %r, not %s" % (name, classes, change))
            # A cell may span neighbours of one result; a changed one stands
            # alone, in its column, with the baseline's text.
            cells = [td for td in tr if td.tag == "td"]
            column = 0
            for td in cells:
                span = int(td.get("colspan") or 1)
                j = column
                column += span
                marked = "changed" in (td.get("class") or "").split()
                changed = [k for k in range(j, column) if k in was]
                if marked != bool(changed) or (changed and span != 1):
                    problems.append("row %r columns %d to %d are%s marked changed"
                                    % (name, j, column - 1, "" if marked else " not"))
                if marked:
                    shown = td.find("span[@class='was']/del")
                    note = shown.find("span[@class='note']") if shown is not None else None
                    text = None if note is not None and note.text == "no result" else \
                        "" if note is not None else shown.text if shown is not None else "?"
                    if j in was and text != was[j]:
                        problems.append("row %r cell %d was %r, not %r" % (name, j, text, was[j]))
        # The summary links to each row that changed or is new, and names
        # those that are gone.
        listed = tree.find(".//ul[@class='changed']")
        got = []
        for li in ([] if listed is None else listed):
            a = li.find("a")
            got.append((a.get("href") if a is not None else None,
                        a.text if a is not None else li.text.strip()))
        ids = dict((tr.find("th").text, "#" + tr.get("id")) for tr in tree.iter("tr")
                   if (tr.get("id") or "").startswith("r"))
        want = sorted([(ids.get(n), n) for n in changes.rows] + [(None, n) for n in changes.gone],
                      key=repr)
        if sorted(got, key=repr) != want:
            problems.append("the summary lists %r, not %r" % (got, want))
        return "; ".join(problems) or None
    return check


def against(old_args, new_args, form, old_env=""):
    """The shell of a case: writes base.json from the old inputs (under the
    locale \a old_env, where given), then runs \a form with the baseline on
    the new ones."""
    return ('%s "$@" -json -obase.json %s && exec "$@" %s --baseline=base.json %s'
            % (old_env, " ".join(old_args), form, " ".join(new_args)))


def compared(name, old, new, changes, old_args=("old/items.txt", "old/a.txt", "old/b.txt"),
             new_args=("items.txt", "a.txt", "b.txt"), old_env="", **kw):
    """The cases of one comparison: -json, -md, and the gate; stderr=None
    where the inputs draw warnings."""
    quiet = kw.pop("stderr", b"") == b""
    files = dict(old, **new)
    created = {"base.json": ANY}
    gate = ('%s "$@" -json -obase.json %s && "$@" %s > plain.csv && '
            '"$@" --baseline=base.json --fail-on=changed %s > gated.csv; status=$?; '
            'cmp -s plain.csv gated.csv || exit 99; exit $status'
            % (old_env, " ".join(old_args), " ".join(new_args), " ".join(new_args)))
    return [
        Case(name + ": -json", [], files, stdout=None, created=created,
             shell=against(old_args, new_args, "-json", old_env), check=check_json(changes),
             stderr=b"" if quiet else None, **kw),
        Case(name + ": -md", [], files, stdout=None, created=created,
             shell=against(old_args, new_args, "-md", old_env), check=check_md(changes),
             programs=["cmark-gfm"], stderr=b"" if quiet else None, **kw),
        Case(name + ": -html", [], files, stdout=None, created=created,
             shell=against(old_args, new_args, "-html", old_env), check=check_html(changes),
             stderr=b"" if quiet else None, **kw),
        Case(name + ": the gate", [], files, shell=gate,
             created=dict(created, **{"plain.csv": ANY, "gated.csv": ANY}),
             status=2 if changes.any() else 0,
             stderr=(changes.gate_line() if changes.any() else b"") if quiet else None, **kw),
    ]


def edited(files, old, new):
    """\a files with \a old replaced by \a new in each."""
    return dict((n, d.replace(old, new)) for n, d in files.items())


# The baseline of the exact cases: written by -json from SAME, with the
# last test row's text for A changed to "ok".
BASE_JSON = (
    b'{"gridweave_format": 1,\n"columns": [\n'
    b'{"file": "old/a.txt", "heading": "A 1"},\n{"file": "old/b.txt", "heading": "B 1"}\n'
    b'],\n"rows": [\n'
    b'{"kind": "head", "name": "[t]", "brief": "suite", "remark": "", "link": null, '
    b'"results": ["A 1", "B 1"], "common": null, "odd": [], "tied": [], "sources": []},\n'
    b'{"kind": "section", "name": "[s]", "brief": "a section", "remark": "", "link": null, '
    b'"results": ["A 1", "B 1"], "common": null, "odd": [], "tied": [], "sources": []},\n'
    b'{"kind": "test", "name": "x.c", "brief": "first", "remark": "", "link": 1, '
    b'"results": ["ok", "ok"], "common": "ok", "odd": [], "tied": [], "sources": []},\n'
    b'{"kind": "test", "name": "y.c", "brief": "second", "remark": "", "link": 2, '
    b'"results": ["ok", "warn"], "common": null, "odd": [], "tied": [0, 1], "sources": []},\n'
    b'{"kind": "test", "name": "z.c", "brief": "third", "remark": "", "link": 3, '
    b'"results": ["ok", "fail"], "common": null, "odd": [], "tied": [0, 1], "sources": []}\n'
    b'],\n"unlisted": [],\n"counts": {"tests": 3, "differing": 2, "odd": [0, 0], "tied": [2, 2]}\n}\n')
EXACT = dict(RUN, **{"base.json": BASE_JSON})

CHANGED_JSON = with_bytes_keys(
    b'{"gridweave_format": 2,\n'
    b'"columns": [\n'
    b'{"file": "a.txt", "heading": "A 1", "totals": {"pass": 0, "fail": 0, "error": 0, '
    b'"crash": 0, "timeout": 0, "skip": 0, "xfail": 0, "xpass": 0, "none": 0, "unknown": 3}, '
    b'"pass_rate": null},\n'
    b'{"file": "b.txt", "heading": "B 1", "totals": {"pass": 0, "fail": 0, "error": 0, '
    b'"crash": 0, "timeout": 0, "skip": 0, "xfail": 0, "xpass": 0, "none": 0, "unknown": 3}, '
    b'"pass_rate": null}\n'
    b'],\n'
    b'"rows": [\n'
    b'{"kind": "head", "name": "[t]", "brief": "suite", "remark": "", "link": null, '
    b'"results": ["A 1", "B 1"], "outcomes": null, "common": null, "odd": [], "tied": [], '
    b'"sources": [], "change": null, "changed": [], "was": [], "new": []},\n'
    b'{"kind": "section", "name": "[s]", "brief": "a section", "remark": "", "link": null, '
    b'"results": ["A 1", "B 1"], "outcomes": null, "common": null, "odd": [], "tied": [], '
    b'"sources": [], "change": null, "changed": [], "was": [], "new": []},\n'
    b'{"kind": "test", "name": "x.c", "brief": "first", "remark": "", "link": 1, '
    b'"results": ["ok", "ok"], "outcomes": ["unknown", "unknown"], "common": "ok", "odd": [], '
    b'"tied": [], "sources": [], "change": "same", "changed": [], "was": [], "new": []},\n'
    b'{"kind": "test", "name": "y.c", "brief": "second", "remark": "", "link": 2, '
    b'"results": ["ok", "warn"], "outcomes": ["unknown", "unknown"], "common": null, '
    b'"odd": [], "tied": [0, 1], "sources": [], "change": "same", "changed": [], "was": [], '
    b'"new": []},\n'
    b'{"kind": "test", "name": "z.c", "brief": "third", "remark": "", "link": 3, '
    b'"results": ["fail", "fail"], "outcomes": ["unknown", "unknown"], "common": "fail", '
    b'"odd": [], "tied": [], "sources": [], "change": "changed", "changed": [0], '
    b'"was": ["ok"], "new": []}\n'
    b'],\n'
    b'"unlisted": [],\n'
    b'"counts": {"tests": 3, "differing": 1, "outcomes_differing": 0, "fails_everywhere": 0, '
    b'"odd": [0, 0], "tied": [1, 1]},\n'
    b'"baseline": {"file": "base.json", "columns": [{"file": "old/a.txt", "heading": "A 1"}, '
    b'{"file": "old/b.txt", "heading": "B 1"}], "matched": [0, 1], "new_columns": [], '
    b'"gone_columns": [], "changed_rows": 1, "changed_cells": 1, "new_rows": 0, '
    b'"regressed": null, "fixed": null, "gone_rows": []}\n'
    b'}\n')

CHANGED_MD = (
    b'# suite\n'
    b'\n'
    b'Test rows: 3. Rows whose results differ: 1.\n'
    b'\n'
    b'Columns: A 1 (a.txt), B 1 (b.txt).\n'
    b'\n'
    b"Since the baseline 'base.json': 1 row changed (1 cell).\n"
    b'\n'
    b'Rows that changed since the baseline; a cell that changed shows the '
    b'baseline\'s text after "was:", struck through.\n'
    b'\n'
    b'| Change | suite | A 1 | B 1 |\n'
    b'| --- | --- | --- | --- |\n'
    b'| changed | z.c<br>third | fail<br>was: <del>ok</del> | fail |\n'
    b'\n'
    b"Odd cells, whose text is not their row's most common text, are in bold; "
    b'in a row where no text is most common, every cell is in italics.\n'
    b'\n'
    b'| Section | suite | A 1 | B 1 |\n'
    b'| --- | --- | --- | --- |\n'
    b'| a section | y.c<br>second | <i>ok</i> | <i>warn</i> |\n'
    b'\n'
    b'<details>\n'
    b'<summary>Every row</summary>\n'
    b'\n'
    b'| suite | A 1 | B 1 |\n'
    b'| --- | --- | --- |\n'
    b'| <b>a section</b> | <b>A 1</b> | <b>B 1</b> |\n'
    b'| x.c<br>first | ok | ok |\n'
    b'| y.c<br>second | <i>ok</i> | <i>warn</i> |\n'
    b'| z.c<br>third | fail | fail |\n'
    b'\n'
    b'</details>\n')

TABLE = (
    b'|~suite|A 1|B 1|h\n'
    b'|~a section|A 1|B 1|\n'
    b'|[[x.c>#a1]] &br(); first|ok|ok|\n'
    b'|[[y.c>#a2]] &br(); second|ok|warn|\n'
    b'|[[z.c>#a3]] &br(); third|fail|fail|\n')


# Texts that are not well formed in the code page (here UTF-8) become U+FFFD
# in -json; the document keeps their bytes beside them, and the comparison
# compares those: a result "caf\xE9" that became "caf\xE8" changed, and so
# did a name, which is then a gone and a new row; the same bytes are the same.
UTF8 = dict(env={"LC_ALL": "C.UTF-8"}, skip_on=["windows"])
BAD_ITEMS = ITEMS.replace(b"y.c,second", b"n\xe9.c,second")
BAD_A = A.replace(b"y.c,ok", b"n\xe9.c,ok").replace(b"z.c,fail", b"z.c,caf\xe9")
BAD_B = B.replace(b"y.c", b"n\xe9.c")
BAD_SAME = {"old/items.txt": BAD_ITEMS, "old/a.txt": BAD_A, "old/b.txt": BAD_B}
BAD_RUN = {"items.txt": BAD_ITEMS, "a.txt": BAD_A, "b.txt": BAD_B}

UNLISTED_OLD = (b'<testsuite name="t"><testcase name="x.c"/><testcase name="y.c"/>'
                b'<testcase name="z.c"/></testsuite>')
UNLISTED_NEW = UNLISTED_OLD.replace(
    b"</testsuite>", b'<testcase name="w.c"><failure message="new, and failing"/></testcase>'
                     b"</testsuite>")


def unlisted_shown(root, out, err):
    """-md and -html say which test the item list lacks."""
    md = open(os.path.join(root, "out.md"), "rb").read().replace(b"\r\n", b"\n")
    html = open(os.path.join(root, "out.html"), "rb").read()
    problems = []
    if b"\n1 test is not in the item list: w.c.\n" not in md:
        problems.append("-md does not name w.c")
    if (b'<p class="unlisted"><b id="unlisted">1</b> test is not in the item list: '
            b"<code>w.c</code>.</p>") not in html:
        problems.append("-html does not name w.c")
    return "; ".join(problems) or None


CASES = (
    compared("the baseline is the run", SAME, RUN, Changes())
    + compared("bytes that are no UTF-8, the same", BAD_SAME, BAD_RUN, Changes(), **UTF8)
    + compared("bytes that are no UTF-8, changed", BAD_SAME,
               edited(BAD_RUN, b"caf\xe9", b"caf\xe8"),
               Changes({"z.c": ("changed", {0: "caf\ufffd"})}), **UTF8)
    # (The checks of -md and -html know a row by the name they show.)
    + [c for c in compared("a name of bytes that are no UTF-8, changed", BAD_SAME,
                           edited(BAD_RUN, b"n\xe9.c", b"n\xe8.c"),
                           Changes({"n\ufffd.c": ("new", {})}, gone=["n\ufffd.c"]), **UTF8)
       if not c.name.endswith(("-md", "-html"))]
    + compared("a well-formed text against one that is not", BAD_SAME,
               edited(BAD_RUN, b"caf\xe9", b"caf\xef\xbf\xbd"),
               Changes({"z.c": ("changed", {0: "caf\ufffd"})}), **UTF8)
    + compared("one changed cell", dict(SAME, **{"old/a.txt": A.replace(b"z.c,fail", b"z.c,ok")}),
               RUN,
               Changes({"z.c": ("changed", {0: "ok"})}))
    # A row that agrees now but changed since shows each changed column's
    # old text in a cell of its own.
    + compared("a row that agrees now changed in its second column",
               dict(SAME, **{"old/b.txt": B.replace(b"x.c,ok", b"x.c,fail")}), RUN,
               Changes({"x.c": ("changed", {1: "fail"})}))
    + compared("a missing result and an empty text are changes",
               {"old/items.txt": ITEMS, "old/a.txt": b"[t],A 1\nx.c, \ny.c,ok\n", "old/b.txt": B},
               RUN, Changes({"x.c": ("changed", {0: ""}), "z.c": ("changed", {0: None})}))
    + compared("a new and a gone row",
               {"old/items.txt": ITEMS.replace(b"y.c,second", b"w.c,gone"),
                "old/a.txt": A.replace(b"y.c", b"w.c"), "old/b.txt": B.replace(b"y.c", b"w.c")},
               RUN, Changes({"y.c": ("new", {})}, gone=["w.c"]))
    # A column that is neither heading nor file nor place of the other
    # table's.
    + compared("a new and a gone column",
               dict(SAME, **{"old/c.txt": b"[t],C 1\nx.c,ok\n"}), dict(RUN, **{"d.txt": b"[t],D\n"}),
               Changes(matched=[0, 2, None], gone_columns=[1]),
               old_args=("old/items.txt", "old/a.txt", "old/c.txt", "old/b.txt"),
               new_args=("items.txt", "a.txt", "b.txt", "d.txt"))
    # Headings renamed (a new compiler version) are matched by the files'
    # names, whatever their directories; a changed cell beside.
    + compared("renamed headings matched by file name", edited(SAME, b"y.c,warn", b"y.c,ok"),
               edited(RUN, b" 1\n", b" 2\n"), Changes({"y.c": ("changed", {1: "ok"})}))
    # Columns of one heading and one base name, as artifact downloads lay
    # them out, are matched by their whole paths: a new job that sorts
    # first is a new column, and shifts none.
    + compared("whole paths before base names",
               {"a/run.txt": A.replace(b"A 1", b"run"), "b/run.txt": B.replace(b"B 1", b"run")},
               {"items.txt": ITEMS, "0/run.txt": B.replace(b"B 1", b"run")},
               Changes(matched=[None, 0, 1]),
               old_args=("items.txt", "a/run.txt", "b/run.txt"),
               new_args=("items.txt", "0/run.txt", "a/run.txt", "b/run.txt"))
    # Neither heading nor file: by position.
    + compared("columns matched by position", SAME,
               {"items.txt": ITEMS, "p.txt": A.replace(b"A 1", b"P"),
                "q.txt": B.replace(b"B 1", b"Q")}, Changes(),
               new_args=("items.txt", "p.txt", "q.txt"))
    # No result file, no cell (which fuzz_tables found once).
    + compared("no result files", {"old/items.txt": ITEMS}, {"items.txt": ITEMS},
               Changes(matched=[]), old_args=("old/items.txt",), new_args=("items.txt",))
    # A repeated name: the k-th row with the k-th.
    + compared("a repeated name",
               {"old/items.txt": ITEMS + b"x.c,again\n", "old/a.txt": A, "old/b.txt": B},
               {"items.txt": ITEMS + b"x.c,again\n", "a.txt": A, "b.txt": B}, Changes(),
               stderr=None)
    # Texts are compared in UTF-8, as the JSON holds them: a baseline of
    # UTF-8 texts and a run in Latin-1.
    + compared("texts compared in UTF-8",
               {"old/items.txt": ITEMS, "old/a.txt": A + b"x.c,caf\xc3\xa9\n", "old/b.txt": B},
               {"items.txt": ITEMS, "a.txt": A + b"x.c,caf\xe9\n", "b.txt": B}, Changes(),
               old_env="LC_ALL=C.UTF-8", env={"LC_ALL": LATIN1}, needs=SINGLE_BYTE["needs"],
               skip_on=["windows"])
    # And a change there: the report in Latin-1 shows the baseline's text
    # converted from UTF-8.
    + compared("a change in Latin-1",
               {"old/items.txt": ITEMS, "old/a.txt": A + b"x.c,caf\xc3\xa9\n", "old/b.txt": B},
               {"items.txt": ITEMS, "a.txt": A + b"x.c,cafe\n", "b.txt": B},
               Changes({"x.c": ("changed", {0: "caf\u00e9"})}),
               old_env="LC_ALL=C.UTF-8", env={"LC_ALL": LATIN1}, needs=SINGLE_BYTE["needs"],
               skip_on=["windows"])
    + [
        # The bytes of one change, in -json and -md.
        Case("one changed cell: the JSON", ["-json", "--baseline=base.json", "items.txt", "a.txt",
                                            "b.txt"], EXACT, stdout=CHANGED_JSON),
        Case("one changed cell: the Markdown", ["-md", "--baseline=base.json", "items.txt",
                                                "a.txt", "b.txt"], EXACT, stdout=CHANGED_MD),
        # The table of the rows that changed is the last part that the
        # limit leaves out, and the note names it.
        Case("one changed cell: the Markdown within 300 bytes",
             ["-md", "--max-bytes=300", "--baseline=base.json", "items.txt", "a.txt", "b.txt"],
             EXACT, stdout=CHANGED_MD.split(b"Rows that changed")[0] +
             b"Left out to keep this document within 300 bytes: 1 of 1 rows that changed "
             b"since the baseline, 1 of 1 rows whose results differ, 4 of 4 rows of the table "
             b"of every row.\n\nOdd cells, whose text is not their row's most common text, "
             b"are in bold; in a row where no text is most common, every cell is in "
             b"italics.\n"),
        Case("one changed cell: the Markdown within 720 bytes",
             ["-md", "--max-bytes=720", "--baseline=base.json", "items.txt", "a.txt", "b.txt"],
             EXACT, stdout=None, check=lambda root, out, err: None if
             b"| changed | z.c<br>third | fail<br>was: <del>ok</del> | fail |\r\n"
             in out.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n") and
             b"Left out to keep this document within 720 bytes: 1 of 1 rows whose" in out
             else "the table of changed rows is not kept first: %r" % out),
        # The wiki and comma-separated forms ignore the baseline.
        Case("-pukitbl ignores the baseline", ["-pukitbl", "--baseline=base.json", "items.txt",
                                               "a.txt", "b.txt"], EXACT, stdout=TABLE),
    ]
    + [
        # A baseline that cannot be used ends the run before anything is
        # written; it is read after the result files.
        Case("a baseline of a later format: " + name, [form, "--baseline=base.json", "-oout",
                                                       "items.txt", "a.txt", "b.txt"],
             dict(RUN, **{"base.json": b'{"gridweave_format": 3, "columns": "other"}\n'}),
             stderr=b"'base.json' is of -json format 3, later than this gridweave's 2.\n",
             status=1)
        for name, form in [("-json", "-json"), ("-csv", "-csv")]
    ] + [
        Case("a baseline that is not a table: " + name, ["-md", "--baseline=base.json",
                                                         "--fail-on=changed", "-oout.md",
                                                         "items.txt", "a.txt", "b.txt"],
             dict(RUN, **{"base.json": data}),
             stderr=b"'base.json' is not a table that gridweave -json wrote: " + why + b".\n",
             status=1)
        for name, data, why in [
            ("cut short", BASE_JSON[:-30], b"not JSON in UTF-8 at byte %d" % (len(BASE_JSON) - 30)),
            ("UTF-16", BASE_JSON.decode().encode("utf-16"), b"not JSON in UTF-8 at byte 1"),
            # The parser tells the byte after the one that it could not read.
            ("bytes of no UTF-8", BASE_JSON.replace(b"third", b"th\xe9rd"),
             b"not JSON in UTF-8 at byte %d" % (BASE_JSON.index(b"third") + 4)),
            ("other JSON", b'{"tests": [1, 2]}\n', b'no "gridweave_format"'),
            # A row is known to be wrong at its end.
            ("a row of other columns", BASE_JSON.replace(b'["ok", "warn"]', b'["ok"]'),
             b"unexpected at byte %d" % (BASE_JSON.index(b"}", BASE_JSON.index(b'"y.c"')) - 7)),
            ("empty", b"", b"not JSON in UTF-8 at byte 0"),
        ]
    ] + [
        Case("a baseline written with -notestname", [], dict(SAME, **RUN),
             shell='"$@" -notestname -json -obase.json old/items.txt old/a.txt old/b.txt && '
                   'exec "$@" -html --baseline=base.json -oout.html items.txt a.txt b.txt',
             stderr=b"'base.json' is not a table that gridweave -json wrote: its tests have no "
                    b"names (-notestname).\n", status=1, created={"base.json": ANY}),
        # The run's names are compared whatever its own columns.
        Case("-notestname with a baseline", [], dict(SAME, **RUN),
             shell=against(["old/items.txt", "old/a.txt", "old/b.txt"],
                           ["items.txt", "a.txt", "b.txt"],
                           "-notestname -nobrief -json --fail-on=changed"),
             stdout=None, check=check_json(Changes()), created={"base.json": ANY}),
        Case("a baseline that cannot be opened", ["--baseline=gone.json", "items.txt", "a.txt"],
             RUN, stderr=b"'gone.json' cannot be opened.\n", status=1),
        Case("a directory as the baseline", ["--baseline=dir", "items.txt", "a.txt"],
             dict(RUN, **{"dir/": None}), stderr=b"'dir' cannot be opened.\n", status=1),
        Case("the result files are read first", ["--baseline=gone.json", "items.txt", "a.txt",
                                                 "none.txt"],
             RUN, stderr=b"'none.txt' cannot be opened.\n", status=1),
        # A baseline read while the result files are read still speaks in
        # its turn: after every message of the result files, and not at all
        # when one of them fails.
        Case("the baseline's message after the result files'",
             ["-json", "--baseline=base.json", "items.txt", "a.txt", "c.txt"],
             dict(RUN, **{"base.json": BASE_JSON[:-30], "c.txt": b"x.c,ok\nq.c,what\n"}),
             stderr=b"c.txt (2): error: not found 'q.c'\n'base.json' is not a table that "
                    b"gridweave -json wrote: not JSON in UTF-8 at byte %d.\n"
                    % (len(BASE_JSON) - 30), status=1),
        Case("no message of the baseline after a result file fails",
             ["-json", "--baseline=base.json", "items.txt", "a.txt", "none.txt"],
             dict(RUN, **{"base.json": b"not JSON"}),
             stderr=b"'none.txt' cannot be opened.\n", status=1),
        Case("a baseline from a FIFO, read in its turn",
             ["-json", "--baseline=f.json", "items.txt", "c.txt"],
             dict(RUN, **{"c.txt": b"x.c,ok\nq.c,what\n"}),
             shell='mkfifo f.json; printf "{}" > f.json & "$@"; s=$?; wait; rm f.json; exit $s',
             stderr=b"c.txt (2): error: not found 'q.c'\n'f.json' is not a table that "
                    b"gridweave -json wrote: no \"gridweave_format\".\n", status=1,
             skip_on=("windows",)),
        Case("an output that is the baseline", ["-json", "-obase.json", "--baseline=base.json",
                                                "items.txt", "a.txt", "b.txt"], EXACT,
             stderr=b"'base.json' would overwrite the input 'base.json'.\n", status=1),
        Case("a page that is the baseline", ["-json", "-sbase", "--baseline=base.txt",
                                             "items.txt", "a.txt", "b.txt"],
             dict(RUN, **{"base.txt": BASE_JSON}),
             stderr=b"'base.txt' would overwrite the input 'base.txt'.\n", status=1),
        Case("--baseline from a response file", ["-json", "items.txt", "-rresp"],
             dict(EXACT, resp=b"--baseline=base.json a.txt b.txt\n"), stdout=CHANGED_JSON),

        # The gate: status 2 once every output is in place, with a line that
        # counts what failed it; 0 where nothing did.
        Case("--fail-on=differ with rows that differ", ["--fail-on=differ", "-oout.csv",
                                                        "items.txt", "a.txt", "b.txt"], RUN,
             created={"out.csv": ANY}, stderr=b"--fail-on=differ: 1 of 3 test rows differs.\n",
             status=2),
        Case("--fail-on=differ in -html", ["-html", "--fail-on=differ", "-oout.html",
                                           "items.txt", "a.txt", "a.txt", "b.txt"], RUN,
             created={"out.html": ANY}, stderr=b"--fail-on=differ: 1 of 3 test rows differs.\n",
             status=2),
        Case("--fail-on=differ where no row differs", ["-pukitbl", "--fail-on=differ",
                                                       "items.txt", "a.txt", "a.txt"], RUN,
             stdout=None),
        Case("--fail-on=differ without a test row", ["--fail-on=differ", "i.txt", "a.txt"],
             {"i.txt": b"[t],t\n", "a.txt": b"[t],A 1\n"}, stdout=b"[t],t,A 1,\n"),
        Case("--fail-on=changed with a change, and -s", ["-md", "-sPage", "-oout.md",
                                                         "--fail-on=changed",
                                                         "--baseline=base.json", "items.txt",
                                                         "a.txt", "b.txt"], EXACT,
             created={"out.md": ANY, "Page.txt": ANY},
             stderr=b"'x.c' cannot be opened...\n'y.c' cannot be opened...\n"
                    b"'z.c' cannot be opened...\n"
                    b"--fail-on=changed: since 'base.json', 1 row changed.\n", status=2),
        # An error wins over the gate, which then says nothing: the page
        # cannot be written, and the table is put in place as ever.
        Case("an error and a failing gate", ["-pukitbl", "-sPage", "-oout.txt",
                                             "--fail-on=differ", "items.txt", "a.txt", "b.txt"],
             dict(RUN, **{"Page.txt/": None}), created={"out.txt": ANY},
             stderr=b"'Page.txt' cannot be opened...\n", status=1),
        Case("an error before the gate", ["-json", "--fail-on=changed", "--baseline=base.json",
                                          "items.txt", "a.txt", "b.txt", "c.txt"], EXACT,
             stderr=b"'c.txt' cannot be opened.\n", status=1),
        # A new failing test that the item list lacks is new to the
        # baseline: the gate fails on it and counts it, and -md and -html
        # name it.
        Case("a new test that the item list lacks, through the gate", [],
             {"items.txt": ITEMS, "old.xml": UNLISTED_OLD, "new.xml": UNLISTED_NEW},
             shell='"$@" -json -obase.json items.txt old.xml && '
                   '"$@" -html -oout.html items.txt new.xml 2> /dev/null; '
                   'exec "$@" -md -oout.md --fail-on=changed --baseline=base.json '
                   'items.txt new.xml',
             created={"base.json": ANY, "out.md": ANY, "out.html": ANY},
             stderr=b"new.xml (1): error: not found 'w.c'\n"
                    b"--fail-on=changed: since 'base.json', 1 test is not in the item list.\n",
             check=unlisted_shown, status=2, skip_on=["no-xml"]),
        # The comma-separated form keeps no such test but for the gate,
        # which counts it all the same.
        Case("a new test that the item list lacks, through the gate of -csv", [],
             {"items.txt": ITEMS, "old.xml": UNLISTED_OLD, "new.xml": UNLISTED_NEW},
             shell='"$@" -json -obase.json items.txt old.xml && '
                   'exec "$@" -csv -oout.csv --fail-on=changed --baseline=base.json '
                   'items.txt new.xml',
             created={"base.json": ANY, "out.csv": ANY},
             stderr=b"new.xml (1): error: not found 'w.c'\n"
                    b"--fail-on=changed: since 'base.json', 1 test is not in the item list.\n",
             status=2, skip_on=["no-xml"]),
        # The last --fail-on holds.
        Case("--fail-on twice", ["--fail-on=changed", "--fail-on=differ", "items.txt", "a.txt",
                                 "a.txt"], RUN, stdout=None),
    ]
)


# Outcomes against the baseline: the gate of --fail-on=regressed.  Each case
# writes its baseline from old/run.tap (with old/items.txt) and runs on
# run.tap; -json lists the cells that regressed and were fixed, as (name,
# was, now), and the gate fails on a regression alone.
def tap(*lines):
    return ("1..%d\n" % len(lines)).encode() + b"".join(
        ("%s %d - %s\n" % (line.split(" ", 1)[0].replace("_", " "), k + 1,
                            line.split(" ", 1)[1])).encode()
        for k, line in enumerate(lines))


OUT_ITEMS = b"[t],suite\na.c,1\nb.c,2\nc.c,3\n"


def outcome_files(old, new, old_items=OUT_ITEMS, items=OUT_ITEMS):
    return {"old/items.txt": old_items, "old/run.tap": old, "items.txt": items, "run.tap": new}


def listed(regressed, fixed):
    """A check that -json's baseline part lists \a regressed and \a fixed."""
    def check(root, out, err):
        part = json.loads(out)["baseline"]
        got = [[(c["name"], c["was"], c["now"]) for c in part[key]]
               for key in ("regressed", "fixed")]
        want = [regressed, fixed]
        return None if got == want else "regressed, fixed %r, not %r" % (got, want)
    return check


def gated(name, files, regressed=(), fixed=(), old_args="old/items.txt old/run.tap",
          new_args="items.txt run.tap"):
    regressed, fixed = list(regressed), list(fixed)
    line = (b"--fail-on=regressed: since 'base.json', %d %s regressed, %d fixed.\n"
            % (len(regressed), b"cell" if len(regressed) == 1 else b"cells", len(fixed)))
    counted = (b"Outcomes since the baseline: %d %s regressed, %d fixed."
               % (len(regressed), b"cell" if len(regressed) == 1 else b"cells", len(fixed)))
    return [
        Case("regressed? " + name, [], files, stdout=None, created={"base.json": ANY},
             shell='"$@" -json -obase.json %s && exec "$@" -json --baseline=base.json '
                   '--fail-on=regressed %s' % (old_args, new_args),
             check=listed(regressed, fixed), status=2 if regressed else 0,
             stderr=line if regressed else b""),
        # -md counts them among the first lines, as GitHub shows them.
        Case("regressed? " + name + ": -md", [], files, stdout=None, created={"base.json": ANY},
             shell='"$@" -json -obase.json %s && exec "$@" -md --baseline=base.json %s'
                   % (old_args, new_args),
             check=lambda root, out, err: None
             if counted.decode() in md_check.render(out).text() else "no %r" % counted,
             programs=["cmark-gfm"]),
    ]


PASSING = tap("ok a.c", "ok b.c", "not_ok c.c")
OWN_OLD = b"a.c,ok\nb.c,ok\nc.c,exit status 1\n"
CASES += sum([
    gated("the same run", outcome_files(PASSING, PASSING)),
    gated("a fix alone passes", outcome_files(PASSING, tap("ok a.c", "ok b.c", "ok c.c")),
          fixed=[("c.c", "fail", "pass")]),
    gated("a regression and a fix", outcome_files(PASSING, tap("not_ok a.c", "ok b.c", "ok c.c")),
          regressed=[("a.c", "pass", "fail")], fixed=[("c.c", "fail", "pass")]),
    gated("pass to skip, and a result gone",
          outcome_files(PASSING, tap("ok a.c # SKIP no network", "not_ok c.c")),
          regressed=[("a.c", "pass", "skip"), ("b.c", "pass", "none")]),
    gated("skip to fail, expected failure to unexpected pass, expected failure to skip",
          outcome_files(tap("ok a.c # SKIP x", "not_ok b.c # TODO", "not_ok c.c # TODO"),
                        tap("not_ok a.c", "ok b.c # TODO", "ok c.c # SKIP")),
          regressed=[("a.c", "skip", "fail"), ("b.c", "xfail", "xpass")]),
    gated("a test gone, a new failing test and a new passing one",
          outcome_files(PASSING, tap("ok a.c", "not_ok c.c", "not_ok d.c", "ok e.c"),
                        items=b"[t],suite\na.c,1\nc.c,3\nd.c,4\ne.c,5\n"),
          regressed=[("d.c", "none", "fail"), ("b.c", "pass", "none")]),
    gated("a column gone", outcome_files(PASSING, PASSING),
          old_args="old/items.txt old/run.tap old/run.tap",
          regressed=[("a.c", "pass", "none"), ("b.c", "pass", "none")]),
    # Own texts with rules: the rules of both runs give the outcomes.
    gated("own texts with rules",
          {"old/items.txt": OUT_ITEMS, "old/r": b"a.c,ok\nb.c,exit status 1\nc.c,ok\n",
           "items.txt": OUT_ITEMS, "r": b"a.c,killed by SIGSEGV\nb.c,ok\nc.c,ok\n",
           "rules": b"crash killed by *\nfail exit status *\npass ok\n"},
          old_args="--rules=rules old/items.txt old/r", new_args="--rules=rules items.txt r",
          regressed=[("a.c", "pass", "crash")], fixed=[("b.c", "fail", "pass")]),
], []) + [
    # A baseline of format 1 holds no outcomes: read for the other gates and
    # the forms, refused for this one before anything is written.
    Case("regressed? a baseline of format 1", ["--fail-on=regressed", "--baseline=base.json",
                                               "-oout.csv", "items.txt", "a.txt", "b.txt"],
         EXACT, stderr=b"--fail-on=regressed: 'base.json' holds no outcomes (-json format 1): "
                       b"accept a run of this gridweave (its -json table) as the baseline "
                       b"first.\n", status=1),
    Case("regressed? a baseline of format 1 for -json", ["-json", "--baseline=base.json",
                                                         "items.txt", "a.txt", "b.txt"],
         EXACT, stdout=None, check=lambda root, out, err: None
         if json.loads(out)["baseline"]["regressed"] is None else "regressed is not null"),
] + [
    # A test that the item list lacks and the baseline has no row of is new:
    # one that does not pass regresses (an own text without rules tells
    # nothing), and the gate's line counts it.  One that the baseline holds
    # as a row is that row gone, and counts as gone alone.
    Case("regressed? a test that the item list lacks: " + name, [],
         dict(outcome_files(old, run, old_items=old_items),
              rules=b"fail exit status *\npass ok\n"),
         shell='"$@" -json -obase.json %s old/items.txt old/run.tap && exec "$@" -csv '
               '--baseline=base.json --fail-on=regressed %s items.txt run.tap' % (rules, rules),
         stdout=None, created={"base.json": ANY},
         stderr=b"run.tap (%d): error: not found 'w.c'\n" % line + (
             b"--fail-on=regressed: since 'base.json', " + gate + b".\n" if gate else b""),
         status=2 if gate else 0)
    for name, old, run, rules, line, gate, old_items in [
        ("failing", PASSING, tap("ok a.c", "ok b.c", "not_ok c.c", "not_ok w.c"), "", 5,
         b"1 cell regressed, 0 fixed, 1 test is not in the item list", OUT_ITEMS),
        ("passing", PASSING, tap("ok a.c", "ok b.c", "not_ok c.c", "ok w.c"), "", 5, b"",
         OUT_ITEMS),
        ("skipped", PASSING, tap("ok a.c", "ok b.c", "ok w.c # SKIP", "not_ok c.c"), "", 4,
         b"1 cell regressed, 0 fixed, 1 test is not in the item list", OUT_ITEMS),
        ("own text without rules", OWN_OLD, OWN_OLD + b"w.c,exit status 1\n", "", 4, b"",
         OUT_ITEMS),
        ("own text with rules", OWN_OLD, OWN_OLD + b"w.c,exit status 1\n", "--rules=rules", 4,
         b"1 cell regressed, 0 fixed, 1 test is not in the item list", OUT_ITEMS),
        # The row gone from the run regresses, the test is not counted twice.
        ("a row of the baseline", tap("ok a.c", "ok b.c", "not_ok c.c", "ok w.c"),
         tap("ok a.c", "ok b.c", "not_ok c.c", "not_ok w.c"), "", 5,
         b"1 cell regressed, 0 fixed", OUT_ITEMS + b"w.c,4\n"),
    ]
] + [
    # A table of no columns gives its rows' outcomes all the same.
    Case("regressed? a table of no columns", [], {"items.txt": OUT_ITEMS},
         shell='"$@" -json -obase.json items.txt && exec "$@" --fail-on=regressed '
               '--baseline=base.json items.txt', stdout=b"[t],suite,\na.c,1,\nb.c,2,\nc.c,3,\n",
         created={"base.json": ANY}),
    Case("--fail-on=regressed without --baseline", ["--fail-on=regressed", "items.txt", "a.txt"],
         RUN, stderr=b"--fail-on=regressed requires --baseline.\n", status=1),
]


def readme_job():
    """The commands of the README's GitHub Actions step, and the files that
    its artifact holds."""
    lines = open(os.path.join(HERE, "..", "..", "README.md"), encoding="utf-8").read()
    lines = lines.split("\n")
    start = lines.index("    - name: Compare with the accepted table")
    end = lines.index("", start)
    job = lines[start:end]
    at = job.index("      run: |")
    commands = []
    for line in job[at + 1:]:
        if not line.startswith("        "):
            break
        commands.append(line.strip())
    path = [line for line in job if "path:" in line][0]
    files = path.split('path: "')[1].split('"')[0].split("\\n")
    return commands, files


JOB, ARTIFACT = readme_job()


def job_outputs(root, out, err):
    """The step failed (status 2) and, once its table was accepted, passed;
    the job summary shows the change; the artifact's files are there."""
    problems = ["the artifact lacks %s" % name for name in ARTIFACT
                if not os.path.exists(os.path.join(root, name))]
    statuses = open(os.path.join(root, "statuses"), "rb").read().strip()
    if statuses != b"2 0":
        problems.append("the step's statuses, before and after accepting: %r" % statuses)
    rendered = md_check.render(open(os.path.join(root, "summary1.md"), "rb").read())
    said = [p.text() for p in rendered.find_all("p") if p.text().startswith("Since the baseline")]
    if said != ["Since the baseline 'ci/accepted.json': 1 row changed (1 cell)."]:
        problems.append("the first summary says %r" % said)
    table = changed_table(rendered)
    if table is None or [first_line(c) for c in md_check.table_cells(table)[1][0][:2]] != \
            ["changed", "z.c"]:
        problems.append("the first summary shows no change of z.c")
    second = open(os.path.join(root, "summary2.md"), "rb").read()
    if b"Since the baseline 'ci/accepted.json': nothing changed." not in second:
        problems.append("the second summary: %r" % second[:300])
    return "; ".join(problems) or None


# The README's job, run as GitHub runs a step (each command must pass):
# against an accepted table from the old results, it fails on the change;
# once its table.json is accepted, it passes.
CASES.append(Case(
    "the README's GitHub Actions job", [],
    {"items.txt": ITEMS, "results/a.txt": A, "results/b.txt": B,
     "old/items.txt": ITEMS, "old/a.txt": A.replace(b"z.c,fail", b"z.c,ok"), "old/b.txt": B},
    shell="q=; for a; do q=\"$q '$a'\"; done\n"
          "eval \"gridweave() { $q \\\"\\$@\\\"; }\"\n"
          "mkdir ci && \"$@\" -json -oci/accepted.json old/items.txt old/a.txt old/b.txt "
          "|| exit 98\n"
          "step() { (set -e\n%s\n); }\n"
          "GITHUB_STEP_SUMMARY=$PWD/summary1.md step; first=$?\n"
          "cp table.json ci/accepted.json\n"
          "GITHUB_STEP_SUMMARY=$PWD/summary2.md step; second=$?\n"
          "echo \"$first $second\" > statuses\n" % "\n".join(JOB),
    stderr=b"--fail-on=changed: since 'ci/accepted.json', 1 row changed.\n",
    created={"statuses": ANY, "ci/accepted.json": ANY, "summary1.md": ANY, "summary2.md": ANY,
             "report.html": ANY, "table.json": ANY},
    check=job_outputs, programs=["cmark-gfm"]))

# A baseline of a Unicode input, as -json writes it under UTF-8 (on Linux),
# holds the characters; the same inputs compare clean with it in any code
# page, also where the code page lacks some of them.
UNICODE_BASELINE = (
    '{"gridweave_format": 2,\n"columns": [\n'
    '{"file": "ps.txt", "heading": null},\n{"file": "ju.xml", "heading": "s \u05e9"}\n'
    '],\n"rows": [\n'
    '{"kind": "head", "name": "[t]", "brief": "d", "remark": "", "link": null, '
    '"results": [null, "s \u05e9"]},\n'
    '{"kind": "test", "name": "x.c", "brief": "b", "remark": "", "link": 1, '
    '"results": ["%s", "failed: %s"]}\n'
    ']}\n' % (UNICODE_TEXT, UNICODE_TEXT)).encode()
CASES += [
    Case("a UTF-8 baseline of Unicode inputs compares clean in " + cp.name,
         ["-json", "--baseline=base.json", "--fail-on=changed", "-oout.json"] + UNICODE_ARGS,
         dict(UNICODE_RESULTS, **{"base.json": UNICODE_BASELINE}), created={"out.json": ANY},
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + ["no-xml"]))
    for cp in CODE_PAGES]
