#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

scripts/install-deps.sh

# The library, its unit tests and the tests that drive it from outside.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest.log

# --- hardening: the same library and tests under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan; JVM tests load the sanitized library), the threads test under ThreadSanitizer, then
# each fuzz target for 15 s (build-fuzz).
scripts/sanitize.sh build-asan | tee build/ctest-asan.log
# The entry point called from several threads at once, under ThreadSanitizer (build-tsan).
scripts/sanitize-threads.sh build-tsan | tee build/ctest-tsan.log
scripts/fuzz-smoke.sh 15
fuzz_targets=$(source scripts/fuzz-targets.sh && echo "${#fuzz_names[@]}")
# --- end of hardening

# Every stage above stops the script on a failure, so reaching here means everything passed.
count() { sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$1"; }
echo "tessaline: $(( $(count build/ctest.log) + $(count build/ctest-asan.log) + $(count build/ctest-tsan.log) + fuzz_targets )) passed, 0 failed"
