#!/usr/bin/env bash
# Builds the core, the shared library and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# (any report ends the process that made it) in build-asan, and runs the tests there. Tests that start a
# JVM load the sanitized library with the sanitizer runtime preloaded into java (tests/hardening_asan.cmake).
# Usage: scripts/sanitize.sh [build folder [cmake options...]]   (default: build-asan in the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
jobs=$(nproc)

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
runtime=$(g++ -print-file-name=libasan.so)

# Every report ends the process with an exit status no test expects (the library's own fatal status is 1).
export ASAN_OPTIONS="exitcode=86:abort_on_error=0:detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="exitcode=87:print_stacktrace=1:halt_on_error=1"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
      -DTESSALINE_SANITIZER_RUNTIME="$runtime" "${@:2}" > /dev/null
cmake --build "$build" -j "$jobs"
# The Windows cross build and its Wine runs test another compiler's build; they run in the normal build.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -E "^windows_"
