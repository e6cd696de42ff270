#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones),
# then configures and builds the given configurations.
#
#   Tools/setup.sh [release|asan|tsan|ci|fuzz ...]     (default: release)
#   Tools/setup.sh --slowest folder ...                 the slowest translation units of each build folder
#
#   release  gcc, optimised with assertions (everything)
#   asan     gcc, AddressSanitizer and UndefinedBehaviorSanitizer (everything)
#   tsan     clang, ThreadSanitizer (the test programs only)
#   ci       clang, the instrumented build: ASan, UBSan and libFuzzer's coverage
#            in every library; the tests, corpus replays and benchmarks, and the
#            libFuzzer programs under build/ci/Fuzz (Tools/fuzz.sh runs them)
#   fuzz     only the libFuzzer programs of build/ci (and what they link)
#   play     only what ./play.sh runs, in build/release: the player, the
#            Data-folder builder and the sample Data folder
#
# Build folders: build/<configuration> (fuzz shares build/ci). ccache keeps its
# objects in $DOROD_CCACHE_DIR (default ~/.cache/dorod-ccache), outside the
# checkout. Under CI=true the slowest units are left for test.sh to print at
# the end of the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

install_missing() {
  echo "setup: checking the Debian packages of Tools/packages.txt"
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$root/Tools/packages.txt"
  if (( ${#missing[@]} )); then
    echo "setup: installing ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

slowest_units() {
  local log="$1/.ninja_log"
  [[ -f "$log" ]] || return 0
  echo "slowest translation units of $1 (ms):"
  awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { t[$4] = $2 - $1 } END { for (f in t) printf "%8d  %s\n", t[f], f }' "$log" \
    | sort -rn | head -10 || true  # head may close the pipe early; the listing is only a report
}

configure_and_build() {
  local config="$1" dir="build/$1" flags=() cc=gcc cxx=g++ targets=()
  case "$config" in
    release) ;;
    asan) flags+=(-DDOROD_SANITIZE=ON) ;;
    # The thread-sanitized build serves the suite only: no benchmarks. clang
    # builds it in three quarters of gcc's compile time, and its suite runs
    # in two thirds of the CPU time.
    tsan) flags+=(-DDOROD_TSAN=ON); cc=clang; cxx=clang++; targets=(--target DorodTests) ;;
    ci) flags+=(-DDOROD_FUZZ=ON); cc=clang; cxx=clang++ ;;
    fuzz) dir="build/ci"; flags+=(-DDOROD_FUZZ=ON); cc=clang; cxx=clang++; targets=(--target DorodFuzzTargets) ;;
    # A folder that play configures only runs: no debug info, the engine's
    # precompiled header (each source is its own unit there: it took 9% off
    # the native sources' compile time) and the managed assemblies at -O1
    # (12% off their compile time, the sample as fast). A build/release
    # configured by release keeps its own settings (DOROD_DEBUG_INFO,
    # DOROD_ENGINE_PCH and DOROD_MANAGED_OPT in its cache).
    play) dir="build/release"; flags+=(-DDOROD_DEBUG_INFO=none -DDOROD_ENGINE_PCH=ON -DDOROD_MANAGED_OPT=-O1); targets=(--target dorod-player DorodDataBuilderTool SampleData LightingSampleData) ;;
    *) echo "setup: unknown configuration '$config' (release, asan, tsan, ci, fuzz, play)" >&2; exit 2 ;;
  esac
  export DOROD_CCACHE_DIR="${DOROD_CCACHE_DIR:-$HOME/.cache/dorod-ccache}"
  if [[ ! -f "$dir/build.ninja" ]]; then
    echo "setup: configuring $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${flags[@]}" >/dev/null
  fi
  if [[ "$config" == release ]] && grep -q '^DOROD_DEBUG_INFO:STRING=none$' "$dir/CMakeCache.txt"; then
    echo "setup: $dir was configured by play, without debug info and with the managed assemblies at -O1; cmake -DDOROD_DEBUG_INFO=full -DDOROD_MANAGED_OPT= $dir gives release's settings"
  fi
  echo "setup: building $config in $dir"
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
  [[ "${CI:-}" == "true" || "$config" == play ]] || slowest_units "$dir"
}

if [[ "${1:-}" == "--slowest" ]]; then
  shift
  for dir in "$@"; do slowest_units "$dir"; done
  exit 0
fi

install_missing
configs=("$@")
(( ${#configs[@]} )) || configs=(release)
for config in "${configs[@]}"; do
  configure_and_build "$config"
done
