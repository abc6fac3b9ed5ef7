#!/usr/bin/env bash
# The main job: repair a clipped recording. A music-like stereo recording is generated, clipped,
# repaired by the engine at its default settings, and written as WAV files into the build tree;
# then the clipped file is rendered through the built plug-in.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
"$build_dir/tools/orvane-demo" --out-dir "$build_dir/demo" "$@"

# The same clipped file through the built plug-in, hosted as a VST3. The limiter only delays: the
# rebuilt peaks rise above full scale, and the float file keeps them.
"$build_dir/tools/orvane-render" "$build_dir/demo/clipped.wav" "$build_dir/demo/rendered.wav" \
    --reference "$build_dir/demo/original.wav" --set LimiterMode=0
