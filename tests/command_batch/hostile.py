#!/usr/bin/env python3
"""A batch over an archive that others can write to: one table of hostile entries (links out of the
archive, link loops, a FIFO, a socket, names in any bytes, inputs whose pictures coincide, a path of
70,000 bytes), each in a batch of its own under a time limit, with the outcome the README documents,
and nothing written outside the archive (and --pictures, and the report). Beside the table: a link
into another file system (a tmpfs the test mounts in a user and mount namespace of its own), names in
UTF-8 under LANG=C, and the typed API on a Path from a folder's listing.

No link made here leads out of the case's own folder: "out of the archive" is a sibling folder of
it. Each case is one CTest test (tests/command_batch.cmake), run with check.py's options.

    hostile.py CASE --java JAVA --host-jar JAR ... (as check.py)
"""
import hashlib
import json
import os
import shutil
import socket
import subprocess
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import casecheck  # noqa: E402
import check  # noqa: E402
import eyefiles  # noqa: E402
from casecheck import expect, expect_equal, fresh_folder  # noqa: E402

LIMIT_S = 60  # every batch here ends well within this, or it hangs
LONG = "archive/" + "d/" * 35000 + "x.txt"  # 70,013 bytes, far beyond the library's 255


def snapshot(folder, leave_out):
    """Every file and link below folder but those below the names in leave_out, with what it holds:
    a file's digest, a link's target."""
    seen = {}
    for root, dirs, names in os.walk(os.fsencode(folder)):
        rel = os.path.relpath(root, os.fsencode(folder))
        if rel == b".":
            dirs[:] = [d for d in dirs if d not in leave_out]
            names = [n for n in names if n not in leave_out]
        for name in dirs + names:
            path = os.path.join(root, name)
            key = os.path.join(rel, name)
            if os.path.islink(path):
                seen[key] = b"-> " + os.readlink(path)
            elif os.path.isfile(path):
                seen[key] = hashlib.sha256(open(path, "rb").read()).hexdigest()
            elif os.path.isdir(path):
                seen[key] = "folder"
            else:
                seen[key] = "special"
    return seen


def batch(opts, folder, args, what, env=None, timeout=LIMIT_S):
    """Runs a batch of args in folder (JSON lines, a report in rep/) under the time limit; returns
    the process and its objects by input."""
    line = check.command(opts, args + ["--json", "--report", "rep"])
    environment = dict(check.environment(opts), **(env or {}))
    try:
        process = subprocess.run(line, cwd=folder, env=environment, capture_output=True,
                                 timeout=timeout)
    except subprocess.TimeoutExpired:
        raise casecheck.Failure("%s: no end within %d s" % (what, timeout))
    objects = [json.loads(text) for text in process.stdout.decode("utf-8").splitlines()]
    return process, {o["input"]: o for o in objects}


def uri_bytes(uri):
    """The path bytes a file: URI names."""
    expect(uri is not None and uri.startswith("file:///"), "no file: URI: %r" % uri)
    return urllib.parse.unquote_to_bytes(uri[len("file://"):])


def base_archive(folder):
    """The archive of every row: one good file, and a sibling folder it must not reach."""
    eyefiles.write(os.path.join(folder, "archive", "good.txt"), 1)
    eyefiles.write(os.path.join(folder, "elsewhere", "out.txt"), 2)
    eyefiles.write(os.path.join(folder, "elsewhere", "deep", "more.txt"), 3)


def make_fifo(folder):
    os.mkfifo(os.path.join(folder, "archive", "fifo.txt"))


def make_socket(folder):
    s = socket.socket(socket.AF_UNIX)
    s.bind(os.path.join(folder, "archive", "sock.txt"))  # left bound: nobody accepts on it
    return s


def make_latin1(folder):
    eyefiles.write(os.fsdecode(os.path.join(os.fsencode(folder), b"archive", b"caf\xe9.txt")), 4)


def make_clash(folder):
    eyefiles.write(os.path.join(folder, "archive", "a.txt"), 5)
    eyefiles.write(os.path.join(folder, "archive", "a"), 6, lanes=(0, 1))


def expect_skipped(o, reason, what):
    expect(o is not None, what + ": not listed")
    expect_equal(o.get("error", {}).get("name"), "SKIPPED", what + ": the error")
    expect(o["error"]["detail"].startswith(reason), what + ": the reason %r" % o["error"]["detail"])


def lane_pictures(folder, o):
    """The bytes of each picture of an analysed object, by its path as the URI names it."""
    base = uri_bytes(o["inputUri"])
    stem = base[:-4] if base.endswith(b".txt") else base
    return {stem + b"_lnerr_Lane%d.bmp" % lane["lane"]: open(stem + b"_lnerr_Lane%d.bmp"
                                                            % lane["lane"], "rb").read()
            for lane in o["lanes"]}


# The hostile entries: what the row is, how its entry is made (returns anything to keep alive), the
# arguments after the archive's folder, the batch's status, and the check of its objects.
def check_link_out(folder, objects):
    expect_skipped(objects.get("archive/notes"), "a link out of the folders and files given",
                   "the link to a folder out of the archive")
    expect_skipped(objects.get("archive/far.txt"), "a link out of the folders and files given",
                   "the link to a file out of the archive")
    expect(not any(name.startswith("archive/notes/") for name in objects),
           "the batch went through the link: %s" % sorted(objects))


def check_followed(folder, objects):
    o = objects.get("archive/notes/out.txt")
    expect(o is not None and "error" not in o, "the link out, followed: %s" % sorted(objects))


def check_clash_under_pictures(folder, objects):
    expect_equal(objects.get("other/archive/good.txt", {}).get("error", {}).get("name"),
                 "PICTURE_CLASH", "the second archive/good.txt under --pictures")
    expect_equal(objects["other/archive/good.txt"]["error"]["detail"], "archive/good.txt",
                 "the input it clashes with")


def check_loops(folder, objects):
    expect_skipped(objects.get("archive/loop.txt"), "a link loop", "the link to itself")
    for name in ("archive/ping.txt", "archive/pong.txt"):
        expect_skipped(objects.get(name), "a link loop", name + ", round two links")
    expect_skipped(objects.get("archive/sub/up"), "a link loop", "the link to the folder above")
    expect(not any(name.startswith("archive/sub/up/") for name in objects),
           "the batch went round the loop: %s" % sorted(objects))


def check_refused(name):
    def checker(folder, objects):
        o = objects.get(name)
        expect(o is not None, name + ": not listed")
        expect_equal((o.get("error", {}).get("name"), o.get("error", {}).get("detail")),
                     ("UNABLE_TO_OPEN_INPUT", name), name + ": the error")
    return checker


def check_latin1(folder, objects):
    o = next((o for o in objects.values() if "caf" in o["input"]), None)
    expect(o is not None and "error" not in o, "the Latin-1 name: %r" % o)
    expect_equal(uri_bytes(o["inputUri"]),
                 os.path.join(os.fsencode(os.path.realpath(folder)), b"archive", b"caf\xe9.txt"),
                 "the Latin-1 name's URI")
    for picture in lane_pictures(folder, o):
        expect(check.whole_bmp(picture), "the Latin-1 name's picture %r" % picture)
    rows = [r for r in check.read_csv(os.path.join(folder, "rep", "summary.csv"))
            if "caf" in r["file"]]
    expect(rows and all(uri_bytes(r["file_uri"]) == uri_bytes(o["inputUri"]) for r in rows),
           "summary.csv's file_uri of the Latin-1 name: %r" % rows)
    page = open(os.path.join(folder, "rep", "index.html"), encoding="utf-8").read()
    expect('src="../archive/caf%E9_lnerr_Lane0.bmp"' in page,
           "the page's link to the Latin-1 name's picture")


def check_clash(folder, objects):
    first, later = objects.get("archive/a.txt"), objects.get("archive/a")
    expect(first is not None and "error" not in first, "a.txt is not analysed: %r" % first)
    expect_equal((later or {}).get("error"), {"name": "PICTURE_CLASH",
                                              "message": "Its pictures would overwrite another "
                                                         "input's", "detail": "archive/a.txt"},
                 "a beside a.txt")
    # The pictures are a.txt's: analysing it again alone writes the same bytes.
    before = lane_pictures(folder, first)
    expect(before, "a.txt has no pictures")
    return before


def check_long(folder, objects):
    o = objects.get(LONG)
    expect(o is not None, "the long path is not listed")
    expect_equal((o["error"]["name"], o["error"]["message"], o["error"]["detail"]),
                 ("PATH_TOO_LONG", "Path longer than the library's 255 bytes", LONG),
                 "the long path")


ROWS = [
    ("a link out of the archive (a folder, a file)",
     lambda f: (os.symlink("../elsewhere", os.path.join(f, "archive", "notes")),
                os.symlink("../elsewhere/out.txt", os.path.join(f, "archive", "far.txt"))),
     [], 0, check_link_out),
    ("a link out of the archive, followed with --follow-links (no pictures)",
     lambda f: os.symlink("../elsewhere", os.path.join(f, "archive", "notes")),
     ["--follow-links", "--no-pictures"], 0, check_followed),
    ("a link loop (to itself, round two links, to the folder above)",
     lambda f: (os.symlink("loop.txt", os.path.join(f, "archive", "loop.txt")),
                os.symlink("pong.txt", os.path.join(f, "archive", "ping.txt")),
                os.symlink("ping.txt", os.path.join(f, "archive", "pong.txt")),
                os.makedirs(os.path.join(f, "archive", "sub")),
                os.symlink("..", os.path.join(f, "archive", "sub", "up"))),
     [], 0, check_loops),
    ("a FIFO", make_fifo, [], 1, check_refused("archive/fifo.txt")),
    ("a socket", make_socket, [], 1, check_refused("archive/sock.txt")),
    ("a name in Latin-1 bytes", make_latin1, [], 0, check_latin1),
    ("a beside a.txt", make_clash, ["archive/a"], 1, check_clash),
    ("two folders of one name under --pictures",
     lambda f: eyefiles.write(os.path.join(f, "other", "archive", "good.txt"), 7),
     ["other/archive", "--pictures", "pics"], 1, check_clash_under_pictures),
    ("a path of 70,000 bytes, one job", lambda f: None, [LONG, "--jobs", "1"], 1, check_long),
    ("a path of 70,000 bytes, two jobs", lambda f: None, [LONG, "--jobs", "2"], 1, check_long),
    ("a path of 70,000 bytes under --pictures", lambda f: None, [LONG, "--pictures", "pics"], 1,
     check_long),
]
# A worker stopped with SIGSTOP, the last row of the table, needs a worker that stops itself
# inside a call (the worker shim): it is check.py's case file_timeout.


def case_hostile_archive(opts):
    """Each hostile entry of an archive, in a batch of its own under a time limit: links out of
    the archive and link loops skipped with their reason, a FIFO and a socket refused at once, a
    Latin-1 name analysed under its bytes, a beside a.txt a PICTURE_CLASH, a path of 70,000 bytes
    refused at once; and nothing written outside the archive and the report."""
    for row, (what, make, extra, status, checker) in enumerate(ROWS):
        folder = fresh_folder(opts, "hostile/row%d" % row)
        base_archive(folder)
        kept = make(folder)
        before = snapshot(folder, {b"archive", b"rep", b"pics"})
        process, objects = batch(opts, folder, ["archive"] + extra, what)
        stderr = process.stderr.decode("utf-8", "replace")
        expect_equal(process.returncode, status, what + ": exit status (stderr: %s)" % stderr[:2000])
        expect("good.txt" in " ".join(objects) and "error" not in objects["archive/good.txt"],
               what + ": the good file is not analysed")
        pictures = checker(folder, objects)
        expect_equal(snapshot(folder, {b"archive", b"rep", b"pics"}), before,
                     what + ": the files outside the archive")
        expect_equal(check.leftovers(folder), [], what + ": temporary files")
        jsonl = check.read_jsonl(os.path.join(folder, "rep", "summary.jsonl"))
        expect_equal({o["input"]: o for o in jsonl}, objects, what + ": summary.jsonl")
        if pictures:  # a.txt alone gives the pictures the batch left
            again = check.run(opts, ["archive/a.txt"], folder, timeout=LIMIT_S)
            expect_equal(again.returncode, 0, what + ": a.txt alone")
            expect(lane_pictures(folder, objects["archive/a.txt"]) == pictures,
                   what + ": the pictures the batch left are not a.txt's")
        del kept


def case_names_lang_c(opts):
    """Under LANG=C (as cron jobs run), where Java's text of a name replaces even valid UTF-8
    beyond ASCII, a name in UTF-8 and one in Latin-1 are analysed under their bytes, in a batch and
    through the typed API on the Path a folder's listing gives, and their pictures are named from
    them, beside the input and under --pictures."""
    folder = fresh_folder(opts, "names_lang_c")
    names = [b"caf\xc3\xa9.txt", b"caf\xe9.txt", b"\xe4\xb8\xad \xf0\x9f\x98\x80.txt"]
    for k, name in enumerate(names):
        eyefiles.write(os.fsdecode(os.path.join(os.fsencode(folder), b"archive", name)), 10 + k)
    c_locale = {"LANG": "C", "LC_ALL": "C"}
    for extra, place in (([], b"archive"), (["--pictures", "pics"], b"pics/archive")):
        process, objects = batch(opts, folder, ["archive"] + extra, "LANG=C %s" % extra,
                                 env=c_locale)
        expect_equal(process.returncode, 0, "LANG=C %s: exit status (%s)" % (extra, process.stderr))
        expect_equal(len(objects), len(names), "LANG=C %s: the files" % extra)
        for o in objects.values():
            expect("error" not in o, "LANG=C %s: %r failed: %r" % (extra, o["input"], o.get("error")))
        found = sorted(os.path.basename(uri_bytes(o["inputUri"])) for o in objects.values())
        expect_equal(found, sorted(names), "LANG=C %s: the names' bytes in inputUri" % extra)
        for o in objects.values():
            name = os.path.basename(uri_bytes(o["inputUri"]))
            expect(o["lanes"], "LANG=C %s: no lanes in %r" % (extra, name))
            for lane in o["lanes"]:
                picture = os.path.join(os.fsencode(folder), place,
                                       name[:-4] + b"_lnerr_Lane%d.bmp" % lane["lane"])
                expect(check.whole_bmp(picture), "LANG=C %s: no picture %r" % (extra, picture))
    # The typed API on the Paths of a listing, under LANG=C: each analysed, its pictures beside it.
    shutil.rmtree(os.path.join(folder, "pics"))
    program = os.path.join(HERE, "ListAndAnalyse.java")
    typed = subprocess.run([opts.java, "-Djava.library.path=" + opts.libdir, "-cp", opts.host_jar,
                            program, "archive"], cwd=folder,
                           env=dict(check.environment(opts), **c_locale), capture_output=True,
                           timeout=LIMIT_S)
    expect_equal(typed.returncode, 0, "the typed API under LANG=C (%s)" % typed.stderr)
    lines = typed.stdout.decode("utf-8").splitlines()
    expect_equal(len(lines), len(names), "the typed API's analyses")
    for text in lines:
        o = json.loads(text)
        expect(os.path.basename(uri_bytes(o["inputUri"])) in names, "typed: %r" % o["inputUri"])
        expect(o["lanes"] and all(lane["picture"] for lane in o["lanes"]),
               "typed: the lanes of %r" % o["inputUri"])


def case_other_file_system(opts):
    """A link into another file system is not entered, though it leads into a folder given too,
    and that folder, itself a mount, is walked as usual, as is a mount inside the archive;
    --follow-links still takes no link loop.
    The other file system is a small tmpfs mounted in a user and mount namespace of the test's own."""
    folder = fresh_folder(opts, "other_file_system")
    base_archive(folder)
    os.makedirs(os.path.join(folder, "share"))
    os.makedirs(os.path.join(folder, "archive", "inner"))
    probe = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "true"],
                           capture_output=True)
    if probe.returncode != 0:
        print("SKIPPED: no user and mount namespace here (%s)" % probe.stderr.decode().strip())
        return
    os.symlink("../share", os.path.join(folder, "archive", "to-share"))
    os.symlink("loop.txt", os.path.join(folder, "archive", "loop.txt"))
    # Inside the namespace: mount the tmpfs on share/, put a file into it, run the batch twice.
    script = ("mount -t tmpfs -o size=4m tessaline-test share && cp archive/good.txt share/s.txt && "
              "mount -t tmpfs -o size=4m tessaline-test archive/inner && "
              "cp archive/good.txt archive/inner/i.txt && "
              "\"$@\" archive share > out1.jsonl && \"$@\" archive share --follow-links "
              "> out2.jsonl; echo $? > status")
    line = check.command(opts, ["--json", "--jobs", "2"])
    process = subprocess.run(["unshare", "--user", "--map-root-user", "--mount", "sh", "-c", script,
                              "sh"] + line, cwd=folder, env=check.environment(opts),
                             capture_output=True, timeout=2 * LIMIT_S)
    expect_equal(process.returncode, 0, "the namespace (%s)" % process.stderr)
    for out, follow in (("out1.jsonl", False), ("out2.jsonl", True)):
        objects = {o["input"]: o for o in check.read_jsonl(os.path.join(folder, out))}
        what = "--follow-links" if follow else "inside what was given"
        # With the link followed, its path is the first to reach the mount's file.
        reached = "archive/to-share/s.txt" if follow else "share/s.txt"
        expect("error" not in objects.get(reached, {"error": 1}),
               what + ": %s is not analysed: %s" % (reached, sorted(objects)))
        expect("error" not in objects.get("archive/inner/i.txt", {"error": 1}),
               what + ": the mount inside the archive is not walked: %s" % sorted(objects))
        if follow:
            expect(objects.get("archive/to-share") is None,
                   what + ": the link into the other file system is skipped")
        else:
            expect_skipped(objects.get("archive/to-share"), "a link into another file system",
                           what + ": the link into the other file system")
        expect_skipped(objects.get("archive/loop.txt"), "a link loop", what + ": the loop")
        expect(follow or not any(n.startswith("archive/to-share/") for n in objects),
               what + ": the batch went through the link")
    for left in ("share/s.txt", "archive/inner/i.txt"):
        expect(not os.path.exists(os.path.join(folder, left)),
               "a tmpfs stayed mounted outside the namespace: " + left)


if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), check.OPTIONS))
