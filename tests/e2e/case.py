"""The record of one end-to-end case."""


class Case:
    """One run of the binary.

    files:    input files laid out before the run, name -> bytes; a name that
              ends in "/" is an empty directory.
    args:     the command-line arguments after the program name.
    stdout, stderr: the expected bytes (LF line ends); None skips the check.
    status:   the expected exit status.
    created:  files that the run must leave behind, name -> bytes; every other
              file must be as it was before the run.
    env:      environment variables on top of LC_ALL=C.
    stdout_closed: run with standard output closed.
    shell:    a sh script that runs the binary as "$@", for limits, signals
              and several runs at once.  A script that cannot set the case
              up here (it needs root, or a mount) writes "skip: " and the
              reason to standard error and exits with status SKIP.
    check:    a function (root, stdout, stderr) giving an error text or None,
              for what a byte comparison cannot say.
    programs: programs that the check runs (cmark-gfm, jq); the case skips
              itself, saying so, where one is missing.
    skip_on:  where the case cannot be made: a platform ("posix",
              "windows"), or "instrumented" for runs under a sanitizer,
              valgrind or an emulator (qemu), whose memory use no limit
              fits; "no-xml" for a build without an XML parser (a cross
              build for which none was found), "xml" for one with it.
    needs:    a Probe that must pass where the case runs: a question put
              to the program's own platform, such as whether it converts
              to a code page there.
    """

    def __init__(self, name, args, files=None, stdout=b"", stderr=b"", status=0,
                 created=None, env=None, stdout_closed=False, shell=None, check=None,
                 skip_on=(), needs=None, programs=()):
        self.name = name
        self.args = list(args)
        self.files = files or {}
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        self.created = created or {}
        self.env = env or {}
        self.stdout_closed = stdout_closed
        self.shell = shell
        self.check = check
        self.skip_on = tuple(skip_on)
        self.needs = needs
        self.programs = tuple(programs)


class Probe:
    """A run of the binary that tells whether the cases that need it can be
    made here: when its case fails, they skip themselves with the reason.
    It is run once, under the same emulator as the cases (qemu's program
    may lack a locale or a converter that the host has)."""

    def __init__(self, case, reason):
        self.case = case
        self.reason = reason


class Symlink:
    """A symbolic link to lay out as an input file, or expected as a file."""

    def __init__(self, target):
        self.target = target


# Expected content of a created file whose bytes the case does not compare.
ANY = object()

# The exit status of a shell that skips its case.
SKIP = 77
