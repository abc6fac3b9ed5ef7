#!/usr/bin/env bash
# Builds the state-loader fuzzer with clang and runs it for a bounded time over the committed
# seed corpus. Exits non-zero when the fuzzer finds a crash, a hang or a leak.
#   fuzz/run.sh [SECONDS]     (default 60)
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANE_FUZZ_BUILD_DIR:-$root/build/fuzz}"

launcher=()
if command -v ccache > /dev/null; then
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
fi
cmake --build "$build" --target state_loader_fuzzer

# New inputs go to a scratch corpus in the build tree; the committed seeds stay as they are.
mkdir -p "$build/corpus" "$build/artifacts"
"$build/state_loader_fuzzer" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=70000 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 \
  "$build/corpus" "$root/fuzz/corpus/state_loader"
