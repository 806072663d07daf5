#!/usr/bin/env bash
# Installs what is missing of the packages, builds the program (only the
# program: the tests and benchmarks come with scripts/test.sh, in the same
# build folder) and starts it. Extra arguments go to the program (for
# example an SGF file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
no_display() {
  echo "run: $1. Kalvano needs an X display: run this from your desktop session," >&2
  echo "     set DISPLAY, or start it under a virtual X server: xvfb-run -a scripts/run.sh" >&2
  command -v xvfb-run >/dev/null || echo "     (xvfb-run comes with the packages: scripts/install-deps.sh)" >&2
  exit 1
}
# Before a minute of installing and building, not after.
[ -n "${DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ] || no_display "no display (DISPLAY is not set)"
scripts/install-deps.sh
if [ -z "${QT_QPA_PLATFORM:-}" ] && command -v xdotool >/dev/null; then
  xdotool getdisplaygeometry >/dev/null 2>&1 || no_display "the display $DISPLAY cannot be opened"
fi
scripts/configure.sh build
cmake --build build -j "$(nproc)" --target kalvano
exec build/app/kalvano "$@"
