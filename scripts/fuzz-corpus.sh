#!/usr/bin/env bash
# Lays out each fuzz target's seed corpus in <build>/corpus-<target> from tests/fuzz/corpus and the
# sample files, as tests/fuzz/targets.list says for the target: the files as they are, or each file
# three times, prefixed with the choice of plot mode 0, 1 and 2 (selectors 1, 0, 2).
# Usage: scripts/fuzz-corpus.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
source scripts/fuzz-targets.sh
seeds=(tests/fuzz/corpus/*)
for f in samples/*.txt; do
  [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && seeds+=("$f")
done
for k in "${!fuzz_names[@]}"; do
  corpus="$build/corpus-${fuzz_names[$k]}"
  rm -rf "$corpus" && mkdir -p "$corpus"
  for f in "${seeds[@]}"; do
    name=$(basename "$f")
    if [ "${fuzz_seeds[$k]}" = choice ]; then
      for choice in 13 2e 49; do
        { printf "\\x$choice"; cat "$f"; } > "$corpus/$choice-$name"
      done
    else
      cp "$f" "$corpus/$name"
    fi
  done
done
