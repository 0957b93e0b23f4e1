"""Result files made by real test runners, on this machine, once per run of
the suite: CTest's JUnit XML (ctest --output-junit), GoogleTest's
(--gtest_output=xml) and pytest's (--junitxml).  Each maker gives (bytes, None), or (None, the reason
it cannot be made here)."""

import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_made = {}
_dir = None


def _workdir():
    global _dir
    if _dir is None:
        _dir = tempfile.mkdtemp(prefix="gridweave-runners-")
        import atexit
        atexit.register(shutil.rmtree, _dir, True)
    return _dir


def _suite_dir(name, file_name, text):
    """A new directory for the runner \a name, holding \a text as its
    \a file_name."""
    root = os.path.join(_workdir(), name)
    os.makedirs(root)
    with open(os.path.join(root, file_name), "w") as f:
        f.write(text)
    return root


def _once(name, make):
    if name not in _made:
        try:
            _made[name] = make()
        except (OSError, subprocess.SubprocessError) as e:
            _made[name] = (None, "%s could not be made: %s" % (name, e))
    return _made[name]


# The CTest suite: a test per item of the suite that the formats share, and
# what CTest makes of each.
CTEST_PROJECT = """cmake_minimum_required(VERSION 3.16)
project(suite NONE)
enable_testing()
add_test(NAME hello.c COMMAND sh -c "echo hello")
add_test(NAME div.c COMMAND sh -c "echo 'division by zero, line 3'; exit 1")
add_test(NAME net.c COMMAND sh -c "exit 77")
set_tests_properties(net.c PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME todo.c COMMAND sh -c "exit 0")
set_tests_properties(todo.c PROPERTIES DISABLED TRUE)
add_test(NAME gone.c COMMAND /nonexistent/gone)
"""


def ctest_junit():
    def make():
        cmake, ctest = shutil.which("cmake"), shutil.which("ctest")
        if not cmake or not ctest:
            return None, "no cmake and ctest (apt-get install cmake)"
        root = _suite_dir("ctest", "CMakeLists.txt", CTEST_PROJECT)
        build = os.path.join(root, "build")
        subprocess.run([cmake, "-S", root, "-B", build], check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = os.path.join(root, "junit.xml")
        # Its failing tests make ctest's status 8.
        subprocess.run([ctest, "--test-dir", build, "--output-junit", out], timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read(), None
    return _once("CTest's JUnit file", make)


def gtest_xml(failing_environment=False):
    """GoogleTest's report of gtest_sample.cpp; with failing_environment, of
    the sample with a global environment whose SetUp fails."""
    def make():
        compiler = shutil.which("g++")
        if not compiler:
            return None, "no g++ (apt-get install g++)"
        root = os.path.join(_workdir(), "gtest-env" if failing_environment else "gtest")
        os.makedirs(root)
        shutil.copy(os.path.join(HERE, "gtest_sample.cpp"), os.path.join(root, "sample.cpp"))
        build = subprocess.run([compiler, "-std=c++17", "sample.cpp", "-o", "sample",
                                "-lgtest", "-lgtest_main", "-pthread"] +
                               (["-DFAILING_ENVIRONMENT"] if failing_environment else []),
                               cwd=root, timeout=300, capture_output=True)
        if build.returncode != 0:
            return None, "the GoogleTest sample does not build (apt-get install libgtest-dev)"
        subprocess.run(["./sample", "--gtest_output=xml:report.xml"], cwd=root, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(root, "report.xml"), "rb") as f:
            return f.read(), None
    return _once("GoogleTest's XML report" +
                 (" with a failing environment" if failing_environment else ""), make)


# The pytest suite: a pass, a failure whose message holds a comma, a skip,
# an expected failure and an error in a fixture.
PYTEST_SUITE = """import pytest


@pytest.fixture
def db():
    raise ConnectionError("refused, twice")


def test_add():
    assert 1 + 1 == 2


def test_div():
    assert 1 + 1 == 3, "expected 3, got 2"


@pytest.mark.skip(reason="no network")
def test_net():
    pass


@pytest.mark.xfail(reason="not written yet")
def test_todo():
    assert False


def test_db(db):
    pass
"""


def pytest_xml():
    def make():
        python = "/usr/bin/python3"
        if not os.path.exists(python) or subprocess.run(
                [python, "-m", "pytest", "--version"], capture_output=True).returncode != 0:
            return None, "no pytest for /usr/bin/python3 (apt-get install python3-pytest)"
        root = _suite_dir("pytest", "test_calc.py", PYTEST_SUITE)
        out = os.path.join(root, "report.xml")
        # Its failing tests make pytest's status 1.
        subprocess.run([python, "-m", "pytest", "-p", "no:cacheprovider", "-q",
                        "--junitxml=" + out, "test_calc.py"], cwd=root, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read(), None
    return _once("pytest's JUnit file", make)


def suite_name(data):
    """The name attribute of the root element of the XML data, as bytes."""
    import xml.etree.ElementTree as ElementTree
    return ElementTree.fromstring(data).get("name", "").encode()
