#!/usr/bin/env bash
# The corpus replay of the instrumented configuration: every file under the
# given folders (and every file named), in a fixed order, handed to the
# libFuzzer program itself, which runs each input it is given as a file once,
# whole, in a buffer of exactly its size. An empty or misnamed corpus fails,
# as the replay main of the other configurations does.
#
#   Tools/Fuzz/replay.sh fuzz-program corpus-folder-or-file...
set -euo pipefail
if (( $# < 2 )); then
  echo "usage: $0 fuzz-program corpus-folder-or-file..." >&2
  exit 2
fi
program="$1"
shift
inputs=()
for root in "$@"; do
  if [[ -d "$root" ]]; then
    while IFS= read -r -d '' file; do
      inputs+=("$file")
    done < <(find "$root" -type f -print0 | LC_ALL=C sort -z)
  elif [[ -f "$root" ]]; then
    inputs+=("$root")
  else
    echo "replay: cannot open $root" >&2
    exit 1
  fi
done
if (( ${#inputs[@]} == 0 )); then
  echo "replay: no input found" >&2
  exit 1
fi
echo "replay: ${#inputs[@]} inputs"
exec "$program" "${inputs[@]}"
