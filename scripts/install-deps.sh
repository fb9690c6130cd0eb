#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
# Runs as root (or through sudo); does nothing when everything is already there.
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
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
for p in "${missing[@]}"; do
  case "$p" in
    *:i386)
      dpkg --print-foreign-architectures | grep -qx i386 || "${sudo_cmd[@]}" dpkg --add-architecture i386 ;;
  esac
done
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
