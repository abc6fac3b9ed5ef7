#!/usr/bin/env bash
# Runs every benchmark program that the build produced. The quality and speed benchmarks compare
# with the adeclip filter of Debian's ffmpeg and use espeak-ng for a speech signal; both are
# installed here (as root, skipping what is installed) because nothing else needs them.
# The repair benchmarks run their full matrix, which takes hours (adeclip is slow on heavily clipped
# files); extra arguments and $BENCH_ARGS go to them only, for example
#   make bench BENCH_ARGS=--quick     or     bash scripts/bench.sh build/release --quick
set -euo pipefail
build_dir=${1:-build/release}
shift || true

bash "$(dirname "$0")/setup.sh" ffmpeg espeak-ng

shopt -s nullglob
ran=0
for b in "$build_dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_repair_*) "$b" ${BENCH_ARGS:-} "$@" ;;
    *) "$b" ;;
  esac
  ran=1
done
[ "$ran" -eq 1 ] || echo "no benchmarks built"
