#!/usr/bin/env python3
"""The Maven artifact of tessaline.jar: what it holds, and a project that depends on it by its
coordinates, built by Maven without the network and run against the sample.

Each case is one CTest test (tests/natives_maven.cmake).

    check.py CASE --maven-dir DIR --name ARTIFACT-VERSION --group G --artifact A --version V
             --java JAVA --mvn MVN --consumer DIR --sample FILE --work DIR
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import casecheck  # noqa: E402
from casecheck import Failure, expect, expect_equal, fresh_folder  # noqa: E402


def artifact(opts, suffix):
    return os.path.join(opts.maven_dir, opts.name + suffix)


def case_artifact(opts):
    """The jar, its sources (one for every class the jar carries), its documentation and its pom
    with the coordinates and the version of the manifest."""
    with zipfile.ZipFile(artifact(opts, ".jar")) as jar:
        classes = {name[:-len(".class")] for name in jar.namelist()
                   if name.endswith(".class") and "$" not in name and name != "module-info.class"}
        manifest = jar.read("META-INF/MANIFEST.MF").decode()
    expect("Implementation-Version: %s" % opts.version in manifest.splitlines(),
           "the manifest's version: " + manifest)
    with zipfile.ZipFile(artifact(opts, "-sources.jar")) as sources:
        sourced = {name[:-len(".java")] for name in sources.namelist() if name.endswith(".java")}
    expect_equal(sorted(classes - sourced), [], "classes without their source")
    with zipfile.ZipFile(artifact(opts, "-javadoc.jar")) as javadoc:
        pages = set(javadoc.namelist())
    # The documentation of the module tessaline, its one package tessaline.
    for page in ("index.html", "tessaline/module-summary.html", "tessaline/tessaline/EyeMonitor.html",
                 "tessaline/tessaline/LaneAnalysis.html"):
        expect(page in pages, "the documentation lacks " + page)
    expect(not any("/command/" in page for page in pages),
           "the documentation covers the public API only")
    pom = open(artifact(opts, ".pom")).read()
    for tag, value in (("groupId", opts.group), ("artifactId", opts.artifact), ("version", opts.version)):
        found = re.search(r"<project[^>]*>.*?<%s>([^<]*)</%s>" % (tag, tag), pom, re.S)
        expect(found is not None and found.group(1) == value, "the pom's %s: %s" % (tag, found))


def mvn(opts, args, cwd, repository):
    process = subprocess.run([opts.mvn, "-B", "-q", "-s", os.path.join(opts.consumer, "settings.xml"),
                              "-Dmaven.repo.local=" + repository] + args,
                             cwd=cwd, capture_output=True, text=True, timeout=300)
    if process.returncode != 0:
        raise Failure("mvn %s failed:\n%s%s" % (" ".join(args), process.stdout, process.stderr))
    return process


def case_consumer(opts):
    """The artifact installed into a repository of the test's own; a project that depends on it by
    its coordinates built from there, and run on the sample: one best setting per lane."""
    work = fresh_folder(opts, "consumer")
    repository = os.path.join(work, "repository")
    mvn(opts, ["install:install-file", "-Dfile=" + artifact(opts, ".jar"),
               "-DpomFile=" + artifact(opts, ".pom"), "-Dsources=" + artifact(opts, "-sources.jar"),
               "-Djavadoc=" + artifact(opts, "-javadoc.jar")], work, repository)
    installed = os.path.join(repository, opts.group.replace(".", os.sep), opts.artifact, opts.version)
    for suffix in (".jar", ".pom", "-sources.jar", "-javadoc.jar"):
        expect(os.path.exists(os.path.join(installed, opts.artifact + "-" + opts.version + suffix)),
               "installed: " + suffix)

    project = os.path.join(work, "project")
    shutil.copytree(opts.consumer, project)
    mvn(opts, ["-Dtessaline.version=" + opts.version, "package"], project, repository)

    sample = os.path.join(work, "eyemon_sample.txt")
    shutil.copyfile(opts.sample, sample)
    tmp = os.path.join(work, "tmp")
    os.makedirs(tmp)
    classpath = os.pathsep.join([os.path.join(project, "target", "lane-report-1.jar"),
                                 os.path.join(installed, opts.artifact + "-" + opts.version + ".jar")])
    run = subprocess.run([opts.java, "-Djava.io.tmpdir=" + tmp, "-cp", classpath, "consumer.LaneReport",
                          sample], capture_output=True, text=True, timeout=120)
    expect_equal(run.returncode, 0, "the consumer's exit status (stderr: %s)" % run.stderr)
    lines = run.stdout.splitlines()
    print(run.stdout, end="")
    expect_equal(len(lines), 4, "one line per lane of the sample")
    for lane, line in enumerate(lines):
        expect(re.fullmatch(r"lane %d: \d+/\d+/\d+ radius \d+" % lane, line) is not None, line)


OPTIONS = ("--maven-dir", "--name", "--group", "--artifact", "--version", "--java", "--mvn",
           "--consumer", "--sample", "--work")

if __name__ == "__main__":
    sys.exit(casecheck.main(globals(), OPTIONS))
