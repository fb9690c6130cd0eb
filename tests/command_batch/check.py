#!/usr/bin/env python3
"""The tessaline command's batch from outside: a coordinating JVM and its worker JVMs over folders of
generated eye-monitor files, their lines, exit statuses, reports, signals and progress, and the
report's page in a real browser.

Each case is one CTest test (tests/command_batch.cmake). The stand-in library WorkerShim (named with
-Dtessaline.library, so every worker loads it) hands each call to the real library, but kills the
worker of a file whose path holds "kill-me" and slows one whose path holds "slow".

    check.py CASE --java JAVA --host-jar JAR --jar TESSALINE_JAR --libdir DIR --library LIB
             --shim LIB --node NODE --chromium CHROMIUM --fixtures DIR --readme README.md --work DIR
"""
import argparse
import collections
import csv
import html
import itertools
import json
import os
import pty
import re
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import sys
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import casecheck  # noqa: E402
import eyefiles  # noqa: E402
from casecheck import Failure, expect, expect_equal, fresh_folder, readme_table  # noqa: E402

CSV_HEADER = ["file", "file_uri", "file_date", "lane", "best_cm", "best_c1", "best_c2", "radius",
              "marked", "attenuation", "boost", "cm_lower", "cm_higher", "c1_lower", "c1_higher",
              "c2_lower", "c2_higher", "zero_settings", "repeat_mode", "grade", "picture", "warnings", "error",
              "detail", "common_cm", "common_c1", "common_c2"]
GROUPS_HEADER = ["field", "value", "lane", "files", "analysed", "failed", "skipped", "failing",
                 "median_radius", "min_margin"]
MARGINS = ["cmLower", "cmHigher", "c1Lower", "c1Higher", "c2Lower", "c2Higher"]
CLOSING = re.compile(r"tessaline: (stopped, )?(\d+) files?, (\d+) analysed, (\d+) failed"
                     r"(, (\d+) not analysed)?(, (\d+) skipped)?(, \d+ lanes? failing radius \d+)?"
                     r", in [\d.]+ s"
                     r"( \([\d.]+ s to start \d+ workers?(, [\d.]+ s analysing)?\))?$")


# ---- Running batches ----

def command(opts, args, shim=False, tag=None, jvm=()):
    """The command line of the tessaline command (the host jar, the library from its folder); with
    shim, every JVM of the batch loads the stand-in; tag marks every JVM of it for the process check."""
    line = [opts.java, "-Djava.library.path=" + opts.libdir] + list(jvm)
    if shim:
        line.append("-Dtessaline.library=" + opts.shim)
    if tag:
        line.append("-Dtessaline.test.tag=" + tag)
    return line + ["-cp", opts.host_jar, "Tessaline"] + list(args)


def environment(opts):
    """The batches' environment: the stand-in's real library, and a cache folder of the tests' own,
    where the workers' class-data archive is made (never the user's own)."""
    env = dict(os.environ, TZ="UTC", TESSALINE_SHIM_LIBRARY=opts.library,
               XDG_CACHE_HOME=os.path.join(os.path.abspath(opts.work), "cache"))
    env.pop("JAVA_TOOL_OPTIONS", None)
    return env


def run(opts, args, cwd, shim=False, timeout=120):
    return subprocess.run(command(opts, args, shim), cwd=cwd, env=environment(opts),
                          capture_output=True, encoding="utf-8", timeout=timeout)


def closing_line(stderr, what):
    """The closing line, which must be all that is on standard error when it is no terminal."""
    lines = stderr.splitlines()
    expect(len(lines) == 1 and CLOSING.match(lines[0]), "%s: standard error is not just the "
           "closing line:\n%s" % (what, stderr))
    return CLOSING.match(lines[0])


def tagged_processes(tag):
    """The pids of the processes whose command line holds tag."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if tag.encode() in f.read():
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


def leftovers(*folders):
    """Temporary files of pictures or reports left anywhere below the folders."""
    found = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            found += [os.path.join(root, n) for n in names
                      if n.startswith(".tessaline-") or n.endswith((".tmp", ".part"))]
    return found


def whole_bmp(path):
    """Whether the file is a whole BMP: its size is the one its header gives."""
    data = open(path, "rb").read()
    return len(data) > 54 and data[:2] == b"BM" and int.from_bytes(data[2:6], "little") == len(data)


def read_jsonl(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f]


def csv_header(fields=()):
    """summary.csv's header with a column per group of --fields after file_date."""
    return CSV_HEADER[:3] + list(fields) + CSV_HEADER[3:]


def read_csv(path, fields=()):
    header = csv_header(fields)
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    expect_equal(rows[0], header, "the header of " + path)
    return [dict(zip(header, row)) for row in rows[1:]]


def known_columns(o):
    """The columns of a file's rows that hold what is known of it, analysed or not."""
    row = {"file": o["input"], "file_uri": o["inputUri"] or "", "file_date": o["fileDate"] or "",
           "warnings": ";".join(w["code"] for w in o["warnings"])}
    row.update({name: value or "" for name, value in o["fields"].items()})
    return row


def expected_csv_rows(objects):
    """The rows summary.csv must hold for the JSON objects of the files, in their order."""
    rows = []
    for o in objects:
        if "error" in o:
            row = dict.fromkeys(csv_header(o["fields"]), "")
            row.update(known_columns(o), error=o["error"]["name"], detail=o["error"]["detail"])
            rows.append(row)
            continue
        for lane in o["lanes"]:
            best = lane["best"] or {}
            row = known_columns(o)
            row.update({"lane": str(lane["lane"]),
                   "best_cm": str(best.get("cm", "")), "best_c1": str(best.get("c1", "")),
                   "best_c2": str(best.get("c2", "")), "radius": str(best.get("radius", "")),
                   "marked": "true" if lane["marked"] else "false",
                   "attenuation": "" if lane["attenuation"] is None else str(lane["attenuation"]),
                   "boost": "" if lane["boost"] is None else str(lane["boost"]),
                   "zero_settings": str(len(lane["zeroSettings"])),
                   "grade": ("pass" if lane["grade"]["passed"] else "fail") if "grade" in lane else "",
                   "repeat_mode": "true" if o["repeatMode"] else "false",
                   "picture": lane["picture"] or "", "error": "", "detail": ""})
            common = o["commonSetting"] or {}
            for axis in ("cm", "c1", "c2"):
                row["common_" + axis] = str(common.get(axis, ""))
            for name, column in zip(MARGINS, CSV_HEADER[11:17]):
                row[column] = str(lane["margins"][name]["settings"]) if lane["margins"] else ""
            rows.append(row)
    return rows


def check_report(report, objects, incomplete=False, fields=()):
    """summary.jsonl holds the objects, summary.csv their rows (with pandas too, where installed),
    and index.html one entry per analysed and per failed file; nothing temporary is left."""
    expect_equal(read_jsonl(os.path.join(report, "summary.jsonl")), objects, "summary.jsonl")
    rows = read_csv(os.path.join(report, "summary.csv"), fields)
    expect_equal(rows, expected_csv_rows(objects), "summary.csv")
    try:
        import pandas
    except ImportError:
        print("pandas is not installed: summary.csv read with the csv module only")
    else:
        frame = pandas.read_csv(os.path.join(report, "summary.csv"))
        expect_equal(list(frame.columns), csv_header(fields), "pandas: the columns")
        expect_equal(len(frame), len(rows), "pandas: the rows")
        expect_equal([str(f) for f in frame["file"]], [r["file"] for r in rows], "pandas: files")
        radii = ["" if pandas.isna(v) else str(int(v)) for v in frame["radius"]]
        expect_equal(radii, [r["radius"] for r in rows], "pandas: radii")
    page = open(os.path.join(report, "index.html"), encoding="utf-8").read()
    check_page_lists(page, objects)
    expect_equal('class="incomplete"' in page, incomplete, "the page's mark of a stopped batch")
    expect_equal(leftovers(report), [], "temporary files left in the report's folder")


def check_page_lists(page, objects):
    """The page holds an entry per analysed, failed and skipped file, in input order; the failed
    files (counted by error) and the skipped ones are listed at the top apart from each other; the
    files a stopped batch did not reach have no entry, are counted at the top and named at the end."""
    def named(o, *errors):
        return [o["input"] for o in objects if o.get("error", {}).get("name") in errors]
    unreached = named(None, "NOT_ANALYSED")
    skipped = named(None, "SKIPPED")
    failed = [o["input"] for o in objects
              if "error" in o and o["error"]["name"] not in ("NOT_ANALYSED", "SKIPPED")]
    def unescape(text):
        return html.unescape(text)
    def entries(kind):
        return [unescape(n) for n in re.findall(r'<section class="%s" id="f\d+"><h3>(.*?)</h3>'
                                                 % kind, page, re.S)]
    expect_equal(entries("file"), [o["input"] for o in objects if "error" not in o],
                 "entries of analysed files")
    expect_equal(entries("failed"), [o["input"] for o in objects if "error" in o
                                     and o["error"]["name"] != "NOT_ANALYSED"],
                 "entries of failed and skipped files")

    def listed(section_id):
        section = re.search(r'<section id="%s">(.*?)</section>' % section_id, page, re.S)
        if not section:
            return None
        return [unescape(n) for n in re.findall(r'<li>(?:<a href="#f\d+">)?(.*?)(?:</a>.*?)?</li>',
                                                 section.group(1), re.S)]
    expect_equal(listed("failed"), failed or None, "the failed files listed at the top")
    expect_equal(listed("skipped"), skipped or None, "the skipped entries listed at the top")
    expect_equal(listed("not-reached"), unreached or None, "the files not reached, at the end")
    count = re.search(r'<section id="not-reached-count"><h2>Not reached: (\d+)</h2>', page)
    expect_equal(int(count.group(1)) if count else 0, len(unreached), "the count of files not reached")
    if failed:
        by_error = collections.Counter(o["error"]["name"] for o in objects
                                       if o.get("input") in failed and "error" in o)
        shown = re.search(r'<p class="error-counts">(.*?)</p>', page).group(1)
        expect_equal(dict((c, int(n)) for c, n in re.findall(r"<code>(\w+)</code> in (\d+) files?",
                                                              shown)),
                     dict(by_error), "the failed files counted by error")


def most_error_free(objects):
    """Per lane, the setting of value 0 in the most analysed files (ties to the best setting of more
    files, then to the lower CM, C1, C2), as "cm/c1/c2" with its count; worked out from the JSON."""
    zeros, bests = {}, {}
    for o in objects:
        for lane in o.get("lanes", []):
            counts = zeros.setdefault(lane["lane"], {})
            for s in lane["zeroSettings"]:
                counts[tuple(s)] = counts.get(tuple(s), 0) + 1
            if lane["best"]:
                b = lane["best"]
                key = (b["cm"], b["c1"], b["c2"])
                bests.setdefault(lane["lane"], {})[key] = bests.get(lane["lane"], {}).get(key, 0) + 1
    most = {}
    for lane, counts in zeros.items():
        if counts:
            s = min(counts, key=lambda s: (-counts[s], -bests.get(lane, {}).get(s, 0), s))
            most[str(lane)] = ["%d/%d/%d" % s, counts[s]]
    return most


# ---- The cases ----

def make_archive(folder):
    """The archive of the main case: nested folders, a .TXT, a file without data, a link to nothing,
    a file whose worker is killed, a picture among the files, links to folders already read."""
    arch = os.path.join(folder, "arch")
    eyefiles.write(os.path.join(arch, "board1", "a.txt"), 1)
    eyefiles.write(os.path.join(arch, "board1", "unit2", "b.TXT"), 2, lanes=(0, 1, 2, 3), c2s=2)
    eyefiles.write(os.path.join(arch, "board1", "unit2", "deep", "c.txt"), 3, lanes=(2,))
    eyefiles.write(os.path.join(arch, "board2", "d.txt"), 4, cms=12, c1s=9, c2s=4)
    eyefiles.write(os.path.join(arch, "board2", "notes.csv"), 5)  # not a .txt: not taken
    eyefiles.write(os.path.join(arch, "kill-me.txt"), 6)
    with open(os.path.join(arch, "empty.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    os.symlink("nowhere.txt", os.path.join(arch, "gone.txt"))
    os.symlink(".", os.path.join(arch, "loop"))
    os.symlink("board1", os.path.join(arch, "z-board1"))
    return arch


def case_archive(opts):
    """A batch of 3 jobs over nested folders with bad files among good ones: the good files' JSON and
    pictures are those of single-file calls, the bad ones fail with their errors, the batch goes on
    past a killed worker, and summary.csv, summary.jsonl and index.html hold every file."""
    folder = fresh_folder(opts, "archive")
    make_archive(folder)
    # A picture among the files, found in a folder and given by name.
    shutil.copyfile(os.path.join(opts.fixtures, "small_lnerr_Lane0.bmp"),
                    os.path.join(folder, "arch", "board2", "picture.txt"))
    shutil.copyfile(os.path.join(opts.fixtures, "small_lnerr_Lane0.bmp"),
                    os.path.join(folder, "pic.bmp"))
    args = ["arch", "arch/board1/a.txt", "./arch/board2/../board2/d.txt", "missing.txt", "pic.bmp",
            "--jobs", "3", "--json", "--report", "rep"]
    process = run(opts, args, folder, shim=True)
    expect_equal(process.returncode, 1, "exit status (stderr: %s)" % process.stderr)
    closing = closing_line(process.stderr, "the batch")
    expect_equal(closing.group(2, 3, 4, 8), ("11", "4", "6", "1"), "files, analysed, failed, skipped")

    objects = [json.loads(line) for line in process.stdout.splitlines()]
    expected_order = ["arch/board1/a.txt", "arch/board1/unit2/b.TXT", "arch/board1/unit2/deep/c.txt",
                      "arch/board2/d.txt", "arch/board2/picture.txt", "arch/empty.txt",
                      "arch/gone.txt", "arch/kill-me.txt", "arch/loop", "missing.txt", "pic.bmp"]
    expect_equal([o["input"] for o in objects], expected_order, "the files, in order, each once")
    errors = {o["input"]: o["error"] for o in objects if "error" in o}
    expected_errors = {"arch/board2/picture.txt": ("PICTURE", "arch/board2/picture.txt"),
                       "arch/empty.txt": ("NO_DATA", "arch/empty.txt"),
                       "arch/gone.txt": ("UNABLE_TO_OPEN_INPUT", "arch/gone.txt"),
                       "missing.txt": ("UNABLE_TO_OPEN_INPUT", "missing.txt"),
                       "pic.bmp": ("PICTURE", "pic.bmp"),
                       "arch/loop": ("SKIPPED", "a link loop: it leads to %s, a folder it stands in"
                                     % os.path.realpath(os.path.join(folder, "arch")))}
    for name, (error, detail) in expected_errors.items():
        expect_equal((errors[name]["name"], errors[name]["detail"]), (error, detail), name)
    killed = errors["arch/kill-me.txt"]
    expect(killed["name"] == "WORKER_ENDED" and "SIGKILL" in killed["detail"],
           "the killed worker's file: %r" % killed)
    expect_equal(sorted(os.listdir(os.path.join(folder, "arch"))),
                 ["board1", "board2", "empty.txt", "gone.txt", "kill-me.txt", "loop", "z-board1"],
                 "what the batch left in the archive's top folder")
    check_report(os.path.join(folder, "rep"), objects)
    expect_equal(leftovers(os.path.join(folder, "arch")), [], "temporary files beside the pictures")

    # Each good file alone, as the command analyses one file: the same object and the same pictures.
    good = [o for o in objects if "error" not in o]
    pictures = {lane["picture"]: open(os.path.join(folder, lane["picture"]), "rb").read()
                for o in good for lane in o["lanes"]}
    for o in good:
        alone = run(opts, [o["input"], "--json"], folder)
        expect_equal(alone.returncode, 0, o["input"] + " alone: exit status")
        expect_equal(json.loads(alone.stdout), o, o["input"] + ": the batch's object and its own")
        for lane in o["lanes"]:
            again = open(os.path.join(folder, lane["picture"]), "rb").read()
            expect(again == pictures[lane["picture"]], lane["picture"] + " differs from the batch's")


def slow_folder(folder, count):
    """count files that the stand-in library makes slow, each with two lanes."""
    for k in range(count):
        eyefiles.write(os.path.join(folder, "in", "slow%02d.txt" % k), 100 + k)


def case_interrupt(opts):
    """SIGINT to the batch, SIGINT to its process group and SIGTERM to the batch while workers are
    inside calls: the signal's status, no worker left, no temporary picture or report file, the
    pictures written whole, and a report marked incomplete that reads in full."""
    cases = [("SIGINT to the batch", signal.SIGINT, False, 130),
             ("SIGINT to the process group", signal.SIGINT, True, 130),
             ("SIGTERM to the batch", signal.SIGTERM, False, 143)]
    for what, sig, group, status in cases:
        folder = fresh_folder(opts, "interrupt")
        slow_folder(folder, 18)
        tag = uuid.uuid4().hex
        process = subprocess.Popen(command(opts, ["in", "--jobs", "3", "--json", "--report", "rep"],
                                           shim=True, tag=tag),
                                   cwd=folder, env=environment(opts), stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, start_new_session=True,
                                   preexec_fn=default_signals, bufsize=0)  # no read-ahead
        try:
            first = process.stdout.readline()  # one file done: the workers are at work
            expect(first, what + ": no file was analysed")
            # The workers' first calls end at about the same moment; half a slow call later each is
            # inside its next one, which the signal must let finish.
            time.sleep(0.15)
            signalled = time.time()
            if group:
                os.killpg(process.pid, sig)
            else:
                process.send_signal(sig)
            rest, stderr = process.communicate(timeout=60)
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
        expect_equal(process.returncode, status, what + ": exit status (stderr: %s)" % stderr)
        expect_equal(tagged_processes(tag), [], what + ": processes of the batch left")
        closing = closing_line(stderr.decode(), what)
        expect(closing.group(1) and int(closing.group(6) or 0) > 0,
               what + ": the closing line names no file as not analysed")
        objects = [json.loads(line) for line in (first + rest).decode().splitlines()]
        report = os.path.join(folder, "rep")
        written = read_jsonl(os.path.join(report, "summary.jsonl"))
        expect_equal([o["input"] for o in written
                      if o.get("error", {}).get("name") != "NOT_ANALYSED"],
                     [o["input"] for o in objects],
                     what + ": the files analysed, in the report and on standard output")
        expect_equal([o for o in written if o["input"] in [a["input"] for a in objects]], objects,
                     what + ": the objects of the files analysed")
        check_report(report, written, incomplete=True)
        expect_equal(leftovers(os.path.join(folder, "in")), [], what + ": temporary files left")
        # A file has pictures exactly when it is reported analysed, and the calls the workers were
        # in at the signal were finished (their pictures are newer than the signal), not cut off.
        pictured = sorted(set("in/" + n.split("_lnerr_")[0] + ".txt"
                              for n in os.listdir(os.path.join(folder, "in")) if n.endswith(".bmp")))
        expect_equal(pictured, [o["input"] for o in objects], what + ": the files with pictures")
        finished_after = [o["input"] for o in objects
                          if os.stat(os.path.join(folder, o["lanes"][0]["picture"])).st_mtime > signalled]
        expect(finished_after, what + ": no call in progress at the signal was finished")
        for o in objects:
            for lane in o["lanes"]:
                expect(whole_bmp(os.path.join(folder, lane["picture"])), lane["picture"] + " is cut")
        print("%s: %d of 18 files analysed, status %d" % (what, len(objects), status))


def run_jvm(opts, args, cwd, jvm, shim=False, tag=None, timeout=120):
    """A batch whose coordinating JVM is given the JVM options jvm."""
    return subprocess.run(command(opts, args, shim, tag, jvm), cwd=cwd, env=environment(opts),
                          capture_output=True, encoding="utf-8", errors="replace", timeout=timeout)


def free_port():
    """A TCP port of the loopback address that nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def case_jvm_options(opts):
    """JVM options given to the coordinator that print on standard output or bind a port: a batch of
    two files in two workers ends with status 0 and the answers of the same batch without them, its
    two lines in order among what the coordinator's JVM prints."""
    folder = fresh_folder(opts, "jvm_options")
    for k in range(2):
        eyefiles.write(os.path.join(folder, "in", "f%d.txt" % k), 300 + k)
    args = ["in", "--jobs", "2", "--report"]
    plain = run(opts, args + ["plain"], folder)
    expect_equal(plain.returncode, 0, "without options: exit status (%s)" % plain.stderr)
    lines = plain.stdout.splitlines()
    expect_equal(len(lines), 2, "without options: the lines")
    answers = read_jsonl(os.path.join(folder, "plain", "summary.jsonl"))
    jmx = ["-Dcom.sun.management.jmxremote.authenticate=false",
           "-Dcom.sun.management.jmxremote.ssl=false"]
    cases = [["-verbose:gc"], ["-Xlog:gc"], ["-verbose:class"], ["-XX:+PrintCommandLineFlags"],
             ["-agentlib:jdwp=transport=dt_socket,server=y,suspend=n,address=127.0.0.1:%d"
              % free_port()],
             ["-Xrunjdwp:transport=dt_socket,server=y,suspend=n,address=127.0.0.1:%d" % free_port()],
             ["-Dcom.sun.management.jmxremote.port=%d" % free_port()] + jmx,
             ["-XX:StartFlightRecording=filename=rec.jfr", "-Xlog:gc:file=gc.log"]]
    for k, jvm in enumerate(cases):
        what = " ".join(jvm)
        report = "rep%d" % k
        process = run_jvm(opts, args + [report], folder, jvm, timeout=90)
        expect_equal(process.returncode, 0, what + ": exit status (%s)" % process.stderr[-2000:])
        expect(CLOSING.match(process.stderr.splitlines()[-1]), what + ": " + process.stderr[-2000:])
        mine = [line for line in process.stdout.splitlines() if line in lines]
        expect_equal(mine, lines, what + ": the batch's lines")
        expect_equal(read_jsonl(os.path.join(folder, report, "summary.jsonl")), answers,
                     what + ": the answers")


def case_file_timeout(opts):
    """A worker stopped with SIGSTOP inside a call is found by --file-timeout: it is ended, its file
    fails as TIMED_OUT (in its line, the JSON and summary.csv), a new worker analyses the files
    after it, no worker is left, and the batch ends with status 1 soon after the limit."""
    folder = fresh_folder(opts, "file_timeout")
    for k, name in enumerate(["a.txt", "stop-me.txt", "z1.txt", "z2.txt"]):
        eyefiles.write(os.path.join(folder, "in", name), 400 + k)
    tag = "tessaline-test-" + uuid.uuid4().hex
    started = time.monotonic()
    process = subprocess.run(command(opts, ["in", "--jobs", "1", "--file-timeout", "2", "--json",
                                            "--report", "rep"], shim=True, tag=tag),
                             cwd=folder, env=environment(opts), capture_output=True,
                             encoding="utf-8", timeout=60)
    took = time.monotonic() - started
    expect_equal(process.returncode, 1, "exit status (%s)" % process.stderr)
    expect(took < 30, "the batch took %.1f s over a limit of 2 s" % took)
    closing = closing_line(process.stderr, "the batch")
    expect_equal(closing.group(2, 3, 4), ("4", "3", "1"), "files, analysed, failed")
    objects = json_lines(process, "the batch")
    expect_equal([o["input"] for o in objects],
                 ["in/a.txt", "in/stop-me.txt", "in/z1.txt", "in/z2.txt"], "the files")
    error = objects[1].get("error", {})
    expect(error.get("name") == "TIMED_OUT" and "2 s" in error.get("detail", ""),
           "the stopped worker's file: %r" % error)
    expect(all("error" not in o for o in objects[:1] + objects[2:]), "the other files: %r" % objects)
    check_report(os.path.join(folder, "rep"), objects)
    time.sleep(0.5)
    expect_equal(tagged_processes(tag), [], "processes of the batch left running")
    plain = run(opts, ["in/a.txt", "in/stop-me.txt", "--file-timeout", "1"], folder, shim=True,
                timeout=60)
    expect_equal(plain.returncode, 1, "two files: exit status (%s)" % plain.stderr)
    expect_equal(plain.stdout.splitlines()[1], "in/stop-me.txt: failed, No answer in time: no "
                 "answer within 1 s; the worker was ended", "the line of the stopped worker's file")


def case_report_parts(opts):
    """The report's temporary files: a batch killed with SIGKILL leaves its own, named with its
    process id and 24 random hex digits; the next batch into the folder removes those of a process
    that is gone, leaves those of one that runs, and writes through no link planted under a name of
    either kind (the victim beside the folder keeps its bytes)."""
    folder = fresh_folder(opts, "report_parts")
    slow_folder(folder, 8)
    rep = os.path.join(folder, "rep")
    tag = "tessaline-test-" + uuid.uuid4().hex
    # The killed coordinator leaves the folder of its workers' sockets (in the test's folder, or in
    # /tmp where that path is too long for a socket), which the test removes.
    batch = subprocess.Popen(command(opts, ["in", "--jobs", "1", "--report", "rep"], shim=True,
                                     tag=tag, jvm=["-Djava.io.tmpdir=" + folder]),
                             cwd=folder, env=environment(opts),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and len(leftovers(rep) if os.path.isdir(rep) else []) < 3:
        time.sleep(0.05)
    time.sleep(0.4)
    sockets = set()
    for pid in tagged_processes(tag):
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            for arg in f.read().split(b"\0"):
                if arg.startswith(b"-Dtessaline.worker.channel="):
                    sockets.add(os.path.dirname(arg.split(b"=", 1)[1].decode()))
    batch.kill()
    batch.wait(timeout=30)
    part = re.compile(r"\.(summary\.csv|summary\.jsonl|entries\.html)\.%d\.[0-9a-f]{24}\.part$"
                      % batch.pid)
    dead = sorted(os.listdir(rep))
    expect_equal(len([n for n in dead if part.match(n)]), 3, "the killed batch's files: %r" % dead)
    deadline = time.monotonic() + 20
    while tagged_processes(tag) and time.monotonic() < deadline:
        time.sleep(0.1)
    expect_equal(tagged_processes(tag), [], "workers left running after the coordinator was killed")
    expect_equal(len(sockets), 1, "the folder of the killed batch's sockets: %r" % sockets)
    for place in sockets:
        shutil.rmtree(place, ignore_errors=True)

    victim = os.path.join(folder, "victim")
    with open(victim, "w") as f:
        f.write("keep me\n")
    alive = os.getpid()
    planted = [".summary.csv.%d.part" % alive, ".summary.jsonl.%d.%s.part" % (alive, "0" * 24),
               ".index.html.%d.part" % batch.pid]
    # A neighbour who foresees the next process ids plants a name for each of them.
    with open("/proc/sys/kernel/ns_last_pid") as f:
        last = int(f.read())
    guessed = [".%s.%d.part" % (name, pid) for pid in range(last + 1, last + 300)
               for name in ("summary.csv", "summary.jsonl", "entries.html", "index.html")]
    for name in planted + guessed:
        os.symlink(os.path.join("..", "victim"), os.path.join(rep, name))
    process = subprocess.Popen(command(opts, ["in", "--jobs", "1", "--report", "rep"], shim=True),
                               cwd=folder, env=environment(opts), stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, encoding="utf-8")
    _, stderr = process.communicate(timeout=120)
    expect_equal(process.returncode, 0, "the next batch: exit status (%s)" % stderr)
    expect_equal(open(victim).read(), "keep me\n", "the victim beside the report")
    # Names of ids that run (the test itself, and the new batch's own process and threads) stay.
    left = set(os.listdir(rep))
    expect(left >= {"index.html", "summary.csv", "summary.jsonl"} | set(planted[:2]),
           "the report and the names of a running process: %r" % sorted(left))
    expect_equal([n for n in dead + planted[2:] if n in left], [],
                 "the files of the killed batch, and a name of its id, after the next batch")
    expect_equal([n for n in left if re.match(r"\..*\.\d+\.[0-9a-f]{24}\.part$", n)
                  and n not in planted], [], "the next batch's own temporary files")
    expect_equal(len(read_jsonl(os.path.join(rep, "summary.jsonl"))), 8, "the next batch's report")


def default_signals():
    """In the child before it runs the batch: SIGINT and SIGTERM as a terminal's user has them (a
    test runner may have left them ignored, and an ignored signal stays ignored across exec)."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    signal.signal(signal.SIGTERM, signal.SIG_DFL)


def read_terminal(master, process, timeout=60):
    """Everything the process writes to the pseudo-terminal until it ends."""
    data = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the other end is closed
                break
            if not chunk:
                break
            data += chunk
        elif process.poll() is not None:
            break
    return data


def case_progress_terminal(opts):
    """On a pseudo-terminal the progress is one line rewritten in place, the closing line takes its
    place at the end; standard output, a file here, holds one line per file."""
    folder = fresh_folder(opts, "progress_terminal")
    slow_folder(folder, 8)
    master, slave = pty.openpty()
    with open(os.path.join(folder, "out.txt"), "wb") as out:
        process = subprocess.Popen(command(opts, ["in", "--jobs", "2"], shim=True), cwd=folder,
                                   env=environment(opts), stdin=slave, stdout=out, stderr=slave)
    os.close(slave)
    screen = read_terminal(master, process).decode()
    os.close(master)
    expect_equal(process.wait(timeout=60), 0, "exit status (terminal: %r)" % screen)
    expect(screen.endswith("\r\n") and screen.count("\n") == 1,
           "the terminal got more than one line: %r" % screen)
    updates = [part.rstrip() for part in screen[:-2].split("\r") if part.strip()]
    progress = [u for u in updates if re.match(r"\d+/8 files, \d+ failed, ", u)]
    expect(len(set(progress)) >= 2, "fewer than two states of the progress line: %r" % screen)
    for line in progress:
        expect(re.match(r"\d+/8 files, 0 failed, (starting the workers|[\d.]+ files/s(, \d+:\d\d "
                        r"left)?)$", line), "a progress line: %r" % line)
    expect(CLOSING.match(updates[-1]), "the last line is not the closing line: %r" % updates[-1])
    expect(screen[:-2].endswith("\r" + updates[-1]), "the closing line does not start at the "
           "line's beginning: %r" % screen[-200:])
    lines = open(os.path.join(folder, "out.txt"), encoding="utf-8").read().splitlines()
    expect_equal([line.split(":")[0] for line in lines],
                 ["in/slow%02d.txt" % k for k in range(8)], "standard output")


def case_progress_plain(opts):
    """Off a terminal nothing but the closing line goes to standard error, unless --progress asks
    for plain lines; a failing file's line says why."""
    folder = fresh_folder(opts, "progress_plain")
    slow_folder(folder, 8)
    quiet = run(opts, ["in", "--jobs", "2"], folder, shim=True)
    expect_equal(quiet.returncode, 0, "exit status (%s)" % quiet.stderr)
    closing_line(quiet.stderr, "without --progress")
    expect_equal(len(quiet.stdout.splitlines()), 8, "lines on standard output")
    plain = run(opts, ["in", "--jobs", "1", "--progress"], folder, shim=True)
    lines = plain.stderr.splitlines()
    expect(len(lines) >= 3 and CLOSING.match(lines[-1]), "--progress: %r" % plain.stderr)
    for line in lines[:-1]:
        expect(re.match(r"\d+/8 files, 0 failed, ", line), "--progress: a line: %r" % line)
    expect("\r" not in plain.stderr, "--progress off a terminal rewrites lines in place")


def case_statuses(opts):
    """The exit statuses and lines of batches that pass, fail the grade, find nothing, or are asked
    wrongly."""
    folder = fresh_folder(opts, "statuses")
    for k in range(3):
        eyefiles.write(os.path.join(folder, "good", "f%d.txt" % k), 200 + k)
    os.makedirs(os.path.join(folder, "nothing", "inside"))
    eyefiles.write(os.path.join(folder, "nothing", "inside", "f.csv"), 1)
    with open(os.path.join(folder, "nodata.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    # Names that a line must show as they are (a backslash, as every Windows path holds) or with their
    # control characters as \uXXXX (an escape sequence of a terminal, a C1 control, a line feed).
    eyefiles.write(os.path.join(folder, "names", "a\\b.txt"), 210)
    eyefiles.write(os.path.join(folder, "names", "c\x1b[31m\x85\nd.txt"), 211)
    cases = [(["good"], 0, r"good/f0\.txt: analysed, lane 0 best \d+/\d+/\d+ radius \d+, lane 1 "),
             (["good", "--require-radius", "1"], 0, r"good/f0\.txt: analysed.* passes$"),
             (["good", "--require-radius", "15"], 3, r"good/f0\.txt: analysed.* FAILS$"),
             # A file that fails outweighs a lane of another that fails the grade.
             (["good", "nodata.txt", "--require-radius", "15"], 1, r"good/f0\.txt: analysed.* FAILS$"),
             (["nodata.txt", "good", "--require-radius", "1"], 1,
              r"nodata\.txt: failed, No data to process: nodata\.txt$"),
             (["names"], 0, r"names/a\\b\.txt: analysed, lane 0 best "),
             (["names/c\x1b[31m\x85\nd.txt", "--jobs", "1"], 0,
              r"names/c\\u001b\[31m\\u0085\\u000ad\.txt: analysed, lane 0 best "),
             (["good/f1.txt", "--progress"], 0, r"good/f1\.txt: analysed"),
             (["good/f2.txt", "--jobs", "4"], 0, r"good/f2\.txt: analysed"),
             (["nothing"], 2, None),
             (["good", "--jobs", "0"], 2, None),
             (["good", "--jobs", "many"], 2, None),
             (["good", "--axes", "0,0,2"], 2, None),
             (["--jobs", "2"], 2, None),
             (["good", "--report"], 2, None)]
    for args, status, first_line in cases:
        what = " ".join(args)
        process = run(opts, args, folder)
        expect_equal(process.returncode, status, what + ": exit status (%s)" % process.stderr)
        if first_line is None:
            expect(process.stdout == "" and process.stderr.startswith("tessaline: "),
                   what + ": %r %r" % (process.stdout, process.stderr))
        else:
            if "--progress" in args:
                expect(CLOSING.match(process.stderr.splitlines()[-1]), what + ": " + process.stderr)
            else:
                closing_line(process.stderr, what)
            expect(re.match(first_line, process.stdout.splitlines()[0]),
                   what + ": first line %r" % process.stdout)

    # The JSON objects of those names hold them as they are.
    process = run(opts, ["names", "--json"], folder)
    expect_equal(process.returncode, 0, "names --json: exit status (%s)" % process.stderr)
    try:
        inputs = [json.loads(line)["input"] for line in process.stdout.split("\n")[:-1]]
    except ValueError as error:
        raise Failure("names --json: not JSON (%s): %r" % (error, process.stdout))
    expect_equal(inputs, ["names/a\\b.txt", "names/c\x1b[31m\x85\nd.txt"], "names --json: the inputs")


def case_command_lines(opts):
    """The README's exit statuses, one command line at a time: the sample without a file (also with
    --json or --require-radius), one file, a batch, and the wrong command lines, each with the first
    line it must print (on standard error for a wrong one, the usage text after it)."""
    folder = fresh_folder(opts, "command_lines")
    eyefiles.write(os.path.join(folder, "f.txt"), 500)
    eyefiles.write(os.path.join(folder, "in", "g.txt"), 501)
    eyefiles.write(os.path.join(folder, "-x.txt"), 502)
    with open(os.path.join(folder, "nodata.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    with open(os.path.join(folder, "a-file"), "w") as f:
        f.write("not a folder\n")
    os.symlink("nowhere", os.path.join(folder, "dangling"))
    os.symlink("loop", os.path.join(folder, "loop"))
    os.makedirs(os.path.join(folder, "no-txt"))
    out, err = "stdout", "stderr"
    cases = [
        ([], 0, out, r"CM: \d+-\d+, C1: "),
        (["--json"], 0, out, r'\{"format":'),
        (["--require-radius", "1"], 0, out, r"CM: \d+-\d+, C1: "),
        (["--version"], 0, out, r"tessaline \d+\.\d+\.\d+$"),
        (["--help"], 0, out, r"usage: tessaline \[FILE\]"),
        (["f.txt"], 0, out, r"CM: \d+-\d+, C1: "),
        (["f.txt", "--require-radius", "15"], 3, out, r"CM: "),
        (["nodata.txt"], 1, err, r"ERROR: No data to process: nodata\.txt$"),
        (["nodata.txt", "--json"], 1, out, r'\{"format":.*"NO_DATA"'),
        (["f.txt", "--axes", "1,0,3"], 1, err, r"ERROR: Invalid axis selector: 3$"),
        (["--", "-x.txt"], 0, out, r"CM: \d+-\d+, C1: "),
        (["in", "--", "-x.txt"], 0, out, r"in/g\.txt: analysed"),
        (["in", "nodata.txt"], 1, out, r"in/g\.txt: analysed"),
        (["in", "--require-radius", "15"], 3, out, r"in/g\.txt: analysed.* FAILS$"),
        (["in", "--file-timeout", "86400"], 0, out, r"in/g\.txt: analysed"),
        # Wrong command lines.
        (["-x.txt"], 2, err, r"tessaline: unknown option: -x\.txt "),
        (["--bogus"], 2, err, r"tessaline: unknown option: --bogus"),
        (["f.txt", "--mode"], 2, err, r"tessaline: --mode takes a value, MODE"),
        (["f.txt", "--mode", "loud"], 2, err, r"tessaline: unknown mode: loud"),
        (["f.txt", "--axes", "0,0,1"], 2, err, r"tessaline: --axes takes three different settings"),
        (["f.txt", "--axes", "1,0"], 2, err, r"tessaline: --axes takes three numbers"),
        (["in", "--axes", "0,0,1"], 2, err, r"tessaline: a batch takes --axes with each of"),
        (["f.txt", "--require-radius", "0"], 2, err, r"tessaline: --require-radius takes"),
        (["f.txt", "--mode", "att", "--require-radius", "3"], 2, err,
         r"tessaline: --require-radius grades lane errors only"),
        (["in", "--jobs", "0"], 2, err, r"tessaline: --jobs takes"),
        (["in", "--file-timeout", "0"], 2, err, r"tessaline: --file-timeout takes"),
        (["in", "--file-timeout", "86401"], 2, err, r"tessaline: --file-timeout takes"),
        (["in", "--report", ""], 2, err, r"tessaline: --report takes a folder, not an empty name"),
        (["in", "--report", "a-file"], 2, err, r"tessaline: --report takes a folder: a-file is not"),
        (["in", "--report", "dangling"], 2, err, r"tessaline: --report takes a folder: dangling is a "
         r"link to nothing, or a loop$"),
        (["in", "--report", "loop"], 2, err, r"tessaline: --report takes a folder: loop is a link"),
        (["in", "--report", "a-file/rep"], 2, err,
         r"tessaline: --report: cannot make the folder a-file/rep: Not a directory$"),
        (["no-txt"], 2, err, r"tessaline: no eye-monitor file \(a name ending in \.txt\) in no-txt$"),
        (["f.txt", "--pictures", "p", "--no-pictures"], 2, err, r"tessaline: --pictures and "),
        (["--jobs", "2"], 2, err, r"tessaline: a batch takes files or folders")]
    for k, (args, status, stream, first) in enumerate(cases):
        what = repr(args)
        cwd = os.path.join(folder, "sample%d" % k) if not any(a.endswith(".txt") or a in ("in", "no-txt")
                                                               for a in args) else folder
        os.makedirs(cwd, exist_ok=True)
        process = run(opts, args, cwd)
        expect_equal(process.returncode, status, what + ": exit status (%s)" % process.stderr)
        text = process.stdout if stream == out else process.stderr
        expect(re.match(first, text.split("\n")[0]), what + ": first line of %s %r" % (stream, text))
        if status == 2 and "no-txt" not in args:
            expect(process.stdout == "" and "\nusage: tessaline [FILE]" in process.stderr,
                   what + ": the usage text after the message: %r" % process.stderr)
            expect("Exception" not in process.stderr, what + ": a Java exception in the message")
    for name in ("a-file", "dangling", "loop"):
        expect(os.path.lexists(os.path.join(folder, name)) and not
               os.path.isdir(os.path.join(folder, name)), name + " was changed")
    expect_equal(leftovers(folder), [], "temporary files")


def case_jar_command(opts):
    """java -jar tessaline.jar over a folder: the workers load the jar's native through the folder
    the batch was given for its copies, and leave nothing there."""
    folder = fresh_folder(opts, "jar_command")
    for k in range(4):
        eyefiles.write(os.path.join(folder, "in", "f%d.txt" % k), 300 + k)
    copies = os.path.join(folder, "copies")
    os.makedirs(copies)
    process = subprocess.run([opts.java, "-Djava.library.path=" + folder,
                              "-Dtessaline.tmpdir=" + copies, "-jar", opts.jar, "in", "--jobs", "2",
                              "--json"], cwd=folder, env=environment(opts), capture_output=True,
                             encoding="utf-8", timeout=120)
    expect_equal(process.returncode, 0, "exit status (%s)" % process.stderr)
    closing_line(process.stderr, "java -jar")
    objects = [json.loads(line) for line in process.stdout.splitlines()]
    expect_equal([len(o["lanes"]) for o in objects], [2, 2, 2, 2], "lanes of each file")
    expect_equal(os.listdir(copies), [], "left in the folder of copies")


def browser_groups(objects):
    """What the page's group tables must show, from the files' JSON: {field: {value: [files,
    analysed, failed, skipped]}}, values in text order."""
    groups = {}
    for o in objects:
        for field, value in o.get("fields", {}).items():
            row = groups.setdefault(field, {}).setdefault(value if value is not None else "", [0, 0, 0, 0])
            row[0] += 1
            name = o.get("error", {}).get("name")
            row[1 if name is None else 3 if name == "SKIPPED" else 2] += 1
    return {field: dict(sorted(values.items())) for field, values in groups.items()}


def browser_expected(objects, allowed):
    """What the browser test (page.mjs) must find on the page of a report whose summary.jsonl holds
    objects, each unit over time being one file of its own; the page may refer to the allowed
    folders."""
    counts = collections.Counter(w["code"] for o in objects for w in o["warnings"])
    best = one_setting(objects)
    return {"analysed": sum(1 for o in objects if "error" not in o),
            "failed": sum(1 for o in objects if "error" in o),
            "most": most_error_free(objects),
            "files": [o["input"] for o in objects],
            "warnings": [[w["code"] for w in o["warnings"]] for o in objects],
            "counts": dict(sorted(counts.items())),
            "charts": sum(len(o["lanes"]) for o in objects if "error" not in o),
            "groups": browser_groups(objects),
            "oneSetting": ["%d/%d/%d" % best[0], best[1]] if best else None,
            "allowed": [os.path.realpath(folder) for folder in allowed]}


def run_page_checks(opts, report, expected, screenshot, profile):
    """Runs page.mjs in Debian's Chromium on the report's page against expected."""
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS",
                                                            "UBSAN_OPTIONS")}
    env.update(NODE_PATH=os.path.join(HERE, "node_modules"))
    browser = subprocess.run([opts.node, os.path.join(HERE, "page.mjs"), opts.chromium,
                              os.path.join(report, "index.html"), json.dumps(expected), screenshot,
                              profile],
                             env=env, capture_output=True, encoding="utf-8", timeout=120)
    print(browser.stdout, end="")
    expect_equal(browser.returncode, 0, "the browser's checks:\n%s" % browser.stderr)


def case_page_browser(opts):
    """The report's page in Debian's Chromium, headless: every picture loads, one entry per analysed
    and per failed file with its warnings, the head counts the files of each warning code, the
    across-files part names the settings the summary gives, hostile file names stay text, no
    request leaves the report's and the inputs' folders, and the screenshot is not blank."""
    folder = fresh_folder(opts, "page_browser")
    inputs = os.path.join(folder, "inputs")
    names = ["plain.txt", "<img src=x onerror=\"window.pwned=1\">.txt", "quote'&amp;.txt",
             "%2e%2e #frag?q.txt", "caf\u00e9 \u4e2d.txt"]
    for k, name in enumerate(names):
        eyefiles.write(os.path.join(inputs, "sub", name), 400 + k, lanes=(0, 1, 2) if k % 2 else (0, 1))
    # A picture wider than a phone: its box scrolls sideways, the page does not.
    eyefiles.write(os.path.join(inputs, "sub", "wide.txt"), 390, lanes=(3,), cms=16, c1s=16, c2s=7)
    with open(os.path.join(inputs, "sub", "nodata.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0,Foo")  # a failed file's warnings: an unknown name, no line end
    with open(os.path.join(inputs, "sub", "warned.txt"), "w", encoding="utf-8") as f:
        f.write("\ufeffcm,c1,c2,LnErs0,Foo\n" + "".join("%d,%d,0,0,1\n" % (cm, c1)
                                                     for cm in range(8) for c1 in range(8)))
    report = os.path.join(folder, "report")
    # Each file a unit of its own (its day the folder): a chart per lane in the over-time part.
    process = run(opts, ["inputs", "--jobs", "3", "--report", "report", "--fields",
                         r"(?<day>[^/]+)/(?<unit>[^/]+)\.txt"], folder)
    expect_equal(process.returncode, 1, "exit status (%s)" % process.stderr)
    objects = read_jsonl(os.path.join(report, "summary.jsonl"))
    expected = browser_expected(objects, [report, inputs])
    expect_equal((expected["analysed"], expected["failed"]), (len(names) + 2, 1),
                 "the archive's analysed and failed files")
    screenshot = os.path.join(folder, "page.png")
    run_page_checks(opts, report, expected, screenshot, os.path.join(folder, "profile"))
    from PIL import Image
    shot = Image.open(screenshot).convert("RGB")
    colours = shot.getcolors(maxcolors=1 << 20)
    expect(shot.size[0] >= 800 and colours is not None and len(colours) > 20,
           "the screenshot looks blank: %s, %s colours" % (shot.size, len(colours or [])))


def settings_file(path, planes, cms=8, c1s=10):
    """An eye-monitor file of one row per setting over cms x c1s x len(planes) settings whose lanes
    are error-free where planes says: planes[c2] is {lane: set of (cm, c1)}; every other setting of a
    lane has 5 errors."""
    lanes = sorted({lane for plane in planes for lane in plane})
    lines = [",".join(["cm", "c1", "c2"] + ["LnErs%d" % lane for lane in lanes])]
    for c2, plane in enumerate(planes):
        for cm in range(cms):
            for c1 in range(c1s):
                lines.append(",".join(str(v) for v in [cm, c1, c2] + [
                    0 if (cm, c1) in plane.get(lane, ()) else 5 for lane in lanes]))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def block(cm, c1):
    """The 3 x 3 settings around (cm, c1)."""
    return {(cm + i, c1 + j) for i in (-1, 0, 1) for j in (-1, 0, 1)}


def across_grids(page, shares=None):
    """The across-files grids of a report page: {lane: {(cm, c1, c2): count}} from the cells' titles,
    and {lane: (setting, files, of)} of the setting each names. With shares, a dict, also fills it
    with {lane: {(cm, c1, c2): (of, percent, shade)}}: the files with the lane that measured the
    cell's C2, the share in percent and the shade class of each cell."""
    grids, named = {}, {}
    for lane, section in re.findall(r'<section class="lane" id="across-lane(\d)">(.*?)</section>',
                                    page, re.S):
        cells = re.findall(r'<td class="s(\d+)(?: most)?" title="CM/C1/C2 (\d+)/(\d+)/(\d+): (\d+) of '
                           r'(\d+) files? with C2 \d+, (\d+) %">', section)
        grids[int(lane)] = {tuple(map(int, cell[1:4])): int(cell[4]) for cell in cells}
        if shares is not None:
            shares[int(lane)] = {tuple(map(int, cell[1:4])): (int(cell[5]), int(cell[6]), int(cell[0]))
                                 for cell in cells}
        most = re.search(r'<b class="setting">(\d+/\d+/\d+)</b>, in (\d+) of (\d+)\.', section)
        if most:
            named[int(lane)] = (most.group(1), int(most.group(2)), int(most.group(3)))
    return grids, named


def case_across_files(opts):
    """The across-files part of the report against the files' JSON: each lane's grid holds every
    plotted setting with the files in which it is of value 0, also where the files plot other CM
    and C1 counts and the axes are swapped, and names the setting of value 0 in the most files, ties
    going to the best setting of more files, then to the lower CM, C1, C2 (archives made so that each
    step of that order decides)."""
    folder = fresh_folder(opts, "across_files")
    # Grids whose CM and C1 counts differ, from file to file too.
    eyefiles.write(os.path.join(folder, "sizes", "a.txt"), 500, lanes=(0, 1), cms=12, c1s=9, c2s=2)
    eyefiles.write(os.path.join(folder, "sizes", "b.txt"), 501, lanes=(1, 3), cms=8, c1s=14, c2s=3)
    # Ties: in lane 0 every setting of plane 0 is of value 0 in all three files, and one of them is
    # each file's best; in lane 1 the settings 0/2/0, 1/0/0 and 0/1/1 are of value 0 in all three
    # files and none is a best, which lie in a block of its own per file in plane 2.
    everything = {(cm, c1) for cm in range(8) for c1 in range(10)}
    for k in range(3):
        settings_file(os.path.join(folder, "ties", "t%d.txt" % k),
                      [{0: everything, 1: {(0, 2), (1, 0)}}, {1: {(0, 1)}},
                       {1: block(5, 2 + 3 * k)}])
    cases = [("ties", []), ("ties", ["--mode", "att"]), ("sizes", []), ("sizes", ["--axes", "0,1,2"]),
             ("sizes", ["--axes", "2,0,1"])]
    for archive, args in cases:
        what = " ".join([archive] + args)
        report = os.path.join(folder, "rep-%d" % cases.index((archive, args)))
        process = run(opts, [archive, "--report", report] + args, folder)
        expect_equal(process.returncode, 0, what + ": exit status (%s)" % process.stderr)
        objects = read_jsonl(os.path.join(report, "summary.jsonl"))
        shares = {}
        grids, named = across_grids(open(os.path.join(report, "index.html"), encoding="utf-8").read(),
                                    shares)
        plotted = [max(o["plotted"][axis] for o in objects) for axis in ("cm", "c1", "c2")]
        lanes = sorted({lane["lane"] for o in objects for lane in o["lanes"]})
        expect_equal(sorted(grids), lanes, what + ": the lanes of the grids")
        for lane in lanes:
            counts = dict.fromkeys(itertools.product(*map(range, plotted)), 0)
            for o in objects:
                for entry in o["lanes"]:
                    if entry["lane"] == lane:
                        for s in entry["zeroSettings"]:
                            counts[tuple(s)] += 1
            wrong = sorted(set(grids[lane].items()) ^ set(counts.items()))
            expect(not wrong, "%s: lane %d's grid, (setting, count) in it or in the files alone: %s"
                   % (what, lane, wrong[:12]))
            # Each cell's share is of the files with the lane that measured its C2 plane.
            measured = [sum(1 for o in objects for entry in o["lanes"]
                            if entry["lane"] == lane and o["plotted"]["c2"] > c2)
                        for c2 in range(plotted[2])]
            for setting, count in counts.items():
                of = measured[setting[2]]
                share = (of, 100 * count // of if of else 0, 1 + 9 * count // of if count else 0)
                expect_equal(shares[lane][setting], share,
                             "%s: lane %d, setting %s: files that measured its C2, share, shade"
                             % (what, lane, setting))
            files = sum(1 for o in objects for entry in o["lanes"] if entry["lane"] == lane)
            most = most_error_free(objects).get(str(lane))
            expect_equal(named.get(lane), (most[0], most[1], files) if most else None,
                         "%s: lane %d's setting in the most files" % (what, lane))
        if archive == "ties" and not args:
            expect_equal(most_error_free(objects), {"0": ["3/4/0", 3], "1": ["0/1/1", 3]},
                         what + ": the settings the ties give")


def square(cm, c1, r):
    """The settings within r of (cm, c1) along CM and C1."""
    return {(cm + i, c1 + j) for i in range(-r, r + 1) for j in range(-r, r + 1)}


def history_units(page):
    """The over-time part of a report page: {unit: {lane: (radii, margins, change text)}}, the
    captures' entry links of each unit in order, and the lanes listed as turned to failing, each as
    (unit, lane)."""
    units, captures = {}, {}
    for unit, body in re.findall(r'<section class="unit" id="unit\d+"><h3>(.*?): \d+ captures?</h3>'
                                 r'(.*?)</section>', page, re.S):
        unit = html.unescape(unit)
        captures[unit] = re.findall(r'\d+: <a href="#f(\d+)">', body.split("</p>")[0])
        units[unit] = {}
        for lane, radii, margins, caption in re.findall(
                r'<figure class="trend" data-lane="(\d)"><svg class="chart"[^>]*? data-radius="([^"]*)"'
                r' data-margin="([^"]*)".*?</svg><figcaption>(.*?)</figcaption>', body, re.S):
            units[unit][int(lane)] = (radii.split(" "), margins.split(" "),
                                      html.unescape(re.sub(r"<[^>]+>", " ", caption)))
    turned = [(html.unescape(u), int(lane)) for u, lane in
              re.findall(r'<li data-unit="([^"]*)" data-lane="(\d)">', page)]
    return units, [[int(i) for i in c] for c in captures.values()], turned


def case_over_time(opts):
    """The report's over-time part against the files' JSON: per unit (the fields but the day) its
    captures in the order of the day as text, then of the file's date, then of the path; per lane a
    chart of each capture's radius and smallest margin; the change at the last capture (radius,
    settings no longer error-free); and under --require-radius the lanes that passed at their
    previous capture and fail at their last, listed at the top. Without a day field, or with no
    other field, the part says which --fields gives it."""
    folder = fresh_folder(opts, "over_time")
    arch = os.path.join(folder, "arch")
    # st1/u1 lane 0 shrinks from day to day; st1/u1 and st2/u1 lane 1 and st1/u2 stay. Two captures
    # of st2/u1 on one day stand in the order of their file dates, against that of their paths.
    shrinking = {"2027-01-15": 3, "2027-01-16": 2, "2027-01-17": 1}
    for day, r in shrinking.items():
        settings_file(os.path.join(arch, "st1", day, "u1.txt"),
                      [{0: square(5, 5, r), 1: square(4, 4, 2)}], cms=12, c1s=12)
        settings_file(os.path.join(arch, "st1", day, "u2.txt"),
                      [{0: square(5, 5, 2), 1: square(4, 4, 2)}], cms=12, c1s=12)
    settings_file(os.path.join(arch, "st2", "2027-01-16", "u1_a.txt"),
                  [{0: square(5, 5, 1), 1: square(4, 4, 2)}], cms=12, c1s=12)
    settings_file(os.path.join(arch, "st2", "2027-01-16", "u1_b.txt"),
                  [{0: square(5, 5, 3), 1: square(4, 4, 2)}], cms=12, c1s=12)
    os.utime(os.path.join(arch, "st2", "2027-01-16", "u1_a.txt"), (1800000000, 1800000000))
    os.utime(os.path.join(arch, "st2", "2027-01-16", "u1_b.txt"), (1790000000, 1790000000))
    fields = r"(?<station>[^/]+)/(?<day>[^/]+)/(?<unit>[^/_]+)[^/]*\.txt"
    process = run(opts, ["arch", "--report", "rep", "--fields", fields, "--require-radius", "4"],
                  folder)
    expect_equal(process.returncode, 3, "exit status (%s)" % process.stderr)
    objects = read_jsonl(os.path.join(folder, "rep", "summary.jsonl"))
    page = open(os.path.join(folder, "rep", "index.html"), encoding="utf-8").read()
    units, captures, turned = history_units(page)

    # The expected part, worked out from the JSON.
    by_unit = collections.defaultdict(list)
    for index, o in enumerate(objects):
        f = o["fields"]
        by_unit["%s, %s" % (f["station"], f["unit"])].append((f["day"], o["fileDate"] or "", o["input"],
                                                             index, o))
    expect_equal(sorted(units), sorted(by_unit), "the units")
    expected_turned = []
    for unit, rows in sorted(by_unit.items()):
        rows.sort(key=lambda row: row[:3])
        expect_equal(captures[sorted(units).index(unit)] if unit in units else None,
                     [row[3] for row in rows], unit + ": the captures in order")
        lanes = sorted({lane["lane"] for row in rows for lane in row[4]["lanes"]})
        expect_equal(sorted(units.get(unit, {})), lanes, unit + ": the lanes charted")
        for lane in lanes:
            series = [next(x for x in row[4]["lanes"] if x["lane"] == lane) for row in rows]
            radii = [str(x["best"]["radius"]) if x["best"] else "-" for x in series]
            margins = [str(min(x["margins"][m]["settings"] for m in MARGINS)) if x["margins"] else "-"
                       for x in series]
            got = units.get(unit, {}).get(lane, (None, None, ""))
            expect_equal((got[0], got[1]), (radii, margins), "%s lane %d: the chart" % (unit, lane))
            before, after = series[-2], series[-1]
            if before["best"]["radius"] != after["best"]["radius"]:
                change = "radius %d \u2192 %d" % (before["best"]["radius"], after["best"]["radius"])
            else:
                change = "radius %d, unchanged" % after["best"]["radius"]
            expect(change in got[2], "%s lane %d: %r not in %r" % (unit, lane, change, got[2]))
            lost = len({tuple(s) for s in before["zeroSettings"]} - {tuple(s) for s in after["zeroSettings"]})
            gained = len({tuple(s) for s in after["zeroSettings"]} - {tuple(s) for s in before["zeroSettings"]})
            for count, what in ((lost, "stopped being error-free"), (gained, "turned error-free")):
                text = "%d setting%s %s" % (count, "" if count == 1 else "s", what)
                expect(text in got[2], "%s lane %d: %r not in %r" % (unit, lane, text, got[2]))
            if before["grade"]["passed"] and not after["grade"]["passed"]:
                expected_turned.append((unit, lane))
    expect_equal(turned, expected_turned, "the lanes that turned to failing")
    expect_equal(expected_turned, [("st1, u1", 0), ("st2, u1", 0)], "the archive's own answer")
    expect(page.index('id="turned-failing"') < page.index('class="unit"'),
           "the lanes that turned to failing stand before the units")
    # The same in a real browser: the lanes that turned to failing, listed before the units.
    expected = browser_expected(objects, [os.path.join(folder, "rep"), os.path.join(folder, "arch")])
    expected.update(charts=sum(len(lanes) for lanes in units.values()),
                    turned=[list(t) for t in expected_turned])
    run_page_checks(opts, os.path.join(folder, "rep"), expected, os.path.join(folder, "page.png"),
                    os.path.join(folder, "profile"))

    # Without the fields it needs, the part says which --fields gives it.
    for what, args in (("no fields", []), ("a day alone", ["--fields", r"[^/]+/(?<day>[^/]+)/.*"]),
                       ("no day", ["--fields", r"(?<station>[^/]+)/(?<when>[^/]+)/.*"])):
        report = os.path.join(folder, "rep-" + what.replace(" ", "-"))
        process = run(opts, ["arch", "--report", report] + args, folder)
        expect_equal(process.returncode, 0, what + ": exit status (%s)" % process.stderr)
        page = open(os.path.join(report, "index.html"), encoding="utf-8").read()
        expect(('class="history-needs"' in page, 'class="unit"' in page) == (True, False),
               what + ": the over-time part does not say what it needs")


STATION_FIELDS = r"(?<station>[^/]+)/(?<day>[^/]+)/(?<unit>[^/]+)\.txt"


def station_archive(folder, stations=3, days=2, units=2, seed=600):
    """An archive as a lab keeps it, stationNN/YYYY-MM-DD/uK.txt below folder; returns the paths of
    its files relative to folder's parent, sorted."""
    paths = []
    for s in range(1, stations + 1):
        for d in range(days):
            for u in range(units):
                path = os.path.join(folder, "station%02d" % s, "2027-01-%02d" % (15 + d), "u%d.txt" % u)
                eyefiles.write(path, seed + len(paths), lanes=(0, 1) if u % 2 == 0 else (0, 1, 2))
                paths.append(path)
    return sorted(paths)


def expected_groups(objects, fields, graded, skipped=()):
    """groups.csv's rows as the JSON objects of the files say: per field, value (sorted as text) and
    lane with data in an analysed file of the value, the counts, the median radius over the lanes
    with a best setting and the least of their margins; a value without such a lane one row."""
    import statistics
    rows = []
    for field in fields:
        values = sorted({o["fields"][field] or "" for o in objects} | {v for v, _ in skipped})
        for value in values:
            mine = [o for o in objects if (o["fields"][field] or "") == value]
            analysed = [o for o in mine if "error" not in o]
            counts = [str(len(mine) + sum(1 for v, _ in skipped if v == value)), str(len(analysed)),
                      str(len(mine) - len(analysed)), str(sum(1 for v, _ in skipped if v == value))]
            lanes = sorted({l["lane"] for o in analysed for l in o["lanes"]})
            for lane in lanes:
                data = [l for o in analysed for l in o["lanes"] if l["lane"] == lane]
                best = [l for l in data if l["best"]]
                median = statistics.median([l["best"]["radius"] for l in best]) if best else ""
                if median != "" and median == int(median):
                    median = int(median)
                least = min((l["margins"][m]["settings"] for l in best for m in MARGINS), default="")
                failing = str(sum(1 for l in data if not l["grade"]["passed"])) if graded else ""
                rows.append([field, value, str(lane)] + counts + [failing, str(median), str(least)])
            if not lanes:
                rows.append([field, value, ""] + counts + ["", "", ""])
    return rows


def one_setting(objects):
    """The setting error-free on every lane of a file in the most analysed files with two or more
    lanes (ties to the file's own commonSetting in more files, then lower CM, C1, C2), and in how
    many; None when there is none."""
    counts = {}
    for o in objects:
        if "error" in o or len(o["lanes"]) < 2:
            continue
        sets = [{tuple(s) for s in l["zeroSettings"]} for l in o["lanes"]]
        common = o["commonSetting"]
        own = (common["cm"], common["c1"], common["c2"]) if common else None
        for s in set.intersection(*sets):
            c = counts.setdefault(s, [0, 0])
            c[0] += 1
            c[1] += s == own
    if not counts:
        return None
    best = min(counts, key=lambda s: (-counts[s][0], -counts[s][1], s))
    return best, counts[best][0]


def case_groups(opts):
    """groups.csv beside summary.csv (by --fields, and by folder without it), read back by pandas
    and compared with what the JSON objects say; the page's group tables and its one setting for
    every lane name the same numbers."""
    import pandas
    folder = fresh_folder(opts, "groups")
    station_archive(os.path.join(folder, "arch"), stations=3, days=2, units=3, seed=640)
    with open(os.path.join(folder, "arch", "station02", "2027-01-16", "empty.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    for k, (args, fields, graded) in enumerate([
            (["--fields", STATION_FIELDS, "--require-radius", "5"], ["station", "day", "unit"], True),
            ([], ["folder"], False)]):
        report = os.path.join(folder, "rep%d" % k)
        process = run(opts, ["arch", "--json", "--report", report, "--no-pictures"] + args, folder)
        expect(process.returncode == 1, "exit status %d (%s)" % (process.returncode, process.stderr))
        objects = json_lines(process, "groups")
        if fields == ["folder"]:
            for o in objects:
                o["fields"] = {"folder": os.path.dirname(o["input"])}
        frame = pandas.read_csv(os.path.join(report, "groups.csv"), dtype=str, keep_default_na=False)
        expect_equal(list(frame.columns), GROUPS_HEADER, "groups.csv: the columns")
        expected = expected_groups(objects, fields, graded)
        expect_equal(frame.values.tolist(), expected, "groups.csv by " + ", ".join(fields))
        expect(any(r[5] != "0" for r in expected), "some group has a failed file")
        if graded:
            expect(any(r[7] not in ("", "0") for r in expected), "some group has a failing lane")
        page = open(os.path.join(report, "index.html"), encoding="utf-8").read()
        expect(page.index('id="groups"') < page.index('id="across"'), "the groups open the page")
        for field in fields:
            expect('data-field="%s"' % field in page, "the page's table by " + field)
        most = one_setting(objects)
        expect(most is not None, "the archive has a setting error-free on every lane of a file")
        match = re.search(r'class="one-setting">[^<]*<b class="setting">(\d+)/(\d+)/(\d+)</b>, in '
                          r'<span class="count">(\d+)</span>', page)
        expect(match is not None, "the page's one setting for every lane")
        expect_equal(((int(match[1]), int(match[2]), int(match[3])), int(match[4])), most,
                     "the one setting for every lane")
    expect_equal(leftovers(report), [], "temporary files left in the report's folder")


def pictures_below(folder):
    """Every picture below folder, as paths relative to it, sorted."""
    return sorted(os.path.relpath(os.path.join(root, n), folder) for root, _, names in os.walk(folder)
                  for n in names if n.endswith(".bmp"))


def json_lines(process, what):
    try:
        return [json.loads(line) for line in process.stdout.splitlines()]
    except ValueError as error:
        raise Failure("%s: not JSON (%s): %r" % (what, error, process.stdout))


def case_pictures_folder(opts):
    """--pictures DIR: a file found in a given folder gets its pictures under DIR, that folder's own
    name and its path there, a file given by itself under its path as given without the leading "/",
    with the names and bytes they have beside the input; new folders are owner-only; DIR inside a
    given folder is not analysed; --no-pictures writes none, and the JSON and CSV say so."""
    folder = fresh_folder(opts, "pictures_folder")
    station_archive(os.path.join(folder, "arch"), stations=2, days=1, units=2)
    eyefiles.write(os.path.join(folder, "lone", "x.txt"), 650)
    absolute = os.path.join(folder, "abs", "y.txt")
    eyefiles.write(absolute, 651)
    # What lies in DIR, inside the archive, is not analysed: not even an eye-monitor file.
    eyefiles.write(os.path.join(folder, "arch", "pics", "planted.txt"), 652)
    before = pictures_below(folder)
    expect_equal(before, [], "pictures before the batch")
    process = run(opts, ["arch", "lone/x.txt", absolute, "--pictures", "arch/pics", "--json",
                         "--report", "rep"], folder)
    expect_equal(process.returncode, 0, "exit status (stderr: %s)" % process.stderr)
    objects = json_lines(process, "--pictures")
    expect_equal([o["input"] for o in objects],
                 ["arch/station01/2027-01-15/u0.txt", "arch/station01/2027-01-15/u1.txt",
                  "arch/station02/2027-01-15/u0.txt", "arch/station02/2027-01-15/u1.txt",
                  "lone/x.txt", absolute], "the files analysed (nothing of DIR)")
    pics = os.path.join(folder, "arch", "pics")
    places = {"arch/station01/2027-01-15/u0.txt": "arch/station01/2027-01-15/u0",
              "arch/station01/2027-01-15/u1.txt": "arch/station01/2027-01-15/u1",
              "arch/station02/2027-01-15/u0.txt": "arch/station02/2027-01-15/u0",
              "arch/station02/2027-01-15/u1.txt": "arch/station02/2027-01-15/u1",
              "lone/x.txt": "lone/x", absolute: absolute.lstrip("/")[:-len(".txt")]}
    expected = []
    for o in objects:
        for lane in o["lanes"]:
            name = "%s_lnerr_Lane%d.bmp" % (places[o["input"]], lane["lane"])
            expected.append(name)
            expect_equal(os.path.realpath(lane["picture"]) if os.path.isabs(lane["picture"])
                         else os.path.realpath(os.path.join(folder, lane["picture"])),
                         os.path.realpath(os.path.join(pics, name)), o["input"] + ": its picture")
    expect_equal(pictures_below(pics), sorted(expected), "the pictures in DIR")
    expect_equal(pictures_below(folder), sorted("arch/pics/" + n for n in expected),
                 "the pictures anywhere (none beside the inputs)")
    # DIR was there already (it holds planted.txt) and keeps its mode; what was made is owner-only.
    expect_equal(oct(os.stat(pics).st_mode & 0o777), oct(0o755), "DIR's permissions, kept")
    top = absolute.lstrip("/").split("/")[0]
    for sub in ["arch", "arch/station01", "arch/station01/2027-01-15", "lone", top,
                os.path.dirname(absolute).lstrip("/")]:
        mode = os.stat(os.path.join(pics, sub)).st_mode & 0o777
        expect_equal(oct(mode), oct(0o700), "the new folder %s's permissions" % sub)
    check_report(os.path.join(folder, "rep"), objects)

    # The same pictures, byte for byte, as beside the input.
    alone = run(opts, ["lone/x.txt"], folder)
    expect_equal(alone.returncode, 0, "lone/x.txt beside: exit status (%s)" % alone.stderr)
    for lane in (0, 1):
        name = "x_lnerr_Lane%d.bmp" % lane
        expect(open(os.path.join(folder, "lone", name), "rb").read()
               == open(os.path.join(pics, "lone", name), "rb").read(), name + " differs in DIR")
    # One file alone, into a folder of its own.
    one = run(opts, ["lone/x.txt", "--pictures", "one", "--json"], folder)
    expect_equal(one.returncode, 0, "one file --pictures: exit status (%s)" % one.stderr)
    expect_equal([lane["picture"] for lane in json_lines(one, "one file")[0]["lanes"]],
                 [os.path.join(folder, "one", "lone", "x_lnerr_Lane%d.bmp" % k) for k in (0, 1)],
                 "one file's pictures")
    for sub in ("one", "one/lone"):
        expect_equal(oct(os.stat(os.path.join(folder, sub)).st_mode & 0o777), oct(0o700),
                     "the new folder %s's permissions" % sub)

    # --no-pictures: none written, null in the JSON, empty in the CSV.
    for args in (["arch/station01", "--jobs", "2", "--report", "rep-none"], ["lone/x.txt"]):
        shutil.rmtree(os.path.join(folder, "arch", "pics"), ignore_errors=True)
        for old in pictures_below(folder):
            os.remove(os.path.join(folder, old))
        process = run(opts, args + ["--no-pictures", "--json"], folder)
        expect_equal(process.returncode, 0, "%s: exit status (%s)" % (args, process.stderr))
        objects = json_lines(process, "--no-pictures")
        expect_equal({lane["picture"] for o in objects for lane in o["lanes"]}, {None},
                     "--no-pictures: the pictures in the JSON")
        expect_equal(pictures_below(folder), [], "--no-pictures: pictures written")
    none = read_jsonl(os.path.join(folder, "rep-none", "summary.jsonl"))
    check_report(os.path.join(folder, "rep-none"), none)
    # The page shows each file's answer without pictures: no picture box, a caption per lane.
    page = open(os.path.join(folder, "rep-none", "index.html"), encoding="utf-8").read()
    expect_equal((page.count("<img"), len(re.findall(r'class="[^"]*picture', page))), (0, 0),
                 "--no-pictures: pictures and picture boxes on the page")
    expect_equal(page.count("<figcaption><b>Lane "), sum(len(o["lanes"]) for o in none),
                 "--no-pictures: the lanes' captions on the page")


def case_bad_pictures_and_fields(opts):
    """The wrong command lines of --pictures, --no-pictures and --fields, for one file and for a
    batch: status 2, a plain message (a bad expression's own error), and nothing analysed."""
    folder = fresh_folder(opts, "bad_pictures_and_fields")
    eyefiles.write(os.path.join(folder, "in", "a", "f.txt"), 660)
    eyefiles.write(os.path.join(folder, "in", "g.txt"), 661)
    with open(os.path.join(folder, "plain.txt"), "w") as f:
        f.write("not a folder\n")
    os.symlink("missing", os.path.join(folder, "nowhere-link"))  # a link to nothing, inside the folder
    cases = [(["--pictures", "p", "--no-pictures"], "--pictures and --no-pictures"),
             (["--pictures", "plain.txt"], "plain.txt is not one"),
             (["--pictures", "plain.txt/sub"], "cannot make the folder plain.txt/sub"),
             (["--pictures", ""], "--pictures takes a folder, not an empty name"),
             (["--pictures", "nowhere-link"], "is a link to nothing, or a loop"),
             (["--fields", "(?<station>x"], "Unclosed group near index"),
             (["--fields", "(?<lane>.*)"], "the group lane has the name of a column"),
             (["--fields", "(?x)(?<a>.*) # (?<b>y)\n"], "cannot tell the named groups")]
    for files in (["in/g.txt"], ["in"]):
        for extra, message in cases:
            what = " ".join(files + extra)
            process = run(opts, files + extra, folder)
            expect_equal(process.returncode, 2, what + ": exit status (%s)" % process.stderr)
            expect(process.stdout == "" and process.stderr.startswith("tessaline: ")
                   and message in process.stderr.splitlines()[0] + process.stderr,
                   "%s: %r %r" % (what, process.stdout, process.stderr[:300]))
    # A file given by itself with ".." in its path, under --pictures: alone and in a batch.
    for args in (["in/a/../g.txt"], ["in/a", "in/a/../g.txt"], ["./in/../in/g.txt", "--jobs", "1"]):
        process = run(opts, args + ["--pictures", "p"], folder)
        expect_equal(process.returncode, 2, "%s: exit status (%s)" % (args, process.stderr))
        expect('holds ".."' in process.stderr, "%s: %r" % (args, process.stderr[:200]))
    # Without --pictures such a path is fine; a folder given with ".." too.
    for args in (["in/a/../g.txt"], ["in/a/..", "--pictures", "p"]):
        process = run(opts, args, folder)
        expect_equal(process.returncode, 0, "%s: exit status (%s)" % (args, process.stderr))
    expect_equal(sorted(pictures_below(folder)),
                 sorted(["in/g_lnerr_Lane0.bmp", "in/g_lnerr_Lane1.bmp",
                         "p/in/g_lnerr_Lane0.bmp", "p/in/g_lnerr_Lane1.bmp",
                         "p/in/a/f_lnerr_Lane0.bmp", "p/in/a/f_lnerr_Lane1.bmp"]),
                 "the pictures of the good command lines alone")


def case_fields_pandas(opts):
    """--fields over an archive of stationNN/YYYY-MM-DD/ folders: each group a column of summary.csv
    and a member of the JSON's fields, a path that does not match with empty fields and its
    warning, a failed file's row with its station and date; pandas groups the CSV by station as the
    JSON objects say."""
    import pandas
    folder = fresh_folder(opts, "fields_pandas")
    station_archive(os.path.join(folder, "arch"))
    with open(os.path.join(folder, "arch", "station02", "2027-01-16", "empty.txt"), "w") as f:
        f.write("cm,c1,c2,LnErs0\n")
    eyefiles.write(os.path.join(folder, "arch", "stray.txt"), 690)
    process = run(opts, ["arch", "--fields", STATION_FIELDS, "--require-radius", "5", "--json",
                         "--report", "rep", "--no-pictures"], folder)
    expect(process.returncode in (1,), "exit status (%s)" % process.stderr)
    objects = json_lines(process, "--fields")
    fields = ["station", "day", "unit"]
    for o in objects:
        expect_equal(list(o["fields"]), fields, o["input"] + ": the fields' names in their order")
        codes = [w["code"] for w in o["warnings"]]
        if o["input"] == "arch/stray.txt":
            expect_equal(o["fields"], dict.fromkeys(fields), "stray.txt: its fields")
            expect("FIELDS_NOT_MATCHED" in codes and
                   {"code": "FIELDS_NOT_MATCHED", "detail": "stray.txt"} in o["warnings"],
                   "stray.txt: its warnings %r" % o["warnings"])
        else:
            station, day, unit = o["input"].split("/")[1:]
            expect_equal(o["fields"], {"station": station, "day": day, "unit": unit[:-4]},
                         o["input"] + ": its fields")
            expect("FIELDS_NOT_MATCHED" not in codes, o["input"] + ": %r" % o["warnings"])
    failed = [o for o in objects if "error" in o]
    expect_equal([(o["input"], o["fields"]["station"]) for o in failed],
                 [("arch/station02/2027-01-16/empty.txt", "station02")], "the failed file")
    check_report(os.path.join(folder, "rep"), objects, fields=fields)
    frame = pandas.read_csv(os.path.join(folder, "rep", "summary.csv"))
    expect_equal(list(frame.columns), csv_header(fields), "pandas: the columns")
    failing = frame[frame["grade"] == "fail"].groupby("station").size().to_dict()
    expected = {}
    for o in objects:
        for lane in o.get("lanes", []):
            if not lane["grade"]["passed"] and o["fields"]["station"]:  # pandas drops no station
                expected[o["fields"]["station"]] = expected.get(o["fields"]["station"], 0) + 1
    expect_equal(failing, expected, "pandas: lanes failing radius 5 by station")
    errors = frame[frame["error"].notna()].groupby("station")["error"].apply(list).to_dict()
    expect_equal(errors, {"station02": ["NO_DATA"]}, "pandas: failures by station")
    by_day = frame[frame["lane"].notna()].groupby("day")["file"].nunique().to_dict()
    expect_equal(by_day, {"2027-01-15": 6, "2027-01-16": 6}, "pandas: files analysed by day")


def case_picture_path_limit(opts):
    """A file whose pictures fit beside it but not under --pictures DIR, past the library's 255
    bytes: that file fails with an error that names the limit, alone and in a batch, in the JSON
    and in summary.csv, and the batch's other files are analysed."""
    folder = fresh_folder(opts, "picture_path_limit")
    pics = os.path.join(folder, "p")
    # arch/ddd.../u.txt takes 220 bytes: its pictures beside it 232, under DIR more than 255.
    long_input = os.path.join("arch", "d" * (220 - len("arch//u.txt")), "u.txt")
    eyefiles.write(os.path.join(folder, long_input), 670)
    eyefiles.write(os.path.join(folder, "arch", "ok.txt"), 671)
    beside = run(opts, [long_input], folder)
    expect_equal(beside.returncode, 0, "beside the input: exit status (%s)" % beside.stderr)
    picture = os.path.join(pics, long_input[:-len(".txt")] + "_lnerr_Lane0.bmp")
    expect(len(picture.encode()) > 255, "the picture path under DIR is short: %d" % len(picture))
    detail = "the picture path is longer than 255 bytes: " + picture
    alone = run(opts, [long_input, "--pictures", "p"], folder)
    expect_equal((alone.returncode, alone.stderr), (1, "ERROR: Cannot open output file: %s\n" % detail),
                 "alone: exit status and error line")
    process = run(opts, ["arch", "--pictures", "p", "--json", "--report", "rep"], folder)
    expect_equal(process.returncode, 1, "the batch: exit status (%s)" % process.stderr)
    objects = json_lines(process, "the batch")
    expect_equal([(o["input"], o.get("error")) for o in objects],
                 [(long_input, {"name": "CANNOT_OPEN_OUTPUT", "message": "Cannot open output file",
                                "detail": detail}),
                  ("arch/ok.txt", None)],
                 "the batch: the files and their errors")
    check_report(os.path.join(folder, "rep"), objects)
    failed = [r for r in read_csv(os.path.join(folder, "rep", "summary.csv")) if r["error"]]
    expect_equal([(r["file"], r["error"], "longer than 255 bytes" in r["detail"]) for r in failed],
                 [(long_input, "CANNOT_OPEN_OUTPUT", True)], "summary.csv: the failed row")
    expect_equal(pictures_below(pics), ["arch/ok_lnerr_Lane%d.bmp" % k for k in (0, 1)],
                 "the pictures in DIR")


def case_to_json(opts):
    """Analysis.toJson() in a real JVM, as a station application calls it, is the very line --json
    prints for the same file, mode, axes and place of the pictures: with pictures beside the input,
    into a folder and none, and with warnings."""
    folder = fresh_folder(opts, "to_json")
    eyefiles.write(os.path.join(folder, "in", "x.txt"), 680, lanes=(0, 1, 2))
    with open(os.path.join(folder, "in", "w.txt"), "w", encoding="utf-8", newline="") as f:
        f.write("\ufeffcm,c1,c2,LnErs0,Foo\n" + "".join("%d,%d,0,%d,1\n" % (cm, c1, (cm * c1) % 3)
                                                     for cm in range(5) for c1 in range(9)))
    program = os.path.join(HERE, "ToJson.java")
    for file, mode, axes, where, options in (
            ("in/x.txt", "lnerr", "1,0,2", "beside", []),
            ("in/x.txt", "att", "0,1,2", "none", ["--no-pictures"]),
            # The command hands the API its --pictures folder made absolute.
            ("in/w.txt", "boost", "2,0,1", os.path.join(folder, "p", "in"), ["--pictures", "p"])):
        what = " ".join([file, mode, axes] + options)
        printed = run(opts, [file, "--json", "--mode", mode, "--axes", axes] + options, folder)
        expect_equal(printed.returncode, 0, what + ": --json's exit status (%s)" % printed.stderr)
        typed = subprocess.run([opts.java, "-Djava.library.path=" + opts.libdir, "-cp", opts.host_jar,
                                program, file, mode, axes, where], cwd=folder, env=environment(opts),
                               capture_output=True, encoding="utf-8", timeout=120)
        expect_equal(typed.returncode, 0, what + ": toJson's exit status (%s)" % typed.stderr)
        expect_equal(typed.stdout, printed.stdout, what + ": toJson() and --json")
        o = json.loads(typed.stdout)
        expect(o["warnings"] if file == "in/w.txt" else not o["warnings"], what + ": the warnings")


def second_user():
    """The command prefix that runs a program as a user id that no account has, and that id; None
    and the reason where that cannot be done (as the loader's tests do)."""
    import pwd
    if os.geteuid() != 0:
        return None, "not root, so no program can run as another user"
    setpriv = shutil.which("setpriv")
    if setpriv is None:
        return None, "no setpriv"

    def taken(uid):
        try:
            pwd.getpwuid(uid)
            return True
        except KeyError:
            return False
    uid = next(n for n in range(47000, 60000) if not taken(n))
    prefix = [setpriv, "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups"]
    if subprocess.run(prefix + ["true"]).returncode != 0:
        return None, "setpriv cannot take on user id %d" % uid
    return (prefix, uid), ""


def case_read_only_archive(opts):
    """An archive of stationNN/YYYY-MM-DD/ folders that its user may only read, analysed as that
    user (a second user, who owns nothing of it): with --pictures into a folder of the user's own
    and with --no-pictures every file is analysed and the status is 0, and the archive is left as
    it was; --pictures into a folder the user may not write is a wrong command line; and pictures
    beside the input fail every file, which is why the options are there."""
    user, reason = second_user()
    if user is None:
        print("SKIPPED: " + reason)
        return
    prefix, uid = user
    # The other user must reach the archive, the jar and the library: a folder of the system's
    # temporary folder, since the build folder may lie in a checkout only its owner may enter.
    folder = tempfile.mkdtemp(prefix="tessaline-read-only-")
    try:
        read_only_archive(opts, prefix, uid, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_only_archive(opts, prefix, uid, folder):
    """The checks of case_read_only_archive, as the user uid (through prefix), in folder."""
    os.chmod(folder, 0o755)
    tools = os.path.join(folder, "tools")
    os.makedirs(tools)
    shutil.copyfile(opts.host_jar, os.path.join(tools, os.path.basename(opts.host_jar)))
    shutil.copyfile(opts.library, os.path.join(tools, os.path.basename(opts.library)))
    for name in os.listdir(tools):
        os.chmod(os.path.join(tools, name), 0o644)
    opts = argparse.Namespace(**dict(vars(opts), libdir=tools,
                                     host_jar=os.path.join(tools, os.path.basename(opts.host_jar))))
    archive = os.path.join(folder, "archive")
    files = station_archive(archive, stations=2, days=2, units=2)
    for root, dirs, names in os.walk(archive):
        os.chmod(root, 0o755)
        for n in names:
            os.chmod(os.path.join(root, n), 0o644)
    home = os.path.join(folder, "home")
    os.makedirs(home)
    os.chown(home, uid, uid)
    listing = lambda: sorted((os.path.relpath(os.path.join(r, n), archive), os.stat(os.path.join(r, n)).st_mtime_ns)
                             for r, _, names in os.walk(archive) for n in names)
    before = listing()

    def as_user(args):
        return subprocess.run(prefix + command(opts, args), cwd=home, env=dict(environment(opts), HOME=home),
                              capture_output=True, encoding="utf-8", timeout=120)
    for args in (["--pictures", "pics"], ["--no-pictures"]):
        process = as_user([archive, "--jobs", "3", "--json", "--report", "rep"] + args)
        what = "as user %d with %s" % (uid, args[0])
        expect_equal(process.returncode, 0, what + ": exit status (%s)" % process.stderr)
        closing = closing_line(process.stderr, what)
        expect_equal(closing.group(2, 3, 4), (str(len(files)), str(len(files)), "0"),
                     what + ": files, analysed, failed")
        objects = json_lines(process, what)
        expect(all("error" not in o for o in objects), what + ": a file failed")
        written = pictures_below(os.path.join(home, "pics")) if args[0] == "--pictures" else []
        expect_equal(len(written), sum(len(o["lanes"]) for o in objects) if args[0] == "--pictures"
                     else 0, what + ": the pictures written")
        expect_equal(listing(), before, what + ": the archive changed")
    # A folder the user may not write into, and the pictures beside the input.
    process = as_user([archive, "--pictures", archive])
    expect_equal(process.returncode, 2, "--pictures into the archive: exit status (%s)" % process.stderr)
    expect("cannot write into the folder" in process.stderr, process.stderr[:200])
    process = as_user([archive, "--json"])
    expect_equal(process.returncode, 1, "beside the input: exit status (%s)" % process.stderr)
    expect_equal({o["error"]["name"] for o in json_lines(process, "beside")}, {"CANNOT_OPEN_OUTPUT"},
                 "beside the input: the errors")
    expect_equal(listing(), before, "the archive changed")


def case_warnings_json(opts):
    """Each warning of the reading shown by a small file through --json, alone and in a batch's
    summary.csv (codes joined by ";"), none on a clean file; a failed file keeps its warnings beside
    its error; the byte-order mark's file gives the answer and pictures of the file without it."""
    folder = fresh_folder(opts, "warnings_json")
    clean = "cm,c1,c2,LnErs0\n" + "".join("%d,%d,0,0\n" % (cm, c1) for cm in range(8) for c1 in range(8))
    head, rows = clean.split("\n", 1)
    cases = [("clean.txt", clean, []),
             ("mark.txt", "\ufeff" + clean, ["BYTE_ORDER_MARK"]),
             ("unknown.txt", head + ",Foo,Bar\n" + rows.replace("\n", ",1,2\n"), ["UNKNOWN_HEADERS"]),
             ("missing.txt", "cm,c1,LnErs0\n" + "".join("%d,%d,0\n" % (cm, c1) for cm in range(8)
                                                        for c1 in range(8)),
              ["MISSING_COLUMNS"]),
             ("cut.txt", clean[:-1], ["NO_FINAL_LINE_END"]),
             # CM 20 lies beyond the 16 CM settings plotted at most; on a full 16 x 8 grid it
             # leaves no setting without a row.
             ("beyond.txt", "cm,c1,c2,LnErs0\n" + "".join("%d,%d,0,0\n" % (cm, c1) for cm in range(16)
                                                          for c1 in range(8)) + "20,0,0,0\n",
              ["ROWS_BEYOND_GRID"]),
             ("holes.txt", head + "\n" + "".join(rows.splitlines(True)[:60]), ["SETTINGS_WITHOUT_ROW"]),
             ("twice.txt", clean + "0,0,0,0\n", ["SETTINGS_MEASURED_TWICE"]),
             ("empty_lines.txt", clean + "\n\n", ["LINES_WITHOUT_VALUE"])]
    for name, text, _ in cases:
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    with open(os.path.join(folder, "failed.txt"), "w", encoding="utf-8", newline="") as f:
        f.write("\ufeffcm,c1,c2,LnErs0,Foo")  # no data, a mark, an unknown name, no line end
    objects = {}
    for name, _, codes in cases:
        process = run(opts, [name, "--json"], folder)
        expect_equal(process.returncode, 0, name + ": exit status (%s)" % process.stderr)
        o = json_lines(process, name)[0]
        expect_equal([w["code"] for w in o["warnings"]], codes, name + ": the warnings")
        objects[name] = o
    expect_equal(objects["unknown.txt"]["warnings"][0]["detail"], "Foo, Bar", "the unknown names")
    expect_equal(objects["missing.txt"]["warnings"][0]["detail"], "C2", "the missing column")
    expect_equal(objects["holes.txt"]["warnings"][0]["detail"], "4", "the settings without a row")
    expect_equal(objects["twice.txt"]["warnings"][0]["detail"], "1", "the settings measured twice")
    expect_equal(objects["beyond.txt"]["warnings"][0]["detail"], "1", "the rows beyond the grid")
    own = ("input", "inputUri", "lanes", "fileDate")
    plain = {k: v for k, v in objects["clean.txt"].items() if k not in own}
    marked = {k: v for k, v in objects["mark.txt"].items() if k not in own + ("warnings",)}
    plain.pop("warnings")
    expect_equal(marked, plain, "the mark's file and the plain one")
    failed = run(opts, ["failed.txt", "--json"], folder)
    expect_equal(failed.returncode, 1, "failed.txt: exit status")
    o = json_lines(failed, "failed.txt")[0]
    expect_equal((o["error"]["name"], [w["code"] for w in o["warnings"]]),
                 ("NO_DATA", ["BYTE_ORDER_MARK", "UNKNOWN_HEADERS", "NO_FINAL_LINE_END"]),
                 "failed.txt: its error and warnings")
    expect(o["fileDate"] is not None, "failed.txt: its date")
    # In a batch: the CSV's codes, the page's counts.
    process = run(opts, [name for name, _, _ in cases] + ["failed.txt", "--report", "rep"], folder)
    expect_equal(process.returncode, 1, "the batch: exit status (%s)" % process.stderr)
    batch = read_jsonl(os.path.join(folder, "rep", "summary.jsonl"))
    check_report(os.path.join(folder, "rep"), batch)
    page = open(os.path.join(folder, "rep", "index.html"), encoding="utf-8").read()
    expect("<code>BYTE_ORDER_MARK</code> in 2 files" in page, "the page's count of a code")


def archives(cache):
    """The names in the command's folder of the cache folder cache (workers-KEY-SUM.jsa, and
    temporary files), sorted; [] where it has none."""
    folder = os.path.join(cache, "tessaline")
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def sharing_batch(opts, folder, cache, files, jvm=(), home=None, prefix=(), watch=None, args=()):
    """A batch of 2 jobs over files (names in folder/in) with the stand-in library, its cache folder
    cache (None: XDG_CACHE_HOME unset) and home; checks that it ends with status 0 (1 with a kill-me
    file) and that nothing but its lines and the closing line reach standard output and error.
    Returns the objects of its --json lines, and with watch the paths below it that its workers
    mapped (from /proc/PID/maps while they ran)."""
    tag = "tessaline-test-" + uuid.uuid4().hex
    env = environment(opts)
    env.pop("XDG_CACHE_HOME")
    if cache is not None:
        env["XDG_CACHE_HOME"] = cache
    if home is not None:
        env["HOME"] = home
    line = list(prefix) + command(opts, ["in", "--jobs", "2", "--json"] + list(args), shim=not prefix, tag=tag,
                                  jvm=jvm)
    process = subprocess.Popen(line, cwd=folder, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, encoding="utf-8", errors="replace")
    mapped = set()
    while watch is not None and process.poll() is None:
        for pid in tagged_processes(tag):
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    if b"tessaline.command.Worker" not in f.read():
                        continue
                with open("/proc/%d/maps" % pid) as f:
                    mapped |= {l.split()[-1] for l in f if l.rstrip().endswith(".jsa")
                               and l.split()[-1].startswith(watch)}
            except OSError:
                pass
        time.sleep(0.02)
    out, err = process.communicate(timeout=120)
    what = "a batch with cache folder %s, home %s, %s" % (cache, home, " ".join(jvm) or "no options")
    killed = any("kill-me" in f for f in files)
    expect_equal(process.returncode, 1 if killed else 0, what + ": exit status (%s)" % err)
    closing_line(err, what)
    objects = [json.loads(l) for l in out.splitlines()]
    expect_equal([o["input"] for o in objects], ["in/" + f for f in sorted(files)], what + ": its lines")
    return objects, mapped


def case_class_sharing(opts):
    """The workers' class-data archive in the cache folder: made by the first batch (one whole
    archive, no temporary file, the folder owner-only) and mapped by every worker of the next; made
    again when the jar's bytes or its time change, for other JVM options, and when the archive is
    cut short or written over; a refused archive says nothing, even on the standard output of a
    worker that dies; and only the batch's lines and the closing line reach standard output and
    error."""
    folder = fresh_folder(opts, "class_sharing")
    tools = os.path.join(folder, "tools")
    os.makedirs(tools)
    jar = os.path.join(tools, "Tessaline.jar")
    shutil.copyfile(opts.host_jar, jar)
    opts = argparse.Namespace(**dict(vars(opts), host_jar=jar))
    files = ["a.txt", "b.txt", "slow1.txt", "slow2.txt"]
    for k, name in enumerate(files):
        eyefiles.write(os.path.join(folder, "in", name), 700 + k)
    cache = os.path.join(folder, "cache")
    own = os.path.join(cache, "tessaline")

    def one_archive(what):
        names = archives(cache)
        expect(len(names) == 1 and re.fullmatch(r"workers-[0-9a-f]{16}-[0-9a-f]{8}\.jsa", names[0]),
               what + ": the cache folder holds %r, not one archive" % names)
        return names[0]

    def used(name, what):
        _, mapped = sharing_batch(opts, folder, cache, files, watch=own)
        expect_equal(mapped, {os.path.join(own, name)}, what + ": the archives the workers mapped")
        expect_equal(archives(cache), [name], what + ": the cache folder after using it")

    expected, _ = sharing_batch(opts, folder, cache, files)
    first = one_archive("the first batch")
    expect_equal(os.stat(own).st_mode & 0o777, 0o700, "the command's cache folder's mode")
    used(first, "the second batch")
    # An archive cut short (which would crash a JVM that mapped it) or written over.
    path = os.path.join(own, first)
    size = os.path.getsize(path)
    for what, damage in [("cut short", lambda f: f.truncate(size // 2)),
                         ("written over", lambda f: (f.seek(size // 3), f.write(b"\x5a" * 4096)))]:
        os.chmod(path, 0o600)
        with open(path, "r+b") as f:
            damage(f)
        objects, _ = sharing_batch(opts, folder, cache, files)
        expect_equal(objects, expected, "after an archive " + what + ": the answers")
        path = os.path.join(own, one_archive("after an archive " + what))
        used(os.path.basename(path), "the archive made after one " + what)
    # A jar of other bytes (an entry more) and the same jar of a later time: a new key each.
    seen = {os.path.basename(path).split("-")[1]}
    for what in ("the jar's bytes changed", "the jar's time changed"):
        if what == "the jar's bytes changed":
            import zipfile
            with zipfile.ZipFile(jar, "a") as z:
                z.writestr("tessaline-test-extra.txt", "more")
        else:
            os.utime(jar, (os.stat(jar).st_atime, os.stat(jar).st_mtime + 10))
        sharing_batch(opts, folder, cache, files)
        name = one_archive(what)
        expect(name.split("-")[1] not in seen, what + ": the key stayed %s" % name)
        seen.add(name.split("-")[1])
        used(name, what)
    # Other JVM options: an archive of their own.
    default = one_archive("before other options")
    with open(os.path.join(own, default), "rb") as f:
        default_bytes = f.read()
    sharing_batch(opts, folder, cache, files, jvm=["-XX:+UseSerialGC"])
    other = one_archive("with -XX:+UseSerialGC")
    expect(other.split("-")[1] != default.split("-")[1], "with -XX:+UseSerialGC: the key stayed " + other)
    # An archive the JVM refuses: the one of this jar put under the key of the same jar in another
    # folder (its class path differs from the archive's). The JVM's warning would reach the workers'
    # standard output, their channel; the batch must say nothing of it and give the same answers, even
    # from a worker that dies (the last line of which its file's error shows).
    moved_tools = os.path.join(folder, "moved")
    os.makedirs(moved_tools)
    moved = os.path.join(moved_tools, "Tessaline.jar")
    shutil.copy2(jar, moved)
    moved_opts = argparse.Namespace(**dict(vars(opts), host_jar=moved))
    sharing_batch(moved_opts, folder, cache, files)
    key = one_archive("the jar in another folder").split("-")[1]
    expect(key != default.split("-")[1], "the jar in another folder: the key stayed " + key)
    os.remove(os.path.join(own, one_archive("the jar in another folder")))
    with open(os.path.join(own, "workers-%s-%s" % (key, default.split("-")[2])), "wb") as f:
        f.write(default_bytes)
    objects, _ = sharing_batch(moved_opts, folder, cache, files)
    expect_equal(objects, expected, "with an archive the JVM refuses: the answers")
    eyefiles.write(os.path.join(folder, "in", "kill-me.txt"), 799)
    objects, _ = sharing_batch(moved_opts, folder, cache, files + ["kill-me.txt"])
    error = next(o["error"] for o in objects if o["input"] == "in/kill-me.txt")
    expect(error["name"] == "WORKER_ENDED" and not re.search(r"cds|shar|archive", error["detail"], re.I),
           "a worker that died with a refused archive said: %r" % error["detail"])


def case_class_sharing_homes(opts):
    """Cache folders that cannot serve: a missing home, a read-only one, one of someone else's, a
    read-only or everyone-writable folder of the command, a cache folder that is a file, and a
    relative XDG_CACHE_HOME (ignored for ~/.cache): each batch ends with status 0 and nothing but its
    lines and the closing line, and no archive is made where it must not be. Run as a second user
    where this is root (whom no mode stops)."""
    prefix = ()
    folder = fresh_folder(opts, "class_sharing_homes")
    if os.geteuid() == 0:
        user, reason = second_user()
        if user is None:
            raise Failure("as root, the read-only folders need a second user: " + reason)
        prefix, uid = user
        folder = tempfile.mkdtemp(prefix="tessaline-homes-")
    else:
        uid = os.geteuid()
    try:
        homes(opts, folder, prefix, uid)
    finally:
        if prefix:
            shutil.rmtree(folder, ignore_errors=True)


def homes(opts, folder, prefix, uid):
    """The checks of case_class_sharing_homes in folder, as uid (through prefix)."""
    os.chmod(folder, 0o755)
    tools = os.path.join(folder, "tools")
    os.makedirs(tools)
    for path in (opts.host_jar, opts.library):
        shutil.copyfile(path, os.path.join(tools, os.path.basename(path)))
        os.chmod(os.path.join(tools, os.path.basename(path)), 0o644)
    opts = argparse.Namespace(**dict(vars(opts), libdir=tools,
                                     host_jar=os.path.join(tools, os.path.basename(opts.host_jar))))
    files = ["a.txt", "b.txt"]
    for k, name in enumerate(files):
        eyefiles.write(os.path.join(folder, "in", name), 720 + k)
        os.chmod(os.path.join(folder, "in", name), 0o644)
    os.chmod(os.path.join(folder, "in"), 0o755)

    def made(path, mode, owner=uid):
        os.makedirs(path)
        os.chown(path, owner, owner)
        os.chmod(path, mode)
        return path

    # (what, XDG_CACHE_HOME, HOME, the folder that must hold no archive afterwards, or that must)
    h = lambda name: os.path.join(folder, name)
    made(h("readonly"), 0o555)
    made(h("others"), 0o777, owner=0 if uid != 0 else 1)
    made(h("ro-own/.cache/tessaline"), 0o500)
    os.chown(h("ro-own/.cache"), uid, uid)
    os.chown(h("ro-own"), uid, uid)
    made(h("open/.cache/tessaline"), 0o777)
    os.chown(h("open/.cache"), uid, uid)
    os.chown(h("open"), uid, uid)
    with open(h("file-cache"), "w"):
        pass
    made(h("relative"), 0o755)
    cases = [("a missing home", None, h("missing"), h("missing/.cache"), False),
             ("a read-only home", None, h("readonly"), h("readonly/.cache"), False),
             ("someone else's home", None, h("others"), h("others/.cache"), False),
             ("a read-only folder of the command", None, h("ro-own"), h("ro-own/.cache"), False),
             ("an everyone-writable folder of the command", None, h("open"), h("open/.cache"), False),
             ("a cache folder that is a file", h("file-cache"), h("readonly"), h("readonly/.cache"), False),
             ("a relative XDG_CACHE_HOME", "cache", h("relative"), h("relative/.cache"), True)]
    for what, cache, home, where, archive in cases:
        sharing_batch(opts, folder, cache, files, home=home, prefix=prefix, args=["--no-pictures"])
        names = archives(where) if os.path.isdir(where) else []
        expect_equal(bool([n for n in names if n.endswith(".jsa")]), archive,
                     what + ": an archive in %s (%r)" % (where, names))
        expect_equal([n for n in names if n.endswith(".tmp")], [], what + ": temporary files left")
        expect(not os.path.exists(h("cache")), what + ": a cache folder below the current folder")


def case_readme_tables(opts):
    """The README's tables of the batch against real output: summary.csv's columns in their order,
    the names of the batch's own errors that a real batch records, and the statuses it lists."""
    text = open(opts.readme, encoding="utf-8").read()
    section = re.search(r"^## Many files\n(.*?)(?=^## )", text, re.M | re.S)
    expect(section is not None, "the README has no section 'Many files'")
    folder = fresh_folder(opts, "readme_tables")
    eyefiles.write(os.path.join(folder, "in", "good.txt"), 7)
    eyefiles.write(os.path.join(folder, "in", "kill-me.txt"), 8)
    shutil.copyfile(os.path.join(opts.fixtures, "small_lnerr_Lane0.bmp"),
                    os.path.join(folder, "in", "picture.txt"))
    process = run(opts, ["in", "--jobs", "2", "--report", "rep", "--require-radius", "2"], folder,
                  shim=True)
    expect_equal(process.returncode, 1, "exit status (%s)" % process.stderr)
    with open(os.path.join(folder, "rep", "summary.csv"), newline="", encoding="utf-8") as f:
        header = next(csv.reader(f))
    documented = [name for row in readme_table(section.group(1), "| Column |")
                  for name in re.findall(r"`(\w+)`", row[0])]
    expect_equal(documented, header, "summary.csv's columns in the README")
    with open(os.path.join(folder, "rep", "groups.csv"), newline="", encoding="utf-8") as f:
        groups_header = next(csv.reader(f))
    documented = [name for row in readme_table(section.group(1), "| Group column |")
                  for name in re.findall(r"`(\w+)`", row[0])]
    expect_equal(documented, groups_header, "groups.csv's columns in the README")
    errors = [row[0].strip("`") for row in readme_table(section.group(1), "| Error |")]
    recorded = sorted(o["error"]["name"] for o in read_jsonl(os.path.join(folder, "rep", "summary.jsonl"))
                      if "error" in o)
    expect_equal(recorded, ["PICTURE", "WORKER_ENDED"], "the errors the batch recorded")
    library = re.search(r"^### Errors\n(.*?)(?=^##)", text, re.M | re.S)
    expect(library is not None, "the README has no section 'Errors'")
    errors += [row[1].strip("`") for row in readme_table(library.group(1), "| Error |")]
    expect(set(recorded) <= set(errors), "the README's errors %s lack some of %s"
           % (errors, recorded))
    statuses = re.search(r"^### Exit statuses\n(.*?)(?=^##)", text, re.M | re.S)
    expect(statuses is not None, "the README has no section 'Exit statuses'")
    expect_equal([row[0] for row in readme_table(statuses.group(1), "| Status |")],
                 ["0", "1", "2", "3", "130", "143"], "the README's statuses")


# The options every case of this script is run with (--jar names tessaline.jar, built or not).
OPTIONS = ("--java", "--host-jar", "--jar", "--libdir", "--library", "--shim", "--node", "--chromium",
           "--fixtures", "--readme", "--work")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
