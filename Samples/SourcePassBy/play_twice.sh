#!/usr/bin/env bash
# Plays the audio source sample twice under a fixed step with -wav and checks
# that both runs write the same bytes, that nothing reached the error log,
# and that the sound holds the pass-by's Doppler shift and the distance
# rolloff (check_sound.py).
# Usage: play_twice.sh PLAYER DATA_FOLDER WORK_FOLDER
set -euo pipefail
player="$1"
data="$2"
work="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
for run in 1 2; do
  mkdir -p "$work/run$run/persistent"
  "$player" -data-folder "$data" -frames 150 -fixed-step 0.02 \
    -persistent-data-folder "$work/run$run/persistent" \
    -wav "$work/run$run/passby.wav" -error-log "$work/run$run/errors.log" \
    > "$work/run$run/out.log" 2>&1
  if [[ -s "$work/run$run/errors.log" ]]; then
    echo "run $run logged errors:" >&2
    cat "$work/run$run/errors.log" >&2
    exit 1
  fi
done
if ! cmp -s "$work/run1/passby.wav" "$work/run2/passby.wav"; then
  echo "the two runs' sound differs" >&2
  exit 1
fi
python3 "$here/check_sound.py" "$work/run1/passby.wav"
