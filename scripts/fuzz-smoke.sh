#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, with clang) in build-fuzz and runs each one for a short fixed time
# from the seed corpus: a smoke test that the targets build, start and find nothing quickly. Any finding
# fails the script and leaves the input that caused it in build-fuzz/findings/.
# Usage: scripts/fuzz-smoke.sh [seconds per target]   (default 15)
#        FUZZ_BUILD=folder changes the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
build=${FUZZ_BUILD:-build-fuzz}
source scripts/fuzz-targets.sh

scripts/fuzz-build.sh "$build"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"
status=0
for k in "${!fuzz_names[@]}"; do
  t=${fuzz_names[$k]}
  work="$build/smoke-$t"
  rm -rf "$work" && mkdir -p "$work"
  echo "fuzz smoke: $t for ${seconds}s"
  # shellcheck disable=SC2086 # the options are words
  if ! "$build/fuzz_$t" -max_total_time="$seconds" ${fuzz_options[$k]} \
       -artifact_prefix="$build/findings/$t-" -print_final_stats=1 \
       "$work" "$build/corpus-$t" > "$build/smoke-$t.log" 2>&1; then
    echo "fuzz smoke: $t FOUND A FAULT (input in $build/findings/):"
    tail -n 40 "$build/smoke-$t.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$build/smoke-$t.log" | tr '\n' ' '; echo
  fi
done
exit $status
