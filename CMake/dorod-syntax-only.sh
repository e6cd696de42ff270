#!/usr/bin/env bash
# Compiler launcher that checks a source without generating code: runs the
# compile command it is given with -fsyntax-only (parsing, name lookup and
# template instantiation, every diagnostic of the front end) and, when that
# passes, leaves an empty file where the object would be, so that the build
# sees the step done and reruns it only when the source or a header changes.
# The instrumented configuration compiles the benchmark programs this way:
# they are never linked or run there.
set -euo pipefail
out=""
previous=""
for arg in "$@"; do
  [[ "$previous" == "-o" ]] && out="$arg"
  previous="$arg"
done
if [[ -z "$out" ]]; then
  echo "dorod-syntax-only: no -o in the compile command" >&2
  exit 2
fi
"$@" -fsyntax-only
: > "$out"
