#!/usr/bin/env python3
"""The ./tessaline script runs the host at once while its build is up to date, and asks cmake first
whenever a file or folder the build reads changed after the last build that succeeded, or when there
was none. Each case copies the script into a folder of its own, beside the source folders of this
checkout (every folder, nested ones too, with one file each) and the sample, and puts stand-ins for
cmake and java first on the PATH: both append their arguments to a log, and cmake can be told to fail
or to change a source file while it "builds".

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

# The folders whose files the build reads, below the checkout's top; of samples/ it reads the sample.
SOURCES = ("entry", "input", "analysis", "graphics", "platform", "host", "cmake")
SAMPLE = os.path.join("samples", "eyemon_sample.txt")

# The stand-in for cmake: logs its arguments; "--build FOLDER" makes the host jar in FOLDER, fails when
# the file FAIL exists, and touches the file TOUCH names while it runs (a source edited during a build);
# "-S TOP -B FOLDER" configures FOLDER.
FAKE_CMAKE = """#!/bin/sh
echo "cmake $*" >> "$LOG"
case " $* " in
  *" --build "*)
    [ -f "$TOP/FAIL" ] && { echo "build failed" >&2; exit 1; }
    mkdir -p "$2/host" && : > "$2/host/Tessaline.jar"
    [ -f "$TOP/TOUCH" ] && touch "$TOP/$(cat "$TOP/TOUCH")"
    ;;
  *) mkdir -p "$4" && : > "$4/CMakeCache.txt" ;;
esac
exit 0
"""
FAKE_JAVA = """#!/bin/sh
echo "java $*" >> "$LOG"
exit 0
"""


CHECKOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")  # this test's


def source_folders():
    """Every folder below the source folders of this test's checkout, as paths from its top."""
    checkout = CHECKOUT
    folders = []
    for source in SOURCES:
        for folder, names, _ in os.walk(os.path.join(checkout, source)):
            names.sort()
            folders.append(os.path.relpath(folder, checkout))
    return folders


def make_tree(opts, name):
    """A folder with a copy of the script, the checkout's source folders with one file each, the
    sample, and the stand-ins."""
    top = fresh_folder(opts, name)
    shutil.copy(opts.script, os.path.join(top, "tessaline"))
    for folder in source_folders():
        os.makedirs(os.path.join(top, folder))
        with open(os.path.join(top, folder, "file"), "w") as f:
            f.write(folder + "\n")
    os.makedirs(os.path.join(top, "samples"))
    for path in (SAMPLE, "CMakeLists.txt"):
        with open(os.path.join(top, path), "w") as f:
            f.write("# stand-in\n")
    tools = os.path.join(top, "tools")
    os.makedirs(tools)
    for tool, text in (("cmake", FAKE_CMAKE), ("java", FAKE_JAVA), ("javac", FAKE_JAVA)):
        path = os.path.join(tools, tool)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, stat.S_IRWXU)
    return top


def run(top, *args, command=None, cwd=None, build=None):
    """Runs the script in top (as command, from cwd, with TESSALINE_BUILD set to build when given);
    returns its status and the tools' calls it made, cmake's and java's."""
    log = os.path.join(top, "log")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, LOG=log, TOP=top,
               PATH=os.path.join(top, "tools") + os.pathsep + os.environ["PATH"])
    env.pop("TESSALINE_BUILD", None)
    if build is not None:
        env["TESSALINE_BUILD"] = build
    process = subprocess.run((command or [os.path.join(top, "tessaline")]) + list(args), env=env, cwd=cwd,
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
    """A file changed in any source folder (nested ones too), the sample or the top CMakeLists.txt
    changed, a file added to the deepest folder, or a source file changed while the last build ran,
    each makes the next run build first."""
    top = make_tree(opts, "builds_after_a_change")
    folders = source_folders()
    deepest = max(folders, key=lambda folder: folder.count(os.sep))
    run(top)
    changes = [os.path.join(folder, "file") for folder in folders] + [SAMPLE, "CMakeLists.txt", "added", "during"]
    for change in changes:
        age(top, 10)
        status, calls = run(top)
        expect(not cmake_called(calls), "before the change %s, the build is up to date: %r" % (change, calls))
        if change == "added":
            with open(os.path.join(top, deepest, "New.java"), "w") as f:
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
            with open(os.path.join(top, change), "a") as f:
                f.write("changed\n")
        status, calls = run(top)
        expect_equal(status, 0, "the run after the change %s" % change)
        expect(cmake_called(calls), "the change %s makes the run build first: %r" % (change, calls))


def case_the_sample(opts):
    """Pictures written beside the sample, and a folder of the sample made there, leave the build up
    to date; the sample deleted makes the next run build first."""
    top = make_tree(opts, "the_sample")
    run(top)
    age(top, 10)
    samples = os.path.join(top, "samples")
    # As a run writes a picture: into a file of its own, renamed over the picture.
    for lane in range(4):
        temporary = os.path.join(samples, ".tessaline-%024x.tmp" % lane)
        with open(temporary, "wb") as f:
            f.write(b"BM")
        os.replace(temporary, os.path.join(samples, "eyemon_sample_lnerr_Lane%d.bmp" % lane))
    os.makedirs(os.path.join(samples, "tessaline-sample"))
    open(os.path.join(samples, "tessaline-sample", "eyemon_sample.txt"), "w").close()
    status, calls = run(top)
    expect(status == 0 and not cmake_called(calls), "pictures beside the sample change no build: %r" % calls)
    os.remove(os.path.join(top, SAMPLE))
    status, calls = run(top)
    expect(cmake_called(calls), "a run without the sample asks cmake: %r" % calls)


def library_path(calls):
    """The folder java was given as java.library.path, or None."""
    for call in calls:
        for word in call.split():
            if call.startswith("java ") and word.startswith("-Djava.library.path="):
                return os.path.realpath(word.split("=", 1)[1])
    return None


def case_finds_its_folder(opts):
    """The script finds its checkout however it is called (by its path from anywhere, through bash by
    its bare name): its build is build/ beside it, or the folder TESSALINE_BUILD names, which it builds
    and then runs at once."""
    top = make_tree(opts, "finds_its_folder")
    elsewhere = os.path.join(top, "elsewhere")
    os.makedirs(elsewhere)
    own = os.path.realpath(os.path.join(top, "build"))
    run(top)
    age(top, 10)
    for command, cwd in (([os.path.join(top, "tessaline")], elsewhere), (["./tessaline"], top),
                         ([os.path.join("..", "tessaline")], elsewhere), (["bash", "tessaline"], top),
                         (["bash", os.path.join(top, "tessaline")], elsewhere)):
        status, calls = run(top, "data.txt", command=command, cwd=cwd)
        expect(status == 0 and not cmake_called(calls) and library_path(calls) == own,
               "%r from %s runs the build beside it at once: %r" % (command, cwd, calls))
    other = os.path.join(top, "other-build")
    for first in (True, False):
        status, calls = run(top, "data.txt", build=other)
        expect_equal(status, 0, "the run with TESSALINE_BUILD")
        expect(cmake_called(calls) == first and library_path(calls) == os.path.realpath(other),
               "TESSALINE_BUILD is %s: %r" % ("built first" if first else "run at once", calls))
        expect(not first or any(call.startswith("cmake --build %s " % other) for call in calls),
               "the build goes into TESSALINE_BUILD: %r" % calls)
        age(top, 10)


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
