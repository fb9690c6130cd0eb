#!/usr/bin/env bash
# Builds the benchmark in Release and runs it; arguments go to tessaline_bench (--runs N, --only TEXT,
# --timeout SECONDS, --keep). The build and the generated files live in build-bench/ (or $BENCH_BUILD).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD:-$repo/build-bench}"

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" --target tessaline_bench -j "$(nproc)" > /dev/null
exec "$build/bench/tessaline_bench" --dir "$build/bench-data" "$@"
