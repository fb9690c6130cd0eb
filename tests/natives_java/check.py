#!/usr/bin/env python3
"""tessaline.jar from outside: its entries, the command it is, the loader's order of places, the
private copy of a native, and the README's Java program compiled against the jar alone.

Each case is one CTest test (tests/natives_java.cmake). Inputs get a fixed modification time and the
JVMs run with TZ=UTC, so that the pictures can be compared byte for byte with the golden pictures of
tests/fixtures/entry.

    check.py CASE --java JAVA --javac JAVAC --jar JAR --natives PLATFORM/FILE=PATH,...
             --library LIB --libdir DIR --fixtures DIR --sample FILE --readme README.md --work DIR
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import FIXED_TIME, Failure, expect, expect_equal, fresh_folder  # noqa: E402

SMALL_SUMMARY = "CM: 0-7, C1: 0-9, C2: 0-2\nAt0:0-9, Bo0:0-6, Bo1:0-15, Run: 0-0\n"
LIBRARY_PROPERTY = "tessaline.library"
FOLDER_PROPERTY = "tessaline.tmpdir"


def stage(opts, folder, name="small.txt"):
    """Copies a fixture into folder with the fixed modification time; returns its name."""
    path = os.path.join(folder, name)
    shutil.copyfile(os.path.join(opts.fixtures, name), path)
    os.utime(path, (FIXED_TIME, FIXED_TIME))
    return name


def java(opts, args, cwd):
    """Runs java with args in cwd, with nothing of the environment that could choose a library."""
    env = {key: value for key, value in os.environ.items() if not key.startswith(("JAVA_", "_JAVA"))}
    env["TZ"] = "UTC"
    return subprocess.run([opts.java] + args, cwd=cwd, env=env, capture_output=True, text=True,
                          timeout=120)


def expect_golden(opts, picture, golden):
    actual = open(picture, "rb").read()
    expected = open(os.path.join(opts.fixtures, golden), "rb").read()
    if actual != expected:
        at = next((k for k, (a, b) in enumerate(zip(actual, expected)) if a != b),
                  min(len(actual), len(expected)))
        raise Failure("%s differs from %s first at byte %d" % (picture, golden, at))


def natives(opts):
    """The natives the jar must carry: {"<platform>/<file>": path of the built native}."""
    return dict(item.split("=", 1) for item in opts.natives.split(","))


# ---- The cases ----

def case_jar_entries(opts):
    """The jar holds the host, the API, the index and one native per platform, the built ones."""
    expected_natives = natives(opts)
    with zipfile.ZipFile(opts.jar) as jar:
        names = [info.filename for info in jar.infolist() if not info.filename.endswith("/")]
        print("entries:\n  " + "\n  ".join(names))
        manifest = jar.read("META-INF/MANIFEST.MF").decode()
        expect("Main-Class: Tessaline" in manifest.splitlines(), "main class: " + manifest)
        for name in ("Tessaline.class", "tessaline/EyeMonitor.class",
                     "tessaline/NativeLoader.class", "tessaline/Analysis.class"):
            expect(name in names, "the jar lacks " + name)
        index = jar.read("natives/index.txt").decode().split()
        expect_equal(sorted(index), sorted(expected_natives), "natives/index.txt")
        carried = sorted(name[len("natives/"):] for name in names
                         if name.startswith("natives/") and name != "natives/index.txt")
        expect_equal(carried, sorted(expected_natives), "natives in the jar")
        for entry, path in expected_natives.items():
            expect(jar.read("natives/" + entry) == open(path, "rb").read(),
                   "natives/%s is not the native built at %s" % (entry, path))
        others = [name for name in names if not name.startswith(("natives/", "META-INF/"))
                  and not name.endswith(".class")]
        expect_equal(others, [], "entries other than classes, natives and the manifest")


def case_command_empty_folder(opts):
    """java -jar tessaline.jar FILE in a folder holding only the jar and the file, no setting."""
    folder = fresh_folder(opts, "command")
    shutil.copyfile(opts.jar, os.path.join(folder, "tessaline.jar"))
    stage(opts, folder)
    process = java(opts, ["-jar", "tessaline.jar", "small.txt"], folder)
    expect_equal(process.returncode, 0, "exit status (stderr: %s)" % process.stderr)
    expect_equal(process.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")
    expect_golden(opts, os.path.join(folder, "small_lnerr_Lane0.bmp"), "small_lnerr_Lane0.bmp")
    expect_golden(opts, os.path.join(folder, "small_lnerr_Lane1.bmp"), "small_lnerr_Lane1.bmp")

    process = java(opts, ["-jar", "tessaline.jar", "small.txt", "--mode", "att", "--axes", "1,0,2"],
                   folder)
    expect_equal(process.returncode, 0, "--mode att: exit status (stderr: %s)" % process.stderr)
    expect_equal(process.stdout, SMALL_SUMMARY + "small_att_Lane1.bmp\n", "--mode att: result text")
    expect_golden(opts, os.path.join(folder, "small_att_Lane0.bmp"), "small_att_Lane0.bmp")
    expect_equal(sorted(os.listdir(folder)),
                 ["small.txt", "small_att_Lane0.bmp", "small_att_Lane1.bmp", "small_lnerr_Lane0.bmp",
                  "small_lnerr_Lane1.bmp", "tessaline.jar"], "files in the folder")


def case_copy_removed(opts):
    """The jar's native is copied into the named folder and gone from it after a run, a failed one too."""
    folder = fresh_folder(opts, "copy")
    copies = os.path.join(folder, "copies")
    os.makedirs(copies)
    stage(opts, folder)
    no_library = ["-Djava.library.path=" + folder, "-D%s=%s" % (FOLDER_PROPERTY, copies)]
    runs = [(["small.txt"], 0, ""),
            (["missing.txt"], 1, "ERROR: Unable to open Eye Monitor file: missing.txt\n")]
    for args, status, error in runs:
        process = java(opts, no_library + ["-jar", opts.jar] + args, folder)
        expect_equal(process.returncode, status, " ".join(args) + ": exit status")
        expect_equal(process.stderr, error, " ".join(args) + ": standard error")
        expect_equal(os.listdir(copies), [], " ".join(args) + ": left in " + copies)
    # A folder that cannot be made: the loader says why it cannot copy the native.
    process = java(opts, ["-Djava.library.path=" + folder,
                          "-D%s=%s" % (FOLDER_PROPERTY, os.path.join(folder, "missing")),
                          "-jar", opts.jar, "small.txt"], folder)
    expect(process.returncode != 0, "a missing copy folder: exit status 0")
    expect("UnsatisfiedLinkError: cannot copy the native of TessalineInterface" in process.stderr,
           "a missing copy folder: " + process.stderr)


def case_library_property(opts):
    """The library property wins: its file is loaded, and nothing else is tried when it fails."""
    folder = fresh_folder(opts, "property")
    stage(opts, folder)
    unusable = os.path.join(folder, "unusable")  # no copy of the jar's native can be made here
    isolated = ["-Djava.library.path=" + folder, "-D%s=%s" % (FOLDER_PROPERTY, unusable)]
    process = java(opts, isolated + ["-D%s=%s" % (LIBRARY_PROPERTY, opts.library), "-jar", opts.jar,
                                     "small.txt"], folder)
    expect_equal(process.returncode, 0, "the built library: exit status (%s)" % process.stderr)
    expect_equal(process.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")

    missing = os.path.join(folder, "libMissing.so")
    process = java(opts, ["-D%s=%s" % (LIBRARY_PROPERTY, missing), "-Djava.library.path=" + opts.libdir,
                          "-jar", opts.jar, "small.txt"], folder)
    expect(process.returncode != 0, "a missing library file: exit status 0")
    expect("UnsatisfiedLinkError" in process.stderr and missing in process.stderr,
           "a missing library file: " + process.stderr)


def case_library_path(opts):
    """java.library.path comes before the jar's native, and the jar's native after it."""
    folder = fresh_folder(opts, "path")
    stage(opts, folder)
    unusable = "-D%s=%s" % (FOLDER_PROPERTY, os.path.join(folder, "unusable"))
    process = java(opts, ["-Djava.library.path=" + opts.libdir, unusable, "-jar", opts.jar,
                          "small.txt"], folder)
    expect_equal(process.returncode, 0, "on the library path: exit status (%s)" % process.stderr)
    expect_equal(process.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")

    process = java(opts, ["-Djava.library.path=" + folder, unusable, "-jar", opts.jar, "small.txt"],
                   folder)
    expect("cannot copy the native" in process.stderr,
           "not on the library path, the jar's native is copied: " + process.stderr)


def case_native_that_cannot_load(opts):
    """A carried native that does not load here is named, and its copy removed all the same."""
    folder = fresh_folder(opts, "cannot_load")
    copies = os.path.join(folder, "copies")
    os.makedirs(copies)
    stage(opts, folder)
    carried = natives(opts)
    own = next(entry for entry in carried if entry.startswith("linux-x86-64/"))
    other = next(entry for entry in carried if entry.startswith("linux-aarch64/"))
    # The jar with the aarch64 native in the place of this machine's.
    jar = os.path.join(folder, "tessaline.jar")
    with zipfile.ZipFile(opts.jar) as original:
        entries = [(info.filename, original.read(info.filename)) for info in original.infolist()]
    contents = dict(entries)
    with zipfile.ZipFile(jar, "w") as changed:
        for name, data in entries:
            changed.writestr(name, contents["natives/" + other] if name == "natives/" + own else data)
    process = java(opts, ["-Djava.library.path=" + folder, "-D%s=%s" % (FOLDER_PROPERTY, copies),
                          "-jar", jar, "small.txt"], folder)
    expect(process.returncode != 0, "a native of another processor: exit status 0")
    expect("UnsatisfiedLinkError: cannot load the copy of the jar's native " + copies in process.stderr,
           "a native of another processor: " + process.stderr)
    expect_equal(os.listdir(copies), [], "left in " + copies)


def case_unknown_platform(opts):
    """A platform without a native in the jar is told which it is and which the jar carries."""
    folder = fresh_folder(opts, "platform")
    stage(opts, folder)
    process = java(opts, ["-Dos.arch=riscv64", "-Djava.library.path=" + folder, "-jar", opts.jar,
                          "small.txt"], folder)
    platforms = ", ".join(entry.split("/")[0] for entry in natives(opts))
    message = ("java.lang.UnsatisfiedLinkError: TessalineInterface has no native for this platform, "
               "linux-riscv64 (os.name Linux, os.arch riscv64); the jar carries " + platforms)
    expect(message in process.stderr, "standard error: " + process.stderr)
    expect_equal(os.listdir(folder), ["small.txt"], "files in the folder")


def case_readme_program(opts):
    """The README's Java program compiles against the jar alone and writes the sample's pictures."""
    text = open(opts.readme).read()
    section = re.search(r"^## Use it from Java\n(.*?)(?=^## )", text, re.M | re.S)
    expect(section is not None, "the README has no section 'Use it from Java'")
    block = re.search(r"^```java\n(.*?)^```$", section.group(1), re.M | re.S)
    expect(block is not None, "the section 'Use it from Java' has no java block")
    name = re.search(r"^public (?:final )?class (\w+)", block.group(1), re.M)
    expect(name is not None, "the java block has no public class")
    folder = fresh_folder(opts, "readme")
    shutil.copyfile(opts.jar, os.path.join(folder, "tessaline.jar"))
    with open(os.path.join(folder, name.group(1) + ".java"), "w") as source:
        source.write(block.group(1))
    shutil.copyfile(opts.sample, os.path.join(folder, "eyemon_sample.txt"))
    compiled = subprocess.run([opts.javac, "-cp", "tessaline.jar", name.group(1) + ".java"],
                              cwd=folder, capture_output=True, text=True, timeout=120)
    expect_equal(compiled.returncode, 0, "javac (%s)" % compiled.stderr)
    process = java(opts, ["-cp", "tessaline.jar" + os.pathsep + ".", name.group(1),
                          "eyemon_sample.txt"], folder)
    expect_equal(process.returncode, 0, "the program: exit status (stderr: %s)" % process.stderr)
    print(process.stdout, end="")
    for lane in range(4):
        picture = "eyemon_sample_lnerr_Lane%d.bmp" % lane
        expect(os.path.getsize(os.path.join(folder, picture)) > 1078, "no picture " + picture)
        expect(picture in process.stdout, "the program does not name " + picture)


# The options every case of this script is run with.
OPTIONS = ("--java", "--javac", "--jar", "--natives", "--library", "--libdir", "--fixtures",
           "--sample", "--readme", "--work")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
