#!/usr/bin/env bash
# The test command: set-up, build, then the whole suite through ctest.
#
#   ./test.sh              release configuration (gcc, optimised with assertions)
#   ./test.sh asan         gcc, AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh tsan         gcc, ThreadSanitizer (the test programs only)
#   ./test.sh ci           clang, the instrumented build: the sanitizer suite
#                          from the same build as the libFuzzer programs
#   ./test.sh all          release, asan, then tsan
#
# Under CI=true (.ci/run) the default is "ci tsan": one instrumented build, in
# which every fuzz target first runs for 10 s (Tools/fuzz.sh) and then the
# suite, and the ThreadSanitizer suite; the run ends with the time of each step
# and the slowest translation units of each build.
set -euo pipefail
cd "$(dirname "$0")"

ci=false
[[ "${CI:-}" == "true" ]] && ci=true
if [[ $# -eq 0 ]]; then
  if $ci; then set -- ci tsan; else set -- release; fi
fi
[[ "$1" == "all" ]] && set -- release asan tsan

status=0
timings=()
step() {  # step <name> <command ...>: runs it, notes its wall time, keeps going on failure
  local name="$1" start=$SECONDS
  shift
  if ! "$@"; then
    status=1
    timings+=("$(printf '%5d s  %s (FAILED)' $((SECONDS - start)) "$name")")
  else
    timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
  fi
}
build() {
  bash Tools/setup.sh "$1"
}
suite() {
  echo "test: running the suite in build/$1"
  ctest --test-dir "build/$1" -j "$(nproc)" --output-on-failure
}

total=$SECONDS
built=()
for config in "$@"; do
  step "build $config" build "$config"
  built+=("build/$config")
  # CI fuzzes every reader briefly (10 s each, side by side) from the build it
  # has just made; locally Tools/fuzz.sh fuzzes on demand.
  if $ci && [[ "$config" == ci ]]; then
    echo "test: fuzzing every target for 10 s"
    step "fuzz every target 10 s" env DOROD_FUZZ_JOBS="$(nproc)" bash Tools/fuzz.sh 10
  fi
  step "suite $config" suite "$config"
done

if $ci; then
  bash Tools/setup.sh --slowest "${built[@]}"
  echo "test: time of each step on $(nproc) cores:"
  printf '  %s\n' "${timings[@]}"
  printf '  %5d s  whole run\n' $((SECONDS - total))
fi
if (( status != 0 )); then
  echo "test: FAILED" >&2
fi
exit $status
