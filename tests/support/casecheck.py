"""What the test scripts that drive the library from outside share: the failure of a case, the checks
that raise it, fresh working folders, the rows of a README table, the fixed modification time of the
golden pictures, and the command line that runs one case of a script by name.

A script defines its cases as functions case_<name>(opts), each with a docstring whose first line says
what it checks, and ends with sys.exit(casecheck.main(globals(), OPTIONS)).
"""
import argparse
import os
import shutil
import sys

FIXED_TIME = 1631880000  # 2021-09-17 12:00 UTC, the date of the golden pictures


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise Failure("%s:\n  expected %r\n  got      %r" % (what, expected, actual))


def fresh_folder(opts, name):
    """An empty folder of the working folder for one case."""
    folder = os.path.join(opts.work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def readme_table(section, head):
    """The rows (lists of cells) of the Markdown table in section whose header row begins with head
    ("| Name | Type |"); the rows end at the first line after them that is not a table row."""
    lines = section.splitlines()
    start = next(k for k, line in enumerate(lines) if line.startswith(head))
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
    return rows


def main(script_globals, options, flags=()):
    """Runs the case the command line names, among the case_ functions of script_globals, with the
    required options and the optional flags given; returns the exit status."""
    cases = {name[5:]: f for name, f in script_globals.items() if name.startswith("case_")}
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    for option in options:
        parser.add_argument(option, required=True)
    for flag in flags:
        parser.add_argument(flag, action="store_true")
    opts = parser.parse_args()
    os.makedirs(opts.work, exist_ok=True)
    try:
        cases[opts.case](opts)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        return 1
    print("passed: " + cases[opts.case].__doc__.split("\n")[0])
    return 0
