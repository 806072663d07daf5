#!/usr/bin/env bash
# CPU time an idle window takes, in ms per second, with an empty game and
# with a collection of 5,000 games open (each of 150 moves), both running
# at once on one virtual X server so that the machine's load falls on both
# alike. The recovery keeper looks at the collection twice a second; an
# idle look must cost nothing that grows with the collection.
# Usage: bench/view/idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-60}
program=$build/app/kalvano
[ -x "$program" ] || { echo "no $program"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/view/xvfb.sh
. "$here/xvfb.sh"
tmp=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
start_xvfb

awk 'BEGIN {
    for (g = 0; g < 5000; g++) {
        printf "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[6.5]PB[Black %d]PW[White]\n", g;
        for (i = 0; i < 150; i++) {
            p = (i * 7 + g) % 361;
            printf ";%s[%c%c]", (i % 2 ? "W" : "B"), 97 + p % 19, 97 + int(p / 19);
        }
        printf ")\n";
    }}' > "$tmp/five-thousand.sgf"

# Each instance has a home of its own, so that neither hands over to the
# other as a second start would.
start() {
    local name=$1
    shift
    mkdir -p "$tmp/$name/runtime"
    chmod 700 "$tmp/$name/runtime"
    HOME=$tmp/$name XDG_CONFIG_HOME=$tmp/$name/config XDG_STATE_HOME=$tmp/$name/state \
        XDG_RUNTIME_DIR=$tmp/$name/runtime "$program" "$@" >/dev/null 2>&1 &
    pids+=($!)
}
cpu_ms() {  # CPU time of a process's threads so far, in ms (the scheduler's count, in ns)
    local total=0 ns
    for task in /proc/"$1"/task/*; do
        read -r ns _ < "$task/schedstat"
        total=$((total + ns))
    done
    echo $((total / 1000))  | awk '{print $1 / 1000}'
}
start empty
start collection "$tmp/five-thousand.sgf"
sleep 10  # started, the collection read and painted
before_empty=$(cpu_ms "${pids[0]}")
before_collection=$(cpu_ms "${pids[1]}")
sleep "$seconds"
after_empty=$(cpu_ms "${pids[0]}")
after_collection=$(cpu_ms "${pids[1]}")
awk -v s="$seconds" -v e0="$before_empty" -v e1="$after_empty" \
    -v c0="$before_collection" -v c1="$after_collection" 'BEGIN {
    e = (e1 - e0) / s; c = (c1 - c0) / s;
    printf "empty game:        %.3f ms of CPU per second\n", e;
    printf "5,000-game file:   %.3f ms of CPU per second (%.2fx the empty game)\n", c, (e > 0 ? c / e : 0) }'
