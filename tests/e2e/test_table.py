"""The merged table in its forms, columns and link numbering."""

from case import Case
from fixtures import ITEMS, RUN_A, RUN_B, WORKED

INPUTS = ["items.txt", "a.txt", "b.txt"]

CSV = (b"[test],description,compiler A,compiler B,\n"
       b"[basic],basic tests,compiler A,compiler B,\n"
       b"hello.c,prints a greeting,ok,warning,\n"
       b"summary,overall,all 12 tests passed,all 12 tests passed,\n")
PUKICSV = (b",[test],description,compiler A,compiler B\n"
           b",[basic],basic tests,compiler A,compiler B\n"
           b",hello.c,prints a greeting,ok,warning\n"
           b",summary,overall,all 12 tests passed,all 12 tests passed\n")
PUKITBL = (b"|~description|compiler A|compiler B|h\n"
           b"|~basic tests|compiler A|compiler B|\n"
           b"|[[hello.c>srcpage#a1]] &br(); prints a greeting|ok|warning|\n"
           b"|summary &br(); overall|all 12 tests passed|same as the left|\n")

CASES = [
    # The worked example in every form.
    Case("csv is the default", INPUTS, WORKED, stdout=CSV),
    Case("csv", ["-csv"] + INPUTS, WORKED, stdout=CSV),
    Case("pukicsv", ["-pukicsv"] + INPUTS, WORKED, stdout=PUKICSV),
    Case("pukitbl with a page name", ["-pukitbl", "-ssrcpage"] + INPUTS,
         WORKED, stdout=PUKITBL,
         created={"srcpage.txt": b"** srcpage\n\n"
                  b"*** &aname(a1);  hello.c\n\nprints a greeting\n\n"},
         stderr=b"'hello.c' cannot be opened...\n"),
    Case("pukitbl without a page links into the same page", ["-pukitbl"] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"srcpage#a1", b"#a1")),
    Case("pukitbl -nobrief", ["-pukitbl", "-nobrief"] + INPUTS, WORKED,
         stdout=b"|~[test]|compiler A|compiler B|h\n"
                b"|~[basic]|compiler A|compiler B|\n"
                b"|hello.c|ok|warning|\n"
                b"|summary|all 12 tests passed|all 12 tests passed|\n"),
    Case("pukitbl -notestname", ["-pukitbl", "-notestname"] + INPUTS, WORKED,
         stdout=b"|compiler A|compiler B|h\n"
                b"|compiler A|compiler B|\n"
                b"|ok|warning|\n"
                b"|all 12 tests passed|all 12 tests passed|\n"),
    Case("html writes nothing", ["-html"] + INPUTS, WORKED, stdout=b""),
    Case("html -o creates an empty file", ["-html", "-oout.txt"] + INPUTS, WORKED,
         stdout=b"", created={"out.txt": b""}),

    # Columns by form and flags.
    Case("csv -nobrief", ["-nobrief"] + INPUTS, WORKED,
         stdout=b"[test],compiler A,compiler B,\n[basic],compiler A,compiler B,\n"
                b"hello.c,ok,warning,\nsummary,all 12 tests passed,all 12 tests passed,\n"),
    Case("pukicsv -notestname", ["-pukicsv", "-notestname"] + INPUTS, WORKED,
         stdout=b",description,compiler A,compiler B\n,basic tests,compiler A,compiler B\n"
                b",prints a greeting,ok,warning\n"
                b",overall,all 12 tests passed,all 12 tests passed\n"),
    Case("no columns and no results give empty rows",
         ["-notestname", "-nobrief", "items.txt"], WORKED, stdout=b"\n\n\n\n"),
    Case("pukitbl row ends alone", ["-pukitbl", "-notestname", "-nobrief", "items.txt"],
         WORKED, stdout=b"|h\n|\n|\n|\n"),
    Case("no result files", ["-pukitbl", "items.txt"], WORKED,
         stdout=b"|~description|h\n|~basic tests|\n"
                b"|[[hello.c>#a1]] &br(); prints a greeting|\n|summary &br(); overall|\n"),

    # Later options override earlier ones; -l replaces the default text.
    Case("the last form wins", ["-pukitbl", "-csv"] + INPUTS, WORKED, stdout=CSV),
    Case("the last -o wins", ["-ofirst.txt", "-osecond.txt"] + INPUTS, WORKED,
         stdout=b"", created={"second.txt": CSV}),
    Case("-l sets the replacement", ["-pukitbl", "-l=="] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"same as the left", b"==").replace(b"srcpage#", b"#")),
    Case("a repeated text no longer than the replacement stays",
         ["-pukitbl", "-l" + "x" * 19] + INPUTS, WORKED,
         stdout=PUKITBL.replace(b"same as the left", b"all 12 tests passed")
                       .replace(b"srcpage#", b"#")),

    # Row kinds and the texts of heading and section rows.
    Case("row kinds", ["-pukitbl", "items.txt", "r.txt"],
         {"items.txt": b"first,top\n[,bare\n[=head,heading\n[sec, \nx.c, \n",
          "r.txt": b"first,R\n[,own\n[=head,own\n[sec,own\nx.c,1\n"},
         stdout=b"|~top|R|h\n|~bare|R|\n|~heading|R|h\n|~[sec|R|\n|[[x.c>#a2]] &br(); |1|\n"),
    Case("a single item is the heading row", ["items.txt", "r.txt"],
         {"items.txt": b"only.c,just one\n", "r.txt": b"only.c,fine\n"},
         stdout=b"only.c,just one,fine,\n"),
    Case("an item-brief file without items writes no row",
         ["-pukitbl", "-oout.txt", "items.txt"], {"items.txt": b"no comma here\n"},
         stdout=b"", created={"out.txt": b""}),
    Case("a missing result is an empty cell", ["-pukicsv", "items.txt", "a.txt", "b.txt"],
         {"items.txt": ITEMS, "a.txt": RUN_A, "b.txt": b"[test],B\n"},
         stdout=b",[test],description,compiler A,B\n,[basic],basic tests,compiler A,B\n"
                b",hello.c,prints a greeting,ok,\n,summary,overall,all 12 tests passed,\n"),
    Case("a later duplicate row has empty cells", ["items.txt", "r.txt"],
         {"items.txt": b"[t],d\na.c,one\na.c,two\n", "r.txt": b"[t],R\na.c,x\n"},
         stdout=b"[t],d,R,\na.c,one,x,\na.c,two,,\n",
         stderr=b"items.txt (3): error: already regist 'a.c'\n"),

    # Replacement: only in rows without a full stop, never in the first data
    # cell, from the second of a run of equal long texts on.
    Case("same as the left", ["-pukitbl", "i.txt", "r", "r", "r", "s"],
         {"i.txt": b"[t],d\nplain,b\nchapter.2,b\n",
          "r": b"plain,seventeen bytes!!\nchapter.2,seventeen bytes!!\n",
          "s": b"plain,other\n"},
         stdout=b"|~d|||||h\n"
                b"|plain &br(); b|seventeen bytes!!|same as the left|same as the left|other|\n"
                b"|[[chapter.2>#a2]] &br(); b|seventeen bytes!!|seventeen bytes!!"
                b"|seventeen bytes!!||\n"),

    # Links name the anchor that the source page gives the same item.
    Case("links count item 1 when it is not a section", ["-pukitbl", "-sP", "i.txt"],
         {"i.txt": b"test,t\nx.c,b\nword,b\n[sec],s\ny.cpp,b\n"},
         stdout=b"|~t|h\n|[[x.c>P#a2]] &br(); b|\n|word &br(); b|\n|~s|\n"
                b"|[[y.cpp>P#a4]] &br(); b|\n",
         stderr=b"'x.c' cannot be opened...\n'y.cpp' cannot be opened...\n",
         created={"P.txt": b"** P\n\n*** &aname(a2);  x.c\n\nb\n\n"
                  b"*** &aname(a4);  y.cpp\n\nb\n\n"}),
]
