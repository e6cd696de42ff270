#!/usr/bin/env bash
# The cost of building the tree: for each build folder, the seconds of every
# compile and link job summed from its .ninja_log (each job's wall time, which
# is its CPU time on idle cores and more on a loaded machine, whatever the
# number of cores), then the lines of C++ of the tree and the build seconds
# per thousand lines.
#
#   Tools/ci-cost.sh build/ci build/tsan ...
#   Tools/ci-cost.sh --kinds build/ci ...    the same, then each folder's job
#                                            seconds by kind of job
#
# The kinds: the compiles of the engine's libraries and tools, of the managed
# assemblies (Managed/), of the test programs (targets named ...Tests), of the
# test helpers' libraries (...Testing, the test main, the fuzz support), of
# the fuzz targets (...Fuzzer), of the benchmarks (Benchmarks/), the
# precompiled headers, and the links (programs and static libraries).
#
# Only the last run of each output counts (a rebuild replaces an entry), and a
# job with several outputs counts once. Lines of C++ are the lines of every
# .cpp, .c, .h and .inl file under the source folders; test lines are those of
# *Tests.cpp and *Tests.h files, of any Testing/ folder, of Tools/Fuzz and of
# Benchmarks; the rest is the engine, the game and their tools.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# ninja_seconds <folder>: the summed job seconds of its .ninja_log (0 without one).
ninja_seconds() {
  local log="$1/.ninja_log"
  if [[ ! -f "$log" ]]; then
    echo 0
    return
  fi
  # Fields: start ms, end ms, mtime, output, command hash. The last line of an
  # output wins; the outputs of one job share start, end and hash. Outputs the
  # build no longer makes (an earlier layout's) are left out when ninja can
  # list the current ones.
  local current=/dev/null
  if [[ -f "$1/build.ninja" ]] && command -v ninja >/dev/null; then
    current="$(mktemp)"
    ninja -C "$1" -t targets all 2>/dev/null | sed 's/: [^:]*$//' > "$current" || true
  fi
  awk -F'\t' -v current="$current" '
    BEGIN { while ((getline line < current) > 0) { known[line] = 1; any = 1 } }
    NR > 1 && NF >= 5 && (!any || ($4 in known)) { last[$4] = $1 "\t" $2 "\t" $5 }
    END {
      for (out in last) job[last[out]] = 1
      sum = 0
      for (j in job) { split(j, f, "\t"); sum += f[2] - f[1] }
      printf "%d\n", sum / 1000
    }' "$log"
  [[ "$current" == /dev/null ]] || rm -f "$current"
}

# ninja_kinds <folder>: its job seconds by kind (see the top), costliest first.
ninja_kinds() {
  local log="$1/.ninja_log"
  [[ -f "$log" ]] || return 0
  local current=/dev/null
  if [[ -f "$1/build.ninja" ]] && command -v ninja >/dev/null; then
    current="$(mktemp)"
    ninja -C "$1" -t targets all 2>/dev/null | sed 's/: [^:]*$//' > "$current" || true
  fi
  echo "  job seconds of $1 by kind:"
  awk -F'\t' -v current="$current" '
    BEGIN { while ((getline line < current) > 0) { known[line] = 1; any = 1 } }
    NR > 1 && NF >= 5 && (!any || ($4 in known)) { last[$4] = $1 "\t" $2 "\t" $5 }
    END {
      for (out in last) if (!(last[out] in first)) first[last[out]] = out
      for (j in first) {
        out = first[j]
        split(j, f, "\t")
        target = ""
        if (match(out, /CMakeFiles\/[^\/]+\.dir\//)) target = substr(out, RSTART + 11, RLENGTH - 16)
        if (out !~ /\.(o|pch)$/) kind = "links"
        else if (out ~ /cmake_pch/) kind = "precompiled headers"
        else if (out ~ /^Benchmarks\//) kind = "benchmarks"
        else if (target ~ /Fuzzer$/) kind = "fuzz targets"
        else if (target ~ /Tests$/) kind = "test programs"
        else if (target ~ /(Testing|TestMain|FuzzSupport|FuzzReplayMain)$/) kind = "test helpers"
        else if (out ~ /^Managed\//) kind = "managed assemblies"
        else kind = "engine and tools"
        seconds[kind] += (f[2] - f[1]) / 1000
        jobs[kind]++
      }
      for (k in seconds) printf "  %7d job-s  %4d jobs  %s\n", seconds[k], jobs[k], k
    }' "$log" | sort -rn
  [[ "$current" == /dev/null ]] || rm -f "$current"
}

# cxx_lines: "<non-test lines> <test lines>" of the tree.
cxx_lines() {
  cd "$root"
  local roots=()
  for dir in Runtime Modules Managed Classes Plugins Platform Tools Benchmarks Samples CMake; do
    [[ -d "$dir" ]] && roots+=("$dir")
  done
  find "${roots[@]}" -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' -o -name '*.inl' \) -print0 \
    | xargs -0 wc -l \
    | awk '
        $2 == "total" { next }
        {
          path = $2
          if (path ~ /Tests\.(cpp|h)$/ || path ~ /(^|\/)Testing\// || path ~ /^Tools\/Fuzz\// || path ~ /^Benchmarks\//)
            test += $1
          else
            code += $1
        }
        END { printf "%d %d\n", code, test }'
}

kinds=false
if [[ "${1:-}" == "--kinds" ]]; then
  kinds=true
  shift
fi
if (( $# == 0 )); then
  echo "usage: Tools/ci-cost.sh [--kinds] <build folder> ..." >&2
  exit 2
fi

read -r code test < <(cxx_lines)
klines=$(( (code + test + 500) / 1000 ))
(( klines > 0 )) || klines=1
printf 'lines of C++: %d non-test, %d test, %d in all\n' "$code" "$test" $((code + test))
total=0
for dir in "$@"; do
  seconds=$(ninja_seconds "$dir")
  total=$((total + seconds))
  printf '  %7d job-s  %6.1f job-s/kLOC  build of %s\n' "$seconds" \
    "$(awk -v s="$seconds" -v k="$klines" 'BEGIN { printf "%.1f", s / k }')" "$dir"
done
if (( $# > 1 )); then
  printf '  %7d job-s  %6.1f job-s/kLOC  all builds\n' "$total" \
    "$(awk -v s="$total" -v k="$klines" 'BEGIN { printf "%.1f", s / k }')"
fi
if $kinds; then
  for dir in "$@"; do ninja_kinds "$dir"; done
fi
