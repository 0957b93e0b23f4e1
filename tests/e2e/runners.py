"""Result files made by real test runners, on this machine, once per run of
the suite: CTest's JUnit XML (ctest --output-junit) and GoogleTest's
(--gtest_output=xml).  Each maker gives (bytes, None), or (None, the reason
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
        root = os.path.join(_workdir(), "ctest")
        os.makedirs(root)
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(CTEST_PROJECT)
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


def suite_name(data):
    """The name attribute of the root element of the XML data, as bytes."""
    import xml.etree.ElementTree as ElementTree
    return ElementTree.fromstring(data).get("name", "").encode()
