#!/usr/bin/env bash
# Runs every benchmark program that the build produced.
set -euo pipefail
build_dir=${1:-build/release}
shopt -s nullglob
ran=0
for b in "$build_dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
  ran=1
done
[ "$ran" -eq 1 ] || echo "no benchmarks built"
