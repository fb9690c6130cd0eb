#!/usr/bin/env python3
"""The typed API and the command's --json in a real JVM: the library loaded by the class Tessaline,
called through Tessaline.domain and through EyeMonitor.analyse by the driver TypedCalls.

Each case is one CTest test (tests/entry_typed.cmake). A call's outcome is the driver's JSON of what it
returned (the result text, the typed Analysis record by record, or the exception) and the SHA-256 of
each lane picture of its input after it; "the same as a fresh JVM" means the same outcome from a JVM
that made that call alone, in a folder of its own holding the same files under the same names. Pictures
are read with Pillow; every input gets a fixed modification time and the JVM runs with TZ=UTC, so
captions read 2021-Sep-17.

    check.py CASE --java JAVA --host-jar JAR --calls-jar JAR --libdir DIR --hooked LIB
             --caption PROGRAM --fixtures DIR --sample FILE --readme README.md --work DIR
             --leak-calls N --leak-checkpoint N
"""
import concurrent.futures
import datetime
import itertools
import json
import os
import random
import re
import shutil
import resource
import subprocess
import sys
import urllib.parse

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import FIXED_TIME, Failure, expect, expect_equal, fresh_folder  # noqa: E402

DATE = "2021-Sep-17"
TABLE_ROWS = 458752  # data rows the library's table holds


# ---- Files ----

def write_file(path, header, rows):
    """Writes an eye-monitor file of the header and rows (lists of numbers), dated FIXED_TIME."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", newline="\n") as out:
        out.write(header + "\n")
        out.writelines(",".join(str(v) for v in row) + "\n" for row in rows)
    os.utime(path, (FIXED_TIME, FIXED_TIME))
    return path


def stage(source, folder, name):
    """Copies source into folder as name, dated FIXED_TIME; returns the copy's path."""
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    shutil.copyfile(source, path)
    os.utime(path, (FIXED_TIME, FIXED_TIME))
    return path


def fixture(opts, name):
    return os.path.join(opts.fixtures, name)


def errors(g):
    return g.choice((1, 2, 5, 70, 4000, 65536, 100000))


def columns_file(path, lanes, run, att_bo, cm, seed):
    """A sweep over C1 0..11, C2 0..2 (and CM 0..9 when cm), one row per setting, with the lanes'
    error columns, a run column when run and a bare At and Bo after each lane when att_bo."""
    g = random.Random(seed)
    names = (["cm"] if cm else []) + ["c1", "c2"] + (["run"] if run else [])
    for lane in lanes:
        names += ["LnErs%d" % lane] + (["At", "Bo"] if att_bo else [])
    rows = []
    for c2, cm_value, c1 in itertools.product(range(3), range(10 if cm else 1), range(12)):
        row = ([cm_value] if cm else []) + [c1, c2] + ([g.randrange(3)] if run else [])
        for lane in lanes:
            near = (cm_value - 3 - lane) ** 2 + (c1 - 5) ** 2 <= 3 + 2 * c2
            row += [0 if near or g.random() < 0.2 else errors(g)]
            row += [g.randrange(16), g.randrange(16)] if att_bo else []
        rows.append(row)
    return write_file(path, ",".join(names), rows)


def overflow_file(path):
    """One data row more than the table holds, of four lanes with a run column and bare At and Bo."""
    with open(path, "w") as out:
        out.write("cm,c1,c2,run,LnErs0,At,Bo,LnErs1,LnErs2,LnErs3\n")
        out.write("1,2,1,1,0,3,4,0,0,0\n" * (TABLE_ROWS + 1))
    os.utime(path, (FIXED_TIME, FIXED_TIME))
    return path


# ---- Running the JVM ----

# Open files a JVM of the hooked library may have: few enough that a call can use them all up, so that
# the library cannot open its input (the JVM does not raise the limit, -XX:-MaxFDLimit, and does not
# read its container's limits now and then, -XX:-UseContainerSupport).
HOOKED_OPEN_FILES = 256


def run_java(opts, args, cwd, hooked=False, jvm=()):
    library = "-Dtessaline.library=" + opts.hooked if hooked else "-Djava.library.path=" + opts.libdir
    limits = ["-XX:-MaxFDLimit", "-XX:-UseContainerSupport"] if hooked else []
    command = [opts.java, library] + limits + list(jvm) + [
        "-cp", os.pathsep.join([opts.host_jar, opts.calls_jar])] + args
    env = dict(os.environ, TZ="UTC")

    def limit_open_files():
        resource.setrlimit(resource.RLIMIT_NOFILE, (HOOKED_OPEN_FILES, HOOKED_OPEN_FILES))

    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, encoding="utf-8",
                          timeout=240, preexec_fn=limit_open_files if hooked else None)


def call_text(entry, path, axes=(1, 0, 2), mode=2, fail=0, exhaust=False):
    """A call of the driver: entry "domain" or "typed", the input path, the three axis selectors, the
    plot mode, the allocations to fail first, and whether the JVM's open files are used up first."""
    return "|".join([entry, path] + [str(v) for v in axes] + [str(mode), str(fail), str(int(exhaust))])


def calls(opts, call_texts, cwd, hooked=False):
    """Makes the calls in one JVM; returns each call's outcome. The library writes nothing to standard
    error, whatever the calls do."""
    process = run_java(opts, ["TypedCalls", "calls"] + call_texts, cwd, hooked)
    expect_equal(process.returncode, 0, "TypedCalls: exit status (stderr: %s)" % process.stderr)
    expect_equal(process.stderr, "", "TypedCalls: standard error")
    blocks = process.stdout.split("=== call ")[1:]
    expect_equal(len(blocks), len(call_texts), "outcomes printed")
    return [json.loads(block.split("\n", 1)[1]) for block in blocks]


def fresh_outcomes(opts, case, call_texts, files):
    """Each of the calls made alone in a fresh JVM, in a folder of its own inside the case's folder
    (of the working folder) that holds copies of files, names in the case's folder: {call_text: outcome}."""
    def alone(k, call):
        own = fresh_folder(opts, os.path.join(case, "fresh%d" % k))
        for name in files:
            shutil.copy2(os.path.join(opts.work, case, name), own)
        return call, calls(opts, [call], own)[0]
    distinct = sorted(set(call_texts))
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        return dict(pool.map(lambda pair: alone(*pair), enumerate(distinct)))


def typed_analysis(outcome, what):
    expect("analysis" in outcome, "%s: no analysis: %s" % (what, outcome))
    return outcome["analysis"]


# ---- The cases ----

def case_fresh_each_call(opts):
    """In one JVM, files with other columns one after another, both orders, both entries: every
    outcome is the fresh JVM's."""
    folder = fresh_folder(opts, "fresh_each_call")
    columns_file(os.path.join(folder, "four.txt"), (0, 1, 2, 3), run=True, att_bo=True, cm=True, seed=1)
    columns_file(os.path.join(folder, "two.txt"), (0, 1), run=False, att_bo=False, cm=True, seed=2)
    columns_file(os.path.join(folder, "nocm.txt"), (2,), run=False, att_bo=False, cm=False, seed=3)
    files = ("four.txt", "two.txt", "nocm.txt")
    # Every call follows a call on another file, through the other entry.
    forward = [call_text(entry, name) for entry, name in zip(("domain", "typed") * 3, files * 2)]
    backward = [call_text(entry, name) for entry, name in zip(("typed", "domain") * 3, tuple(reversed(files)) * 2)]
    alone = fresh_outcomes(opts, "fresh_each_call", forward + backward, files)

    # The files are what the case needs: the second has fewer lanes and no run or At/Bo column.
    two = typed_analysis(alone[call_text("typed", "two.txt")], "two.txt")
    expect_equal(two["pictures"], ["two_lnerr_Lane0.bmp", "two_lnerr_Lane1.bmp"], "two.txt alone")
    expect_equal((two["run"], two["attenuation"], two["boost"]), (None, {}, {}), "two.txt alone")
    four = typed_analysis(alone[call_text("typed", "four.txt")], "four.txt")
    expect_equal((len(four["pictures"]), four["run"]), (4, {"low": 0, "high": 2}), "four.txt alone")
    for name in files:
        domain, typed = alone[call_text("domain", name)], alone[call_text("typed", name)]
        expect_equal(typed["pictures"], domain["pictures"], name + ": pictures of the two entries")
        expect_equal(typed_analysis(typed, name)["pictures"], sorted(domain["pictures"]),
                     name + ": the pictures the typed call names")

    for order, sequence in (("forward", forward), ("backward", backward)):
        together = fresh_folder(opts, "fresh_each_call/" + order)
        for name in files:
            shutil.copy2(os.path.join(folder, name), together)
        for k, outcome in enumerate(calls(opts, sequence, together)):
            expect_equal(outcome, alone[sequence[k]], "%s call %d (%s)" % (order, k + 1, sequence[k]))


def error_inputs(opts, folder):
    """The good input and one input per error raised inside the library, each with the outcome its
    call must have: {name: (call_text, error, detail, pictures)}."""
    stage(fixture(opts, "small.txt"), folder, "small.txt")
    stage(fixture(opts, "header.txt"), folder, "header.txt")
    stage(fixture(opts, "small.txt"), folder, "blocked/small.txt")
    os.makedirs(os.path.join(folder, "blocked/small_lnerr_Lane1.bmp"))
    stage(fixture(opts, "small.txt"), folder, "font/small.txt")
    stage(fixture(opts, "small.txt"), folder, "unopened.txt")
    os.symlink("/proc/self/mem", os.path.join(folder, "mem.txt"))
    overflow_file(os.path.join(folder, "overflow.txt"))
    return {
        "no data": (call_text("typed", "header.txt"), "NO_DATA", "header.txt", []),
        # A readable regular file, but the call has no open file left to read it with.
        "cannot open": (call_text("typed", "unopened.txt", exhaust=True), "UNABLE_TO_OPEN_INPUT",
                        "unopened.txt", []),
        "read error": (call_text("typed", "mem.txt"), "READ_ERROR", "mem.txt", []),
        "picture path taken": (call_text("typed", "blocked/small.txt"), "CANNOT_OPEN_OUTPUT",
                               "blocked/small_lnerr_Lane1.bmp", ["blocked/small_lnerr_Lane0.bmp"]),
        "no memory": (call_text("typed", "font/small.txt", fail=1), "FONT_MEMORY", "", []),
        "table overflow": (call_text("typed", "overflow.txt"), "TABLE_OVERFLOW",
                           "Line: %d" % (TABLE_ROWS + 2), []),
    }


GOOD = call_text("typed", "small.txt")
GOOD_DOMAIN = call_text("domain", "small.txt")
GOOD_FILES = ("small.txt",)


def check_failure(outcome, expected, good, what):
    """A failed call's outcome: the exception, and on disk the pictures it names, each as the good
    call (on the same file elsewhere) wrote it."""
    _, error, detail, pictures = expected
    expect_equal(outcome.get("exception"), {"error": error, "detail": detail, "pictures": pictures},
                 what + ": exception")
    good_pictures = {os.path.basename(k): v for k, v in good["pictures"].items()}
    expect_equal(outcome["pictures"], {p: good_pictures[os.path.basename(p)] for p in pictures},
                 what + ": pictures on disk")


def case_errors(opts):
    """In one JVM, every error raised inside the library, each followed by a good call through one
    entry or the other: the right AnalysisError, detail and pictures; the good calls' outcomes are
    the fresh JVM's."""
    folder = fresh_folder(opts, "errors")
    inputs = error_inputs(opts, folder)
    good = fresh_outcomes(opts, "errors", [GOOD, GOOD_DOMAIN], GOOD_FILES)
    sequence = [GOOD]
    for k, expected in enumerate(inputs.values()):
        sequence += [expected[0], (GOOD_DOMAIN, GOOD)[k % 2]]
    outcomes = calls(opts, sequence, folder, hooked=True)
    for k, (what, expected) in enumerate(inputs.items()):
        check_failure(outcomes[2 * k + 1], expected, good[GOOD], what)
    for k in range(0, len(sequence), 2):
        expect_equal(outcomes[k], good[sequence[k]], "good call %d (%s)" % (k + 1, sequence[k]))


def case_leak(opts):
    """Many failing calls, each followed by a good one, in one JVM: the same outcome every time, and
    the same live allocations of the library, JNI global references of the library and open file
    descriptors from call 1000 (in the sanitized build fewer calls) to the last."""
    folder = fresh_folder(opts, "leak")
    inputs = error_inputs(opts, folder)
    good = fresh_outcomes(opts, "leak", [GOOD], GOOD_FILES)[GOOD]
    failing = [expected[0] for expected in inputs.values()]
    process = run_java(opts, ["TypedCalls", "loop", opts.leak_calls, opts.leak_checkpoint, GOOD] + failing,
                       folder, hooked=True)
    expect_equal(process.returncode, 0, "TypedCalls loop: exit status (stderr: %s)" % process.stderr)
    expect_equal(process.stderr, "", "TypedCalls loop: standard error")
    first = re.search(r"^first good call: (.*)$", process.stdout, re.M)
    expect(first is not None, "no good call: " + process.stdout)
    expect_equal(json.loads(first.group(1)), good, "the first good call")
    for k, (what, expected) in enumerate(inputs.items()):
        failure = re.search(r"^failing call %d: (.*)$" % k, process.stdout, re.M)
        expect(failure is not None, what + ": no outcome printed")
        check_failure(json.loads(failure.group(1)), expected, good, what)

    for figure in ("live allocations", "JNI global references", "open file descriptors"):
        counts = re.search(r"^%s: (-?\d+) after call \d+, (-?\d+) after call \d+$" % figure,
                           process.stdout, re.M)
        expect(counts is not None, "no count of %s printed: %s" % (figure, process.stdout))
        print(counts.group(0))
        expect_equal(counts.group(2), counts.group(1), figure)


# ---- The command's JSON ----

def command(opts, args, cwd):
    """Runs the command tessaline (the class Tessaline) with args in cwd."""
    return run_java(opts, ["Tessaline"] + args, cwd)


def json_setting(best):
    """A best setting of the typed API as the command writes it."""
    return None if best is None else dict(best["setting"], radius=best["radius"])


# What the typed API holds, by record component: the command's JSON must hold each of them but the
# result text, whose three lines the JSON object replaces (their values are its largest settings,
# ranges and pictures).
ANALYSIS_COMPONENTS = {"largestCm", "largestC1", "largestC2", "attenuation", "boost", "run", "pictures",
                       "plottedCm", "plottedC1", "plottedC2", "repeatMode", "lanes", "commonSetting",
                       "resultText", "input", "mode", "axes", "fileDate", "warnings"}
AXIS_NAMES = ["CM", "C1", "C2"]
LANE_COMPONENTS = {"lane", "picture", "best", "marked", "attenuation", "boost", "margins", "planes",
                   "zeroSettings"}


def expected_json(analysis, input_path, mode, axes):
    """The command's JSON object of a successful call, without its format and grade, from the typed
    Analysis of the same call."""
    expect_equal(set(analysis), ANALYSIS_COMPONENTS, "the components of Analysis")
    lanes = []
    for lane in analysis["lanes"]:
        expect_equal(set(lane), LANE_COMPONENTS, "the components of LaneAnalysis")
        lanes.append({"lane": lane["lane"], "picture": lane["picture"],
                      "best": json_setting(lane["best"]), "marked": lane["marked"],
                      "attenuation": lane["attenuation"], "boost": lane["boost"],
                      "margins": lane["margins"], "planes": lane["planes"],
                      "zeroSettings": [[s["cm"], s["c1"], s["c2"]] for s in lane["zeroSettings"]]})
    expect_equal(analysis["pictures"], [lane["picture"] for lane in lanes], "the pictures are the lanes'")
    last = analysis["pictures"][-1] if analysis["pictures"] else ""
    text = analysis["resultText"]
    # A text cut at its 299 characters ends inside the last picture's path.
    cut = len(text.encode()) == 299 and text.count("\n") == 2 and last.startswith(text.split("\n")[2])
    expect(text.endswith("\n" + last + "\n") or cut, "the result text ends with the last picture")
    expect_equal((analysis["input"], analysis["mode"], analysis["axes"]),
                 (input_path, {"lnerr": "LANE_ERRORS", "att": "ATTENUATION", "boost": "BOOST"}[mode],
                  [AXIS_NAMES[a] for a in axes]), "the typed input, mode and axes")
    return {"input": input_path, "mode": mode, "axes": list(axes),
            "largest": {"cm": analysis["largestCm"], "c1": analysis["largestC1"],
                        "c2": analysis["largestC2"]},
            "attenuation": analysis["attenuation"], "boost": analysis["boost"], "run": analysis["run"],
            "plotted": {"cm": analysis["plottedCm"], "c1": analysis["plottedC1"],
                        "c2": analysis["plottedC2"]},
            "repeatMode": analysis["repeatMode"],
            "commonSetting": json_setting(analysis["commonSetting"]), "lanes": lanes}


def json_output(process, status, what):
    """The one JSON object a command printed, with the exit status it must have had."""
    expect_equal(process.returncode, status, what + ": exit status (stderr: %s)" % process.stderr)
    lines = process.stdout.split("\n")
    expect(len(lines) == 2 and lines[1] == "", what + ": not one line: %r" % process.stdout)
    try:
        return json.loads(lines[0])
    except ValueError as error:
        raise Failure("%s: not JSON (%s): %s" % (what, error, lines[0]))


def json_inputs(opts, folder):
    """The files whose JSON the cases compare: four lanes, two with a common setting, repeat mode, no
    range columns, a result text cut at its limit, a name with a backslash and quotes; (path, axes)
    each."""
    stage(opts.sample, folder, "sample.txt")
    stage(fixture(opts, "small.txt"), folder, "small.txt")
    stage(fixture(opts, "repeat.txt"), folder, "repeat.txt")
    columns_file(os.path.join(folder, "two.txt"), (1, 3), run=False, att_bo=False, cm=True, seed=4)
    os.makedirs(os.path.join(folder, WIDE_FOLDER), exist_ok=True)
    wide_file(os.path.join(folder, WIDE_FOLDER, "wide.txt"))
    # A backslash, as every Windows path holds, and a quote: the JSON strings escape both.
    stage(fixture(opts, "small.txt"), folder, "back\\slash \"q\".txt")
    return [("sample.txt", (1, 0, 2)), ("small.txt", (1, 0, 2)), ("small.txt", (0, 1, 2)),
            ("repeat.txt", (1, 0, 2)), ("two.txt", (2, 1, 0)), (WIDE_FOLDER + "/wide.txt", (1, 0, 2)),
            ("back\\slash \"q\".txt", (1, 0, 2))]


# A folder whose name makes the result text of wide.txt longer than its 299 characters.
WIDE_FOLDER = "w" * 200


def wide_file(path):
    """Four lanes, each with an attenuation and a boost column of ten-digit values, and a run column:
    the summary's widest ranges."""
    rows = [[1, 2, 3], [0, 0, 0]]
    for lane in range(4):
        for k, sign in enumerate((-1, 1)):
            rows[k] += [k, sign * (1000000000 + 2 * lane), sign * (1000000001 + 2 * lane)]
    rows[0].append(7)
    rows[1].append(0)
    names = ["cm", "c1", "c2"] + ["l%d,At%d,Bo%d" % (lane, lane, lane) for lane in range(4)] + ["run"]
    return write_file(path, ",".join(names), rows)


def case_command_json(opts):
    """--json prints one JSON object that holds what the typed API holds for the same call."""
    inputs = json_inputs(opts, fresh_folder(opts, "command_json/typed"))
    json_inputs(opts, fresh_folder(opts, "command_json/command"))
    typed = calls(opts, [call_text("typed", path, axes) for path, axes in inputs],
                  os.path.join(opts.work, "command_json/typed"))
    for (path, axes), outcome in zip(inputs, typed):
        what = "%s --axes %s" % (path, axes)
        process = command(opts, [path, "--json", "--axes", ",".join(str(a) for a in axes)],
                          os.path.join(opts.work, "command_json/command"))
        expect_equal(process.stderr, "", what + ": standard error")
        printed = json_output(process, 0, what)
        expect(isinstance(printed.pop("format", None), int), what + ": no format number")
        # No --fields gives no fields; the date is the typed one to the second, with its offset
        # written out (the typed one prints as OffsetDateTime.toString does).
        expect_equal(printed.pop("fields", None), {}, what + ": the fields without --fields")
        folder = os.path.join(opts.work, "command_json/command")
        uri = printed.pop("inputUri", None) or ""
        expect(uri.startswith("file:///") and urllib.parse.unquote_to_bytes(uri[7:])
               == os.fsencode(os.path.join(folder, path)), what + ": inputUri %r" % uri)
        analysis = typed_analysis(outcome, what)
        date, typed_date = printed.pop("fileDate", None), analysis.pop("fileDate")
        expect(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d", date or ""),
               what + ": fileDate %r" % date)
        parsed, typed_parsed = (datetime.datetime.fromisoformat(d) for d in (date, typed_date))
        expect_equal((parsed, parsed.utcoffset()), (typed_parsed.replace(microsecond=0),
                                                     typed_parsed.utcoffset()), what + ": fileDate")
        expect_equal(printed.pop("warnings", None), analysis.pop("warnings"), what + ": warnings")
        analysis.update(fileDate=None, warnings=[])
        expect_equal(printed, expected_json(analysis, path, "lnerr", axes), what)
        if path.startswith(WIDE_FOLDER):
            # The result text is cut inside the last picture's path; the JSON holds every range.
            expect(not typed_analysis(outcome, what)["resultText"].endswith(".bmp\n"),
                   what + ": the result text is not cut")
            expect_equal((len(printed["attenuation"]), len(printed["boost"]), printed["run"] is None),
                         (4, 4, False), what + ": the ranges")


def case_require_radius(opts):
    """--require-radius: status 0 when every lane's best setting reaches the radius, 3 when one
    falls short (repeat mode: all of them), 2 for a radius outside 1 to 15 or another mode, 1 with
    the error's JSON object when the call fails."""
    folder = fresh_folder(opts, "require_radius")
    stage(opts.sample, folder, "sample.txt")
    stage(fixture(opts, "repeat.txt"), folder, "repeat.txt")
    stage(fixture(opts, "header.txt"), folder, "header.txt")
    stage(fixture(opts, "small.txt"), folder, "blocked/small.txt")
    os.makedirs(os.path.join(folder, "blocked/small_lnerr_Lane1.bmp"))
    plain = command(opts, ["sample.txt"], folder)
    expect_equal(plain.returncode, 0, "sample.txt: exit status")
    radii = {lane["lane"]: lane["best"]["radius"]
             for lane in json_output(command(opts, ["sample.txt", "--json"], folder), 0, "--json")["lanes"]}
    low, high = min(radii.values()), max(radii.values())
    expect(low < high, "sample.txt: the lanes' radii differ: %s" % radii)

    for required, status in ((low, 0), (high, 3)):
        what = "sample.txt --require-radius %d" % required
        printed = json_output(command(opts, ["sample.txt", "--json", "--require-radius", str(required)],
                                      folder), status, what)
        failing = sorted(lane for lane, radius in radii.items() if radius < required)
        expect_equal(printed["grade"], {"requiredRadius": required, "passed": not failing,
                                        "failingLanes": failing}, what + ": grade")
        for lane in printed["lanes"]:
            expect_equal(lane["grade"]["passed"], lane["lane"] not in failing,
                         "%s: lane %d passes" % (what, lane["lane"]))
        lines = command(opts, ["sample.txt", "--require-radius", str(required)], folder)
        expect_equal(lines.returncode, status, what + " without --json: exit status")
        expect(lines.stdout.startswith(plain.stdout), what + ": the result lines: " + lines.stdout)

    printed = json_output(command(opts, ["repeat.txt", "--json", "--require-radius", "1"], folder), 3,
                          "repeat.txt --require-radius 1")
    expect(printed["repeatMode"] and not printed["grade"]["passed"], "repeat.txt: " + str(printed))
    for lane in printed["lanes"]:
        expect(not lane["grade"]["passed"] and "repeat" in lane["grade"]["reason"],
               "repeat.txt: lane grade %s" % lane["grade"])

    for args in (["--require-radius", "0"], ["--require-radius", "16"], ["--require-radius", "x"],
                 ["--mode", "att", "--require-radius", "3"]):
        process = command(opts, ["sample.txt", "--json"] + args, folder)
        expect_equal((process.returncode, process.stdout), (2, ""), " ".join(args))
        expect(process.stderr.startswith("tessaline: "), " ".join(args) + ": " + process.stderr)

    for path, args, error, message, detail, pictures in (
            ("header.txt", ["--require-radius", "1"], "NO_DATA", "No data to process", "header.txt", []),
            ("blocked/small.txt", [], "CANNOT_OPEN_OUTPUT", "Cannot open output file",
             "blocked/small_lnerr_Lane1.bmp", ["blocked/small_lnerr_Lane0.bmp"])):
        process = command(opts, [path, "--json"] + args, folder)
        printed = json_output(process, 1, path)
        expect_equal(process.stderr, "ERROR: %s: %s\n" % (message, detail), path + ": standard error")
        expect_equal((printed["error"], printed["pictures"]),
                     ({"name": error, "message": message, "detail": detail}, pictures), path)


# ---- The best marker and the caption, read from the pictures ----

class Picture:
    def __init__(self, path):
        expect(os.path.isfile(path), "no picture " + path)
        self.path = path
        with Image.open(path) as image:
            expect_equal(image.mode, "P", path + ": picture mode")
            self.width, self.height = image.size
            self.data = image.tobytes()

    def row(self, y):
        """The palette indices of canvas row y, counted from the bottom."""
        start = (self.height - 1 - y) * self.width
        return self.data[start:start + self.width]

    def pixels_of(self, index):
        """The canvas pixels (x, y) of palette index."""
        found, at = set(), self.data.find(index)
        while at >= 0:
            found.add((at % self.width, self.height - 1 - at // self.width))
            at = self.data.find(index, at + 1)
        return found


WHITE = 4


def read_table(path):
    """The header names and the rows of setting (cm, c1, c2) of an eye-monitor file with one row per
    setting, each a dict by name."""
    lines = open(path).read().split("\n")
    names = lines[0].split(",")
    rows = {}
    for line in lines[1:]:
        if line:
            row = dict(zip(names, (int(v) for v in line.split(","))))
            setting = (row.get("cm", 0), row["c1"], row["c2"])
            expect(setting not in rows, "%s: setting %s twice" % (path, setting))
            rows[setting] = row
    return names, rows


def caption_line(opts, picture, rows, text):
    """The caption line of picture as the library's text painter draws text there."""
    model = picture.path[:-4] + ".caption.bmp"
    drawn = subprocess.run([opts.caption, model, str(picture.height), str(picture.width), str(rows),
                            text], capture_output=True, text=True)
    expect_equal(drawn.returncode, 0, "caption model: exit status (%s)" % drawn.stderr)
    return Picture(model)


def check_marker(opts, folder, path, analysis, axes):
    """Every lane picture of the call on path against its typed answer: the best setting's cell, and
    no other, is white exactly when marked, and marked exactly when the setting has a row of value 0
    that the axes put on the picture; the caption line holds the best setting's numbers as the
    answer reports them."""
    names, rows = read_table(path)
    r, c, b = analysis["plottedCm"], analysis["plottedC1"], analysis["plottedC2"]
    seen = set()
    for lane in analysis["lanes"]:
        number = lane["lane"]
        what = "%s lane %d (axes %s)" % (os.path.basename(path), number, axes)
        picture = Picture(os.path.join(folder, lane["picture"]))
        best = lane["best"]
        setting = row = None
        if best is not None:
            setting = (best["setting"]["cm"], best["setting"]["c1"], best["setting"]["c2"])
            row = rows.get(setting)
        column_value, row_value, block_value = (setting[a] for a in axes) if setting else (0, 0, 0)
        on_picture = block_value < b and row_value < r and column_value < c
        # In lane-error mode a value of 0 or less has the pass colour, which the marker whitens.
        passes = row is not None and row["LnErs%d" % number] <= 0
        expect_equal(lane["marked"], passes and on_picture, what + ": marked")
        seen.add("no best setting" if best is None else "marked" if lane["marked"]
                 else "off the picture" if passes else "no row")

        white = set()
        if lane["marked"]:
            x0, y0 = 9 * (column_value + (c + 1) * block_value + 2), 9 * row_value + 18
            white = {(x, y) for x in range(x0, x0 + 8) for y in range(y0, y0 + 8)}
        found = picture.pixels_of(WHITE)
        expect(found == white, "%s: white pixels %s, expected those of the cell at %s"
               % (what, sorted(found)[:4], sorted(white)[:1]))

        for kind, column in (("attenuation", "At%d" % number), ("boost", "Bo%d" % number)):
            expected = row[column] if row is not None and column in names else None
            expect_equal(lane[kind], expected, what + ": " + kind)

        text = "%s Lane %d" % (DATE, number)
        if passes:
            if lane["attenuation"] is not None and lane["boost"] is not None:
                suffix = ", At Bo:%d/%d" % (lane["attenuation"], lane["boost"])
            elif lane["boost"] is not None:
                suffix = ", Bo:%d" % lane["boost"]
            elif lane["attenuation"] is not None:
                suffix = ", At:%d" % lane["attenuation"]
            else:
                suffix = ""
            text = ("Best CMC1C2:%d/%d/%d%s %s" % (setting + (suffix[:19], text)))[:79]
        model = caption_line(opts, picture, r, text)
        for y in range(9 * r + 27, 9 * r + 36):
            got, drawn = picture.row(y), model.row(y)
            if got != drawn:
                x = next(k for k in range(picture.width) if got[k] != drawn[k])
                raise Failure("%s: caption pixel (%d, %d) is %d, %r draws %d"
                              % (what, x, y, got[x], text, drawn[x]))
    return seen


def check_markers(opts, folder, inputs):
    """Analyses every (path, axes) of inputs in one JVM and checks each picture's marker; returns
    what the lanes showed: marked, no best setting, a best setting without a row or one off the
    picture."""
    outcomes = calls(opts, [call_text("typed", path, axes) for path, axes in inputs], folder)
    seen = set()
    for (path, axes), outcome in zip(inputs, outcomes):
        seen |= check_marker(opts, folder, os.path.join(folder, path), typed_analysis(outcome, path),
                             axes)
    return seen


def case_best_marker_sample(opts):
    """The sample, with the axes 1,0,2 and 0,1,2: each lane's typed best setting is the white cell and
    the caption's numbers."""
    folder = fresh_folder(opts, "best_marker_sample")
    stage(opts.sample, folder, "a102/sample.txt")
    stage(opts.sample, folder, "a012/sample.txt")
    seen = check_markers(opts, folder, [("a102/sample.txt", (1, 0, 2)), ("a012/sample.txt", (0, 1, 2))])
    expect_equal(seen, {"marked"}, "the sample's lanes")


def marker_file(path, lanes, index):
    """A generated file of the lanes, one row per setting, from a seeded generator: over CM, C1 and C2
    grids of other sizes (so that the axes 0,1,2 leave some settings off the picture), every second
    file without the settings CM 3..5 x C1 5..7 of C2 1 (which the search fills from C2 0), and each
    lane with its attenuation and boost, one of them or none. Each lane holds one of five patterns:
    zeros that the search carries over from C2 0 into C2 1, a block of zeros near the largest CM and
    C1, scattered zeros, a wide disc of zeros, or none."""
    g = random.Random(1700 + index)
    cm_top, c1_top, planes = ((9, 15, 3), (15, 11, 2), (12, 13, 4))[index % 3]
    hole = index % 2 == 0
    names = ["cm", "c1", "c2"]
    for lane in lanes:
        at, bo = "At%d" % lane, "Bo%d" % lane
        names += ["LnErs%d" % lane] + ([at, bo], [at], [bo], [])[(lane + index) % 4]
    rows = []
    for c2, cm, c1 in itertools.product(range(planes), range(cm_top + 1), range(c1_top + 1)):
        inner = 3 <= cm <= 5 and 5 <= c1 <= 7
        if hole and c2 == 1 and inner:
            continue
        row = [cm, c1, c2]
        for lane in lanes:
            pattern = (lane + index) % 5
            if pattern == 0:
                zero = (c2 == 0 and inner) or (c2 == 1 and 2 <= cm <= 6 and 4 <= c1 <= 8 and not inner)
            elif pattern == 1:
                zero = c2 == planes - 1 and (cm - cm_top + 2) ** 2 + (c1 - c1_top + 2) ** 2 <= 2
            elif pattern == 2:
                zero = g.random() < 0.45
            elif pattern == 3:
                zero = c2 == index % planes and (cm - 6) ** 2 + (c1 - 6) ** 2 <= 20 or g.random() < 0.1
            else:
                zero = False
            row.append(0 if zero else errors(g))
            row += [g.randrange(16) for name in names if name in ("At%d" % lane, "Bo%d" % lane)]  # At, Bo
        rows.append(row)
    g.shuffle(rows)
    return write_file(path, ",".join(names), rows)


def case_best_marker_generated(opts):
    """Generated files of every combination of lanes, one row per setting, with the axes 1,0,2 and
    0,1,2: each lane's typed best setting is white exactly when marked, and the caption's numbers."""
    folder = fresh_folder(opts, "best_marker_generated")
    inputs = []
    subsets = [lanes for count in range(1, 5) for lanes in itertools.combinations(range(4), count)]
    for index, lanes in enumerate(subsets):
        for axes in ((1, 0, 2), (0, 1, 2)):
            name = "lanes%s_axes%s.txt" % ("".join(map(str, lanes)), "".join(map(str, axes)))
            marker_file(os.path.join(folder, name), lanes, index)
            inputs.append((name, axes))
    seen = check_markers(opts, folder, inputs)
    expect_equal(seen, {"marked", "no best setting", "no row", "off the picture"},
                 "what the generated lanes showed")


# ---- The README's JSON table and example ----

JSON_SECTION = "The analysis as JSON"


def readme_json_section(opts):
    text = open(opts.readme).read()
    section = re.search(r"^## %s\n(.*?)(?=^## )" % re.escape(JSON_SECTION), text, re.M | re.S)
    expect(section is not None, "the README has no section '%s'" % JSON_SECTION)
    return section.group(1)


def expand_braces(name):
    """The names a table name stands for: each {x,y} is x or y."""
    parts = re.split(r"\{([^}]*)\}", name)
    choices = [[part] if k % 2 == 0 else part.split(",") for k, part in enumerate(parts)]
    return ["".join(pick) for pick in itertools.product(*choices)]


def readme_table(section):
    """The JSON table: {name: (types, when absent)}, every brace expanded."""
    table = {}
    for line in section.split("\n"):
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) == 4 and re.fullmatch(r"`[^`]+`", cells[0]):
            for name in expand_braces(cells[0].strip("`")):
                expect(name not in table, "the table names %s twice" % name)
                table[name] = (set(cells[1].split(" or ")), cells[3])
    expect(table, "the section has no table of fields")
    return table


def json_type(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "boolean"
    return {int: "number", float: "number", str: "string", list: "array", dict: "object"}[type(value)]


def flatten(value, path="", out=None):
    """{path: type} of every field of a JSON value, in the table's names: a lane number as a member
    name is <lane>, an array's elements are []; an empty object or array is a field of its own."""
    out = {} if out is None else out
    if isinstance(value, dict) and value:
        for key, member in value.items():
            # A lane number, and a group of --fields, stand for any.
            key = "<lane>" if key.isdigit() else "<group>" if path == "fields" else key
            flatten(member, path + "." + key if path else key, out)
    elif isinstance(value, list) and value:
        for element in value:
            flatten(element, path + "[]", out)
    else:
        out.setdefault(path, set()).add(json_type(value))
    return out


def ancestors(name):
    """The fields a table name lies inside, the nearest first: "a.b[].c" lies inside "a.b[]",
    "a.b" and "a"."""
    found = []
    while True:
        match = re.search(r"(\.[^.\[]+|\[\])$", name)
        if not match:
            return found
        name = name[:match.start()]
        found.append(name)


def is_there(paths, name):
    """Whether a field of that name, not null, is in the flattened paths."""
    return any(p.startswith(name + ".") or p.startswith(name + "[]") or
               (p == name and types != {"null"}) for p, types in paths.items())


def applies(table, paths, name):
    """Whether the last column of the table says if name is there in an output of these paths: not
    for an element of an array or a member of a lane (there may be none), nor for a field inside an
    element, a member or a field of the table that is absent or null."""
    if name.endswith("[]"):
        return False
    for outer in ancestors(name):
        element = outer.endswith("[]") or outer.endswith(".<lane>")
        if element or outer in table:
            if not is_there(paths, outer):
                return False
            if not element:
                return True
    return True


def check_table(table, outputs):
    """Every field of the outputs ({what: (object, graded, with --fields)}) is in the table with its
    type, every field of the table is in some output, and each is there or absent as the table's
    last column says."""
    seen = set()
    for what, (value, graded, fielded) in outputs.items():
        paths = flatten(value)
        for path, types in paths.items():
            expect(path in table, "%s: field %s is not in the README's table" % (what, path))
            expect(types <= table[path][0], "%s: %s is %s, the table says %s"
                   % (what, path, "/".join(sorted(types)), " or ".join(sorted(table[path][0]))))
        failed = "error" in value
        for name, (types, absent) in table.items():
            there = name in paths or is_there(paths, name)
            if there:
                seen.add(name)
            if not applies(table, paths, name):
                continue
            wanted = {"never": True, "on an error": not failed, "on success": failed,
                      "without `--require-radius`": graded,
                      "on an error or without `--require-radius`": graded and not failed,
                      "without `--fields`": fielded}.get(absent)
            if wanted is None:
                # "when `best` is null": the field lies inside that one, which applies() found there.
                null = re.fullmatch(r"when `(\w+)` is null", absent)
                expect(null and any(outer in table and re.search(r"\b%s$" % null.group(1), outer)
                                    for outer in ancestors(name)),
                       "%s: the table says absent %r" % (name, absent))
                wanted = True
            expect(there == wanted, "%s: %s is %s, the table says absent %s"
                   % (what, name, "there" if there else "absent", absent))
    expect_equal(set(table) - seen, set(), "fields of the table that no output holds")


def case_readme_json(opts):
    """The README's JSON table and example against real output: the example is what the command
    prints for the example's file, every field of real output is in the table with its type and
    every field of the table in real output, each absent where the table says."""
    section = readme_json_section(opts)
    table = readme_table(section)
    csv = re.search(r"^```csv\n(.*?)^```$", section, re.M | re.S)
    example = re.search(r"^```json\n(.*?)^```$", section, re.M | re.S)
    line = re.search(r"^    \./tessaline (\S+)( .*)?$", section[csv.end():] if csv else "", re.M)
    expect(csv and example and line, "the section lacks the example's file, command or object")
    expected = json.loads(example.group(1))

    folder = fresh_folder(opts, "readme_json")
    path = os.path.join(folder, line.group(1))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(csv.group(1))
    # The example's date: its fileDate, in the UTC the JVMs of this test run in.
    stamp = datetime.datetime.fromisoformat(expected["fileDate"]).timestamp()
    os.utime(path, (stamp, stamp))
    args = [line.group(1)] + (line.group(2) or "").split()
    graded = "--require-radius" in args
    printed = json_output(command(opts, args, folder), 3 if graded and not expected["grade"]["passed"]
                          else 0, "the README's example")
    # The example was run in /data; here it runs in its own folder.
    expect_equal(expected.get("inputUri"), "file:///data/" + line.group(1),
                 "the README's example's inputUri, run in /data")
    expected["inputUri"] = "file://" + os.path.abspath(path)
    expect_equal(printed, expected, "the README's example")

    # Outputs with every field there and with each of them absent or null.
    json_inputs(opts, folder)
    stage(fixture(opts, "header.txt"), folder, "header.txt")
    stage(fixture(opts, "small.txt"), folder, "blocked/small.txt")
    os.makedirs(os.path.join(folder, "blocked/small_lnerr_Lane1.bmp"))
    outputs = {"the README's example": (printed, graded, "--fields" in args)}
    for args in (["sample.txt", "--require-radius", "5"], ["repeat.txt"], ["two.txt"],
                 ["header.txt", "--require-radius", "1"], ["blocked/small.txt"],
                 ["sample.txt", "--fields", r"(?<name>[a-z]+)\.txt", "--no-pictures"],
                 ["two.txt", "--fields", "(?<unmatched>x)(?<never>y)?"]):
        outputs[" ".join(args)] = (json.loads(command(opts, args + ["--json"], folder).stdout),
                                   "--require-radius" in args, "--fields" in args)
    check_table(table, outputs)
    format_number = re.search(r"The object's `format` is (\d+)", section)
    expect(format_number is not None, "the README does not give the format number")
    expect_equal(printed["format"], int(format_number.group(1)), "the format number")


# The options every case of this script is run with.
OPTIONS = ("--java", "--host-jar", "--calls-jar", "--libdir", "--hooked", "--caption", "--fixtures",
           "--sample", "--readme", "--work", "--leak-calls", "--leak-checkpoint")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
