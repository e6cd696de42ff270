#!/usr/bin/env bash
# The test command: set-up, build, then the whole suite through ctest.
#
#   ./test.sh              release configuration (asan under CI=true)
#   ./test.sh asan         AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh tsan         ThreadSanitizer
#   ./test.sh all          release, then asan
#   (with CI=true, every fuzz target runs for 10 s first: Tools/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")"

if [[ $# -eq 0 ]]; then
  if [[ "${CI:-}" == "true" ]]; then set -- asan; else set -- release; fi
fi
[[ "$1" == "all" ]] && set -- release asan

status=0
# CI also fuzzes every reader briefly (10 s each, side by side) before the
# suite, so that the suite's summary stays the last thing printed; locally the
# sanitizer suite replays the fuzz corpora and Tools/fuzz.sh fuzzes on demand.
if [[ "${CI:-}" == "true" ]]; then
  echo "test: fuzzing every target for 10 s"
  if ! DOROD_FUZZ_JOBS="$(nproc)" bash Tools/fuzz.sh 10; then
    status=1
  fi
fi
for config in "$@"; do
  bash Tools/setup.sh "$config"
  echo "test: running the suite in build/$config"
  if ! ctest --test-dir "build/$config" -j "$(nproc)" --output-on-failure; then
    status=1
  fi
done
exit $status
