#!/usr/bin/env python3
"""Building by hand in a build folder of its own: from the state that ./tessaline leaves (a first
configure with the tests off, then the command's jar), the two commands of a build by hand make the
library, tessaline.jar with every platform's native, tessaline-host.jar and the Maven artifact, and
the host class runs from the two jars alone.

Each case is one CTest test (tests/natives_by_hand.cmake).

    check.py CASE --cmake CMAKE --source DIR --natives PLATFORM/FILE,... --maven-name ARTIFACT-VERSION
             --java JAVA --sample FILE --jobs N --work DIR
"""
import os
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import Failure, expect, expect_equal, fresh_folder  # noqa: E402


def run(args, cwd=None):
    process = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=1200)
    if process.returncode != 0:
        raise Failure("%s failed (status %d):\n%s%s" % (" ".join(args), process.returncode,
                                                        process.stdout[-4000:], process.stderr[-4000:]))
    return process


def case_after_the_command(opts):
    """The commands of a build by hand make the library, both jars and the Maven artifact from the
    build folder that ./tessaline leaves, whose cache keeps the tests off."""
    work = fresh_folder(opts, "after_the_command")
    build = os.path.join(work, "build")
    # What ./tessaline does in a build folder without a cache.
    run([opts.cmake, "-S", opts.source, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF"])
    run([opts.cmake, "--build", build, "--target", "tessaline_host", "-j", opts.jobs])
    expect(not os.path.exists(os.path.join(build, "tessaline.jar")),
           "the command's build alone makes no tessaline.jar, so this is the state to start from")

    # The build by hand.
    run([opts.cmake, "-S", opts.source, "-B", build, "-DCMAKE_BUILD_TYPE=Release"])
    run([opts.cmake, "--build", build, "-j", opts.jobs, "--target", "tessaline_jar", "tessaline_maven"])

    expect(os.path.isfile(os.path.join(build, "libTessalineInterface.so")), "the library is made")
    natives = opts.natives.split(",")
    with zipfile.ZipFile(os.path.join(build, "tessaline.jar")) as jar:
        names = set(jar.namelist())
        index = [line.split()[0] for line in jar.read("natives/index.txt").decode().splitlines() if line]
    expect_equal(index, natives, "the natives tessaline.jar lists in its index")
    for native in natives:
        expect("natives/" + native in names, "tessaline.jar carries " + native)
    with zipfile.ZipFile(os.path.join(build, "tessaline-host.jar")) as host:
        expect("Tessaline.class" in host.namelist(), "tessaline-host.jar holds the host class")
    maven = os.path.join(build, "maven")
    made = sorted(os.listdir(maven)) if os.path.isdir(maven) else []
    expect_equal(made, sorted(opts.maven_name + suffix
                              for suffix in (".jar", ".pom", "-javadoc.jar", "-sources.jar")),
                 "the Maven artifact in build/maven")

    # The host class from the two jars alone: the native comes out of tessaline.jar.
    sample = os.path.join(work, "eyemon_sample.txt")
    shutil.copyfile(opts.sample, sample)
    tmp = os.path.join(work, "tmp")
    os.makedirs(tmp)
    ran = subprocess.run([opts.java, "-Djava.io.tmpdir=" + tmp, "-Djava.library.path=" + tmp, "-jar",
                          os.path.join(build, "tessaline-host.jar"), sample],
                         cwd=work, capture_output=True, text=True, timeout=120)
    expect_equal(ran.returncode, 0, "the host's exit status (stderr: %s)" % ran.stderr)
    expect(os.path.isfile(os.path.join(work, "eyemon_sample_lnerr_Lane0.bmp")),
           "the host wrote the first lane's picture: " + ran.stdout)


OPTIONS = ("--cmake", "--source", "--natives", "--maven-name", "--java", "--sample", "--jobs", "--work")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
