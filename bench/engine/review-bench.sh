#!/bin/bash
# Wall time of kalvano-tool review on a 200-move game with Leela Zero and the
# tiny network at 50 visits, for J = 1, 2, 4, 8 engines at once.
# Usage: bench/engine/review-bench.sh BUILD_DIR [JOBS...]
set -eu
BUILD=${1:?usage: review-bench.sh BUILD_DIR [JOBS...]}
shift
JOBS=${*:-"1 2 4 8"}
HERE=$(cd "$(dirname "$0")" && pwd)
TOOL=$BUILD/tool/kalvano-tool
LEELA=/usr/games/leelaz
[ -x "$LEELA" ] || { echo "review-bench: Leela Zero is not installed ($LEELA)" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 "$HERE/../../scripts/tiny-leela-net.py" --seed 1 "$WORK/net.txt"
"$TOOL" selfplay --size 19 --level 1 --seed 3 --max-moves 200 -o "$WORK/game.sgf" >/dev/null
echo "# nproc=$(nproc) load=$(cut -d' ' -f1-3 /proc/loadavg) moves=$("$TOOL" info "$WORK/game.sgf" | sed 's/.*moves=\([0-9]*\).*/\1/')"
base=""
for j in $JOBS; do
  rm -f "$WORK/out.sgf"
  start=$(date +%s.%N)
  "$TOOL" review "$WORK/game.sgf" --visits 50 --jobs "$j" -o "$WORK/out.sgf" \
    --engine-command "$LEELA --gtp --cpu-only --noponder -w $WORK/net.txt" >/dev/null
  end=$(date +%s.%N)
  wall=$(echo "$end - $start" | bc -l)
  [ -z "$base" ] && base=$wall
  printf 'jobs=%s wall=%.2fs speedup=%.2f\n' "$j" "$wall" "$(echo "$base / $wall" | bc -l)"
done
