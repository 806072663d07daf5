#!/usr/bin/env bash
# Whole-process time of kalvano-tool commands against the floor: a C program
# that only opens and reads the same file (BUILD_DIR/bench/tool/readfile).
# Runs are interleaved in rounds so that the machine's load falls on all
# alike; prints the medians of the rounds' medians and the ratios.
# Usage: bench/tool/startup.sh BUILD_DIR [SGF_FILE] [ROUNDS]
set -euo pipefail
build=${1:?build directory}

file=${2:-}
rounds=${3:-15}
tool=$build/tool/kalvano-tool
spawn=$build/bench/tool/spawntime
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "$file" ]; then
    file=$tmp/one-game.sgf
    "$(dirname "$0")/one-game.sh" "$file"
fi
[ -f "$file" ] || { echo "no SGF file $file"; exit 2; }
export XDG_RUNTIME_DIR=$tmp XDG_CONFIG_HOME=$tmp/config
thumb=$tmp/thumb.png

declare -A cmd=(
    [readfile]="$build/bench/tool/readfile $file"
    [info]="$tool info $file"
    [estimate]="$tool estimate $file"
    [thumbnail]="$tool render $file --thumbnail 128 -o $thumb"
)
order=(readfile info estimate thumbnail)
for _ in $(seq "$rounds"); do
    for name in "${order[@]}"; do
        # shellcheck disable=SC2086
        "$spawn" 20 ${cmd[$name]} | awk '{print $1}' >> "$tmp/$name.txt"
    done
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%.3f", (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
floor=$(median "$tmp/readfile.txt")
for name in "${order[@]}"; do
    m=$(median "$tmp/$name.txt")
    awk -v n="$name" -v m="$m" -v f="$floor" 'BEGIN {printf "%-10s %8.3f ms  %5.2fx the C reader\n", n, m, m / f}'
done
