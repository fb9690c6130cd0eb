#!/usr/bin/env bash
# Builds the tests of the entry point called from several threads with ThreadSanitizer (clang) in
# build-tsan and runs them: any data race or lock misuse it reports fails the run.
# Usage: scripts/sanitize-threads.sh [build folder]   (default: build-tsan in the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}
flags="-fsanitize=thread -fno-omit-frame-pointer -g"

# halt_on_error: the first report ends the test process, so that CTest sees it fail.
export TSAN_OPTIONS="halt_on_error=1:exitcode=88:second_deadlock_stack=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
      -DBUILD_TESTING=ON -DTESSALINE_TESTS=entry_jni > /dev/null
cmake --build "$build" --target tessaline_tests -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
