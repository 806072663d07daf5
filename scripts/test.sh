#!/usr/bin/env bash
# Builds Kalvano and runs every test. Usage: scripts/test.sh [BUILD_DIR]
# Tests that need a window use Qt's offscreen platform; the end-to-end runs
# start their own Xvfb, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
