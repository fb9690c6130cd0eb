#!/usr/bin/env bash
# Lays out each fuzz target's seed corpus in <build>/corpus-<target> from tests/fuzz/corpus and the
# sample files: the reader and paint targets take the files as they are; the analysis and run targets
# read their first byte as the choice of axis selectors and plot mode, so each file is given three times,
# prefixed with the choice of plot mode 0, 1 and 2 (selectors 1, 0, 2).
# Usage: scripts/fuzz-corpus.sh <build folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seeds=(tests/fuzz/corpus/*)
for f in samples/*.txt; do
  [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 65536 ] && seeds+=("$f")
done
for t in lines paint analysis run; do
  rm -rf "$build/corpus-$t" && mkdir -p "$build/corpus-$t"
done
for f in "${seeds[@]}"; do
  name=$(basename "$f")
  cp "$f" "$build/corpus-lines/$name"
  cp "$f" "$build/corpus-paint/$name"
  for choice in 13 2e 49; do
    for t in analysis run; do
      { printf "\\x$choice"; cat "$f"; } > "$build/corpus-$t/$choice-$name"
    done
  done
done
