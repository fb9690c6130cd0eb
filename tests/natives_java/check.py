#!/usr/bin/env python3
"""tessaline.jar from outside: its entries, the command it is, the loader's order of places, the
private copy of a native and what nobody else can do to it, the inputs the library refuses, and the
README's Java program compiled against the jar alone.

Each case is one CTest test (tests/natives_java.cmake). Inputs get a fixed modification time and the
JVMs run with TZ=UTC, so that the pictures can be compared byte for byte with the golden pictures of
tests/fixtures/entry. The cases that need a second user run, when this runs as root, the other user's
side as a user id that no account has (setpriv), and say "SKIPPED:" with the reason where that cannot
be done.

    check.py CASE --java JAVA --javac JAVAC --jar JAR --host-jar JAR --natives PLATFORM/FILE=PATH,...
             --library LIB --libdir DIR --fixtures DIR --sample FILE --readme README.md --work DIR
             --attacker LIB --default-input-linux PATH --default-input-windows PATH
             --build-sample PATH
"""
import hashlib
import os
import pwd
import re
import secrets
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import zipfile
from concurrent.futures import ThreadPoolExecutor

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


def java(opts, args, cwd, extra_env=None):
    """Runs java with args in cwd, with nothing of the environment that could choose a library, and
    with extra_env. The JVM keeps no performance data file in the temporary folder (-XX:-UsePerfData):
    many JVMs at once may meet a stale one of the same process number, and the JVM's warning about it
    would go to standard output, which the cases compare."""
    env = {key: value for key, value in os.environ.items() if not key.startswith(("JAVA_", "_JAVA"))}
    env["TZ"] = "UTC"
    env.update(extra_env or {})
    return subprocess.run([opts.java, "-XX:-UsePerfData"] + args, cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=120)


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


def own_entry(opts):
    """The index entry of this machine's native, linux-x86-64."""
    return next(entry for entry in natives(opts) if entry.startswith("linux-x86-64/"))


def jar_with(opts, path, replaced):
    """Writes a copy of the jar to path with the entries of replaced ({name: bytes}) in the place of
    its own; returns path."""
    with zipfile.ZipFile(opts.jar) as original:
        entries = [(info.filename, original.read(info.filename)) for info in original.infolist()]
    with zipfile.ZipFile(path, "w") as changed:
        for name, data in entries:
            changed.writestr(name, replaced.get(name, data))
    return path


def second_user():
    """The command prefix that runs a program as another user than this one, a user id that no account
    of this machine has, and that id; None and the reason where that cannot be done."""
    if os.geteuid() != 0:
        return None, "not root, so no program can run as another user"
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return None, "no setpriv"
    uid = next(n for n in range(47000, 60000) if not uid_taken(n))
    prefix = [setpriv, "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"]
    if subprocess.run(prefix + ["true"]).returncode != 0:
        return None, "setpriv cannot take on user id %d" % uid
    return (prefix, uid), ""


def other_python():
    """A Python that another user can run: the system's own, which lies in no user's folder."""
    return "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable


def uid_taken(uid):
    """Whether an account of this machine has the user id uid."""
    try:
        pwd.getpwuid(uid)
        return True
    except KeyError:
        return False


def skipped(reason):
    """Ends a case that cannot be run here, saying why; CTest counts it as skipped."""
    print("SKIPPED: " + reason)


def open_to_all(folder, sticky):
    """Makes folder one that every user may write to, sticky or not, as root owns it."""
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o1777 if sticky else 0o777)


# ---- The cases ----

def manifest_of(jar):
    """The main section of a jar's manifest, as {name: value}."""
    lines = jar.read("META-INF/MANIFEST.MF").decode().replace("\r\n", "\n").replace("\n ", "").split("\n")
    return dict(line.split(": ", 1) for line in lines if ": " in line)


def case_jar_entries(opts):
    """The jar is the module tessaline: the API, the command as its main class, the index with each
    native's checksum, one native per platform, the built ones, and the sample, but not the host
    class, which the host jar holds alone with the jar on its class path; both carry the version."""
    expected_natives = natives(opts)
    with zipfile.ZipFile(opts.host_jar) as host:
        host_names = [info.filename for info in host.infolist() if not info.filename.endswith("/")]
        expect_equal(sorted(host_names), ["META-INF/MANIFEST.MF", "Tessaline.class"], "the host jar")
        manifest = manifest_of(host)
        for name, value in (("Main-Class", "Tessaline"), ("Class-Path", "tessaline.jar"),
                            ("Implementation-Version", opts.version),
                            ("Enable-Native-Access", "ALL-UNNAMED")):
            expect_equal(manifest.get(name), value, "the host jar's " + name)
    with zipfile.ZipFile(opts.jar) as jar:
        names = [info.filename for info in jar.infolist() if not info.filename.endswith("/")]
        print("entries:\n  " + "\n  ".join(names))
        manifest = manifest_of(jar)
        for name, value in (("Main-Class", "tessaline.command.Main"),
                            ("Implementation-Version", opts.version),
                            ("Enable-Native-Access", "ALL-UNNAMED")):
            expect_equal(manifest.get(name), value, "the jar's " + name)
        for name in ("module-info.class", "tessaline/EyeMonitor.class",
                     "tessaline/NativeLoader.class", "tessaline/Analysis.class"):
            expect(name in names, "the jar lacks " + name)
        expect("Tessaline.class" not in names, "the host class lies in the module jar")
        index = [line.split(" ") for line in jar.read("natives/index.txt").decode().splitlines()]
        expect(all(len(fields) == 2 for fields in index), "natives/index.txt: %r" % index)
        expect_equal(sorted(entry for entry, _ in index), sorted(expected_natives), "natives/index.txt")
        carried = sorted(name[len("natives/"):] for name in names
                         if name.startswith("natives/") and name != "natives/index.txt")
        expect_equal(carried, sorted(expected_natives), "natives in the jar")
        for entry, checksum in index:
            built = open(expected_natives[entry], "rb").read()
            expect(jar.read("natives/" + entry) == built,
                   "natives/%s is not the native built at %s" % (entry, expected_natives[entry]))
            expect_equal(checksum, hashlib.sha256(built).hexdigest(), "checksum of " + entry)
        expect(jar.read("tessaline-sample/eyemon_sample.txt") == open(opts.sample, "rb").read(),
               "tessaline-sample/eyemon_sample.txt is not the sample")
        others = [name for name in names if not name.startswith(("natives/", "META-INF/"))
                  and not name.endswith(".class")]
        expect_equal(others, ["tessaline-sample/eyemon_sample.txt"],
                     "entries other than classes, natives, the sample and the manifest")


def case_natives_default_input(opts):
    """Every native's built-in default input is its system's fixed path, not the build tree's sample."""
    fixed = {"linux": opts.default_input_linux, "windows": opts.default_input_windows}
    for entry, path in natives(opts).items():
        data = open(path, "rb").read()
        own = fixed[entry.split("-")[0]].encode() + b"\0"
        expect(own in data, "%s does not hold %r" % (entry, own))
        expect(opts.build_sample.encode() not in data, "%s holds %s" % (entry, opts.build_sample))


def modular_application(opts, folder):
    """Compiles the modular application of tests/natives_java/modular against the jar into folder's
    out/; returns that folder."""
    out = os.path.join(folder, "out")
    sources = [os.path.join(opts.modular, "module-info.java"),
               os.path.join(opts.modular, "lanecheck", "LaneCheck.java")]
    compiled = subprocess.run([opts.javac, "--release", "17", "-p", opts.jar, "-d", out] + sources,
                              capture_output=True, text=True, timeout=120)
    expect_equal(compiled.returncode, 0, "javac (%s)" % compiled.stderr)
    return out


def expect_lane_lines(process, what):
    """The application's output on the small fixture: one best setting for each of its two lanes."""
    expect_equal(process.returncode, 0, what + ": exit status (stderr: %s)" % process.stderr)
    lines = process.stdout.splitlines()
    expect_equal(len(lines), 2, what + ": lines: %r" % process.stdout)
    for lane, line in enumerate(lines):
        expect(re.fullmatch(r"lane %d: \d+/\d+/\d+ radius \d+" % lane, line) is not None, what + ": " + line)


def case_module_path(opts):
    """A modular application started from the module path, the jar as the module tessaline, and
    the same classes from the class path."""
    folder = fresh_folder(opts, "module_path")
    stage(opts, folder)
    out = modular_application(opts, folder)
    expect_lane_lines(java(opts, ["-p", opts.jar + os.pathsep + out, "-m",
                                        "lanecheck/lanecheck.LaneCheck", "small.txt"], folder),
                      "module path")
    expect_lane_lines(java(opts, ["-cp", opts.jar + os.pathsep + out, "lanecheck.LaneCheck",
                                        "small.txt"], folder), "class path")
    described = subprocess.run([opts.jar_tool, "--describe-module", "--file", opts.jar],
                               capture_output=True, text=True, check=True).stdout.split()
    expect("exports" in described and described[described.index("exports") + 1] == "tessaline",
           "the module exports tessaline: %r" % described)
    expect_equal(described.count("exports"), 1, "the module exports one package")


def case_jlink_image(opts):
    """The modular application in a run-time image made by jlink with the module tessaline."""
    folder = fresh_folder(opts, "jlink")
    stage(opts, folder)
    out = modular_application(opts, folder)
    image = os.path.join(folder, "image")
    jmods = os.path.join(os.path.dirname(os.path.dirname(os.path.realpath(opts.java))), "jmods")
    linked = subprocess.run([opts.jlink, "--module-path", os.pathsep.join([jmods, opts.jar, out]),
                             "--add-modules", "lanecheck", "--output", image],
                            capture_output=True, text=True, timeout=300)
    expect_equal(linked.returncode, 0, "jlink (%s)" % linked.stderr)
    process = subprocess.run([os.path.join(image, "bin", "java"), "-m", "lanecheck/lanecheck.LaneCheck", "small.txt"], cwd=folder,
                             capture_output=True, text=True, timeout=120)
    expect_lane_lines(process, "jlink image")


def case_host_jar(opts):
    """A station host that puts the host jar alone on its class path, the jar beside it: the host
    class and its command, through the manifest's class path; the command's version."""
    folder = fresh_folder(opts, "host_jar")
    for jar in (opts.jar, opts.host_jar):
        shutil.copyfile(jar, os.path.join(folder, os.path.basename(jar)))
    stage(opts, folder)
    process = java(opts, ["-cp", os.path.basename(opts.host_jar), "Tessaline", "small.txt"], folder)
    expect_equal(process.returncode, 0, "exit status (stderr: %s)" % process.stderr)
    expect_equal(process.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")
    for jar in (os.path.basename(opts.host_jar), "tessaline.jar"):
        process = java(opts, ["-jar", jar, "--version"], folder)
        expect_equal(process.stdout, "tessaline %s\n" % opts.version, jar + " --version")


def case_command_empty_folder(opts):
    """java -jar tessaline.jar FILE in a folder holding only the jar and the file, no setting; and
    without a file in an empty folder, where it writes the sample it carries and its pictures."""
    empty = fresh_folder(opts, "command_no_file")
    process = java(opts, ["-jar", opts.jar], empty)
    expect_equal(process.returncode, 0, "no file: exit status (stderr: %s)" % process.stderr)
    expect(process.stdout.endswith("\ntessaline-sample/eyemon_sample_lnerr_Lane3.bmp\n"),
           "no file: result text: %r" % process.stdout)
    expect_equal(sorted(os.listdir(os.path.join(empty, "tessaline-sample"))),
                 ["eyemon_sample.txt"] + ["eyemon_sample_lnerr_Lane%d.bmp" % k for k in range(4)],
                 "no file: tessaline-sample/")
    expect(open(os.path.join(empty, "tessaline-sample", "eyemon_sample.txt"), "rb").read()
           == open(opts.sample, "rb").read(), "no file: the sample's bytes")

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
    """A carried native that does not load here, though its checksum is right, is named, and its copy
    removed all the same."""
    folder = fresh_folder(opts, "cannot_load")
    copies = os.path.join(folder, "copies")
    os.makedirs(copies)
    stage(opts, folder)
    carried = natives(opts)
    own = own_entry(opts)
    other = next(entry for entry in carried if entry.startswith("linux-aarch64/"))
    # The jar with the aarch64 native, and its checksum, in the place of this machine's.
    data = open(carried[other], "rb").read()
    with zipfile.ZipFile(opts.jar) as original:
        index = original.read("natives/index.txt").decode()
    index = re.sub(r"^%s \S+$" % re.escape(own), own + " " + hashlib.sha256(data).hexdigest(), index,
                   flags=re.M)
    jar = jar_with(opts, os.path.join(folder, "tessaline.jar"),
                   {"natives/" + own: data, "natives/index.txt": index.encode()})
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
    """The README's Java program compiles against the jar alone, tells of a missing file and goes on
    to write the sample's pictures."""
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
                          "missing.txt", "eyemon_sample.txt"], folder)
    expect_equal(process.returncode, 0, "the program: exit status (stderr: %s)" % process.stderr)
    print(process.stdout, end="")
    expect_equal(process.stdout.splitlines()[0],
                 "missing.txt: java.nio.file.NoSuchFileException: missing.txt",
                 "the program's line of a missing file, before it goes on")
    for lane in range(4):
        picture = "eyemon_sample_lnerr_Lane%d.bmp" % lane
        expect(os.path.getsize(os.path.join(folder, picture)) > 1078, "no picture " + picture)
        expect(picture in process.stdout, "the program does not name " + picture)


def case_corrupt_native(opts):
    """A native damaged in the jar, one bit flipped or cut short, is refused for its checksum with an
    UnsatisfiedLinkError, never loaded, and its copy is removed all the same."""
    folder = fresh_folder(opts, "corrupt")
    copies = os.path.join(folder, "copies")
    os.makedirs(copies)
    stage(opts, folder)
    entry = own_entry(opts)
    with zipfile.ZipFile(opts.jar) as jar:
        good = jar.read("natives/" + entry)
    flipped_text = bytearray(good)
    flipped_text[len(good) // 2] ^= 0x10
    flipped_header = bytearray(good)
    flipped_header[0x28] ^= 0x01  # the offset of the section headers
    damages = {"one bit flipped in the middle": bytes(flipped_text),
               "one bit flipped in the header": bytes(flipped_header),
               "cut to half": good[:len(good) // 2], "empty": b""}
    for damage, data in damages.items():
        jar = jar_with(opts, os.path.join(folder, "damaged.jar"), {"natives/" + entry: data})
        process = java(opts, ["-Djava.library.path=" + copies, "-D%s=%s" % (FOLDER_PROPERTY, copies),
                              "-jar", jar, "small.txt"], folder)
        expect_equal(process.returncode, 1, damage + ": exit status (stderr: %s)" % process.stderr)
        message = ("java.lang.UnsatisfiedLinkError: the jar's native %s does not have the checksum "
                   "that the jar's index gives for it (SHA-256 %s, its copy %s)"
                   % (entry, hashlib.sha256(good).hexdigest(), hashlib.sha256(data).hexdigest()))
        expect(message in process.stderr, damage + ": " + process.stderr)
        expect_equal(os.listdir(copies), [], damage + ": left in " + copies)
        expect_equal(sorted(os.listdir(folder)), ["copies", "damaged.jar", "small.txt"],
                     damage + ": files in the folder (a crash leaves its log)")


def case_tmpdir_refused(opts):
    """tessaline.tmpdir is refused, saying why, when it is empty or relative, or when it or a folder
    above it could be changed by another user; a folder that is open to all but sticky is taken, and
    a refused folder is left as it was."""
    folder = fresh_folder(opts, "tmpdir")
    stage(opts, folder)
    made = {}
    for name, mode in (("open", 0o777), ("group", 0o775), ("sticky", 0o1777), ("open_parent", 0o777),
                       ("open_parent/inner", 0o700), ("own", 0o700)):
        made[name] = os.path.join(folder, name)
        os.makedirs(made[name])
        os.chmod(made[name], mode)
    cases = [("", "-Dtessaline.tmpdir is empty; it names, as an absolute path, the folder"),
             ("copies", "-Dtessaline.tmpdir=copies is a relative path"),
             (made["open"], made["open"] + " may be changed by every user and is not sticky (mode 0777)"),
             (made["group"], made["group"] + " may be changed by its group and is not sticky (mode 0775)"),
             (made["open_parent/inner"], "TessalineInterface does not copy the jar's native into "
              + made["open_parent/inner"] + ": " + made["open_parent"] + " may be changed by every user"),
             (made["sticky"], None), (made["own"], None)]
    user, reason = second_user()
    if user is not None:
        made["others"] = os.path.join(folder, "others")
        os.makedirs(made["others"])
        os.chown(made["others"], user[1], user[1])
        cases.append((made["others"], "%s belongs to user %d, neither to this user (0) nor to root"
                      % (made["others"], user[1])))
    else:
        print("a folder of another user is not tried: " + reason)
    for value, refusal in cases:
        process = java(opts, ["-Djava.library.path=" + folder, "-D%s=%s" % (FOLDER_PROPERTY, value),
                              "-jar", opts.jar, "small.txt"], folder)
        if refusal is None:
            expect_equal(process.returncode, 0, value + ": exit status (stderr: %s)" % process.stderr)
            expect_equal(process.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", value + ": result")
        else:
            expect(process.returncode != 0, value + ": exit status 0")
            expect("java.lang.UnsatisfiedLinkError: " in process.stderr and refusal in process.stderr,
                   "%r: expected %r in\n%s" % (value, refusal, process.stderr))
    for name, path in made.items():
        expect_equal(os.listdir(path), ["inner"] if name == "open_parent" else [], "left in " + path)


def case_race(opts):
    """Another user's program that swaps folders and copies in the folder the jar's native is copied
    into, looping while 25 JVMs load it, never gets its library loaded: in a folder open to all but
    sticky (as /tmp is) every JVM loads its own copy, in one that is not sticky every JVM refuses."""
    user, reason = second_user()
    if user is None:
        return skipped(reason)
    prefix, uid = user
    folder = fresh_folder(opts, "race")
    stage(opts, folder)
    mark = os.path.join(folder, "mark")
    empty = os.path.join(folder, "empty")
    os.makedirs(empty)
    env_mark = {"TESSALINE_ATTACK_MARK": mark}
    # The attacker's side in a folder of the system's temporary folder, which the other user can
    # reach wherever the checkout lies (a checkout in a folder only its owner may enter is common).
    arena = tempfile.mkdtemp(prefix="tessaline-race-")
    try:
        os.chmod(arena, 0o755)
        attacker = shutil.copy(opts.attacker, os.path.join(arena, "libattacker.so"))
        os.chmod(attacker, 0o755)
        script = shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "attacker.py"),
                             os.path.join(arena, "attacker.py"))
        os.chmod(script, 0o644)
        race_in(opts, prefix, uid, arena, folder, empty, mark, env_mark, attacker, script)
    finally:
        shutil.rmtree(arena, ignore_errors=True)


def race_in(opts, prefix, uid, arena, folder, empty, mark, env_mark, attacker, script):
    """The race of case_race, with the attacker's library and script and the shared folders in arena
    and the JVMs' input in folder."""
    for sticky in (True, False):
        shared = os.path.join(arena, "sticky" if sticky else "open")
        open_to_all(shared, sticky)
        stop = os.path.join(shared, "stop")
        process = subprocess.Popen(prefix + [other_python(), script, shared, attacker, stop],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        expect_equal(process.stdout.readline(), "ready\n", "the attacker's start (%s)" % process.stderr)
        command = ["-Djava.library.path=" + empty, "-D%s=%s" % (FOLDER_PROPERTY, shared), "-jar",
                   opts.jar, "small.txt"]
        with ThreadPoolExecutor(5) as pool:
            runs = list(pool.map(lambda _: java(opts, command, folder, env_mark), range(25)))
        open(stop, "w").close()
        report, errors = process.communicate(timeout=120)
        print("%s folder: the attacker made %s" % ("sticky" if sticky else "open", report.strip()))
        expect_equal(process.returncode, 0, "the attacker's exit status (%s)" % errors)
        expect(not os.path.exists(mark), "a JVM loaded the attacker's library")
        for run in runs:
            if sticky:
                expect_equal(run.returncode, 0, "exit status (stderr: %s)" % run.stderr)
                expect_equal(run.stdout, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")
            else:
                expect(run.returncode != 0 and "may be changed by every user and is not sticky"
                       in run.stderr, "not refused: " + run.stdout + run.stderr)
        # Of root's, only empty private folders are left in the shared folder: no copy was made
        # (where the attacker moved one aside before root could remove it again, it stays).
        for name in os.listdir(shared):
            path = os.path.join(shared, name)
            info = os.lstat(path)
            if info.st_uid == uid or name == "stop":
                continue
            expect(stat.S_ISDIR(info.st_mode) and stat.S_IMODE(info.st_mode) == 0o700
                   and os.listdir(path) == [], "root left %s in the shared folder" % path)


def case_stale_copies(opts):
    """A load removes the copies that earlier JVMs left behind, folders of the loader's naming that
    belong to the user and are older than a day, and nothing else: not a newer one, not one that
    holds a folder, not another user's, not a link, nor what a link points to."""
    folder = fresh_folder(opts, "stale")
    copies = os.path.join(folder, "copies")
    os.makedirs(copies, mode=0o1777)
    os.chmod(copies, 0o1777)
    stage(opts, folder)
    victim = os.path.join(folder, "victim")
    os.makedirs(victim)
    open(os.path.join(victim, "keep"), "w").close()
    old = 1631880000  # 2021
    removed = ["tessaline-1.0.0-1", "tessaline-0.9-22", "tessaline-333"]
    kept = ["tessaline-1.0.0-4", "tessaline-1.0.0-5", "tessaline-notes", "tessaline-1.0.0-7"]
    for name in removed + kept[:3]:
        os.makedirs(os.path.join(copies, name))
        open(os.path.join(copies, name, "libTessalineInterface.so"), "w").close()
    os.makedirs(os.path.join(copies, kept[1], "inner"))
    os.symlink(victim, os.path.join(copies, kept[3]))
    user, reason = second_user()
    if user is not None:
        kept.append("tessaline-1.0.0-8")
        os.makedirs(os.path.join(copies, kept[-1]))
        os.chown(os.path.join(copies, kept[-1]), user[1], user[1])
    else:
        print("another user's folder is not tried: " + reason)
    # All of them old, but for one; the link's target too, so that only the link itself tells.
    for name in removed + kept:
        if name != kept[0]:
            os.utime(os.path.join(copies, name), (old, old), follow_symlinks=False)
    os.utime(victim, (old, old))
    process = java(opts, ["-Djava.library.path=" + folder, "-D%s=%s" % (FOLDER_PROPERTY, copies),
                          "-jar", opts.jar, "small.txt"], folder)
    expect_equal(process.returncode, 0, "exit status (stderr: %s)" % process.stderr)
    expect_equal(sorted(os.listdir(copies)), sorted(kept), "left in " + copies)
    expect_equal(os.listdir(victim), ["keep"], "what the link points to")


def case_planted_temporary_names(opts):
    """Another user who may write to the input's folder plants 100 names of temporary files (those a
    writer of foreseeable names would try for this very JVM, as links that writing through would
    follow) and temporary files of calls that died: the call writes its pictures all the same,
    through none of them, and leaves them as they were."""
    user, reason = second_user()
    folder = fresh_folder(opts, "planted")
    os.chmod(folder, 0o755)
    shared = os.path.join(folder, "shared")
    open_to_all(shared, sticky=True)
    stage(opts, shared)
    with open(os.path.join(folder, "PlantedCall.java"), "w") as source:
        source.write(PLANTED_CALL)
    compiled = subprocess.run([opts.javac, "-cp", opts.host_jar, "PlantedCall.java"], cwd=folder,
                              capture_output=True, text=True, timeout=120)
    expect_equal(compiled.returncode, 0, "javac (%s)" % compiled.stderr)
    env = {key: value for key, value in os.environ.items() if not key.startswith(("JAVA_", "_JAVA"))}
    env["TZ"] = "UTC"
    process = subprocess.Popen([opts.java, "-Djava.library.path=" + folder, "-cp",
                                opts.host_jar + os.pathsep + folder, "PlantedCall", "small.txt"],
                               cwd=shared, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    pid = int(process.stdout.readline())
    names = [".tessaline-%d-%d.tmp" % (pid, n) for n in range(100)]
    leftovers = [".tessaline-%s.tmp" % secrets.token_hex(12) for _ in range(3)]
    plant = ("import os, sys\n"
             "for n, name in enumerate(sys.argv[1:101]): os.symlink('victim%d' % n, name)\n"
             "for name in sys.argv[101:]: open(name, 'w').write('half')\n")
    planter = ([] if user is None else user[0]) + [other_python(), "-c", plant] + names + leftovers
    if user is None:
        print("planted as this user: " + reason)
    expect_equal(subprocess.run(planter, cwd=shared).returncode, 0, "planting")
    out, errors = process.communicate("go\n", timeout=120)
    expect_equal(process.returncode, 0, "exit status (stderr: %s)" % errors)
    expect_equal(out, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "result text")
    expect_golden(opts, os.path.join(shared, "small_lnerr_Lane0.bmp"), "small_lnerr_Lane0.bmp")
    expect_golden(opts, os.path.join(shared, "small_lnerr_Lane1.bmp"), "small_lnerr_Lane1.bmp")
    expect_equal(sorted(os.listdir(shared)),
                 sorted(names + leftovers + ["small.txt", "small_lnerr_Lane0.bmp",
                                             "small_lnerr_Lane1.bmp"]), "files in the folder")
    for name in names:
        expect(os.path.islink(os.path.join(shared, name)), name + " is no longer the planted link")
    for name in leftovers:
        expect_equal(open(os.path.join(shared, name)).read(), "half", name)


# Prints its process id, waits for a line on standard input, then makes one call of the host's native
# method on its argument and prints the result text.
PLANTED_CALL = """public class PlantedCall {
  public static void main(String[] args) throws Exception {
    System.out.println(ProcessHandle.current().pid());
    System.out.flush();
    if (System.in.read() < 0) return;
    System.out.print(Tessaline.domain(1, args[0], "", 1, 0, 2, 2));
  }
}
"""


def case_special_inputs(opts):
    """Tessaline.domain on a FIFO without a writer, /dev/zero or a socket ends at once with "Unable to
    open Eye Monitor file", instead of waiting or reading without end."""
    folder = fresh_folder(opts, "special")
    os.mkfifo(os.path.join(folder, "fifo.txt"))
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(os.path.join(folder, "socket.txt"))
    listener.listen(1)
    try:
        for path in ("fifo.txt", "/dev/zero", "socket.txt"):
            process = java(opts, ["-Djava.library.path=" + opts.libdir, "-jar", opts.jar, path], folder)
            expect_equal(process.returncode, 1, path + ": exit status")
            expect_equal(process.stderr, "ERROR: Unable to open Eye Monitor file: %s\n" % path,
                         path + ": standard error")
    finally:
        listener.close()
    expect_equal(sorted(os.listdir(folder)), ["fifo.txt", "socket.txt"], "files in the folder")


def case_library_path_refused(opts):
    """A library on java.library.path that the JVM refuses (one of another processor) is an error that
    names it, and the jar's native is not taken in its place."""
    folder = fresh_folder(opts, "refused")
    libdir = os.path.join(folder, "lib")
    copies = os.path.join(folder, "copies")
    os.makedirs(libdir)
    os.makedirs(copies)
    stage(opts, folder)
    other = next(path for entry, path in natives(opts).items() if entry.startswith("linux-aarch64/"))
    shutil.copyfile(other, os.path.join(libdir, "libTessalineInterface.so"))
    process = java(opts, ["-Djava.library.path=" + os.pathsep.join([copies, libdir]),
                          "-D%s=%s" % (FOLDER_PROPERTY, copies), "-jar", opts.jar, "small.txt"], folder)
    expect(process.returncode != 0, "exit status 0: the jar's native was taken")
    message = ("java.lang.UnsatisfiedLinkError: TessalineInterface cannot be loaded from the library "
               "that java.library.path holds, " + os.path.join(libdir, "libTessalineInterface.so"))
    expect(message in process.stderr, "standard error: " + process.stderr)
    expect_equal(os.listdir(copies), [], "copies made")


# The options every case of this script is run with.
OPTIONS = ("--java", "--javac", "--jar", "--host-jar", "--natives", "--library", "--libdir", "--fixtures",
           "--sample", "--readme", "--work", "--attacker", "--default-input-linux",
           "--default-input-windows", "--build-sample", "--modular", "--jar-tool", "--jlink",
           "--version")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
