#!/usr/bin/env bash
# Start-up to the first painted window under Xvfb: Kalvano against qGo and
# CGoban (Debian packages qgo, cgoban), interleaved in the same run, timed on
# the server's side by firstpaint (built beside this script's benchmark as
# BUILD_DIR/bench/view/firstpaint), which counts a window as painted once
# the program has drawn in it (not when the server fills its background).
# Prints each program's medians. With FILE, Kalvano alone opens that file
# (a large collection, say) and the time until the screen settles with the
# program idle, and the most memory it held, are printed too.
# A desktop session always has a session bus, and Qt programs look for one
# at their first window; without it they try to start one, which no desktop
# user pays for. So the run gets a bus of its own, as a session would.
# Usage: bench/view/startup.sh BUILD_DIR [RUNS] [FILE]
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@"
fi
build=${1:?build directory}
runs=${2:-15}
file=${3:-}
timer=$build/bench/view/firstpaint
[ -x "$timer" ] || { echo "no $timer (needs libx11-dev and libxdamage-dev)"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/view/xvfb.sh
. "$here/xvfb.sh"
tmp=$(mktemp -d)
xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$tmp"' EXIT
start_xvfb
mkdir -m 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime TMPDIR=$tmp HOME=$tmp

declare -A programs=([kalvano]=$build/app/kalvano [qgo]=/usr/games/qgo [cgoban]=/usr/games/cgoban)
order=(kalvano cgoban qgo)
if [ -n "$file" ]; then
    order=(kalvano)
fi
for name in "${order[@]}"; do
    [ -x "${programs[$name]}" ] || { echo "$name: not installed"; unset "programs[$name]"; }
    : > "$tmp/$name.txt"
done
for _ in $(seq "$runs"); do
    for name in "${order[@]}"; do
        [ -n "${programs[$name]:-}" ] || continue
        # shellcheck disable=SC2086
        "$timer" "${programs[$name]}" ${file:+"$file"} >> "$tmp/$name.txt" 2>/dev/null || true
        sleep 0.2
    done
done

median() { sort -n | awk '{v[NR]=$1} END {if (NR) printf "%.1f", (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2); else printf "-"}'; }
for name in "${order[@]}"; do
    [ -n "${programs[$name]:-}" ] || continue
    f=$tmp/$name.txt
    first=$(awk '$1=="map"{print $4}' "$f" | median)
    # The largest window is the program's main window.
    main=$(awk '$1=="map"{if (best!="") print best; best=""; area=0}
                $1=="window"{split($2,s,"x"); if (s[1]*s[2]>area){area=s[1]*s[2]; best=$6}}
                END{if (best!="") print best}' "$f" | median)
    quiet=$(awk '$1=="map"{print $6}' "$f" | median)
    rss=$(awk '$1=="map"{print $8}' "$f" | median)
    echo "$name: first painted window $first ms, main window painted $main ms, settled $quiet ms, at most $rss MB resident (medians of $(grep -c '^map' "$f") starts)"
done
