#!/usr/bin/env python3
"""Another user's program that tries to get its library loaded by the loader of tessaline.jar, for the
race cases of check.py, run as that user while JVMs load the jar's native from a folder both can write
to.

Once it has said "ready" on standard output it loops until the stop file exists: every folder of the
loader's naming that is not its own it tries to move aside and replace with an empty folder of its
own, and every file it can see inside one of those folders it tries to replace with its library. Then
it prints how often it tried and how often a move or a replacement went through.

    attacker.py FOLDER LIBRARY STOP_FILE
"""
import os
import shutil
import sys


def main(folder, library, stop):
    own = set()
    tries = swapped_folders = swapped_files = 0
    staged = os.path.join(folder, ".attacker-%d" % os.getpid())
    print("ready", flush=True)
    while not os.path.exists(stop):
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for name in names:
            if not name.startswith("tessaline-"):
                continue
            path = os.path.join(folder, name)
            if name not in own:
                # The folder itself, moved aside and an empty one of ours put in its place, into
                # which the loader might then write its copy.
                tries += 1
                try:
                    os.rename(path, path + ".away")
                    os.mkdir(path, 0o755)
                    own.update((name, name + ".away"))
                    swapped_folders += 1
                except OSError:
                    pass
            # Every copy it can see, in its own folders too, replaced by its library.
            try:
                for copy in os.listdir(path):
                    shutil.copyfile(library, staged)
                    os.replace(staged, os.path.join(path, copy))
                    swapped_files += 1
            except OSError:
                pass
    print("tries %d, folders swapped %d, files swapped %d" % (tries, swapped_folders, swapped_files))


if __name__ == "__main__":
    main(*sys.argv[1:])
