#!/usr/bin/env bash
# Configures a build folder the one way scripts/run.sh and scripts/test.sh
# both use, so that neither rebuilds what the other built.
# Usage: scripts/configure.sh [BUILD] [CMAKE OPTIONS...]   (default: build, RelWithDebInfo)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -eq 0 ] || shift
if [ $# -eq 0 ]; then set -- -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
# The large test corpora, when they sit beside the clone (tests over them
# skip otherwise).
shared=$(cd .. && pwd)/shared
exec cmake -S . -B "$build" -G Ninja -DKALVANO_SHARED_DIR="$shared" "$@" >/dev/null
