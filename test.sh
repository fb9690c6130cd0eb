#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

scripts/install-deps.sh

# The library, its unit tests and the tests that drive it from outside.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# --- hardening: the same library and tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan; JVM tests load the sanitized library), then each fuzz target for 15 s (build-fuzz).
scripts/sanitize.sh build-asan
scripts/fuzz-smoke.sh 15
# --- end of hardening
