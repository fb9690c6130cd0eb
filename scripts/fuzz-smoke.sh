#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz, with clang) in build-fuzz and runs each one for a short fixed time
# from the seed corpus: a smoke test that the targets build, start and find nothing quickly. Any finding
# fails the script and leaves the input that caused it in build-fuzz/findings/.
# Usage: scripts/fuzz-smoke.sh [seconds per target]   (default 15)
#        FUZZ_BUILD=folder changes the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
source scripts/fuzz-setup.sh

status=0
for k in "${!fuzz_names[@]}"; do
  t=${fuzz_names[$k]}
  work="$build/smoke-$t"
  rm -rf "$work" && mkdir -p "$work"
  echo "fuzz smoke: $t for ${seconds}s"
  if ! fuzz_run "$build/fuzz_$t" "$k" "$seconds" "$work" "$build/corpus-$t" > "$build/smoke-$t.log" 2>&1; then
    echo "fuzz smoke: $t FOUND A FAULT (input in $build/findings/):"
    tail -n 40 "$build/smoke-$t.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$build/smoke-$t.log" | tr '\n' ' '; echo
  fi
done
exit $status
