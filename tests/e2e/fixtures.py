"""Inputs and texts shared by the end-to-end suites."""

import os
import re

USAGE = (b"usage gridweave [-opts] item-brief-file result-file(s)\n"
         b"  -?           This help.\n"
         b"  -csv         Output .csv\n"
         b"  -pukicsv     Output .csv for p(y)ukiwiki\n"
         b"  -pukitbl     Output table for p(y)ukiwiki\n"
         b"  -notestname  no test-filename column\n"
         b"  -nobrief     no brief column\n"
         b"  -l<str>      Replace 'same as the left' to 'str'\n"
         b"  -s<PageName> Make source page (pukiwiki)\n"
         b"  -r<FILE>     Names and options is input from 'FILE'.\n"
         b"  -o<FILE>     Output 'FILE'.\n"
         b"\n")
# What --help writes: the usage text with the options that it leaves out.
HELP = (USAGE[:-1] +
        b"  -html        Output HTML report\n"
        b"  --help       This help, on standard output.\n"
        b"  --version    Print the version.\n"
        b"\n")

# The project version of CMakeLists.txt, which --version tells.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                       "CMakeLists.txt"), "rb") as _f:
    VERSION = re.search(rb"project\(gridweave VERSION ([^ )]+)", _f.read()).group(1)

# The small table used throughout: a heading, a section, a source with a
# link and a plain word whose repeated long text is replaced.
ITEMS = (b"[test],description\n"
         b"[basic],basic tests\n"
         b"hello.c,prints a greeting\n"
         b"summary,overall\n")
RUN_A = (b"[test],compiler A\n"
         b"hello.c,ok\n"
         b"summary,all 12 tests passed\n")
RUN_B = (b"[test],compiler B\n"
         b"hello.c,warning\n"
         b"summary,all 12 tests passed\n")
WORKED = {"items.txt": ITEMS, "a.txt": RUN_A, "b.txt": RUN_B}
INPUTS = ["items.txt", "a.txt", "b.txt"]

# The worked example's table in the default form.
CSV = (b"[test],description,compiler A,compiler B,\n"
       b"[basic],basic tests,compiler A,compiler B,\n"
       b"hello.c,prints a greeting,ok,warning,\n"
       b"summary,overall,all 12 tests passed,all 12 tests passed,\n")
