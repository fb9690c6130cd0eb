#!/usr/bin/env python3
"""The ./tessaline script runs the host at once while its build is up to date, and asks cmake first
whenever a file or folder the build reads changed after the last build that succeeded, or when there
was none. Each case copies the script into a folder of its own, beside source folders of a few files,
and puts stand-ins for cmake and java first on the PATH: both append their arguments to a log, and
cmake can be told to fail or to change a source file while it "builds".

Each case is one CTest test (tests/command_script.cmake).

    check.py CASE --script TESSALINE --work DIR
"""
import os
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import expect, expect_equal, fresh_folder  # noqa: E402

SOURCES = ("entry", "input", "analysis", "graphics", "platform", "host", "cmake", "samples")

# The stand-in for cmake: logs its arguments; "--build" makes the host jar, fails when the file FAIL
# exists, and touches the file TOUCH names while it runs (a source edited during a build).
FAKE_CMAKE = """#!/bin/sh
echo "cmake $*" >> "$LOG"
case " $* " in
  *" --build "*)
    [ -f "$TOP/FAIL" ] && { echo "build failed" >&2; exit 1; }
    mkdir -p "$TOP/build/host" && : > "$TOP/build/host/Tessaline.jar"
    [ -f "$TOP/TOUCH" ] && touch "$TOP/$(cat "$TOP/TOUCH")"
    ;;
  *) mkdir -p "$TOP/build" && : > "$TOP/build/CMakeCache.txt" ;;
esac
exit 0
"""
FAKE_JAVA = """#!/bin/sh
echo "java $*" >> "$LOG"
exit 0
"""


def make_tree(opts, name):
    """A folder with a copy of the script, source folders of one file each and the stand-ins."""
    top = fresh_folder(opts, name)
    shutil.copy(opts.script, os.path.join(top, "tessaline"))
    for folder in SOURCES:
        os.makedirs(os.path.join(top, folder))
        with open(os.path.join(top, folder, "file"), "w") as f:
            f.write(folder + "\n")
    with open(os.path.join(top, "CMakeLists.txt"), "w") as f:
        f.write("# stand-in\n")
    tools = os.path.join(top, "tools")
    os.makedirs(tools)
    for tool, text in (("cmake", FAKE_CMAKE), ("java", FAKE_JAVA), ("javac", FAKE_JAVA)):
        path = os.path.join(tools, tool)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, stat.S_IRWXU)
    return top


def run(top, *args):
    """Runs the script in top; returns its status and the tools' calls it made, cmake's and java's."""
    log = os.path.join(top, "log")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, LOG=log, TOP=top,
               PATH=os.path.join(top, "tools") + os.pathsep + os.environ["PATH"])
    process = subprocess.run([os.path.join(top, "tessaline")] + list(args), env=env,
                             capture_output=True, text=True, timeout=30)
    calls = open(log).read().splitlines() if os.path.exists(log) else []
    return process.returncode, calls


def cmake_called(calls):
    return any(call.startswith("cmake ") for call in calls)


def age(top, seconds):
    """Moves the times of every file and folder of top back by seconds, the stamp's too."""
    for folder, names, files in os.walk(top):
        for name in [folder] + [os.path.join(folder, f) for f in files]:
            st = os.lstat(name)
            os.utime(name, (st.st_atime - seconds, st.st_mtime - seconds), follow_symlinks=False)


def case_runs_at_once_when_built(opts):
    """After a build, the next run asks no cmake and hands its arguments to java."""
    top = make_tree(opts, "runs_at_once_when_built")
    status, calls = run(top, "data.txt", "--json")
    expect_equal(status, 0, "the first run's status")
    expect(cmake_called(calls), "the first run, without a build, builds: %r" % calls)
    age(top, 10)
    status, calls = run(top, "data.txt", "--json")
    expect_equal(status, 0, "the second run's status")
    expect(not cmake_called(calls), "an up-to-date build is run at once: %r" % calls)
    expect(len(calls) == 1 and calls[0].startswith("java ") and calls[0].endswith(" Tessaline data.txt --json"),
           "java runs the host with the arguments: %r" % calls)


def case_builds_after_a_change(opts):
    """A file changed in any source folder, a file added to one, or a source file changed while the
    last build ran, each makes the next run build first."""
    top = make_tree(opts, "builds_after_a_change")
    run(top)
    for change in SOURCES + ("CMakeLists.txt", "added", "during"):
        age(top, 10)
        status, calls = run(top)
        expect(not cmake_called(calls), "before the change %s, the build is up to date: %r" % (change, calls))
        if change == "added":
            with open(os.path.join(top, "host", "New.java"), "w") as f:
                f.write("class New {}\n")
        elif change == "during":
            # A source changed while the build runs is newer than the build it went into.
            with open(os.path.join(top, "TOUCH"), "w") as f:
                f.write("entry/file")
            os.utime(os.path.join(top, "entry", "file"))
            status, calls = run(top)
            expect(cmake_called(calls), "the change before this build makes it build: %r" % calls)
            os.remove(os.path.join(top, "TOUCH"))
        else:
            path = os.path.join(top, change if change == "CMakeLists.txt" else os.path.join(change, "file"))
            with open(path, "a") as f:
                f.write("changed\n")
        status, calls = run(top)
        expect_equal(status, 0, "the run after the change %s" % change)
        expect(cmake_called(calls), "the change %s makes the run build first: %r" % (change, calls))


def case_builds_after_a_failed_build(opts):
    """A build that fails ends the run with status 2 and marks nothing as built: the next run builds
    again."""
    top = make_tree(opts, "builds_after_a_failed_build")
    run(top)
    age(top, 10)
    with open(os.path.join(top, "entry", "file"), "a") as f:
        f.write("changed\n")
    open(os.path.join(top, "FAIL"), "w").close()
    status, calls = run(top)
    expect_equal(status, 2, "the status of a run whose build fails")
    expect(not any(call.startswith("java ") for call in calls), "no java after a failed build: %r" % calls)
    os.remove(os.path.join(top, "FAIL"))
    status, calls = run(top)
    expect(cmake_called(calls), "the run after a failed build builds again: %r" % calls)
    expect_equal(status, 0, "and runs")


OPTIONS = ("--script", "--work")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
