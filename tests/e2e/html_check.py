"""Checks the structure of an HTML report with an HTML5 parser (html5lib,
which parses as browsers do): no parse error, one table with its head, as
many cells in every row as in the first, and no element that the writer
does not make."""

import sys

# The elements that gridweave's report is made of.
ELEMENTS = {"html", "head", "meta", "title", "style", "body", "table", "thead",
            "tbody", "tr", "th", "td", "br", "span"}


def load_html5lib():
    """html5lib, or None.  Debian's python3-html5lib lies where a Python of
    another installation (pyenv, say) does not look."""
    try:
        import html5lib
        return html5lib
    except ImportError:
        pass
    for path in ("/usr/lib/python3/dist-packages",):
        if path not in sys.path:
            sys.path.append(path)
    try:
        import html5lib
        return html5lib
    except ImportError:
        return None


def problems(document, html5lib):
    """What is wrong with \a document (bytes), or None."""
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    root = parser.parse(document)
    found = []
    if parser.errors:
        found.append("parse errors: %r" % parser.errors[:3])
    names = set(e.tag for e in root.iter())
    if names - ELEMENTS:
        found.append("elements the writer does not make: %r" % sorted(names - ELEMENTS))
    tables = root.findall(".//table")
    if len(tables) != 1:
        found.append("%d tables" % len(tables))
    else:
        table = tables[0]
        if table.find("thead") is None or table.find("tbody") is None:
            found.append("no thead or tbody")
        rows = table.findall(".//tr")
        widths = set(len([c for c in row if c.tag in ("th", "td")]) for row in rows)
        if len(widths) > 1:
            found.append("rows of %r cells" % sorted(widths))
    return "; ".join(found) or None


def is_document(data):
    return isinstance(data, bytes) and data.startswith(b"<!DOCTYPE html>")
