#!/usr/bin/env bash
# Start-up to the first shown window under Xvfb: Kalvano against qGo and
# CGoban (Debian packages qgo, cgoban), in the same run, best of N starts.
# Usage: bench/view/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display
tmp=$(mktemp -d)
export XDG_CONFIG_HOME=$tmp/config TMPDIR=$tmp HOME=$tmp

# Milliseconds from exec until a visible window with this title exists.
time_start() {
    local title=$1; shift
    local start end pid
    start=$(date +%s%N)
    setsid "$@" >/dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync polls every half second; poll finer here.
    local found=""
    for _ in $(seq 3000); do
        if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
            found=1
            break
        fi
        sleep 0.01
    done
    end=$(date +%s%N)
    if [ -n "$found" ]; then echo $(((end - start) / 1000000)); else echo "timeout"; fi
    # The whole process group: some programs start through a wrapper script.
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 0.3
}

best() {
    local name=$1 title=$2; shift 2
    if ! command -v "$1" >/dev/null 2>&1 && [ ! -x "$1" ]; then
        echo "$name: not installed"
        return
    fi
    local all=() t
    for _ in $(seq "$runs"); do
        t=$(time_start "$title" "$@")
        all+=("$t")
    done
    echo "$name: ${all[*]} ms (best $(printf '%s\n' "${all[@]}" | grep -v timeout | sort -n | head -1))"
}

best kalvano '^Kalvano$' "$build/app/kalvano"
best qgo '^qGo' /usr/games/qgo
best cgoban '^CGoban' /usr/games/cgoban
