#!/usr/bin/env bash
# Plays the sample game headless: builds the player and the sample Data folder
# when needed (the optimised configuration, build/release), then runs the
# player, which prints its log as it goes and a one-line summary at the end.
# The player renders on the OpenGL ES device (Mesa's, without a window): each
# scene's cameras clear and draw its sprites through the forward render loop;
# it logs the device's creation line, or runs on the null device with
# --gfx null.
#
#   ./play.sh [options] [-- player arguments]
#
#   --data DIR         the Data folder (default: the sample's,
#                      build/release/Samples/SpaceShooter/Data)
#   --sample NAME      which sample to play without --data: shooter (the
#                      default, Samples/SpaceShooter) or lighting (the lit
#                      scene of Samples/LightingScene, its Data folder
#                      build/release/Samples/LightingScene/Data and its input
#                      script Samples/LightingScene/input.txt)
#   --frames N         frames to run (default 300); "quit" runs until the input
#                      script quits, or for ever without one (Ctrl-C ends it)
#   --fixed-step S     seconds per frame on a stepped clock, for runs that
#                      repeat exactly (default: the system clock)
#   --date TIME        under --fixed-step, where the scripts' wall clock
#                      (DateTime.Now) starts: "2021-06-01 12:00:00.250" unless
#                      given; it advances with the stepped clock
#   --input FILE       an input script (keys, touches, the pointer, the
#                      on-screen keyboard, scene loads, quit at given frames;
#                      format in docs/Player.md); with the
#                      sample Data folder the default is the sample's own,
#                      Samples/SpaceShooter/input.txt; "none" plays without
#   --log-frames       one line per frame in the log
#   --log-timings      the measured durations in the log (unload times, the
#                      wall time) under --fixed-step too, which leaves them
#                      out so that its runs log the same bytes
#   --gi-debug-view K  a developer's view of the realtime-GI systems' textures
#                      of GI texture type K (0 to 12, 3 irradiance) at the
#                      lower left, one system every 2 s
#   --gfx API          gles (default): frames rendered and presented on the
#                      OpenGL ES device; metal: the Metal layer reports a
#                      device (the player's -force-metal) and frames go to the
#                      Metal device, which records draws without rasterising
#                      them, so only clears reach the presented drawables;
#                      null: batch mode on the null device, which draws
#                      nothing (the player's -nographics)
#   --documents DIR    the player's Documents folder, where the scripts'
#                      screenshots go (default: Documents under the
#                      persistent data folder); made if missing
#   --persistent DIR   the player's persistent data folder, where the game
#                      keeps its save and the stand-ins their state and
#                      events; made if missing (default: a fresh temporary
#                      folder, removed after the run, so that each run starts
#                      as a first one). With the
#                      sample Data folder, a folder without a social state
#                      (social/state.json) gets the sample's signed-in player,
#                      Samples/SpaceShooter/Persistent/social/state.json
#   --data-home DIR    the same as --persistent DIR
#   --png-dir DIR --png-every N
#                      with --gfx gles, every N-th presented frame is written
#                      to DIR as frame-NNNNNN.png (the frame's number, from 1;
#                      DIR is then the Documents folder); the player waits for
#                      the last file before it exits. With --gfx metal the
#                      drawable's bytes are written (only the clears show);
#                      with --gfx null nothing is captured
#   --wav FILE         the run's sound (the output device's: the engine's and the studio's)
#                      written at exit to FILE as a 16-bit stereo 48,000 Hz
#                      WAV file; a FILE that cannot be written fails start-up
#   --no-build         run what is built
#   --build DIR        run the player and the sample Data folder of another
#                      build folder, as they are built there (no building)
#
# With --gfx null or metal the device runs behind the device client, as the
# sample bakes multithreaded rendering in: on the render thread for metal (an
# interactive run on more than one core), without one for null (batch mode);
# the player argument -force-gfx-mt puts either on the render thread,
# -force-gfx-direct runs it direct. The OpenGL ES device always runs direct.
#
# The exit status is the player's: 0 after a run, 1 when start-up failed;
# 2 for a wrong option, a missing Data folder or an input script that cannot
# be read.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
# The user's paths (--data, --input, --documents, --persistent, --png-dir, --wav, --build and the
# player arguments after --) are taken from the folder the command was started
# in; the checkout's own paths from the checkout.
start_dir="$PWD"
cd "$root"
from_start() {  # from_start PATH: PATH as seen from the folder play.sh was started in
  if [[ "$1" == /* ]]; then printf '%s\n' "$1"; else printf '%s\n' "$start_dir/$1"; fi
}

build="$root/build/release"
data=""
sample_name=shooter
frames=300
step=""
input=""
build_first=1
gfx=gles
documents=""
persistent=""
png_dir=""
png_every=""
extra=()

usage() {
  # The comment at the top, up to the first line that is not one.
  sed -n '2,/^[^#]/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'
  exit "${1:-0}"
}

while (( $# )); do
  case "$1" in
    --data) data="$(from_start "${2:?--data needs a folder}")"; shift 2 ;;
    --sample) sample_name="${2:?--sample needs shooter or lighting}"; shift 2 ;;
    --frames) frames="${2:?--frames needs a count}"; shift 2 ;;
    --fixed-step) step="${2:?--fixed-step needs seconds}"; shift 2 ;;
    --date) extra+=(-date "${2:?--date needs a date and time}"); shift 2 ;;
    --input) input="${2:?--input needs a file}"; [[ "$input" == none ]] || input="$(from_start "$input")"; shift 2 ;;
    --log-frames) extra+=(-log-frames); shift ;;
    --log-timings) extra+=(-log-timings); shift ;;
    --gi-debug-view) extra+=(-gi-debug-view "${2:?--gi-debug-view needs a GI texture type}"); shift 2 ;;
    --gfx) gfx="${2:?--gfx needs gles, metal or null}"; shift 2 ;;
    --documents) documents="$(from_start "${2:?--documents needs a folder}")"; shift 2 ;;
    --persistent) persistent="$(from_start "${2:?--persistent needs a folder}")"; shift 2 ;;
    --data-home) persistent="$(from_start "${2:?--data-home needs a folder}")"; shift 2 ;;
    --png-dir) png_dir="$(from_start "${2:?--png-dir needs a folder}")"; shift 2 ;;
    --png-every) png_every="${2:?--png-every needs a count}"; shift 2 ;;
    --wav) extra+=(-wav "$(from_start "${2:?--wav needs a file}")"); shift 2 ;;
    --no-build) build_first=0; shift ;;
    --build) build="$(from_start "${2:?--build needs a build folder}")"; build_first=0; shift 2 ;;
    -h|--help) usage 0 ;;
    --) shift; extra+=("$@"); break ;;
    *) echo "play: unknown option '$1'" >&2; usage 2 ;;
  esac
done

if [[ "$frames" != quit && ! "$frames" =~ ^[0-9]+$ ]]; then
  echo "play: --frames needs a whole number of frames or 'quit', not '$frames'" >&2
  exit 2
fi

if [[ "$gfx" != gles && "$gfx" != metal && "$gfx" != null ]]; then
  echo "play: --gfx needs 'gles', 'metal' or 'null', not '$gfx'" >&2
  exit 2
fi

if [[ -n "$png_dir" || -n "$png_every" ]]; then
  if [[ -z "$png_dir" || -z "$png_every" ]]; then
    echo "play: --png-dir and --png-every go together" >&2
    exit 2
  fi
  if [[ ! "$png_every" =~ ^[0-9]+$ ]] || (( 10#$png_every < 1 )); then
    echo "play: --png-every needs a whole number of frames from 1, not '$png_every'" >&2
    exit 2
  fi
fi

if (( build_first )); then
  # Installs what is missing, configures build/release on a fresh checkout and
  # builds only the player, the Data-folder builder and the sample Data folder
  # (./test.sh builds everything else).
  echo "play: building the player and the sample Data folder"
  Tools/setup.sh play
fi

if [[ "$sample_name" != shooter && "$sample_name" != lighting ]]; then
  echo "play: --sample needs 'shooter' or 'lighting', not '$sample_name'" >&2
  exit 2
fi

sample=0
if [[ -z "$data" && "$sample_name" == lighting ]]; then
  data="$build/Samples/LightingScene/Data"
  [[ -z "$input" ]] && input="$root/Samples/LightingScene/input.txt"
elif [[ -z "$data" ]]; then
  sample=1
  data="$build/Samples/SpaceShooter/Data"
  [[ -z "$input" ]] && input="$root/Samples/SpaceShooter/input.txt"
fi
fresh_persistent=""
if [[ -z "$persistent" ]]; then
  if ! fresh_persistent="$(mktemp -d "${TMPDIR:-/tmp}/dorod-persistent.XXXXXX")"; then
    echo "play: no temporary persistent folder can be made (give one with --data-home)" >&2
    exit 1
  fi
  persistent="$fresh_persistent"
fi
[[ "$input" == none ]] && input=""
if [[ ! -d "$data" ]]; then
  echo "play: no Data folder at '$data' (give one with --data)" >&2
  exit 2
fi
if [[ -n "$input" && ! ( -f "$input" && -r "$input" ) ]]; then
  echo "play: the input script '$input' cannot be read (give a readable file, or 'none')" >&2
  exit 2
fi
player="$build/dorod-player"
if [[ ! -x "$player" ]]; then
  echo "play: $player is not built" >&2
  exit 2
fi

if (( sample )) && [[ ! -e "$persistent/social/state.json" ]]; then
  # The sample's social stand-in starts with a signed-in player and two
  # friends' scores; a folder that has a state keeps it.
  if ! mkdir -p "$persistent/social" ||
     ! cp "$root/Samples/SpaceShooter/Persistent/social/state.json" "$persistent/social/state.json"; then
    echo "play: the persistent folder '$persistent' cannot be written" >&2
    exit 1
  fi
fi

args=(-data-folder "$data")
[[ "$gfx" == null ]] && args+=(-nographics)
[[ "$gfx" == metal ]] && args+=(-force-metal)
[[ "$frames" != quit ]] && args+=(-frames "$frames")
[[ -n "$step" ]] && args+=(-fixed-step "$step")
[[ -n "$input" ]] && args+=(-input-script "$input")
[[ -n "$documents" ]] && args+=(-documents-folder "$documents")
args+=(-persistent-data-folder "$persistent")
# The sample's device is on a local network, so its save goes to the cloud
# stand-in too (records under the persistent folder).
(( sample )) && args+=(-internet-reachability 2)
[[ -n "$png_dir" ]] && args+=(-png-dir "$png_dir" -png-every "$png_every")
echo "play: running $player on $data"
cd "$start_dir"
if [[ -z "$fresh_persistent" ]]; then
  exec "$player" "${args[@]}" "${extra[@]}"
fi
status=0
"$player" "${args[@]}" "${extra[@]}" || status=$?
rm -rf "$fresh_persistent"
exit "$status"
