# scripts/fuzz-setup.sh, sourced by fuzz-smoke.sh and fuzz-long.sh from the repository's top folder:
# what both do before they run a target. Sets build to the fuzz build folder (FUZZ_BUILD, else
# build-fuzz), reads the targets (fuzz-targets.sh), builds them and their seed corpora there
# (fuzz-build.sh), sets the sanitizers' options for every run and makes <build>/findings; fuzz_run then
# runs one target.
build=${FUZZ_BUILD:-build-fuzz}
source scripts/fuzz-targets.sh

scripts/fuzz-build.sh "$build"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/findings"

# Runs program (the libFuzzer program of target k, or a copy of it) for seconds with the target's
# options, keeping an input that finds a fault as <build>/findings/<target>-*; the further arguments
# (more options, then the corpus folders) follow. Returns the program's status.
#   fuzz_run "$build/fuzz_lines" 0 15 "$work" "$build/corpus-lines"
fuzz_run() {
  local program=$1 k=$2 seconds=$3
  shift 3
  # shellcheck disable=SC2086 # the options are words
  "$program" -max_total_time="$seconds" ${fuzz_options[$k]} \
      -artifact_prefix="$build/findings/${fuzz_names[$k]}-" -print_final_stats=1 "$@"
}
