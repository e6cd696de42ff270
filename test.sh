#!/usr/bin/env bash
# The test command: set-up, build, then the whole suite through ctest.
#
#   ./test.sh              release configuration (gcc, optimised with assertions)
#   ./test.sh asan         gcc, AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh tsan         clang, ThreadSanitizer (the test programs only)
#   ./test.sh ci           clang, the instrumented build: the sanitizer suite
#                          from the same build as the libFuzzer programs
#   ./test.sh all          release, asan, then tsan
#
# The suite runs each GoogleTest program's tests in a shuffled order; the
# seed is printed, and DOROD_TEST_SEED=N ./test.sh repeats a run's orders.
#
# Under CI=true (.ci/run) the default is "ci tsan": one instrumented build, in
# which the fuzz targets first run within a budget of 60 s of wall time, 10 s
# each (Tools/fuzz.sh --budget), and then the suite, and the ThreadSanitizer
# suite; then what a user runs, built and played as on a fresh machine (the
# player's optimised gcc build and the sample through ./play.sh, which must
# end with status 0, log no error and write its frames); the run ends with its cost (wall and
# CPU seconds of each step, the build seconds of each configuration from its
# .ninja_log, the lines of C++ and the build seconds per thousand lines, and
# each build's seconds by kind of job, Tools/ci-cost.sh --kinds) and the
# slowest translation units of each build. The two
# builds run one after the other: side by side (tried) they took 8% more CPU
# time, for a wall time 4% shorter on 7 cores and longer on 2.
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
# cpu_now: sets cpu to the user + system seconds of every finished child of
# this shell so far (the builds' compilers and the tests included: each was
# waited for). It runs "times" in this shell itself, not in a subshell, whose
# counts would start from zero.
cpu_file="$(mktemp)"
cpu_now() {
  times > "$cpu_file"
  cpu=$(awk 'NR == 2 {
    split($1, u, /[ms]/); split($2, s, /[ms]/)
    printf "%d\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$cpu_file")
}
# Each step's output (standard output and error together) is also kept in a
# file of its own, so that the end of the run can say again what failed: the
# lines of a failed step that name a failure come last, where a reader of a
# long CI log looks first.
step_logs="$(mktemp -d)"
trap 'rm -f "$cpu_file"; rm -rf "$step_logs"' EXIT
failed_steps=()
step() {  # step <name> <command ...>: runs it, notes its wall and CPU time, keeps going on failure
  local name="$1" start=$SECONDS cpu_start failed="" log
  log="$step_logs/${#timings[@]}.log"
  cpu_now
  cpu_start=$cpu
  shift
  if ! "$@" 2>&1 | tee "$log"; then
    status=1
    failed=" (FAILED)"
    failed_steps+=("$name	$log")
  fi
  cpu_now
  timings+=("$(printf '%6d s %8d CPU-s  %s%s' $((SECONDS - start)) $((cpu - cpu_start)) "$name" "$failed")")
}
build() {
  bash Tools/setup.sh "$1"
}
# ctest starts the costliest entries first when it knows their cost, which it
# learns from a run in the same build folder: a fresh build starts from the
# costs kept in Tools/TestCosts/<configuration>.txt (ctest's own cost file,
# copied from a CI run: cp build/<configuration>/Testing/Temporary/CTestCostData.txt
# Tools/TestCosts/), so that a long program does not start last and leave
# the other cores idle at the end. Only the order depends on it.
#
# The GoogleTest programs run their tests in an order shuffled by one seed for
# the whole run (each shard of a sharded program shuffles its own share), so
# that a test that depends on what another left behind fails at once instead
# of when the tests are next moved about. The seed is printed; setting
# DOROD_TEST_SEED to it runs the same orders again. Only GoogleTest reads the
# two variables: the fuzz replays and other plain programs run as before.
# GoogleTest takes seeds 1 to 99999 (0 would be a new seed from the clock).
seed="${DOROD_TEST_SEED:-$((RANDOM + 1))}"
if ! [[ "$seed" =~ ^[0-9]+$ ]] || (( 10#$seed < 1 || 10#$seed > 99999 )); then
  echo "test: DOROD_TEST_SEED must be a whole number from 1 to 99999, not '$seed'" >&2
  exit 2
fi
seed=$((10#$seed))
suite() {
  echo "test: running the suite in build/$1"
  local costs="build/$1/Testing/Temporary/CTestCostData.txt"
  if [[ ! -f "$costs" && -f "Tools/TestCosts/$1.txt" ]]; then
    mkdir -p "$(dirname "$costs")"
    cp "Tools/TestCosts/$1.txt" "$costs"
  fi
  echo "test: test order shuffled with seed $seed; DOROD_TEST_SEED=$seed repeats it"
  GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed" ctest --test-dir "build/$1" -j "$(nproc)" --output-on-failure
}

# play_sample: what a user runs, the way a fresh machine runs it: ./play.sh's
# own build (gcc, optimised, one unit a source, only the player, the
# Data-folder builder and the sample Data folder: Tools/setup.sh play), then
# the sample through ./play.sh with its input script on the stepped clock,
# every 30th frame written as a PNG file. It fails when the player ends with
# a status other than 0, logs an error (the player's -error-log copies every
# error, assert and exception of the run into a file, which must stay empty)
# or writes no frame.
play_sample() {
  local out="build/release/ci-play" frames
  bash Tools/setup.sh play || return 1
  rm -rf "$out"
  mkdir -p "$out"
  if ! ./play.sh --no-build --fixed-step 0.0333 --frames quit --png-dir "$out/frames" --png-every 30 \
      -- -error-log "$out/errors.txt" >"$out/log.txt" 2>&1; then
    echo "test: the sample's run failed; the end of its log ($out/log.txt):" >&2
    tail -30 "$out/log.txt" >&2
    return 1
  fi
  if [[ -s "$out/errors.txt" ]]; then
    echo "test: the sample's run logged errors ($out/errors.txt):" >&2
    grep -v '^$' "$out/errors.txt" | head -30 >&2
    return 1
  fi
  frames=$(find "$out/frames" -name 'frame-*.png' | wc -l)
  if (( frames == 0 )); then
    echo "test: the sample's run wrote no frame into $out/frames" >&2
    return 1
  fi
  echo "test: the sample played without errors, $frames frames written: $(tail -1 "$out/log.txt")"
}

free_build_disk() {  # free_build_disk <folder>: removes what its build made
  local before after
  before=$(du -sm "$1" | cut -f1)
  ninja -C "$1" -t clean >/dev/null || true
  after=$(du -sm "$1" | cut -f1)
  echo "test: removed the outputs of $1 after its suite ($before MB to $after MB)"
}

total=$SECONDS
built=()
for config in "$@"; do
  step "build $config" build "$config"
  built+=("build/$config")
  # CI fuzzes the readers briefly from the build it has just made, within a
  # fixed budget of wall time whatever the number of targets: 10 s for each
  # target that fits in 60 s on the cores there are, those the last commit
  # changed first, then a rotation that moves on with each commit
  # (Tools/fuzz.sh --budget); locally Tools/fuzz.sh fuzzes on demand.
  if $ci && [[ "$config" == ci ]]; then
    echo "test: fuzzing for a budget of 60 s, 10 s a target"
    step "fuzz, 60 s budget" env DOROD_FUZZ_JOBS="$(nproc)" bash Tools/fuzz.sh --budget 60 10
  fi
  step "suite $config" suite "$config"
  # CI runs on the machine's own disk, beside whatever else is there: the
  # instrumented build's test programs each link the whole engine (about
  # 22 GB together), so once a configuration's suite has run its outputs go,
  # and the next build does not need room for both. Its .ninja_log and
  # build.ninja stay for the cost report at the end.
  if $ci; then
    free_build_disk "build/$config"
  fi
done

if $ci; then
  echo "test: building and playing the sample as ./play.sh does on a fresh machine"
  step "build and play the sample" play_sample
  built+=("build/release")
  bash Tools/setup.sh --slowest "${built[@]}"
  echo "test: cost of each step on $(nproc) cores (wall, user + system):"
  printf '  %s\n' "${timings[@]}"
  cpu_now
  printf '  %6d s %8d CPU-s  whole run\n' $((SECONDS - total)) "$cpu"
  echo "test: build cost (job seconds summed from each .ninja_log, then by kind of job):"
  bash Tools/ci-cost.sh --kinds "${built[@]}"
fi
if (( status != 0 )); then
  for entry in "${failed_steps[@]}"; do
    lines="$(grep -E 'FAILED|Failed|ERROR|SUMMARY|error:|deadly signal|timeout|out-of-memory|leak|artifact|Test unit written' \
      "${entry#*	}" | tail -40 || true)"
    if [[ -n "$lines" ]]; then
      echo "test: what failed in step '${entry%%	*}' (its lines that name a failure, the last 40):" >&2
    else
      echo "test: what failed in step '${entry%%	*}' (none of its lines names a failure; its last 15):" >&2
      lines="$(tail -15 "${entry#*	}")"
    fi
    printf '%s\n' "$lines" >&2
  done
  echo "test: FAILED" >&2
fi
exit $status
