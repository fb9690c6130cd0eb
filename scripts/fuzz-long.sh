#!/usr/bin/env bash
# Runs every fuzz target for a long time, all at once in the background of this script, one libFuzzer
# worker each, growing a corpus per target in <build>/long-<target>; waits for all of them and prints
# each target's executions, coverage (cov) and features (ft) and whether it found anything (the input
# is then in <build>/findings/). Builds first (fuzz-build.sh).
# Usage: scripts/fuzz-long.sh [seconds per target]   (default 1800)   FUZZ_BUILD=folder as for the smoke.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
build=${FUZZ_BUILD:-build-fuzz}
source scripts/fuzz-targets.sh

scripts/fuzz-build.sh "$build"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"

pids=()
for k in "${!fuzz_names[@]}"; do
  t=${fuzz_names[$k]}
  mkdir -p "$build/long-$t"
  # A copy of the program, so that a rebuild meanwhile leaves the running one alone.
  cp "$build/fuzz_$t" "$build/long-fuzz_$t"
  # shellcheck disable=SC2086 # the options are words
  "$build/long-fuzz_$t" -max_total_time="$seconds" ${fuzz_options[$k]} \
      -artifact_prefix="$build/findings/$t-" -print_final_stats=1 \
      -reload=0 "$build/long-$t" "$build/corpus-$t" > "$build/long-$t.log" 2>&1 &
  pids+=($!)
done
status=0
for k in "${!fuzz_names[@]}"; do
  t=${fuzz_names[$k]}
  if wait "${pids[$k]}"; then result=clean; else result="FINDING (see $build/findings/)"; status=1; fi
  last=$(grep -E "^#[0-9]+" "$build/long-$t.log" | tail -n 1)
  echo "$t: $result; $last"
done
exit $status
