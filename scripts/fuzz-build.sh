#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, with clang) in the given folder and lays out their seed corpora
# there; fuzz-smoke.sh and fuzz-long.sh start with it (fuzz-setup.sh).
# Usage: scripts/fuzz-build.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
cmake -S tests/fuzz -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$(nproc)"
scripts/fuzz-corpus.sh "$build"
