#!/usr/bin/env python3
"""tessaline compare OLD NEW from outside: pairs of small eye-monitor files with known differences,
the command's text, its JSON object and its statuses, and its difference pictures read back with
Pillow; the README's tables of compare and its example against real output.

Each case is one CTest test (tests/command_compare.cmake).

    check.py CASE --java JAVA --host-jar JAR --libdir DIR --readme README.md --work DIR
"""
import json
import os
import re
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import casecheck  # noqa: E402
from casecheck import Failure, expect, expect_equal, fresh_folder, readme_table  # noqa: E402

OPTIONS = ("--java", "--host-jar", "--libdir", "--readme", "--work")
MARGINS = ["cmLower", "cmHigher", "c1Lower", "c1Higher", "c2Lower", "c2Higher"]

# The palette of the difference pictures, by entry: (red, green, blue).
LINE, BOTH, ONLY_OLD, ONLY_NEW, NEITHER, BACKGROUND = 0, 1, 2, 3, 4, 255
PALETTE = {LINE: (0, 0, 0), BOTH: (0, 224, 0), ONLY_OLD: (255, 0, 0), ONLY_NEW: (0, 0, 255),
           NEITHER: (160, 160, 160), BACKGROUND: (224, 224, 192)}


# ---- Files and runs ----

def write_file(path, errors, lanes=(0, 1)):
    """An eye-monitor file of the settings in errors ({(cm, c1, c2): [errors of each lane]}), one row
    each, in the order of the dict."""
    with open(path, "w") as f:
        f.write("cm,c1,c2," + ",".join("LnErs%d" % lane for lane in lanes) + "\n")
        for (cm, c1, c2), values in errors.items():
            f.write("%d,%d,%d,%s\n" % (cm, c1, c2, ",".join(str(v) for v in values)))


def grid(cms, c1s, c2s, lanes=2, bad=None):
    """Every setting of cms x c1s x c2s error-free on each of lanes lanes, but those of bad
    ({setting: [errors of each lane]})."""
    errors = {(cm, c1, c2): [0] * lanes
              for c2 in range(c2s) for cm in range(cms) for c1 in range(c1s)}
    errors.update(bad or {})
    return errors


def run(opts, args, cwd):
    line = [opts.java, "-Djava.library.path=" + opts.libdir, "-cp", opts.host_jar, "Tessaline"]
    env = dict(os.environ, TZ="UTC")
    env.pop("JAVA_TOOL_OPTIONS", None)
    return subprocess.run(line + list(args), cwd=cwd, env=env, capture_output=True,
                          encoding="utf-8", timeout=60)


def compare_json(opts, folder, old, new, *more):
    result = run(opts, ["compare", old, new, "--json"] + list(more), folder)
    expect(result.stdout.count("\n") == 1, "compare --json prints one line:\n" + result.stdout
           + result.stderr)
    return result, json.loads(result.stdout)


# The pairs with known differences: old and new files (each the errors of write_file, with its
# lanes), and what compare must find per lane: best settings (cm, c1, c2, radius) or None, the
# settings error-free only in OLD and only in NEW, and where a lane stands.
PAIRS = [
    # One setting in the middle turns bad on lane 0: the best setting moves, the radius falls.
    dict(name="lost_middle",
         old=(grid(3, 3, 1), (0, 1)), new=(grid(3, 3, 1, bad={(1, 1, 0): [5, 0]}), (0, 1)),
         lanes={0: dict(inside="both", old=(1, 1, 0, 3), new=(0, 0, 0, 1), only_old=[[1, 1, 0]],
                        only_new=[], both=8),
                1: dict(inside="both", old=(1, 1, 0, 3), new=(1, 1, 0, 3), only_old=[],
                        only_new=[], both=9)},
         grids_differ=False),
    # A bad setting turns good on lane 1 and another turns bad: one gained, one lost.
    dict(name="gained_and_lost",
         old=(grid(3, 3, 1, bad={(0, 0, 0): [0, 1]}), (0, 1)),
         new=(grid(3, 3, 1, bad={(2, 2, 0): [0, 1]}), (0, 1)),
         lanes={1: dict(inside="both", only_old=[[2, 2, 0]], only_new=[[0, 0, 0]], both=7)},
         grids_differ=False),
    # Lane 1 only in OLD, lane 2 only in NEW.
    dict(name="lanes_of_one_file",
         old=(grid(3, 3, 1), (0, 1)), new=(grid(3, 3, 1), (0, 2)),
         lanes={0: dict(inside="both", only_old=[], only_new=[], both=9),
                1: dict(inside="old"), 2: dict(inside="new")},
         grids_differ=False),
    # NEW sweeps 10 CM settings and two C2 planes: its grid is 10 x 8 x 2; compared over 8 x 8 x 1,
    # so the error-free settings NEW has beyond OLD's grid are no difference.
    dict(name="grids_differ",
         old=(grid(3, 3, 1), (0,)), new=(grid(10, 3, 2), (0,)),
         lanes={0: dict(inside="both", only_old=[], only_new=[[3, c1, 0] for c1 in range(3)]
                        + [[cm, c1, 0] for cm in range(4, 8) for c1 in range(3)], both=9)},
         grids_differ=True),
]


def make_pair(folder, pair):
    old = os.path.join(folder, pair["name"] + "_old.txt")
    new = os.path.join(folder, pair["name"] + "_new.txt")
    write_file(old, pair["old"][0], pair["old"][1])
    write_file(new, pair["new"][0], pair["new"][1])
    return os.path.basename(old), os.path.basename(new)


# ---- Cases ----

def case_text_and_json(opts):
    """compare finds the known differences of each pair, in its JSON object and its text alike"""
    folder = fresh_folder(opts, "pairs")
    for pair in PAIRS:
        old, new = make_pair(folder, pair)
        result, answer = compare_json(opts, folder, old, new, "--no-pictures")
        what = pair["name"]
        expect_equal(result.returncode, 0, what + ": status")
        expect_equal(answer["format"], 1, what + ": format")
        expect_equal(answer["gridsDiffer"], pair["grids_differ"], what + ": gridsDiffer")
        expect_equal([lane["lane"] for lane in answer["lanes"]],
                     sorted(set(pair["old"][1]) | set(pair["new"][1])), what + ": lanes")
        lanes = {lane["lane"]: lane for lane in answer["lanes"]}
        for number, known in pair["lanes"].items():
            lane = lanes[number]
            at = "%s lane %d" % (what, number)
            expect_equal(lane["in"], known["inside"], at + ": in")
            if known["inside"] != "both":
                absent = "new" if known["inside"] == "old" else "old"
                expect(lane[absent] is None and lane[known["inside"]] is not None,
                       at + ": only one side is there: %r" % lane)
                expect(lane["onlyOld"] == [] and lane["onlyNew"] == [] and lane["bothZero"] is None
                       and lane["picture"] is None, at + ": a lane of one file compares nothing")
                continue
            expect_equal(lane["onlyOld"], known["only_old"], at + ": onlyOld")
            expect_equal(lane["onlyNew"], known["only_new"], at + ": onlyNew")
            expect_equal(lane["bothZero"], known["both"], at + ": bothZero")
            expect_equal(lane["old"]["zeroSettings"], known["both"] + len(known["only_old"]),
                         at + ": OLD's zeroSettings")
            expect_equal(lane["new"]["zeroSettings"], known["both"] + len(known["only_new"]),
                         at + ": NEW's zeroSettings")
            for side in ("old", "new"):
                if side in known:
                    best = lane[side]["best"]
                    expect_equal((best["cm"], best["c1"], best["c2"], best["radius"]), known[side],
                                 at + ": %s's best" % side)
            before, after = lane["old"], lane["new"]
            if before["best"] and after["best"]:
                expect_equal(lane["radiusChange"],
                             after["best"]["radius"] - before["best"]["radius"], at + ": radius")
                expect_equal(lane["bestMoved"],
                             [before["best"][k] for k in ("cm", "c1", "c2")]
                             != [after["best"][k] for k in ("cm", "c1", "c2")], at + ": moved")
                expect_equal(lane["marginChanges"],
                             {m: after["margins"][m] - before["margins"][m] for m in MARGINS},
                             at + ": marginChanges")
        # The text says the same.
        text = run(opts, ["compare", old, new, "--no-pictures"], folder)
        expect_equal(text.returncode, 0, what + ": status of the text")
        lines = text.stdout.splitlines()
        expect_equal(lines[:2], ["OLD: " + old, "NEW: " + new], what + ": the files")
        expect_equal(any(l.startswith("Grids differ in size:") for l in lines),
                     pair["grids_differ"], what + ": the grids' line")
        for number, known in pair["lanes"].items():
            head = [l for l in lines if l.startswith("Lane %d: " % number)]
            expect(len(head) == 1, what + ": one line of lane %d:\n%s" % (number, text.stdout))
            if known["inside"] != "both":
                expect_equal(head[0], "Lane %d: only in %s" % (number, known["inside"].upper()),
                             what + ": a lane of one file")
                continue
            lane = lanes[number]
            counts = [l for l in lines[lines.index(head[0]):] if l.startswith("  error-free ")][0]
            listed = lambda settings: "".join(  # noqa: E731
                " (%s)" % " ".join("%d/%d/%d" % tuple(s) for s in settings) if settings else "")
            expect_equal(counts, "  error-free %d -> %d: %d in both, %d only in OLD%s, %d only in "
                         "NEW%s" % (lane["old"]["zeroSettings"], lane["new"]["zeroSettings"],
                                    lane["bothZero"], len(lane["onlyOld"]), listed(lane["onlyOld"]),
                                    len(lane["onlyNew"]), listed(lane["onlyNew"])),
                         what + ": lane %d's error-free line" % number)
        expect(not any(name.endswith(".bmp") for name in os.listdir(folder)),
               what + ": --no-pictures wrote a picture: %r" % os.listdir(folder))


def case_statuses(opts):
    """compare's statuses: 3 only for a lane of NEW that fails where OLD passed, 1 for a file that
    fails, 2 for a wrong command line; a file named compare is no subcommand after ./"""
    folder = fresh_folder(opts, "statuses")
    good = grid(3, 3, 1)                                   # lane 0 radius 3, lane 1 radius 3
    worse = grid(3, 3, 1, bad={(1, 1, 0): [5, 0]})         # lane 0 radius 1
    bad_lane1 = grid(3, 3, 1, bad={(1, 1, 0): [0, 5]})     # lane 1 radius 1
    for name, errors in (("good", good), ("worse", worse), ("bad1", bad_lane1)):
        write_file(os.path.join(folder, name + ".txt"), errors)
    with open(os.path.join(folder, "empty.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    cases = [
        (["good.txt", "worse.txt"], 0, None),
        (["good.txt", "worse.txt", "--require-radius", "3"], 3, [0]),
        (["good.txt", "worse.txt", "--require-radius", "1"], 0, []),
        (["worse.txt", "good.txt", "--require-radius", "3"], 0, []),   # better, not worse
        (["worse.txt", "worse.txt", "--require-radius", "3"], 0, []),  # failed before too
        (["worse.txt", "bad1.txt", "--require-radius", "3"], 3, [1]),
        (["good.txt", "empty.txt"], 1, None),
        (["missing.txt", "good.txt"], 1, None),
    ]
    for args, status, newly in cases:
        result = run(opts, ["compare"] + args + ["--json", "--no-pictures"], folder)
        expect_equal(result.returncode, status, "compare %s: status (%s)" % (args, result.stderr))
        answer = json.loads(result.stdout)
        if status == 1:
            expect_equal(answer["error"]["file"], "old" if args[0] == "missing.txt" else "new",
                         "%s: the file that failed" % args)
            expect(result.stderr.startswith("ERROR: " + answer["error"]["message"]),
                   "%s: the error line: %r" % (args, result.stderr))
        elif newly is None:
            expect("grade" not in answer, "%s: a grade without --require-radius" % args)
        else:
            expect_equal(answer["grade"]["newlyFailingLanes"], newly, "%s: newlyFailingLanes" % args)
            expect_equal(answer["grade"]["passed"], not newly, "%s: grade.passed" % args)
        plain = run(opts, ["compare"] + args + ["--no-pictures"], folder)
        expect_equal(plain.returncode, status, "compare %s without --json: status" % args)
    wrong = [
        ["good.txt"],
        ["good.txt", "worse.txt", "bad1.txt"],
        ["good.txt", "worse.txt", "--mode", "att"],
        ["good.txt", "worse.txt", "--jobs", "2"],
        ["good.txt", "worse.txt", "--pictures", "p", "--no-pictures"],
        ["good.txt", "worse.txt", "--require-radius", "16"],
        ["good.txt", "."],
        ["missing.txt", "worse.txt", "--pictures", "good.txt"],    # a file, before any analysis
        ["good.txt", "../statuses/worse.txt", "--pictures", "p"],  # would climb out of p
    ]
    for args in wrong:
        result = run(opts, ["compare"] + args, folder)
        expect_equal(result.returncode, 2, "compare %s: status" % args)
        expect("usage: tessaline" in result.stderr and result.stdout == "",
               "compare %s: the usage text on standard error only" % args)
    expect(not any(name.endswith(".bmp") for name in os.listdir(folder)),
           "a wrong command line or --no-pictures wrote a picture: %r" % os.listdir(folder))
    result = run(opts, ["compare", "--help"], folder)
    expect(result.returncode == 0 and result.stdout.startswith("usage: tessaline compare OLD NEW"),
           "compare --help: %r" % result.stdout)
    # A line feed in a name does not end the text's line.
    write_file(os.path.join(folder, "line\nfeed.txt"), good)
    result = run(opts, ["compare", "good.txt", "line\nfeed.txt"], folder)
    expect_equal(result.stdout.splitlines()[1], "NEW: line\\u000afeed.txt", "a control character")
    expect(result.stdout.splitlines()[-1].endswith("/line\\u000afeed_diff_Lane1.bmp"),
           "a control character in the picture's line: %r" % result.stdout)
    # "compare" elsewhere than first, and ./compare, are files.
    write_file(os.path.join(folder, "compare"), good)
    result = run(opts, ["./compare"], folder)
    expect_equal(result.returncode, 0, "./compare is a file: status (%s)" % result.stderr)
    expect(result.stdout.endswith("./compare_lnerr_Lane1.bmp\n"),
           "./compare is analysed as one file: %r" % result.stdout)
    result = run(opts, ["compare", "good.txt", "worse.txt"], folder)
    expect_equal(result.returncode, 0, "compare with pictures: status")
    expect(not any("_lnerr_" in name for name in os.listdir(folder) if name.startswith(("good",
           "worse"))), "compare wrote lane pictures of OLD or NEW: %r" % os.listdir(folder))


def read_picture(path, what):
    """The difference picture at path: Pillow's image of it, checked to be an 8-bit palettised BMP
    with the palette the README shows."""
    image = Image.open(path)
    expect_equal((image.format, image.mode), ("BMP", "P"), what + ": format and mode")
    palette = image.getpalette()
    for entry, colour in PALETTE.items():
        expect_equal(tuple(palette[3 * entry:3 * entry + 3]), colour, what + ": palette entry %d"
                     % entry)
    return image


def check_cells(image, counts, expected, what):
    """Each cell of the picture of counts (cm, c1, c2) has the entry expected(cm, c1, c2) in its 8 x 8
    pixels, and its line along the right and top side; the rest is background."""
    cms, c1s, c2s = counts
    height = (9 * cms + 52) // 8 * 8
    width = (9 * (c1s + 1) * c2s + 25) // 8 * 8
    width = max(width, 318)
    width = (width + 7) // 8 * 8
    expect_equal(image.size, (width, height), what + ": size")
    pixels = image.load()
    cell_pixels = set()
    for c2 in range(c2s):
        for cm in range(cms):
            for c1 in range(c1s):
                x0, y0 = 9 * (c1 + (c1s + 1) * c2 + 2), 9 * cm + 18
                want = expected(cm, c1, c2)
                for dx in range(9):
                    for dy in range(9):
                        x, y = x0 + dx, height - 1 - (y0 + dy)   # Pillow's rows run down
                        entry = LINE if dx == 8 or dy == 8 else want
                        if pixels[x, y] != entry:
                            raise Failure("%s: cell %d/%d/%d: pixel (%d, %d) is entry %d, not %d"
                                          % (what, cm, c1, c2, x, y, pixels[x, y], entry))
                        cell_pixels.add((x, y))
    for x in range(width):
        for y in range(height):
            if (x, y) not in cell_pixels and pixels[x, y] != BACKGROUND:
                raise Failure("%s: pixel (%d, %d) outside the cells is entry %d" % (what, x, y,
                                                                                   pixels[x, y]))


def case_pictures(opts):
    """the difference pictures, read back with Pillow: each cell by where it is error-free, the
    lane pictures' layout, beside NEW or under --pictures, none for a lane of one file"""
    folder = fresh_folder(opts, "pictures")
    # Lane 0: 1/1/0 lost, 0/0/1 gained; lane 1 the same in both; lane 2 only in NEW.
    old = grid(3, 3, 2, lanes=2, bad={(0, 0, 1): [7, 0]})
    new = grid(3, 3, 2, lanes=3, bad={(1, 1, 0): [3, 0, 0]})
    write_file(os.path.join(folder, "old.txt"), old, (0, 1))
    write_file(os.path.join(folder, "new.txt"), new, (0, 1, 2))
    result, answer = compare_json(opts, folder, "old.txt", "new.txt")
    expect_equal(result.returncode, 0, "status (%s)" % result.stderr)
    expect_equal([lane["picture"] for lane in answer["lanes"]],
                 [os.path.join(folder, "new_diff_Lane0.bmp"),
                  os.path.join(folder, "new_diff_Lane1.bmp"), None], "the pictures")
    expect_equal(sorted(n for n in os.listdir(folder) if not n.endswith(".txt")),
                 ["new_diff_Lane0.bmp", "new_diff_Lane1.bmp"], "the folder's files")

    def where(in_old, in_new):
        return lambda cm, c1, c2: (BOTH if in_old(cm, c1, c2) and in_new(cm, c1, c2)
                                   else ONLY_OLD if in_old(cm, c1, c2)
                                   else ONLY_NEW if in_new(cm, c1, c2) else NEITHER)
    swept = lambda cm, c1, c2: cm < 3 and c1 < 3  # noqa: E731
    lane0 = where(lambda cm, c1, c2: swept(cm, c1, c2) and (cm, c1, c2) != (0, 0, 1),
                  lambda cm, c1, c2: swept(cm, c1, c2) and (cm, c1, c2) != (1, 1, 0))
    check_cells(read_picture(os.path.join(folder, "new_diff_Lane0.bmp"), "lane 0"), (8, 8, 2),
                lane0, "lane 0")
    check_cells(read_picture(os.path.join(folder, "new_diff_Lane1.bmp"), "lane 1"), (8, 8, 2),
                where(swept, swept), "lane 1")
    # Under --pictures, where NEW's own pictures would go; a second run replaces them, leaving no
    # temporary file.
    os.makedirs(os.path.join(folder, "run"))
    write_file(os.path.join(folder, "run", "new.txt"), new, (0, 1, 2))
    for _ in range(2):
        result, answer = compare_json(opts, folder, "old.txt", "run/new.txt", "--pictures", "out")
        expect_equal(result.returncode, 0, "--pictures: status (%s)" % result.stderr)
    expect_equal(sorted(os.listdir(os.path.join(folder, "out", "run"))),
                 ["new_diff_Lane0.bmp", "new_diff_Lane1.bmp"], "--pictures: the folder's files")
    expect_equal(answer["lanes"][0]["picture"],
                 os.path.join(folder, "out", "run", "new_diff_Lane0.bmp"), "--pictures: picture")
    check_cells(read_picture(answer["lanes"][0]["picture"], "--pictures"), (8, 8, 2), lane0,
                "--pictures lane 0")
    # Grids of different sizes: the picture has the compared counts.
    write_file(os.path.join(folder, "big.txt"), grid(10, 3, 1, lanes=1), (0,))
    write_file(os.path.join(folder, "small.txt"), grid(3, 3, 1, lanes=1), (0,))
    result, answer = compare_json(opts, folder, "big.txt", "small.txt")
    expect_equal(answer["compared"], {"cm": 8, "c1": 8, "c2": 1}, "compared counts")
    check_cells(read_picture(os.path.join(folder, "small_diff_Lane0.bmp"), "grids"), (8, 8, 1),
                where(lambda cm, c1, c2: c1 < 3, swept), "grids differ")


def flattened(value, name, paths, leaves):
    """Adds the README's name of value (a.b, a[], a[][]) and of everything in it to paths, and of
    each value that holds no member (a number, a text, null, [] or {}) to leaves."""
    if name:
        paths.add(name)
    if isinstance(value, dict) and value:
        for key, member in value.items():
            flattened(member, (name + "." if name else "") + key, paths, leaves)
    elif isinstance(value, list) and value:
        for item in value:
            flattened(item, name + "[]", paths, leaves)
    else:
        leaves.add(name)


def expanded(name):
    """The names a row of the README's table stands for: each {x,y} once for each of x and y."""
    match = re.search(r"\{([^}]*)\}", name)
    if not match:
        return [name]
    return [n for part in match.group(1).split(",")
            for n in expanded(name[:match.start()] + part + name[match.end():])]


def readme_section(opts):
    text = open(opts.readme, encoding="utf-8").read()
    start = text.index("## Compare two captures")
    return text[start:text.index("\n## ", start + 1)]


def case_readme_tables(opts):
    """the README's JSON table of compare names every member of real output and no other, its
    palette is the pictures', and its example is what compare prints"""
    folder = fresh_folder(opts, "readme")
    section = readme_section(opts)
    rows = readme_table(section, "| Name | Type |")
    names = {n for row in rows for n in expanded(row[0].strip("`"))}
    paths, leaves = set(), set()
    for pair in PAIRS:
        old, new = make_pair(folder, pair)
        for more in ([], ["--require-radius", "3"], ["--no-pictures"]):
            flattened(compare_json(opts, folder, old, new, *more)[1], "", paths, leaves)
    flattened(compare_json(opts, folder, "missing.txt", new)[1], "", paths, leaves)
    expect(leaves <= names, "members of real output the README's table lacks: %s"
           % sorted(leaves - names))
    expect(names <= paths, "rows of the README's table no output holds: %s" % sorted(names - paths))
    palette = {int(row[0]): tuple(int(v) for v in row[1].strip("()").split(", "))
               for row in readme_table(section, "| Entry | Colour")}
    expect_equal(palette, PALETTE, "the README's palette")
    # The example: run/tiny.txt of the JSON section, and the same with errors at 1/1/0 on lane 0.
    os.makedirs(os.path.join(folder, "run"))
    tiny = {(cm, c1, 0): [0, 1 if (cm, c1) == (0, 2) else 2 if (cm, c1) == (1, 1) else 0]
            for cm in range(3) for c1 in range(3)}
    write_file(os.path.join(folder, "run", "tiny.txt"), tiny)
    tiny[(1, 1, 0)] = [5, 2]
    write_file(os.path.join(folder, "run", "tiny2.txt"), tiny)
    result = run(opts, ["compare", "run/tiny.txt", "run/tiny2.txt"], folder)
    shown = section[section.index("    OLD: run/tiny.txt"):section.index("      ...")]
    shown = [line[4:].replace("/data/", folder + "/") for line in shown.splitlines()]
    expect_equal(result.stdout.splitlines()[:len(shown)], shown, "the README's example")


if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
