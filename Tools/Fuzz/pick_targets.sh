#!/usr/bin/env bash
# Picks the fuzz targets that a fixed wall-time budget fuzzes, so that the
# fuzz step of CI costs the same however many targets there are.
#
#   Tools/Fuzz/pick_targets.sh BUDGET SECONDS JOBS TARGET...
#
# BUDGET seconds of wall time with JOBS targets side by side, SECONDS each,
# fit floor(BUDGET / SECONDS) * JOBS targets (at least one). First come the
# targets whose reader the last commit changed: their fuzzer source, their
# seed corpus, or a header their source includes or the source beside that
# header (Tools/Fuzz/<target>.cpp; a target whose source lives elsewhere is
# found through its corpus folder only). The rest follow in a rotation that
# starts, for the commit with N commits before it, at target
# (N * slots) mod count, so that consecutive commits fuzz consecutive windows
# and every target is fuzzed within ceil(count / slots) commits. The chosen
# names go to standard output, one a line; what was chosen and why to
# standard error. Outside a git checkout nothing counts as changed and the
# rotation starts at the first target.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"

if (( $# < 3 )); then
  echo "pick_targets: usage: pick_targets.sh BUDGET SECONDS JOBS TARGET..." >&2
  exit 2
fi
budget="$1" seconds="$2" jobs="$3"
shift 3
for value in "$budget" "$seconds" "$jobs"; do
  if ! [[ "$value" =~ ^[0-9]+$ ]] || (( value == 0 )); then
    echo "pick_targets: BUDGET, SECONDS and JOBS must be positive whole numbers, got '$value'" >&2
    exit 2
  fi
done
targets=("$@")
count=${#targets[@]}
(( count > 0 )) || exit 0
slots=$(( budget / seconds * jobs ))
(( slots > 0 )) || slots=1

changed_files=""
commits=0
if git -C "$root" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  commits=$(git -C "$root" rev-list --count HEAD)
  if git -C "$root" rev-parse --verify -q HEAD~1 >/dev/null 2>&1; then
    changed_files="$(git -C "$root" diff --name-only HEAD~1 HEAD)"
  fi
fi

# changed NAME: whether the last commit touched the reader that NAME fuzzes.
changed() {
  local name="$1" source="Tools/Fuzz/$1.cpp" header
  [[ -n "$changed_files" ]] || return 1
  grep -qxF "$source" <<<"$changed_files" && return 0
  grep -q "^Tools/Fuzz/Corpus/$name/" <<<"$changed_files" && return 0
  [[ -f "$root/$source" ]] || return 1
  while read -r header; do
    grep -qxF "$header" <<<"$changed_files" && return 0
    grep -qxF "${header%.h}.cpp" <<<"$changed_files" && return 0
  done < <(sed -n 's/^#include "\(.*\.h\)".*/\1/p' "$root/$source")
  return 1
}

picked=()
first=()
for name in "${targets[@]}"; do
  if changed "$name"; then
    first+=("$name")
  fi
done
picked=("${first[@]}")
start=$(( commits * slots % count ))
rotation=()
for (( i = 0; i < count && ${#picked[@]} < slots; ++i )); do
  name="${targets[$(( (start + i) % count ))]}"
  if [[ " ${first[*]} " != *" $name "* ]]; then
    picked+=("$name")
    rotation+=("$name")
  fi
done
echo "fuzz: a budget of ${budget} s on $jobs side by side fits $slots of $count targets, ${seconds} s each" >&2
(( ${#first[@]} )) && echo "fuzz: changed by the last commit: ${first[*]}" >&2
(( ${#rotation[@]} )) && echo "fuzz: in rotation from target $(( start + 1 )) of $count: ${rotation[*]}" >&2
printf '%s\n' "${picked[@]}"
