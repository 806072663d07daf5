#!/usr/bin/env bash
# Start-up to the first painted window under Xvfb: Kalvano against qGo and
# CGoban (Debian packages qgo, cgoban), interleaved in the same run, timed on
# the server's side by firstpaint (built beside this script's benchmark as
# BUILD_DIR/bench/view/firstpaint). Prints each program's medians.
# A desktop session always has a session bus, and Qt programs look for one
# at their first window; without it they try to start one, which no desktop
# user pays for. So the run gets a bus of its own, as a session would.
# Usage: bench/view/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
    exec dbus-run-session -- "$0" "$@"
fi
build=${1:?build directory}
runs=${2:-15}
timer=$build/bench/view/firstpaint
[ -x "$timer" ] || { echo "no $timer (needs libx11-dev and libxdamage-dev)"; exit 2; }
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tmp=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
sleep 1
export DISPLAY=$display
mkdir -m 700 "$tmp/runtime"
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime TMPDIR=$tmp HOME=$tmp

declare -A programs=([kalvano]=$build/app/kalvano [qgo]=/usr/games/qgo [cgoban]=/usr/games/cgoban)
order=(kalvano cgoban qgo)
for name in "${order[@]}"; do
    [ -x "${programs[$name]}" ] || { echo "$name: not installed"; unset "programs[$name]"; }
    : > "$tmp/$name.txt"
done
for _ in $(seq "$runs"); do
    for name in "${order[@]}"; do
        [ -n "${programs[$name]:-}" ] || continue
        "$timer" "${programs[$name]}" >> "$tmp/$name.txt" 2>/dev/null || true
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
    echo "$name: first painted window $first ms, main window painted $main ms (medians of $(grep -c '^map' "$f") starts)"
done
