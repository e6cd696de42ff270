#!/usr/bin/env bash
# Plays the 3D physics sample twice under a fixed step with its input
# script's taps and checks that both runs log the same probe lines and draw
# the same frames (every 30th of 120), that the probe saw the stack form
# (trigger entries and collisions), that the taps picked the target through
# the pane on layer 2 (then nothing) and gave it its OnMousePressed, and that
# nothing reached the error log.
# Usage: play_twice.sh PLAYER DATA_FOLDER WORK_FOLDER
set -euo pipefail
player="$1"
data="$2"
work="$3"
script="$(cd "$(dirname "$0")" && pwd)/input.txt"
rm -rf "$work"
for run in 1 2; do
  mkdir -p "$work/run$run/png" "$work/run$run/persistent"
  "$player" -data-folder "$data" -frames 120 -fixed-step 0.02 -input-script "$script" \
    -persistent-data-folder "$work/run$run/persistent" \
    -png-dir "$work/run$run/png" -png-every 30 -error-log "$work/run$run/errors.log" \
    > "$work/run$run/out.log" 2>&1
  grep '^PhysicsProbe ' "$work/run$run/out.log" | sed 's/ (Filename:.*//' > "$work/run$run/probe.log"
  if [[ -s "$work/run$run/errors.log" ]]; then
    echo "run $run logged errors:" >&2
    cat "$work/run$run/errors.log" >&2
    exit 1
  fi
done
if ! cmp -s "$work/run1/probe.log" "$work/run2/probe.log"; then
  echo "the two runs' probe logs differ" >&2
  diff "$work/run1/probe.log" "$work/run2/probe.log" >&2 || true
  exit 1
fi
for frame in 000030 000060 000090 000120; do
  if ! cmp -s "$work/run1/png/frame-$frame.png" "$work/run2/png/frame-$frame.png"; then
    echo "frame $frame differs between the runs" >&2
    exit 1
  fi
done
grep -q 'Volume OnTriggerEnter Box 8' "$work/run1/probe.log" || { echo "the top box never entered the volume" >&2; exit 1; }
grep -q 'Box 1 OnTriggerStay Volume' "$work/run1/probe.log" || { echo "the first box got no stay in the volume" >&2; exit 1; }
grep -q 'Box 1 OnCollisionEnter Ground' "$work/run1/probe.log" || { echo "the first box never met the ground" >&2; exit 1; }
grep -q 'Ball OnCollisionEnter Ground' "$work/run1/probe.log" || { echo "the ball never met the ground" >&2; exit 1; }
grep -q 'Main Camera picked Target$' "$work/run1/probe.log" || { echo "the tap did not pick the target" >&2; exit 1; }
grep -q 'Target OnMousePressed none$' "$work/run1/probe.log" || { echo "the target got no OnMousePressed" >&2; exit 1; }
grep -q 'Main Camera picked none$' "$work/run1/probe.log" || { echo "the tap on the sky met something" >&2; exit 1; }
if grep -q 'picked Pane\|Pane OnMousePressed' "$work/run1/probe.log"; then
  echo "a tap met the pane on layer 2" >&2
  exit 1
fi
echo "both runs: $(wc -l < "$work/run1/probe.log") probe lines, 4 frames, the same bytes"
