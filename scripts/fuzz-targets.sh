# scripts/fuzz-targets.sh, sourced by the fuzz scripts: reads tests/fuzz/targets.list into the arrays
# fuzz_names, fuzz_seeds and fuzz_options (one entry per target, in list order). Run from the
# repository's top folder.
fuzz_names=()
fuzz_seeds=()
fuzz_options=()
while read -r name seeds options; do
  case "$name" in ''|'#'*) continue ;; esac
  fuzz_names+=("$name")
  fuzz_seeds+=("$seeds")
  fuzz_options+=("$options")
done < tests/fuzz/targets.list
