#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks, and
# the npm packages of the browser test. Runs as root (or through sudo); does nothing when everything
# is already there.
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest   # the build and the unit tests
  openjdk-17-jdk-headless                  # jni.h and the JVM of the integration tests
  python3 python3-pil                      # an independent reader of the pictures
  clang libclang-rt-14-dev                 # sanitizers and the fuzz targets
  g++-mingw-w64-i686 binutils-mingw-w64-i686  # the 32-bit Windows build
  wine wine32:i386                         # runs the Windows build's test here
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64  # the 64-bit Windows build
  wine64                                   # runs the 64-bit Windows build's tests here
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu  # the Linux aarch64 build
  qemu-user                                # runs the aarch64 build's tests here
  junit5                                   # the Java API's tests (its console launcher)
  maven libmaven-compiler-plugin-java libmaven-resources-plugin-java libmaven-jar-plugin-java \
  libmaven-install-plugin-java libmaven-javadoc-plugin-java libmaven-source-plugin-java \
  libsurefire-java                         # a Maven project that depends on the artifact, offline
  chromium nodejs                          # the batch report's page in a real browser
  python3-pandas                           # reads the batch report's summary.csv as its users do
  python3-matplotlib                       # the benchmark's plain pandas and matplotlib script
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Some builds of nodejs carry npm; otherwise it is a package of its own.
command -v npm > /dev/null || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  for p in "${missing[@]}"; do
    case "$p" in
      *:i386)
        dpkg --print-foreign-architectures | grep -qx i386 || "${sudo_cmd[@]}" dpkg --add-architecture i386 ;;
    esac
  done
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page test's driver of Chromium, puppeteer-core, from the npm registry at the version its lock
# file pins, into tests/command_batch/node_modules; again whenever the lock file is newer.
browser_test="$(cd "$(dirname "$0")/.." && pwd)/tests/command_batch"
if [ ! -f "$browser_test/node_modules/.package-lock.json" ] ||
   [ "$browser_test/package-lock.json" -nt "$browser_test/node_modules/.package-lock.json" ]; then
  echo "installing the npm packages of tests/command_batch"
  npm ci --prefix "$browser_test" --no-audit --no-fund --loglevel=error > /dev/null
fi
