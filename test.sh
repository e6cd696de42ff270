#!/usr/bin/env bash
# The test command: set-up, build, then the whole suite through ctest.
#
#   ./test.sh              release configuration (asan under CI=true)
#   ./test.sh asan         AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh tsan         ThreadSanitizer
#   ./test.sh all          release, then asan
set -euo pipefail
cd "$(dirname "$0")"

if [[ $# -eq 0 ]]; then
  if [[ "${CI:-}" == "true" ]]; then set -- asan; else set -- release; fi
fi
[[ "$1" == "all" ]] && set -- release asan

status=0
for config in "$@"; do
  bash Tools/setup.sh "$config"
  echo "test: running the suite in build/$config"
  if ! ctest --test-dir "build/$config" -j "$(nproc)" --output-on-failure; then
    status=1
  fi
done
exit $status
