#!/usr/bin/env bash
# Writes OUT: one game of 150 moves on distinct points of a 19-line board,
# with the usual root, the record the tool benchmarks time by default.
# Usage: bench/tool/one-game.sh OUT
set -euo pipefail
awk 'BEGIN {
    printf "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[6.5]PB[Black]PW[White]RE[B+R]\n";
    for (i = 0; i < 150; i++) {
        p = (i * 7) % 361;
        printf ";%s[%c%c]", (i % 2 ? "W" : "B"), 97 + p % 19, 97 + int(p / 19);
        if (i % 10 == 9) printf "\n";
    }
    printf ")\n" }' > "${1:?output file}"
