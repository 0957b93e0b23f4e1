"""The JSON document of -json: its bytes on the worked example, and, read
by Python's json and by jq, every key in its fixed order, a row per line,
and every value compared with an independent reading of the inputs
(table_oracle.py): texts converted to UTF-8 from the code page (U+FFFD for
bytes that do not convert), null for a missing result, the most common
text, the odd and tied cells, the sources of -s and the counts."""

import json
import os
import subprocess

import table_oracle
from case import ANY, Case
from fixtures import (CODE_PAGES, HOSTILE, INPUTS, LATIN1, SINGLE_BYTE, UNICODE_ARGS,
                      UNICODE_CELLS, UNICODE_RESULTS, UNICODE_TEXT, WORKED, generated, utf16,
                      with_bytes_keys)
from test_markdown import CONTROLS, EXAMPLE, EXAMPLE_ARGS, MISSING, SECTIONS, SOURCES

TOP_KEYS = ["gridweave_format", "columns", "rows", "unlisted", "counts"]
COLUMN_KEYS = ["file", "file_bytes", "heading", "heading_bytes", "totals", "pass_rate"]
ROW_KEYS = ["kind", "name", "name_bytes", "brief", "brief_bytes", "remark", "remark_bytes", "link",
            "results", "results_bytes", "outcomes", "common", "common_bytes", "odd", "tied",
            "sources"]
OUTCOMES = ["pass", "fail", "error", "crash", "timeout", "skip", "xfail", "xpass", "none",
            "unknown"]


def unknown_totals(tests):
    """The totals of a column of gridweave's own texts read without rules:
    every test's outcome unknown."""
    return dict((o, tests if o == "unknown" else 0) for o in OUTCOMES)
COUNT_KEYS = ["tests", "differing", "outcomes_differing", "fails_everywhere", "odd", "tied"]


def ordered(pairs):
    """A JSON object as the list of its keys and values, in order."""
    return ("object", [k for k, _ in pairs], dict(pairs))


def keys_in_order(value, path="document"):
    """The objects of a document parsed with ordered, whose keys are not in
    the fixed order."""
    wanted = {"document": TOP_KEYS, "columns": COLUMN_KEYS, "rows": ROW_KEYS,
              "counts": COUNT_KEYS}
    _, keys, fields = value
    problems = [] if keys == wanted[path] else ["%s keys %r" % (path, keys)]
    if path == "document":
        for name in ("columns", "rows"):
            problems += [p for item in fields[name] for p in keys_in_order(item, name)]
        problems += keys_in_order(fields["counts"], "counts")
    return problems


def plain(value):
    """A document parsed with ordered, as plain dicts and lists."""
    if isinstance(value, tuple):
        return dict((k, plain(v)) for k, v in value[2].items())
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


def bytes_form(data):
    """data as -json holds the bytes of a text that is not well formed."""
    return "".join(chr(b) if 0x20 <= b < 0x7F and b != 0x5C else "\\x%02X" % b for b in data)


def expected(table, decode, no_name, no_brief, listed):
    """The document that the run must write, as plain values."""
    text = lambda b: decode(b)

    def well_formed(data):
        if decode is table_oracle.utf8_or_replacement:
            try:
                data.decode("utf-8")
                return True
            except UnicodeDecodeError:
                return False
        return "\ufffd" not in decode(data)

    def bytes_of(data, present=True):
        return None if not present or well_formed(data) else bytes_form(data)

    def list_bytes(cells):
        cells = [bytes_of(t, p) for t, p in cells]
        return cells if any(c is not None for c in cells) else None

    def results_bytes(row):
        return list_bytes(zip(row.texts, row.present))
    kinds = {"head": "head", "heading": "heading", "section": "section", "test": "test"}
    rows = []
    for row in table.rows:
        test = row.kind == "test"
        common = test and row.common not in (None, table_oracle.TIE)
        rows.append({
            "kind": kinds[row.shape], "name": None if no_name else text(row.name),
            "name_bytes": bytes_of(row.name, not no_name),
            "brief": None if no_brief else text(row.brief),
            "brief_bytes": bytes_of(row.brief, not no_brief), "remark": text(row.remark),
            "remark_bytes": bytes_of(row.remark), "link": row.number,
            "results": [text(t) if p else None for t, p in zip(row.texts, row.present)],
            "results_bytes": results_bytes(row),
            "outcomes": ["unknown"] * table.width if test else None,
            "common": text(row.common) if common else None,
            "common_bytes": bytes_of(row.common, common),
            "odd": row.odd, "tied": list(range(table.width)) if row.tied else [],
            "sources": [text(table.header_name(row.name)), text(row.name)]
            if listed and table.is_source(row) else []})
    heads = table.rows[0].present if table.rows else [False] * table.width
    return {
        "gridweave_format": 2,
        "columns": [{"file": text(f.encode()), "file_bytes": bytes_of(f.encode()),
                     "heading": text(h) if p else None, "heading_bytes": bytes_of(h, p),
                     "totals": unknown_totals(table.tests), "pass_rate": None}
                    for f, h, p in zip(table.files, table.headings(), heads)],
        "rows": rows,
        "unlisted": [{"name": text(name), "name_bytes": bytes_of(name),
                      "results": [text(texts[j]) if j in texts else None
                                  for j in range(table.width)],
                      "results_bytes": list_bytes([(texts.get(j, b""), j in texts)
                                                   for j in range(table.width)])}
                     for name, texts in table.unlisted.items()],
        "counts": {"tests": table.tests, "differing": len(table.differing),
                   "outcomes_differing": 0, "fails_everywhere": 0,
                   "odd": table.odd_cells, "tied": table.tied_cells}}


def as_data(args, files, out_file=None, decode=None, shown_args=None):
    """A check that the JSON that the run writes (on standard output, or to
    \a out_file) reads, with Python's json and with jq, as the inputs say;
    \a decode converts the inputs' bytes as the run's code page does (by
    default UTF-8, or code page 1252 for the Windows build)."""
    args = shown_args or args
    names = [a for a in args if not a.startswith("-")]
    results = [(n, files[n]) for n in names[1:]]

    def check(root, out, err):
        document = open(os.path.join(root, out_file), "rb").read() if out_file else out
        table = table_oracle.Table(files[names[0]], results)
        convert = decode or table_oracle.decoder(b"\r\n" in document)
        try:
            text = document.decode("utf-8")
            parsed = json.loads(text, object_pairs_hook=ordered,
                                parse_constant=lambda c: 1 / 0)
        except (ValueError, ZeroDivisionError) as e:
            return "not JSON in UTF-8: %s" % e
        problems = keys_in_order(parsed)
        got = plain(parsed)
        want = expected(table, convert, "-notestname" in args, "-nobrief" in args,
                        any(a.startswith("-s") for a in args))
        for key in TOP_KEYS:
            if key == "rows":
                for k, (g, w) in enumerate(zip(got["rows"], want["rows"])):
                    if g != w:
                        problems.append("row %d:\n  got      %r\n  expected %r" % (k, g, w))
                if len(got["rows"]) != len(want["rows"]):
                    problems.append("%d rows, not %d" % (len(got["rows"]), len(want["rows"])))
            elif got[key] != want[key]:
                problems.append("%s:\n  got      %r\n  expected %r" % (key, got[key], want[key]))
        # A row per line, each a JSON object of its own.
        lines = [line.rstrip("\r") for line in text.split("\n")]
        start = lines.index('"rows": [') + 1
        for k, row in enumerate(want["rows"]):
            if json.loads(lines[start + k].rstrip(",")) != row:
                problems.append("line %d is not row %d alone" % (start + k + 1, k))
                break
        # jq reads the same document.
        jq = subprocess.run(["jq", "-c", "."], input=document, capture_output=True)
        if jq.returncode != 0 or json.loads(jq.stdout) != got:
            problems.append("jq reads it otherwise: %r" % jq.stderr[:200])
        return "; ".join(problems[:4]) or None
    return check


def data(name, args, files, stdout=None, out_file=None, decode=None, shown_args=None, **kw):
    return Case(name, ["-json"] + args, files, stdout=stdout,
                check=as_data(args, files, out_file, decode, shown_args), programs=["jq"], **kw)


WORKED_JSON = with_bytes_keys(
    b'{"gridweave_format": 2,\n"columns": [\n'
    b'{"file": "a.txt", "heading": "compiler A", "totals": {"pass": 0, "fail": 0, "error": 0, '
    b'"crash": 0, "timeout": 0, "skip": 0, "xfail": 0, "xpass": 0, "none": 0, "unknown": 2}, '
    b'"pass_rate": null},\n'
    b'{"file": "b.txt", "heading": "compiler B", "totals": {"pass": 0, "fail": 0, "error": 0, '
    b'"crash": 0, "timeout": 0, "skip": 0, "xfail": 0, "xpass": 0, "none": 0, "unknown": 2}, '
    b'"pass_rate": null}\n'
    b'],\n"rows": [\n'
    b'{"kind": "head", "name": "[test]", "brief": "description", "remark": "", "link": null, '
    b'"results": ["compiler A", "compiler B"], "outcomes": null, "common": null, "odd": [], '
    b'"tied": [], "sources": []},\n'
    b'{"kind": "section", "name": "[basic]", "brief": "basic tests", "remark": "", '
    b'"link": null, "results": ["compiler A", "compiler B"], "outcomes": null, '
    b'"common": null, "odd": [], "tied": [], "sources": []},\n'
    b'{"kind": "test", "name": "hello.c", "brief": "prints a greeting", "remark": "", '
    b'"link": 1, "results": ["ok", "warning"], "outcomes": ["unknown", "unknown"], '
    b'"common": null, "odd": [], "tied": [0, 1], "sources": []},\n'
    b'{"kind": "test", "name": "summary", "brief": "overall", "remark": "", "link": 2, '
    b'"results": ["all 12 tests passed", "all 12 tests passed"], '
    b'"outcomes": ["unknown", "unknown"], "common": "all 12 tests passed", "odd": [], "tied": [], "sources": []}\n'
    b'],\n"unlisted": [],\n"counts": {"tests": 2, "differing": 1, "outcomes_differing": 0, '
    b'"fails_everywhere": 0, "odd": [0, 0], "tied": [1, 1]}\n}\n')

# What JSON must escape, and bytes that are no UTF-8: a lone continuation
# byte, a lead byte cut short (at the end too), an overlong form, a
# surrogate, a code point above U+10FFFF.
ESCAPES = {
    "i.txt": b"[t\"],\"q\\b\\\",r\"e\\m\n"
             b"x.c,\x01\x1f\x7f\xe2\x80\xa8,\"\\\n"
             b"y.c,a\xc3\xa9\x80b\xe2\x82c\xe2\x82,\xc0\x80\xed\xa0\x80\xf4\x90\x80\x80\n",
    "r\"1": b"[t\"],h\"1\nx.c,a\rb\tc\x0bd\x0ce\x00f\ny.c,\xff\xfe\xfd\xe9t\xe9\n",
    "r\\2": b"[t\"],\\\nx.c,\"\"\ny.c,\xf0\x9f\x98\x80\n"}

BIG = generated(2000, 20, 29, HOSTILE + ["x\x1by", "a\tb", "\"q\"", "\\", "\xe9"])

CASES = [
    data("the worked example", INPUTS, WORKED, stdout=WORKED_JSON),
    data("the worked example to a file", ["-oout.json"] + INPUTS, WORKED, out_file="out.json",
         created={"out.json": WORKED_JSON}),
    # Every key is always written: -notestname and -nobrief leave their
    # values out; -l is the wiki table's option alone.
    data("-notestname and -nobrief", ["-notestname", "-nobrief", "-lsame"] + INPUTS, WORKED),
    data("options from a response file", ["items.txt", "-rresp"],
         dict(WORKED, resp=b"-nobrief a.txt b.txt\n"),
         shown_args=["-nobrief", "items.txt", "a.txt", "b.txt"]),
    data("the example", EXAMPLE_ARGS, EXAMPLE),
    data("the example with its sources", ["-sCSource"] + EXAMPLE_ARGS, EXAMPLE,
         created={"CSource.txt": ANY}),
    data("sections and headings", ["i.txt", "r.txt", "s.txt", "u.txt"], SECTIONS),
    data("missing and empty results, ties", ["i.txt", "r1", "r2", "r3", "r4"], MISSING,
         stderr=b"i.txt (5): error: already regist 'b.c'\n"),
    data("control bytes", ["i.txt", "r1", "r2"], CONTROLS),
    data("sources", ["-sPage", "i.txt", "r1", "r2"], SOURCES, created={"Page.txt": ANY},
         stderr=b"'m.c' cannot be opened...\n"),
    data("no result files", ["i.txt"], SECTIONS),
    data("an empty item-brief file", ["i.txt", "r"], {"i.txt": b"", "r": b"x,1\n"},
         stderr=b"r (1): error: not found 'x'\n"),
    # The tests that the item list lacks, with their texts per column.
    # z.c is named by the first and last columns, not the one between.
    data("tests not in the item list", ["i.txt", "r1", "r2", "r3"],
         {"i.txt": b"[t],d\na.c,1\n", "r1": b"a.c,ok\nz.c,new\ny.c,old\nz.c,newer\n",
          "r2": b"y.c, \nw.c,x\n", "r3": b"z.c,third\n"},
         stderr=b"r1 (2): error: not found 'z.c'\nr1 (3): error: not found 'y.c'\n"
                b"r1 (4): error: not found 'z.c'\nr2 (1): error: not found 'y.c'\n"
                b"r2 (2): error: not found 'w.c'\nr3 (1): error: not found 'z.c'\n"),
    data("escapes, and bytes that are no UTF-8", ["i.txt", "r\"1", "r\\2"], ESCAPES,
         skip_on=["windows"]),
    data("a 2,000 x 20 run with hostile texts", ["i.txt"] + ["r%02d" % f for f in range(20)],
         BIG),
    # The texts of a Latin-1 locale, converted; the same bytes under the C
    # locale are no UTF-8.
    data("Latin-1 texts", ["i.txt", "r"], {"i.txt": b"[t],caf\xe9\nx.c,\xb5s\n",
                                           "r": b"[t],r\xe9sultat\nx.c,d\xe9j\xe0 vu\n"},
         decode=lambda b: b.decode("latin-1"), env={"LC_ALL": LATIN1}, needs=SINGLE_BYTE["needs"],
         skip_on=["windows"]),
    # The bytes that 1252 leaves undefined are U+FFFD, with their bytes.
    data("bytes that code page 1252 leaves undefined", ["i.txt", "r"],
         {"i.txt": b"[t],d\x81\nx\x8d.c,b\x90\n", "r": b"x\x8d.c,a\x9d\xe9\n"},
         skip_on=["posix"]),
    data("code page 932", ["i.txt", "r"], {"i.txt": b"[t],\x82\xa0\nx.c,caf\xe9 \x81\n",
                                           "r": b"[t],\x95\\\nx.c,\x83|\x83@\n"},
         decode=lambda b: b.decode("cp932", errors="replace"),
         env={"LC_ALL": "ja_JP.UTF-8"}, skip_on=["posix"]),
]

# A Unicode input's texts keep every character in -json, whatever the code
# page: what the code page lacks is no "?" there.
def unicode_cells(root, out, err):
    doc = json.loads(out)
    row = [r for r in doc["rows"] if r["name"] == "x.c"][0]
    if row["results"] != UNICODE_CELLS:
        return "the results are %r" % row["results"]
    if doc["columns"][1]["heading"] != "s \u05e9":
        return "the JUnit column's heading is %r" % doc["columns"][1]["heading"]
    return None


CASES += [
    Case("a Unicode input's texts whole in " + cp.name, ["-json"] + UNICODE_ARGS,
         UNICODE_RESULTS, stdout=None, check=unicode_cells,
         **dict(cp.settings, skip_on=cp.settings["skip_on"] + ["no-xml"]))
    for cp in CODE_PAGES]

# So do an item-brief file's: its names, briefs and remarks.
def unicode_item(root, out, err):
    row = [r for r in json.loads(out)["rows"] if r["kind"] == "test"][0]
    got = [row["name"], row["brief"], row["remark"]]
    want = ["x\u05e9.c", UNICODE_TEXT, "r \u05e9"]
    return None if got == want else "the item is %r, not %r" % (got, want)


CASES += [
    Case("a Unicode item-brief file's texts whole in " + cp.name, ["-json", "i.txt"],
         {"i.txt": utf16("[t],d\r\nx\u05e9.c,%s,r \u05e9\r\n" % UNICODE_TEXT)}, stdout=None,
         check=unicode_item, **cp.settings)
    for cp in CODE_PAGES]
