#!/usr/bin/env bash
# The main job: repair a clipped recording. Runs what is built so far.
set -euo pipefail
build_dir=${1:-build/release}
echo "Orvane demo: the repair engine's front end (detector, limiter, glitch removal) is built;"
echo "the end-to-end repair of a clipped file arrives with the frame engine."
