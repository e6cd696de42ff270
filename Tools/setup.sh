#!/usr/bin/env bash
# Installs the Debian packages the project needs (only the missing ones),
# then configures and builds the given configurations.
#
#   Tools/setup.sh [release|asan|tsan|fuzz ...]     (default: release)
#
# fuzz builds only the fuzz programs (and the libraries they link) with clang,
# libFuzzer's coverage and the address and undefined-behaviour sanitizers;
# they land under build/fuzz/Fuzz (Tools/fuzz.sh runs them).
#
# Build folders: build/<configuration>. ccache keeps its objects in
# $DOROD_CCACHE_DIR (default ~/.cache/dorod-ccache), outside the checkout.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

install_missing() {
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
  echo "setup: slowest translation units of $(basename "$1") (ms):"
  awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { t[$4] = $2 - $1 } END { for (f in t) printf "%8d  %s\n", t[f], f }' "$log" \
    | sort -rn | head -10 || true  # head may close the pipe early; the listing is only a report
}

configure_and_build() {
  local config="$1" dir="build/$1" flags=() cc=gcc cxx=g++
  case "$config" in
    release) ;;
    asan) flags+=(-DDOROD_SANITIZE=ON) ;;
    tsan) flags+=(-DDOROD_TSAN=ON) ;;
    fuzz) flags+=(-DDOROD_FUZZ=ON); cc=clang; cxx=clang++ ;;
    *) echo "setup: unknown configuration '$config' (release, asan, tsan, fuzz)" >&2; exit 2 ;;
  esac
  export DOROD_CCACHE_DIR="${DOROD_CCACHE_DIR:-$HOME/.cache/dorod-ccache}"
  if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${flags[@]}" >/dev/null
  fi
  # The fuzz configuration serves the fuzz programs only; building the tests
  # and benchmarks a second time with clang would double a CI run.
  local targets=()
  [[ "$config" == fuzz ]] && targets=(--target DorodFuzzTargets)
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
  slowest_units "$dir"
}

install_missing
configs=("$@")
(( ${#configs[@]} )) || configs=(release)
for config in "${configs[@]}"; do
  configure_and_build "$config"
done
