"""An independent reading of a run's inputs, for the suites that check what
a form shows rather than its bytes (-md and -json): the rows with their
kinds, names, numbers and texts, each test row's most common text and its
odd and tied cells, and the counts, as the manual page describes them."""

WHITE = b" \t\n\x0b\x0c\r"

# The code page 1252 bytes that name no character; Windows gives them the
# code point of the same number, and gridweave U+FFFD.
UNDEFINED_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def utf8_or_replacement(data):
    """data taken as UTF-8, each byte that is not part of a well-formed
    character as U+FFFD, as gridweave converts under a UTF-8 or ASCII
    charset."""
    text = []
    i = 0
    while i < len(data):
        lead = data[i]
        n = 1 if lead < 0x80 else 2 if 0xC2 <= lead <= 0xDF else 3 if 0xE0 <= lead <= 0xEF \
            else 4 if 0xF0 <= lead <= 0xF4 else 0
        try:
            if n == 0:
                raise UnicodeDecodeError("utf-8", data, i, i + 1, "no lead byte")
            text.append(data[i:i + n].decode("utf-8"))
            i += n
        except UnicodeDecodeError:
            text.append("\ufffd")
            i += 1
    return "".join(text)


def cp1252(data):
    """data in the ANSI code page 1252, as Windows converts it."""
    return "".join("\ufffd" if b in UNDEFINED_1252 else bytes([b]).decode("cp1252")
                   for b in data)


def decoder(windows):
    """How the texts of a run are converted to Unicode: code page 1252 for
    the Windows build under Wine, UTF-8 under the C locale."""
    return cp1252 if windows else utf8_or_replacement


def lines(data):
    """The lines of an input file: a UTF-8 mark dropped, LF ends a line, a
    CR before it is dropped, a last line without LF counts."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    parts = data.split(b"\n")
    if parts and parts[-1] == b"":
        parts.pop()
    return [p[:-1] if p.endswith(b"\r") else p for p in parts]


def fields(line, most):
    """The trimmed fields of a line, at most \a most of them; the text after
    the last comma is a field only when it holds a byte."""
    parts = line.split(b",")
    if parts[-1] == b"":
        parts.pop()
    return [p.strip(WHITE) for p in parts[:most]]


class Row:
    def __init__(self, index, name, brief, remark):
        self.index = index
        self.name = name
        self.brief = brief
        self.remark = remark


TIE = "tie"


class Table:
    """What a run on \a items (bytes) and \a results (a list of (file name,
    bytes)) makes, its texts as bytes."""

    def __init__(self, items, results, brief_column=True):
        self.rows = []
        for line in lines(items):
            f = fields(line, 3)
            if line and len(f) >= 2 and f[0]:
                self.rows.append(Row(len(self.rows) + 1, f[0], f[1],
                                     f[2] if len(f) > 2 else b""))
        self.files = [name for name, _ in results]
        first = {}
        for row in self.rows:
            first.setdefault(row.name, row.index)
        cells = {}
        # The names that the results give and the items lack, in the order
        # first given, each with its text per column (the last line wins).
        self.unlisted = {}
        for j, (_, data) in enumerate(results):
            for line in lines(data):
                f = fields(line, 2)
                if line and len(f) >= 2 and f[0] and f[0] in first:
                    cells[(first[f[0]], j)] = f[1]
                elif line and len(f) >= 2 and f[0]:
                    self.unlisted.setdefault(f[0], {})[j] = f[1]
        width = len(results)
        self.width = width
        number = 0
        leading = True
        heading = section = 0
        self.tests = 0
        self.differing = []
        self.odd_cells = [0] * width
        self.tied_cells = [0] * width
        for row in self.rows:
            name = row.name
            if row.index == 1 or name.startswith(b"[="):
                row.kind = "heading"
            elif name.startswith(b"["):
                row.kind = "section"
            else:
                row.kind = "test"
            if row.kind != "heading":
                leading = False
            row.shape = "head" if leading else row.kind
            if not name.startswith(b"["):
                number += 1
                row.number = number
            else:
                row.number = None
            own = row.index if row.kind == "test" else 1
            row.present = [(own, j) in cells for j in range(width)]
            row.texts = [cells.get((own, j), b"") for j in range(width)]
            if row.kind == "heading":
                heading, section = row.index, 0
            elif row.kind == "section":
                section = row.index
            row.group = (section or (heading if heading > 1 else 0)) if row.kind == "test" else 0
            row.common, row.odd, row.tied = None, [], False
            if row.kind != "test":
                continue
            self.tests += 1
            counts = {}
            for text in row.texts:
                counts[text] = counts.get(text, 0) + 1
            if len(counts) <= 1:
                row.common = row.texts[0] if width else None
                continue
            self.differing.append(row.index)
            top = max(counts.values())
            if list(counts.values()).count(top) > 1:
                row.tied = True
                row.common = TIE
                for j in range(width):
                    self.tied_cells[j] += 1
            else:
                row.common = [t for t, c in counts.items() if c == top][0]
                row.odd = [j for j in range(width) if row.texts[j] != row.common]
                for j in row.odd:
                    self.odd_cells[j] += 1
        self.brief_column = brief_column

    def row(self, index):
        return self.rows[index - 1]

    def label(self, index):
        """The header label of a heading or section row."""
        row = self.row(index)
        return row.brief if self.brief_column and row.brief else row.name

    def headings(self):
        return self.rows[0].texts if self.rows else [b""] * self.width

    def is_source(self, row):
        name = row.name
        return not name.startswith(b"[") and (
            (len(name) > 2 and name.endswith(b".c")) or (len(name) > 4 and name.endswith(b".cpp")))

    @staticmethod
    def header_name(name):
        return name[:-1] + b"h" if name.endswith(b".c") else name[:-3] + b"hpp"
