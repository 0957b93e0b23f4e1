"""Checks the structure of an HTML report with an HTML5 parser (html5lib,
which parses as browsers do, strict: any parse error fails, a control or a
noncharacter in the text among them): no element that the writer does not
make, one results table with its head, every row of a table as wide as its
first (a cell counting its colspan), ids that are unique, a target for
every link, and nothing that fetches or runs but the report's one script
(no other script, none with a source, none that asks the network or
evaluates text, no event attribute, no link but to a place in the
document, no url() in the style sheet)."""

import sys

# The elements that gridweave's report is made of.
ELEMENTS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "div", "p",
            "b", "ul", "li", "a", "input", "label", "table", "thead", "tbody", "tr", "th",
            "td", "br", "span", "section", "details", "summary", "pre", "mark", "del",
            "code", "select", "option", "script"}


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
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        root = parser.parse(document)
    except html5lib.html5parser.ParseError as error:
        return "html5lib's strict parser: %s" % error
    found = []
    elements = list(root.iter())
    names = set(e.tag for e in elements)
    if names - ELEMENTS:
        found.append("elements the writer does not make: %r" % sorted(names - ELEMENTS))
    results = root.findall(".//table[@class='results']") + root.findall(
        ".//table[@class='results names']")
    # The results, the columns' counts and, where columns keep outcomes,
    # their totals.
    if len(results) != 1 or len(root.findall(".//table")) > 3:
        found.append("%d results tables among %d" % (len(results), len(root.findall(".//table"))))
    elif results[0].find("thead") is None or results[0].find("tbody") is None:
        found.append("no thead or tbody")
    for table in root.findall(".//table"):
        rows = table.findall(".//tr")
        widths = set(sum(int(c.get("colspan", "1")) for c in row if c.tag in ("th", "td"))
                     for row in rows)
        if len(widths) > 1:
            found.append("rows of %r cells" % sorted(widths))
    ids = [e.get("id") for e in elements if e.get("id") is not None]
    if len(set(ids)) != len(ids):
        found.append("ids used twice: %r" % sorted(set(i for i in ids if ids.count(i) > 1))[:3])
    for e in elements:
        for name, value in e.attrib.items():
            if name.startswith("on") or name in ("src", "srcset", "action"):
                found.append("<%s %s=...>" % (e.tag, name))
            elif name == "href" and not (value.startswith("#") and value[1:] in ids):
                found.append("a link to %r" % value)
    scripts = list(root.iter("script"))
    if len(scripts) > 1:
        found.append("%d scripts" % len(scripts))
    for script in scripts:
        asks = [w for w in ("fetch", "XMLHttpRequest", "import", "eval", "WebSocket",
                            "sendBeacon", "Function(", "open(") if w in (script.text or "")]
        if script.attrib or asks:
            found.append("a script that fetches or evaluates: %r" % (script.attrib or asks))
    for style in root.iter("style"):
        if "url(" in (style.text or "") or "@import" in (style.text or ""):
            found.append("the style sheet fetches")
    return "; ".join(found[:5]) or None


def is_document(data):
    return isinstance(data, bytes) and data.startswith(b"<!DOCTYPE html>")
