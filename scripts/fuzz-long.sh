#!/usr/bin/env bash
# Runs every fuzz target for a long time, all at once in the background of this script, one libFuzzer
# worker each, growing a corpus per target in <build>/long-<target>; waits for all of them and prints
# each target's executions, coverage (cov) and features (ft) and whether it found anything (the input
# is then in <build>/findings/). Builds first (fuzz-build.sh).
# Usage: scripts/fuzz-long.sh [seconds per target]   (default 1800)   FUZZ_BUILD=folder as for the smoke.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
source scripts/fuzz-setup.sh

pids=()
for k in "${!fuzz_names[@]}"; do
  t=${fuzz_names[$k]}
  mkdir -p "$build/long-$t"
  # A copy of the program, so that a rebuild meanwhile leaves the running one alone.
  cp "$build/fuzz_$t" "$build/long-fuzz_$t"
  fuzz_run "$build/long-fuzz_$t" "$k" "$seconds" -reload=0 "$build/long-$t" "$build/corpus-$t" \
      > "$build/long-$t.log" 2>&1 &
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
