#!/usr/bin/env bash
# Whole-process time of `kalvano-tool render --thumbnail 128` (drawn by the
# tool without Qt) against the same thumbnail drawn by the Qt path (the
# drawing program kalvano-render on Qt's offscreen platform, which every
# thumbnail took before) and against the floor, a C program that only reads
# the file (BUILD_DIR/bench/tool/readfile). Runs are interleaved in rounds
# so that the machine's load falls on all alike; prints the medians of the
# rounds' medians and the ratios (target: the tool under 10 ms).
# With a FOLDER, also counts how many of its records the tool hands to the
# drawing program (text on the board; the loader's log shows Qt loading).
# THUMBNAIL_SIZE gives another side than 128 (256: the size file managers
# ask for most, which Qt scales with its painter).
# Usage: bench/tool/thumbnail.sh BUILD_DIR [SGF_FILE] [ROUNDS] [FOLDER]
set -euo pipefail
build=${1:?build directory}
file=${2:-}
rounds=${3:-15}
folder=${4:-}
size=${THUMBNAIL_SIZE:-128}
tool=$build/tool/kalvano-tool
drawing=$build/tool/kalvano-render
spawn=$build/bench/tool/spawntime
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "$file" ]; then
    file=$tmp/one-game.sgf
    "$(dirname "$0")/one-game.sh" "$file"
fi
[ -f "$file" ] || { echo "no SGF file $file"; exit 2; }
export XDG_RUNTIME_DIR=$tmp XDG_CONFIG_HOME=$tmp/config

declare -A cmd=(
    [readfile]="$build/bench/tool/readfile $file"
    [tool]="$tool render $file --thumbnail $size -o $tmp/tool.png"
    [qt-path]="$drawing $file --thumbnail $size -o $tmp/qt.png"
)
order=(readfile tool qt-path)
for _ in $(seq "$rounds"); do
    for name in "${order[@]}"; do
        # shellcheck disable=SC2086
        "$spawn" 20 ${cmd[$name]} | awk '{print $1}' >> "$tmp/$name.txt"
    done
done
median() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%.3f", (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
floor=$(median "$tmp/readfile.txt")
qt=$(median "$tmp/qt-path.txt")
for name in "${order[@]}"; do
    m=$(median "$tmp/$name.txt")
    awk -v n="$name" -v m="$m" -v f="$floor" -v q="$qt" 'BEGIN {
        printf "%-10s %8.3f ms  %5.2fx the C reader  %5.2fx the Qt path\n", n, m, m / f, m / q}'
done
if [ ! -s "$tmp/tool.png" ] || [ ! -s "$tmp/qt.png" ]; then
    echo "a thumbnail was not written"
    exit 1
fi

if [ -n "$folder" ]; then
    total=0 handed=0
    while IFS= read -r -d '' record; do
        total=$((total + 1))
        if LD_DEBUG=libs "$tool" render "$record" --thumbnail $size -o "$tmp/f.png" 2>&1 >/dev/null |
            grep -q 'calling init: .*libQt6Gui'; then
            handed=$((handed + 1))
        fi
    done < <(find "$folder" -name '*.sgf' -type f -print0)
    echo "$folder: $handed of $total records handed to the drawing program"
fi
