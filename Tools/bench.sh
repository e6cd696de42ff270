#!/usr/bin/env bash
# Builds the optimised configuration and runs every benchmark program.
#   Tools/bench.sh [benchmark arguments...]   e.g. --benchmark_filter=Queue
set -euo pipefail
cd "$(dirname "$0")/.."
bash Tools/setup.sh release
for bench in build/release/Benchmarks/*; do
  [[ -x "$bench" && -f "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
