#!/usr/bin/env python3
"""Runs the real gridweave binary on fixture files and compares bytes.

Each suite module (test_*.py) holds a list CASES of Case records.  A case
lays its input files into a fresh temporary directory, runs the binary there
and compares standard output, standard error, the exit status and every file
that the run left behind, byte for byte.  Expected texts are written with LF
line ends; with --crlf (the Windows build) every line the program writes is
expected to end with CR LF instead.
"""

import argparse
import concurrent.futures
import importlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import traceback

import html_check
from case import ANY, SKIP, Symlink


def to_platform(data, crlf):
    if not crlf or data is None:
        return data
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def lay_files(root, files):
    for name, content in files.items():
        path = os.path.join(root, name)
        if name.endswith("/"):
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(content, Symlink):
            os.symlink(content.target, path)
        else:
            with open(path, "wb") as f:
                f.write(content)


def snapshot(root):
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if os.path.islink(path):
                found[rel] = Symlink(os.readlink(path))
            else:
                with open(path, "rb") as f:
                    found[rel] = f.read()
    return found


def show(data, limit=2000):
    text = repr(data)
    return text if len(text) <= limit else text[:limit] + "...(%d bytes)" % len(data)


def run_binary(case, binary, emulator, root, options=()):
    """Runs the binary as \a case says, in \a root, \a options before the
    case's arguments: the completed process, stdout None where the case
    closes it."""
    env = dict(os.environ)
    env.update({"LC_ALL": "C", "LANG": "C"})
    env.update(case.env)
    command = emulator + [binary] + list(options) + case.args
    stdout_target = subprocess.PIPE
    if case.shell:
        command = ["sh", "-c", case.shell, "sh"] + command
    if case.stdout_closed:
        # The shell closes standard output before it starts the program.
        command = ["sh", "-c", 'exec "$@" >&-', "sh"] + command
        stdout_target = subprocess.DEVNULL
    return subprocess.run(command, cwd=root, env=env, stdin=subprocess.DEVNULL,
                          stdout=stdout_target, stderr=subprocess.PIPE, timeout=600)


def left_out(case, platform, args):
    """Whether \a case is left out on \a platform ("posix" or "windows")
    with the options \a args (instrumented, no_xml)."""
    return (platform in case.skip_on
            or (args.instrumented and "instrumented" in case.skip_on)
            or ("no-xml" if args.no_xml else "xml") in case.skip_on)


def run_probes(cases, pool, binary, emulator, crlf):
    """Runs the probe of every case that needs one, once each: the probe ->
    None where it passes, else the reason to skip."""
    probes = list({id(c.needs): c.needs for c in cases if c.needs}.values())
    outcomes = pool.map(lambda p: run_case(p.case, binary, emulator, crlf)[0], probes)
    return {id(p): (p.reason if problems else None) for p, problems in zip(probes, outcomes)}


def run_case(case, binary, emulator, crlf, html5lib=None):
    """Runs the case: (problems, skip reason, notes).

    Under an emulator (Wine), a run very rarely ends with status 1 before
    the program has written a byte, not even a message, which the program
    itself never does.  Where the case expects a byte or another status,
    such a run is made again, in a fresh directory, up to twice, and the
    report notes it."""
    notes = []
    missing = [program for program in case.programs if not shutil.which(program)]
    if missing:
        return [], "needs %s (apt-get install %s)" % (" and ".join(missing), " ".join(missing)), []
    for attempt in range(3):
        problems, skip, silent = run_case_once(case, binary, emulator, crlf, html5lib)
        if not (silent and emulator) or attempt == 2:
            break
        notes.append("the emulator ended run %d with status %d and no output; run again"
                     % (attempt + 1, silent))
    return problems, skip, notes


def run_case_once(case, binary, emulator, crlf, html5lib=None):
    """One run of the case: (problems, skip reason, status of a run that
    failed without writing anything, or 0)."""
    problems = []
    with tempfile.TemporaryDirectory(prefix="gridweave-e2e-") as root:
        lay_files(root, case.files)
        before = snapshot(root)
        proc = run_binary(case, binary, emulator, root)
        out = proc.stdout if proc.stdout is not None else b""
        if case.shell and proc.returncode == SKIP and proc.stderr.startswith(b"skip: "):
            # The shell could not set the case up here, and says why.
            return None, proc.stderr[6:].decode(errors="replace").strip(), 0
        # A failing run that wrote nothing where the case expects a byte or
        # another status.
        silent = (proc.returncode if proc.returncode > 0 and not out and not proc.stderr
                  and (proc.returncode != case.status or case.stdout or case.stderr)
                  else 0)
        if proc.returncode != case.status:
            problems.append("exit status %d, expected %d" % (proc.returncode, case.status))
        if case.stdout is not None and out != to_platform(case.stdout, crlf):
            problems.append("stdout:\n  got      %s\n  expected %s"
                            % (show(out), show(to_platform(case.stdout, crlf))))
        if case.stderr is not None and proc.stderr != to_platform(case.stderr, crlf):
            problems.append("stderr:\n  got      %s\n  expected %s"
                            % (show(proc.stderr), show(to_platform(case.stderr, crlf))))
        after = snapshot(root)
        expected = dict(before)
        for name, content in case.created.items():
            expected[name] = to_platform(content, crlf) if isinstance(content, bytes) else content
        for name in sorted(set(after) | set(expected)):
            got, want = after.get(name), expected.get(name)
            if isinstance(got, Symlink) and isinstance(want, Symlink):
                continue
            if want is ANY and got is not None:
                continue
            if got != want:
                if got is None:
                    problems.append("file %s was not written" % name)
                elif want is None:
                    problems.append("file %s was not expected:\n  got %s" % (name, show(got)))
                else:
                    problems.append("file %s:\n  got      %s\n  expected %s"
                                    % (name, show(got), show(want)))
        # Every HTML document the case writes is parsed as a browser would.
        if html5lib:
            for name, data in [("stdout", out)] + sorted(after.items()):
                if html_check.is_document(data) and name not in before:
                    message = html_check.problems(data, html5lib)
                    if message:
                        problems.append("the HTML of %s: %s" % (name, message))
        if case.check:
            try:
                message = case.check(root, out, proc.stderr)
                if message:
                    problems.append(message)
            except Exception:
                problems.append(traceback.format_exc())
    return problems, None, silent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--emulator", default="",
                        help="command that runs the binary, such as wine")
    parser.add_argument("--crlf", action="store_true",
                        help="expect CR LF line ends (the Windows build)")
    parser.add_argument("--html-parser", action="store_true",
                        help="parse every HTML document written (needs html5lib)")
    parser.add_argument("--instrumented", action="store_true",
                        help="the binary runs under a sanitizer, valgrind or an emulator")
    parser.add_argument("--no-xml", action="store_true",
                        help="the binary was built without an XML parser")
    parser.add_argument("--only", default="", help="run only cases whose name holds this")
    parser.add_argument("--jobs", type=int, default=1, help="cases run at once")
    parser.add_argument("suites", nargs="+")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    emulator = shlex.split(args.emulator)
    platform = "windows" if args.crlf else "posix"
    cases = []
    skipped = 0
    for suite in args.suites:
        module = importlib.import_module(os.path.splitext(os.path.basename(suite))[0])
        for case in module.CASES:
            if args.only and args.only not in case.name:
                continue
            if left_out(case, platform, args):
                skipped += 1
                continue
            cases.append(case)
    html5lib = None
    if args.html_parser:
        html5lib = html_check.load_html5lib()
        if not html5lib:
            print("FAIL --html-parser needs html5lib (apt-get install python3-html5lib)")
            return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        unmet = run_probes(cases, pool, binary, emulator, args.crlf)

        def run(case):
            if case.needs and unmet[id(case.needs)]:
                return None, unmet[id(case.needs)], []
            return run_case(case, binary, emulator, args.crlf, html5lib)

        outcomes = list(pool.map(run, cases))
    passed = failed = 0
    for case, (problems, skip, notes) in zip(cases, outcomes):
        for note in notes:
            print("NOTE %s: %s" % (case.name, note))
        if skip:
            skipped += 1
            print("SKIP %s: %s" % (case.name, skip))
        elif problems:
            failed += 1
            print("FAIL %s (gridweave %s)" % (case.name, " ".join(map(repr, case.args))))
            for p in problems:
                print("  " + p.replace("\n", "\n  "))
        else:
            passed += 1
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed or passed == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
