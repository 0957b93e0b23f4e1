"""Checks a -md document as GitHub shows it: rendered by cmark-gfm with
GitHub's extensions, parsed, and compared with an independent reading of
the run's inputs (table_oracle.py).  Every text must show exactly in its
cell, and a cell may hold no element but the ones the form means: the bold
of an odd cell, the italics of a tied one, the marks of control bytes and
missing results (kbd), and in a test's cell its link and the line break
before its brief.  Any other link, strike, emphasis or code element fails."""

import html.parser
import re
import subprocess

import table_oracle

CMARK = ["cmark-gfm", "--unsafe", "-e", "table", "-e", "autolink", "-e", "strikethrough",
         "-e", "tagfilter"]
VOID = {"br", "img", "hr", "input", "meta", "link", "wbr"}
MISSING = "no result"


class Node:
    def __init__(self, tag, attrs):
        self.tag = tag
        self.attrs = dict(attrs)
        self.children = []

    def find_all(self, tag):
        for child in self.children:
            if isinstance(child, Node):
                if child.tag == tag:
                    yield child
                yield from child.find_all(tag)

    def elements(self):
        return [c for c in self.children if isinstance(c, Node)]

    def text(self):
        return "".join(c if isinstance(c, str) else c.text() for c in self.children)


class TreeBuilder(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("root", [])
        self.stack = [self.root]

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs)
        self.stack[-1].children.append(node)
        if tag not in VOID:
            self.stack.append(node)

    def handle_startendtag(self, tag, attrs):
        self.stack[-1].children.append(Node(tag, attrs))

    def handle_endtag(self, tag):
        for k in range(len(self.stack) - 1, 0, -1):
            if self.stack[k].tag == tag:
                del self.stack[k:]
                return

    def handle_data(self, data):
        self.stack[-1].children.append(data)


def render(document):
    """The HTML that cmark-gfm makes of \a document (bytes), parsed."""
    html_text = subprocess.run(CMARK, input=document, capture_output=True,
                               check=True).stdout.decode("utf-8")
    builder = TreeBuilder()
    builder.feed(html_text)
    builder.close()
    return builder.root


MARK = re.compile(r"\\t|\\r|(?:\\x[0-9A-F]{2})+|U\+([0-9A-F]{4,6})")


def _bytes(mark):
    """The character of the bytes \\xHH... of a mark: UTF-8 where they are, a
    byte of the code page (its value) each else."""
    data = bytes(int(h, 16) for h in re.findall(r"[0-9A-F]{2}", mark))
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("latin-1")


def unmark(mark):
    """The characters that a kbd mark stands for: controls by their bytes,
    invisible characters by their code points."""
    if not re.fullmatch(r"(?:\\t|\\r|\\x[0-9A-F]{2}|U\+[0-9A-F]{4,6})+", mark):
        raise ValueError("a mark %r" % mark)
    return MARK.sub(lambda m: "\t" if m.group(0) == "\\t" else "\r" if m.group(0) == "\\r"
                    else chr(int(m.group(1), 16)) if m.group(1) else _bytes(m.group(0)), mark)


def shown(nodes):
    """What \a nodes show as text, kbd marks read back; an element of any
    other kind raises ValueError."""
    text = []
    for node in nodes:
        if isinstance(node, str):
            text.append(node)
        elif node.tag == "kbd" and not node.elements():
            text.append(unmark(node.text()))
        else:
            raise ValueError("an element <%s> in %r" % (node.tag, nodes))
    return "".join(text)


def wrapped(nodes, tag):
    """The nodes inside the one \a tag element that \a nodes are, or nodes
    when tag is None."""
    if tag is None:
        return nodes
    if len(nodes) != 1 or not isinstance(nodes[0], Node) or nodes[0].tag != tag:
        raise ValueError("not in <%s>: %r" % (tag, nodes))
    return nodes[0].children


def result_cell(td, text, missing, tag):
    """Checks a result cell; gives a problem or None."""
    try:
        inner = wrapped(td.children, tag if (missing or text) else None)
        if missing:
            if len(inner) != 1 or not isinstance(inner[0], Node) or inner[0].tag != "kbd" \
                    or inner[0].text() != MISSING:
                return "a missing result shows %r" % (inner,)
            return None
        got = shown(inner)
    except ValueError as e:
        return str(e)
    return None if got == text else "shows %r, not %r" % (got, text)


def label_cell(td, name, link, brief):
    """Checks the cell of a test's name (linked to #a\a link, or not) and
    brief (None: not shown)."""
    nodes = td.children
    breaks = [k for k, n in enumerate(nodes) if isinstance(n, Node) and n.tag == "br"]
    head, tail = (nodes[:breaks[0]], nodes[breaks[0] + 1:]) if breaks else (nodes, None)
    try:
        if link:
            if len(head) != 1 or head[0].tag != "a" or head[0].attrs.get("href") != "#a%d" % link:
                return "the name is no link to #a%d: %r" % (link, head)
            head = head[0].children
        got = shown(head)
        got_brief = shown(tail) if tail is not None else None
    except ValueError as e:
        return str(e)
    want_brief = brief or None
    if got != name or got_brief != want_brief:
        return "shows %r / %r, not %r / %r" % (got, got_brief, name, want_brief)
    return None


def table_cells(table):
    """The header cells and the rows of cells of a rendered table."""
    head = [c for c in table.find_all("th")]
    body = []
    for tr in table.find_all("tr"):
        cells = [c for c in tr.elements() if c.tag == "td"]
        if cells:
            body.append(cells)
    return head, body


# The parts that a document over the limit cuts, as its note names them.
PARTS = {"differing": "rows whose results differ", "every": "rows of the table of every row",
         "listings": "listings"}


def check_document(document, items, results, windows, no_name=False, no_brief=False,
                   sources=None, limit=1000000, cut=None):
    """Checks the -md \a document of a run on \a items and \a results ((file
    name, bytes) pairs) with the options given; \a sources maps the names of
    the files that -s lists to their bytes.  \a cut, where given, says
    which parts the limit cuts: "differing:some every:all" and so on.
    Gives a problem or None."""
    decode = table_oracle.decoder(windows)
    table = table_oracle.Table(items, results, brief_column=not no_brief)
    problems = []
    root = render(document)
    # Only the heading, the counts and what says what was left out may
    # pass the limit.
    if len(document) > limit and (list(root.find_all("table")) or
                                  list(root.find_all("details"))):
        problems.append("%d bytes, over the limit %d" % (len(document), limit))
    title = table.rows[0].brief if table.rows and table.rows[0].brief else b"gridweave"
    h1 = list(root.find_all("h1"))
    if len(h1) != 1 or shown(h1[0].children) != decode(title):
        problems.append("the heading is %r" % [h.children for h in h1])
    paragraphs = [p.text() for p in root.elements() if p.tag == "p"]
    counts = "Test rows: %d. Rows whose results differ: %d." % (table.tests,
                                                              len(table.differing))
    if not paragraphs or paragraphs[0] != counts:
        problems.append("the counts say %r" % paragraphs[:1])
    kept = {"rows whose results differ": None, "rows of the table of every row": None,
            "listings": None}
    for p in paragraphs:
        if p.startswith("Left out to keep this document within"):
            for left, total, what in re.findall(r"(\d+) of (\d+) ([a-z ]+)", p):
                kept[what] = int(total) - int(left)
    if cut is not None:
        got_cut = []
        for key, what in PARTS.items():
            if kept[what] is not None:
                whole = re.search(r"(\d+) of \1 " + what, " ".join(paragraphs))
                got_cut.append("%s:%s" % (key, "all" if whole else "some"))
        if " ".join(got_cut) != cut:
            problems.append("the limit cuts %r, not %r" % (" ".join(got_cut), cut))
    tables = [t for t in root.elements() if t.tag == "table"]
    details = [d for d in root.elements() if d.tag == "details" and "id" not in d.attrs]
    every = [t for d in details for t in d.elements() if t.tag == "table"]
    columns = (0 if no_name else 1) + table.width
    differing = [table.row(i) for i in table.differing] if columns else []
    all_rows = table.rows[1:] if columns else []
    if kept["rows whose results differ"] is not None:
        differing = differing[:kept["rows whose results differ"]]
    if kept["rows of the table of every row"] is not None:
        all_rows = all_rows[:kept["rows of the table of every row"]]
    if len(tables) != (1 if differing else 0) or len(every) != (1 if all_rows else 0):
        return "%d tables of differing rows, %d of every row" % (len(tables), len(every))
    with_groups = any(r.group for r in (table.row(i) for i in table.differing))
    for t, rows, groups in [(tables, differing, with_groups), (every, all_rows, False)]:
        if not rows:
            continue
        head, body = table_cells(t[0])
        want_head = (["Section"] if groups else []) + (
            [] if no_name else [decode(table.label(1))]) + [decode(h) for h in table.headings()]
        try:
            got_head = [shown(th.children) for th in head]
        except ValueError as e:
            got_head = str(e)
        if got_head != want_head:
            problems.append("the head shows %r, not %r" % (got_head, want_head))
        if len(body) != len(rows):
            problems.append("%d rows, not %d" % (len(body), len(rows)))
            continue
        for row, cells in zip(rows, body):
            problems += ["row %r, %s" % (row.name, p) for p in
                         check_row(table, row, cells, groups, decode, no_name, no_brief, sources)]
    if sources is not None:
        problems += check_listings(root, table, sources, decode, no_brief,
                                   kept["listings"])
    return "; ".join(problems[:5]) or None


def check_row(table, row, cells, groups, decode, no_name, no_brief, sources):
    if len(cells) != len(groups and [0] or []) + (0 if no_name else 1) + table.width:
        return ["%d cells" % len(cells)]
    problems = []
    k = 0
    if groups:
        want = decode(table.label(row.group)) if row.group else ""
        p = result_cell(cells[0], want, False, None)
        if p:
            problems.append("its section " + p)
        k = 1
    if row.kind != "test":
        wants = ([] if no_name else [table.label(row.index)]) + row.texts
        for cell, want in zip(cells[k:], wants):
            p = result_cell(cell, decode(want), False, "b")
            if p:
                problems.append("a header " + p)
        return problems
    if not no_name:
        link = row.number if sources is not None and table.is_source(row) else None
        p = label_cell(cells[k], decode(row.name), link,
                       None if no_brief or not row.brief else decode(row.brief))
        if p:
            problems.append("its name " + p)
        k += 1
    for j, cell in enumerate(cells[k:]):
        tag = "b" if j in row.odd else "i" if row.tied else None
        p = result_cell(cell, decode(row.texts[j]), not row.present[j], tag)
        if p:
            problems.append("cell %d %s" % (j, p))
    return problems


def check_listings(root, table, sources, decode, no_brief, kept):
    """The listing block of each source: its summary, the header (where
    there is one) and the source, each file's lines exactly."""
    problems = []
    blocks = [d for d in root.find_all("details") if "id" in d.attrs]
    rows = [r for r in table.rows if table.is_source(r)]
    if kept is not None:
        rows = rows[:kept]
    if len(blocks) != len(rows):
        return ["%d listings, not %d" % (len(blocks), len(rows))]
    for row, block in zip(rows, blocks):
        if block.attrs["id"] != "a%d" % row.number:
            problems.append("listing %r has the id %r" % (row.name, block.attrs["id"]))
        summary = list(block.find_all("summary"))
        want = decode(row.name) + ("" if no_brief or not row.brief
                                   else " \u2014 " + decode(row.brief))
        if len(summary) != 1 or shown(summary[0].children) != want:
            problems.append("listing %r is summed up as %r" % (row.name, summary))
        files = [n for n in (table.header_name(row.name), row.name) if n in sources]
        names = [shown(p.children) for p in block.elements() if p.tag == "p"]
        want_names = [decode(n) for n in files]
        if row.name not in sources:
            want_names.append("'%s' cannot be opened." % decode(row.name))
        if names != want_names:
            problems.append("listing %r names %r" % (row.name, names))
        listed = [shown(pre.children) for pre in block.elements() if pre.tag == "pre"]
        want_listed = ["\n" + "".join(decode(line) + "\n"
                                      for line in table_oracle.lines(sources[n]))
                       for n in files]
        if listed != want_listed:
            problems.append("listing %r shows %r, not %r" % (row.name, listed, want_listed))
    return problems
