#!/usr/bin/env bash
# Shows that Tools/fuzz.sh reports what it must: an input that makes one
# allocation of the size a hostile bundle header once claimed (4249615926
# bytes) fails the run with libFuzzer's out-of-memory finding, and so does a
# managed one of 500 MB (which stays below the memory limit of the whole
# run); a request beyond what the sanitizer's allocator can serve (2 TiB)
# fails it with the sanitizer's finding instead of a quiet null; small ones
# and the committed bundle that used to ask for the large size pass.
#
#   Tools/Fuzz/check_runner.sh probe-program bundle-fuzzer bundle-input
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
probe="$1" bundle="$2" input="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

# must_fail name input expected-text: the probe run on input fails with the text.
must_fail() {
  local name="$1" text="$3"
  printf '%s' "$2" >"$work/$name"
  if bash "$root/Tools/fuzz.sh" --run "$probe" "$work/$name" >"$work/$name.log" 2>&1; then
    echo "check_runner: '$2' passed the runner" >&2
    status=1
  elif ! grep -qF "$text" "$work/$name.log"; then
    echo "check_runner: '$2' failed the run without the finding '$text':" >&2
    tail -20 "$work/$name.log" >&2
    status=1
  fi
}
must_pass() {
  local name="$1"
  printf '%s' "$2" >"$work/$name"
  if ! bash "$root/Tools/fuzz.sh" --run "$probe" "$work/$name" >"$work/$name.log" 2>&1; then
    echo "check_runner: '$2' failed the runner:" >&2
    tail -20 "$work/$name.log" >&2
    status=1
  fi
}

must_fail oversized '4249615926' 'ERROR: libFuzzer: out-of-memory (malloc(4249615926))'
must_fail managed-oversized 'managed 524288000' 'ERROR: libFuzzer: out-of-memory (malloc(524288000))'
must_fail impossible '2199023255552' 'ERROR: AddressSanitizer: requested allocation size 0x20000000000'
must_pass small '4096'
must_pass managed-small 'managed 4096'
if ! bash "$root/Tools/fuzz.sh" --run "$bundle" "$input" >"$work/bundle.log" 2>&1; then
  echo "check_runner: the bundle input failed the runner:" >&2
  tail -30 "$work/bundle.log" >&2
  status=1
fi
exit $status
