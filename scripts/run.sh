#!/usr/bin/env bash
# Installs the packages, builds Kalvano and starts it. Extra arguments go to
# the program (for example an SGF file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
exec build/app/kalvano "$@"
