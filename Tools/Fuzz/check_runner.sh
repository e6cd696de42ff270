#!/usr/bin/env bash
# Shows that Tools/fuzz.sh reports what it must: an input that makes one
# allocation of the size a hostile bundle header once claimed (4249615926
# bytes) fails the run with libFuzzer's out-of-memory finding, while a small
# one and the committed bundle that used to ask for it pass.
#
#   Tools/Fuzz/check_runner.sh probe-program bundle-fuzzer bundle-input
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
probe="$1" bundle="$2" input="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

printf '4249615926' >"$work/oversized"
printf '4096' >"$work/small"

if bash "$root/Tools/fuzz.sh" --run "$probe" "$work/oversized" >"$work/oversized.log" 2>&1; then
  echo "check_runner: an allocation of 4249615926 bytes passed the runner" >&2
  status=1
elif ! grep -q 'ERROR: libFuzzer: out-of-memory (malloc(4249615926))' "$work/oversized.log"; then
  echo "check_runner: the oversized allocation failed the run without libFuzzer's finding:" >&2
  tail -20 "$work/oversized.log" >&2
  status=1
fi
if ! bash "$root/Tools/fuzz.sh" --run "$probe" "$work/small" >"$work/small.log" 2>&1; then
  echo "check_runner: a small allocation failed the runner:" >&2
  tail -20 "$work/small.log" >&2
  status=1
fi
if ! bash "$root/Tools/fuzz.sh" --run "$bundle" "$input" >"$work/bundle.log" 2>&1; then
  echo "check_runner: the bundle input failed the runner:" >&2
  tail -30 "$work/bundle.log" >&2
  status=1
fi
exit $status
