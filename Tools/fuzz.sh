#!/usr/bin/env bash
# Builds the fuzz programs of the instrumented configuration (build/ci: clang,
# libFuzzer, address and undefined-behaviour sanitizers) and fuzzes every
# target for a while.
#
#   Tools/fuzz.sh [seconds] [target ...]     (default: 60 seconds, every target)
#   Tools/fuzz.sh --budget wall [seconds]    (as many targets as about `wall`
#                                            seconds fit, `seconds` each, default 10)
#   Tools/fuzz.sh --run program input ...    (each input once, same options)
#
# --budget keeps the cost fixed as targets are added (CI's fuzz step): the
# targets whose reader the last commit changed come first, then a rotation
# that moves on with each commit (Tools/Fuzz/pick_targets.sh), and the chosen
# targets are printed. Every target's corpus is still replayed as a test.
#
# DOROD_FUZZ_JOBS=n runs n targets side by side (default 1). A single
# allocation above 64 MB is a finding: libFuzzer stops with "out-of-memory
# (malloc(...))" and the stack that asked, keeps the input and the command
# fails. The managed heap counts too: the programs that link the scripting
# runtime ask malloc for the size of each large request the collector gets
# (Tools/Fuzz/ManagedHeapLimit.cpp). A request beyond what the sanitizer's
# allocator serves at all is its own finding, not a null: no fuzz program
# sets allocator_may_return_null. libFuzzer watches allocations only
# through the malloc hooks that its leak detection installs, so its
# -detect_leaks is always on; whether leaks
# are reported is LeakSanitizer's own detect_leaks, off unless
# DOROD_FUZZ_LEAKS=1: the memory manager keeps bookkeeping blocks across
# inputs, and the check that each of those sets off makes a run about a
# hundred times slower; the replay tests of the sanitizer build check the
# corpus for leaks instead. Each target starts
# from its seed corpus (Tools/Fuzz/Corpus/<target>, never written) and keeps
# what it finds in build/ci/FuzzCorpus/<target>; an input that crashes lands
# in build/ci/FuzzArtifacts/<target>/ and makes the command fail. Keep such an
# input in the seed corpus once the reader is mended: every build replays the
# seed corpus as a test. --run feeds inputs to a built program with exactly
# these options (Tools/Fuzz/check_runner.sh uses it) and builds nothing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

leaks="${DOROD_FUZZ_LEAKS:-0}"
# AddressSanitizer keeps freed memory in a quarantine (256 MB by default) to
# catch late uses; with inputs of a few kilobytes a small one catches the
# same and keeps the run's memory bounded. Options given in ASAN_OPTIONS come
# last and win.
export ASAN_OPTIONS="detect_leaks=$leaks:quarantine_size_mb=16:thread_local_quarantine_size_kb=256${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fuzz_options=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=64 -detect_leaks=1)

if [[ "${1:-}" == "--run" ]]; then
  shift
  if (( $# < 2 )); then
    echo "fuzz: --run needs a program and at least one input" >&2
    exit 2
  fi
  program="$1"
  shift
  # The program and inputs are the user's paths, taken from the folder the
  # command was started in.
  exec "$program" "${fuzz_options[@]}" "$@"
fi
cd "$root"

budget=""
if [[ "${1:-}" == "--budget" ]]; then
  budget="${2:-}"
  if ! [[ "$budget" =~ ^[0-9]+$ ]] || (( budget == 0 )); then
    echo "fuzz: --budget needs a positive number of seconds, got '$budget'" >&2
    exit 2
  fi
  shift 2
  seconds="${1:-10}"
  if (( $# > 1 )); then
    echo "fuzz: --budget takes no target names" >&2
    exit 2
  fi
  set --
else
  seconds="${1:-60}"
  [[ $# -gt 0 ]] && shift
fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || (( seconds == 0 )); then
  echo "fuzz: the run time must be a positive number of seconds, got '$seconds'" >&2
  exit 2
fi
jobs="${DOROD_FUZZ_JOBS:-1}"
# libFuzzer stops at the first whole second past -max_total_time (a limit of
# 10 ran 11 s): one second less runs each target for the time asked. A run of
# one second cannot be asked of it that way and gets two.
limit=$(( seconds > 1 ? seconds - 1 : 1 ))

if ! bash Tools/setup.sh fuzz; then
  echo "fuzz: the fuzz programs did not build" >&2
  exit 1
fi
dir="build/ci"
targets=("$@")
if (( ${#targets[@]} == 0 )); then
  for corpus in "$dir"/Fuzz/*.corpus; do
    targets+=("$(basename "$corpus" .corpus)")
  done
fi
if [[ -n "$budget" ]]; then
  mapfile -t targets < <(bash Tools/Fuzz/pick_targets.sh "$budget" "$seconds" "$jobs" "${targets[@]}")
fi

run_target() {
  local name="$1" program="$dir/Fuzz/$1" seeds work artifacts
  if [[ ! -x "$program" || ! -f "$dir/Fuzz/$name.corpus" ]]; then
    echo "fuzz: no fuzz target named '$name'" >&2
    return 1
  fi
  seeds="$(cat "$dir/Fuzz/$name.corpus")"
  work="$dir/FuzzCorpus/$name"
  artifacts="$dir/FuzzArtifacts/$name"
  mkdir -p "$work" "$artifacts"
  touch "$artifacts/.started"
  # The work folder comes first: libFuzzer adds new inputs to the first folder only.
  if "$program" "$work" "$seeds" -max_total_time="$limit" "${fuzz_options[@]}" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$dir/FuzzArtifacts/$name.log" 2>&1; then
    echo "fuzz: $name: $(grep -E '^stat::number_of_executed_units' "$dir/FuzzArtifacts/$name.log" | awk '{print $2}') runs" \
      "($(grep -E '^stat::average_exec_per_sec' "$dir/FuzzArtifacts/$name.log" | awk '{print $2}') a second," \
      "peak $(grep -E '^stat::peak_rss_mb' "$dir/FuzzArtifacts/$name.log" | awk '{print $2}') MB), no crash"
  else
    echo "fuzz: $name FAILED; the input is in $artifacts/, the log in $dir/FuzzArtifacts/$name.log" >&2
    tail -30 "$dir/FuzzArtifacts/$name.log" >&2
    # A finding on a machine that is gone (CI's) can still be replayed here:
    # a small input is printed whole, gzip-compressed before its base64 (a
    # reader of the log that squeezes long runs of one character, as inputs
    # full of zero bytes give, cannot then change it unseen), with its SHA-1
    # to check the copy: echo TEXT | base64 -d | gunzip > input.
    local input
    for input in "$artifacts"/*; do
      [[ -f "$input" && "$input" -nt "$artifacts/.started" ]] || continue
      if (( $(stat -c %s "$input") <= 4096 )); then
        echo "fuzz: $name FAILED on $(basename "$input") (sha1 $(sha1sum < "$input" | cut -c1-40)), gzip then base64: $(gzip -9nc "$input" | base64 -w0)" >&2
      fi
    done
    return 1
  fi
}

status=0
pids=()
for name in "${targets[@]}"; do
  run_target "$name" &
  pids+=($!)
  if (( ${#pids[@]} >= jobs )); then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit $status
