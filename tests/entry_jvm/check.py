#!/usr/bin/env python3
"""The library driven from outside: a real JVM loads it through the class Tessaline.

Each case is one CTest test (tests/entry_jvm.cmake). The pictures are read with Pillow, an independent
BMP reader; every cell is checked against colours worked out here from the input file, and the
pictures of the small fixtures are also compared byte for byte with golden pictures. Dates come out
as 2021-Sep-17: every input gets a fixed modification time and the JVM runs with TZ=UTC.

    check.py CASE --java JAVA --host-jar JAR --calls-jar JAR --libdir DIR --library LIB
             --fixtures DIR --work DIR --default-input PATH --exports NAME,... [--update-goldens]
"""
import os
import random
import shutil
import subprocess
import sys
import time

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import FIXED_TIME, Failure, expect, expect_equal, fresh_folder  # noqa: E402

DATE = "2021-Sep-17"
HEADER_BYTES = 1078


# ---- Running the JVM ----

def run_java(opts, main_class, args, cwd):
    classpath = os.pathsep.join([opts.host_jar, opts.calls_jar])
    command = [opts.java, "-Djava.library.path=" + opts.libdir, "-cp", classpath, main_class] + args
    env = dict(os.environ, TZ="UTC")
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, encoding="utf-8",
                          timeout=300)


def tessaline(opts, args, cwd):
    return run_java(opts, "Tessaline", args, cwd)


def calls(opts, call_args, cwd):
    """Runs several calls in one JVM; returns the process and each call's result text."""
    process = run_java(opts, "TessalineCalls", call_args, cwd)
    first, again = [], []
    for block in process.stdout.split("=== call ")[1:]:
        first.append(block.split("\n", 1)[1].split("--- call ")[0])
    for block in process.stdout.split("--- call ")[1:]:
        again.append(block.split("\n", 1)[1])
    expect_equal(again, first[:len(again)], "result strings after the later calls")
    return process, first


def expect_success(process, stdout, what):
    expect_equal(process.returncode, 0, what + ": exit status (stderr: %s)" % process.stderr)
    if stdout is not None:
        expect_equal(process.stdout, stdout, what + ": result text")


def expect_fatal(process, error, what):
    expect_equal(process.returncode, 1, what + ": exit status")
    expect_equal(process.stderr, error, what + ": standard error")


def stage(opts, folder, name, target=None):
    """Copies a fixture into folder with the fixed modification time; returns its path."""
    path = os.path.join(folder, target or name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(os.path.join(opts.fixtures, name), path)
    os.utime(path, (FIXED_TIME, FIXED_TIME))
    return path


# ---- What a picture must show, worked out from the input ----

def set_color(value):
    """Palette index of a lane-error value (logarithmic scale)."""
    if value <= 0:
        return 2
    if value == 1:
        return 3
    if value > 65535:
        return 1
    return 79 - (value.bit_length() - 1)


def set_color_lin(value):
    """Palette index of an attenuation or boost value (linear scale)."""
    for top, index in ((2, 2), (5, 3), (8, 68), (11, 75), (14, 64)):
        if value <= top:
            return index
    return 1


def read_rows(path):
    lines = open(path).read().split("\n")
    names = lines[0].split(",")
    return names, [[int(v) for v in line.split(",")] for line in lines[1:] if line]


def grid_counts(rows, names):
    top = {n: max([r[names.index(n)] for r in rows] + [0]) for n in ("cm", "c1", "c2")}
    return max(min(top["cm"], 15) + 1, 8), max(min(top["c1"], 15) + 1, 8), min(top["c2"], 6) + 1


class Picture:
    def __init__(self, path):
        expect(os.path.exists(path), "no picture " + path)
        self.path = path
        self.image = Image.open(path)
        expect_equal(self.image.mode, "P", path + ": picture mode")
        self.width, self.height = self.image.size
        self.pixels = self.image.load()

    def at(self, x, y):
        """Palette index of canvas pixel (x, y), row 0 at the bottom."""
        return self.pixels[x, self.height - 1 - y]


PLOT_PALETTE = {0: (0, 0, 0), 1: (0, 0, 255), 2: (0, 224, 0), 3: (255, 255, 0), 4: (255, 255, 255),
                5: (0, 152, 0), 255: (224, 224, 192)}
PLOT_PALETTE.update({64 + k: (255, 16 * k, 0) for k in range(16)})


def check_palette(picture):
    palette = picture.image.getpalette()
    for index, colour in PLOT_PALETTE.items():
        expect_equal(tuple(palette[3 * index:3 * index + 3]), colour,
                     "%s: palette entry %d" % (picture.path, index))


def check_cells(picture, names, rows, value_name, scale, repeat):
    """Every cell of the picture against the rows: in normal mode the colour of the last row of its
    setting (the best setting white instead of green), in repeat mode a centre in the colour of the
    largest value and a ring in that of the smallest. Returns the settings drawn white."""
    cm, c1, c2 = (names.index(n) for n in ("cm", "c1", "c2"))
    value = names.index(value_name)
    r, c, b = grid_counts(rows, names)
    expect_equal(picture.height, (9 * r + 52) // 8 * 8, picture.path + ": height")
    cells = {}
    for row in rows:
        cells.setdefault((row[cm], row[c1], row[c2]), []).append(row[value])
    white = []
    for (m, n, k), values in cells.items():
        x0, y0 = 9 * (n + (c + 1) * k + 2), 9 * m + 18
        if repeat:
            ring, centre = scale(min(min(values), 99999999)), scale(max(max(values), 0))
        else:
            ring = centre = scale(values[-1])
            if ring == 2 and picture.at(x0, y0) == 4:
                ring = centre = 4
                white.append((m, n, k))
        for dx in range(9):
            for dy in range(9):
                if dx == 8 or dy == 8:
                    expected = 0
                elif 3 <= dx <= 5 and 3 <= dy <= 5:
                    expected = centre
                else:
                    expected = ring
                got = picture.at(x0 + dx, y0 + dy)
                if got != expected:
                    raise Failure("%s: cell CM %d C1 %d C2 %d, pixel (%d, %d): expected %d, got %d"
                                  % (picture.path, m, n, k, x0 + dx, y0 + dy, expected, got))
    return white


def check_golden(opts, picture_path, golden_name):
    golden = os.path.join(opts.fixtures, golden_name)
    actual = open(picture_path, "rb").read()
    if opts.update_goldens:
        shutil.copyfile(picture_path, golden)
    expected = open(golden, "rb").read()
    if actual == expected:
        return
    width = int.from_bytes(expected[18:22], "little")
    for k in range(min(len(actual), len(expected))):
        if actual[k] != expected[k]:
            if k < HEADER_BYTES:
                raise Failure("%s: header byte %d differs from %s" % (picture_path, k, golden_name))
            x, y = (k - HEADER_BYTES) % width, (k - HEADER_BYTES) // width
            raise Failure("%s: pixel (%d, %d) is %d, %s has %d"
                          % (picture_path, x, y, actual[k], golden_name, expected[k]))
    raise Failure("%s: %d bytes, %s has %d" % (picture_path, len(actual), golden_name, len(expected)))


def score_rows(picture):
    """The rows that hold pixels in the colour of the pass percentages."""
    return {y for x in range(picture.width) for y in range(picture.height) if picture.at(x, y) == 5}


# ---- The cases ----

SAMPLE_SUMMARY = ("CM: 0-15, C1: 0-15, C2: 0-6\n"
                  "At0:0-14, At1:0-15, At2:0-15, At3:0-15, Bo0:0-15, Bo1:0-15, Bo2:0-15, Bo3:0-15, "
                  "Run: 0-0\n")


def case_sample(opts):
    """No file: the sample the jar carries, written into tessaline-sample/ under the current folder
    and read from there again by a later run; four lanes, each with its best setting marked."""
    folder = fresh_folder(opts, "sample")
    sample = os.path.join(folder, "tessaline-sample", "eyemon_sample.txt")
    started = time.time() - 1
    process = tessaline(opts, [], folder)
    expect_success(process, SAMPLE_SUMMARY + "tessaline-sample/eyemon_sample_lnerr_Lane3.bmp\n",
                   "the sample")
    expect_equal(open(sample, "rb").read(), open(opts.default_input, "rb").read(), "the sample's bytes")
    written = os.stat(sample).st_mtime_ns
    process = tessaline(opts, [], folder)
    expect_success(process, None, "the sample again")
    expect_equal(os.stat(sample).st_mtime_ns, written, "the sample is used again, not written again")
    stem = sample[:-4]
    names, rows = read_rows(sample)
    for lane in range(4):
        picture = Picture("%s_lnerr_Lane%d.bmp" % (stem, lane))
        expect(os.stat(picture.path).st_mtime >= started, picture.path + ": not written by this call")
        expect_equal((picture.width, picture.height), (1096, 192), picture.path + ": size")
        check_palette(picture)
        white = check_cells(picture, names, rows, "LnErs%d" % lane, set_color, repeat=False)
        expect_equal(len(white), 1, picture.path + ": best cells")


SMALL_SUMMARY = "CM: 0-7, C1: 0-9, C2: 0-2\nAt0:0-9, Bo0:0-6, Bo1:0-15, Run: 0-0\n"


def case_small(opts):
    """Lane errors of the small fixture: goldens, every cell, the best cells, the percentages."""
    folder = fresh_folder(opts, "small")
    stage(opts, folder, "small.txt")
    process = tessaline(opts, ["small.txt"], folder)
    expect_success(process, SMALL_SUMMARY + "small_lnerr_Lane1.bmp\n", "small.txt")
    names, rows = read_rows(os.path.join(folder, "small.txt"))
    best = {0: [(3, 4, 1)], 1: [(5, 6, 2)]}
    for lane in (0, 1):
        path = os.path.join(folder, "small_lnerr_Lane%d.bmp" % lane)
        picture = Picture(path)
        expect_equal((picture.width, picture.height), (320, 120), path + ": size")
        check_palette(picture)
        expect_equal(check_cells(picture, names, rows, "LnErs%d" % lane, set_color, False),
                     best[lane], path + ": best cells")
        expect(score_rows(picture) == set(range(9 * 8 + 19, 9 * 8 + 26)),
               path + ": the percentages fill their label line and nothing else")
        check_golden(opts, path, "small_lnerr_Lane%d.bmp" % lane)


def case_small_att(opts):
    """Attenuation mode on the small fixture: the linear scale, and its own picture names."""
    folder = fresh_folder(opts, "small_att")
    stage(opts, folder, "small.txt")
    process = tessaline(opts, ["small.txt", "--mode", "att"], folder)
    expect_success(process, SMALL_SUMMARY + "small_att_Lane1.bmp\n", "small.txt --mode att")
    names, rows = read_rows(os.path.join(folder, "small.txt"))
    path = os.path.join(folder, "small_att_Lane0.bmp")
    white = check_cells(Picture(path), names, rows, "At", set_color_lin, False)
    expect_equal(len(white), 1, path + ": best cells")
    check_golden(opts, path, "small_att_Lane0.bmp")


def case_repeat(opts):
    """Settings measured three times: every cell shows the range of its rows, nothing is white."""
    folder = fresh_folder(opts, "repeat")
    stage(opts, folder, "repeat.txt")
    process = tessaline(opts, ["repeat.txt"], folder)
    expect_success(process, "CM: 0-7, C1: 0-7, C2: 0-0\nAt0:0-9, Run: 0-2\nrepeat_lnerr_Lane0.bmp\n",
                   "repeat.txt")
    names, rows = read_rows(os.path.join(folder, "repeat.txt"))
    path = os.path.join(folder, "repeat_lnerr_Lane0.bmp")
    picture = Picture(path)
    check_cells(picture, names, rows, "l0", set_color, repeat=True)
    whites = [(x, y) for x in range(picture.width) for y in range(picture.height) if picture.at(x, y) == 4]
    expect_equal(whites, [], path + ": white pixels")
    check_golden(opts, path, "repeat_lnerr_Lane0.bmp")


def call(path, second="", mode=2, axes=(1, 0, 2), switch=1):
    return "%d|%s|%s|%d|%d|%d|%d" % (switch, path, second, axes[0], axes[1], axes[2], mode)


def pictures_of(folder):
    """The bytes of every picture in folder, by name."""
    return {name: open(os.path.join(folder, name), "rb").read()
            for name in sorted(os.listdir(folder)) if name.endswith(".bmp")}


def case_carry_over(opts):
    """Nothing of one call reaches the next in the same JVM: a file with fewer lanes than the one
    before (first, then second), a bare "At" after a file that bound another lane (bareat), in both
    orders. Every result text and picture is that of the same call in a fresh JVM."""
    names = ("first.txt", "second.txt", "bareat.txt")
    alone = fresh_folder(opts, "carry_over/alone")
    fresh_results = {}
    for name in names:
        stage(opts, alone, name)
        process, results = calls(opts, [call(name)], alone)
        expect_success(process, None, name + " alone")
        fresh_results[name] = results[0]
    expect_equal(fresh_results["second.txt"], "CM: 0-7, C1: 0-7, C2: 0-1\n\nsecond_lnerr_Lane0.bmp\n",
                 "second alone")
    for order in (names, tuple(reversed(names))):
        folder = fresh_folder(opts, "carry_over/together")
        for name in order:
            stage(opts, folder, name)
        process, results = calls(opts, [call(name) for name in order], folder)
        expect_success(process, None, " then ".join(order))
        expect_equal(results, [fresh_results[name] for name in order], " then ".join(order))
        expect_equal(pictures_of(folder), pictures_of(alone), "pictures of " + " then ".join(order))


def case_second_text(opts):
    """The second text changes nothing, a null one included; the result strings stay as they were."""
    folder = fresh_folder(opts, "second_text")
    stage(opts, folder, "small.txt", "a/small.txt")
    stage(opts, folder, "small.txt", "b/small.txt")
    process, results = calls(opts, [call("a/small.txt", "anything"), call("b/small.txt", "<null>")],
                             folder)
    expect_success(process, None, "two calls")
    expect_equal(results, [SMALL_SUMMARY + "a/small_lnerr_Lane1.bmp\n",
                           SMALL_SUMMARY + "b/small_lnerr_Lane1.bmp\n"], "results")
    for lane in (0, 1):
        a = open(os.path.join(folder, "a/small_lnerr_Lane%d.bmp" % lane), "rb").read()
        b = open(os.path.join(folder, "b/small_lnerr_Lane%d.bmp" % lane), "rb").read()
        expect(a == b, "lane %d: the pictures of the two calls differ" % lane)


def case_path_switch(opts):
    """Path switch 0 or less reads the built-in default, whatever path is given."""
    folder = fresh_folder(opts, "path_switch")
    expected = SAMPLE_SUMMARY + opts.default_input[:-4] + "_lnerr_Lane3.bmp\n"
    process, results = calls(opts, [call("missing.txt", switch=0), call("<null>", switch=-5)], folder)
    expect_success(process, None, "path switch 0 and -5")
    expect_equal(results, [expected, expected], "path switch 0 and -5")


def case_fatal(opts):
    """Fatal errors end the JVM with status 1 and the error line on standard error; pictures of the
    lanes before stay."""
    folder = fresh_folder(opts, "fatal")
    stage(opts, folder, "small.txt")
    stage(opts, folder, "header.txt")
    stage(opts, folder, "small.txt", "blocked/small.txt")
    os.makedirs(os.path.join(folder, "blocked/small_lnerr_Lane1.bmp"))
    cases = [
        (["nope.txt"], "ERROR: Unable to open Eye Monitor file: nope.txt\n"),
        (["header.txt"], "ERROR: No data to process: header.txt\n"),
        (["small.txt", "--axes", "1,0,3"], "ERROR: Invalid axis selector: 3\n"),
        (["blocked/small.txt"], "ERROR: Cannot open output file: blocked/small_lnerr_Lane1.bmp\n"),
    ]
    for args, error in cases:
        process = tessaline(opts, args, folder)
        expect_fatal(process, error, " ".join(args))
        expect_equal(process.stdout, "", " ".join(args) + ": standard output")
    check_golden(opts, os.path.join(folder, "blocked/small_lnerr_Lane0.bmp"), "small_lnerr_Lane0.bmp")

    process, _ = calls(opts, [call("small.txt", mode=7)], folder)
    expect_fatal(process, "ERROR: Invalid plot mode: 7\n", "plot mode 7")
    process, _ = calls(opts, [call("<null>")], folder)
    expect_fatal(process, "ERROR: Unable to open Eye Monitor file: \n", "null path")
    # A folder as the input (the command takes a folder for a batch, so the call is made directly).
    os.makedirs(os.path.join(folder, "folder.txt"))
    process, _ = calls(opts, [call("folder.txt")], folder)
    expect_fatal(process, "ERROR: Unable to open Eye Monitor file: folder.txt\n", "a folder as the input")
    os.symlink("/proc/self/mem", os.path.join(folder, "mem.txt"))
    process = tessaline(opts, ["mem.txt"], folder)
    expect_fatal(process, "ERROR: Read error: mem.txt\n", "an input that fails at its first read")


def case_command_line(opts):
    """The tessaline command's own options."""
    folder = fresh_folder(opts, "command_line")
    stage(opts, folder, "small.txt")
    process = tessaline(opts, ["--help"], folder)
    expect_success(process, None, "--help")
    expect(process.stdout.startswith("usage: tessaline [FILE]"), "--help: " + process.stdout)
    for args in (["--bogus"], ["small.txt", "--mode", "loud"], ["small.txt", "--axes", "1,0"],
                 ["small.txt", "--jobs", "0"]):
        process = tessaline(opts, args, folder)
        expect_equal(process.returncode, 2, " ".join(args) + ": exit status")
        expect(process.stderr.startswith("tessaline: "), " ".join(args) + ": " + process.stderr)
    process = tessaline(opts, ["small.txt", "--mode", "boost", "--axes", "1,0,2"], folder)
    expect_success(process, SMALL_SUMMARY + "small_boost_Lane1.bmp\n", "--mode boost")


def sweep_file(path, seed, rows):
    """Writes an eye-monitor file of four lanes over rows settings of a seeded sweep, each setting once
    (at most 1280); every such file has one header."""
    generator = random.Random(seed)
    settings = [(cm, c1, c2) for c2 in range(5) for c1 in range(16) for cm in range(16)]
    generator.shuffle(settings)
    lines = ["cm,c1,c2,l0,l1,l2,l3,At,Bo"]
    for setting in settings[:rows]:
        errors = [generator.choice((0, 0, 0, generator.randrange(1, 70000))) for _ in range(4)]
        lines.append(",".join(str(v) for v in list(setting) + errors +
                              [generator.randrange(16), generator.randrange(16)]))
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    os.utime(path, (FIXED_TIME, FIXED_TIME))


def case_threads(opts):
    """Calls from several threads at once, many rounds: each gets the result text and pictures of the
    same call made alone, and every picture reads back whole."""
    folder = fresh_folder(opts, "threads")
    files = []
    for k in range(5):
        files.append("file%d.txt" % k)
        sweep_file(os.path.join(folder, files[-1]), 40 + k, 400 + 200 * k)
    process = run_java(opts, "TessalineThreads", ["6", "12"] + files, folder)
    expect_success(process, "passed: 72 calls\n", "six threads, twelve rounds")
    for name in files:
        names, rows = read_rows(os.path.join(folder, name))
        for lane in range(4):
            picture = Picture(os.path.join(folder, "%s_lnerr_Lane%d.bmp" % (name[:-4], lane)))
            check_cells(picture, names, rows, "l%d" % lane, set_color, repeat=False)
    expect_equal(sorted(n for n in os.listdir(folder) if not n.endswith((".txt", ".bmp"))), [],
                 "files left beside the pictures")


def case_unicode_path(opts):
    """A folder whose name holds an accented letter, a CJK character and a character beyond U+FFFF:
    the pictures land beside the input, and the result text names them as the host spelled it."""
    folder = fresh_folder(opts, "unicode_path")
    name = "Jos\u00e9_\u4e2d_\U0001F600"
    stage(opts, folder, "small.txt", os.path.join(name, "small.txt"))
    path = name + "/small.txt"
    process, results = calls(opts, [call("hex:" + path.encode("utf-8").hex())], folder)
    expect_success(process, None, "a path beyond ASCII")
    expect_equal(results, [SMALL_SUMMARY + name + "/small_lnerr_Lane1.bmp\n"], "result text")
    for lane in (0, 1):
        check_golden(opts, os.path.join(folder, name, "small_lnerr_Lane%d.bmp" % lane),
                     "small_lnerr_Lane%d.bmp" % lane)
    expect_equal(sorted(os.listdir(os.path.join(folder, name))),
                 ["small.txt", "small_lnerr_Lane0.bmp", "small_lnerr_Lane1.bmp"], "files in the folder")


def case_exports(opts):
    """The shared library exports the two entry points and nothing else of its own."""
    listing = subprocess.run(["nm", "-D", "--defined-only", opts.library], capture_output=True,
                             text=True, check=True).stdout
    symbols = {line.split()[-1] for line in listing.splitlines() if line.strip()}
    linker = {"_init", "_fini", "_edata", "_end", "__bss_start"}
    expect_equal(symbols - linker, set(opts.exports.split(",")), "exported symbols")


def case_dependencies(opts):
    """The shared library needs the C runtime only (and a sanitizer's runtime in a sanitized build)."""
    listing = subprocess.run(["readelf", "-d", opts.library], capture_output=True, text=True,
                             check=True).stdout
    needed = {line.split("[")[1].rstrip("]") for line in listing.splitlines() if "(NEEDED)" in line}
    sanitizer = {name for name in needed if name.startswith(("libasan.", "libubsan."))}
    expect(needed - sanitizer <= {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2"}, "needed libraries: %s" % sorted(needed))


def case_no_exit_destructors(opts):
    """Nothing of the library is torn down at process exit, while other JVM threads may still be in or
    waiting for a call: it registers no destructor or exit handler."""
    listing = subprocess.run(["nm", "-D", "--undefined-only", opts.library], capture_output=True,
                             text=True, check=True).stdout
    symbols = {line.split()[-1].split("@")[0] for line in listing.splitlines() if line.strip()}
    expect_equal(symbols & {"__cxa_atexit", "atexit", "on_exit", "__cxa_thread_atexit_impl"}, set(),
                 "exit handlers the library registers")


# The options every case of this script is run with.
OPTIONS = ("--java", "--host-jar", "--calls-jar", "--libdir", "--library", "--fixtures", "--work",
           "--default-input", "--exports")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS, ("--update-goldens",)))
