#!/usr/bin/env bash
# Plays the audio filter sample twice under a fixed step with -wav and checks
# that both runs write the same bytes, that the sound is the ListenerHum's
# tone (sox on the left channel: RMS of a 0.02 sine, about 110 Hz), and that
# nothing reached the error log.
# Usage: play_twice.sh PLAYER DATA_FOLDER WORK_FOLDER
set -euo pipefail
player="$1"
data="$2"
work="$3"
rm -rf "$work"
for run in 1 2; do
  mkdir -p "$work/run$run/persistent"
  "$player" -data-folder "$data" -frames 100 -fixed-step 0.02 \
    -persistent-data-folder "$work/run$run/persistent" \
    -wav "$work/run$run/hum.wav" -error-log "$work/run$run/errors.log" \
    > "$work/run$run/out.log" 2>&1
  if [[ -s "$work/run$run/errors.log" ]]; then
    echo "run $run logged errors:" >&2
    cat "$work/run$run/errors.log" >&2
    exit 1
  fi
done
if ! cmp -s "$work/run1/hum.wav" "$work/run2/hum.wav"; then
  echo "the two runs' sound differs" >&2
  exit 1
fi
stat=$(sox "$work/run1/hum.wav" -n remix 1 stat 2>&1)
rms=$(awk '/RMS     amplitude/ { print $3 }' <<< "$stat")
frequency=$(awk '/Rough   frequency/ { print $3 }' <<< "$stat")
# 100 steps of 0.02 s: 96,000 frames; the tone is 0.02 / sqrt(2) = 0.01414
# in RMS (the output device holds the engine's blocks from its first on; the
# bounds leave room for a block before the listener's filter is heard).
awk -v r="$rms" 'BEGIN { exit !(r > 0.0135 && r < 0.0145) }' || { echo "RMS $rms is not the tone's" >&2; echo "$stat" >&2; exit 1; }
awk -v f="$frequency" 'BEGIN { exit !(f > 100 && f < 120) }' || { echo "frequency $frequency is not 110 Hz" >&2; echo "$stat" >&2; exit 1; }
echo "both runs: the same bytes, RMS $rms at about $frequency Hz"
