#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan + UBSan) and runs each one for
# a bounded time, printing a progress line every 10 seconds.
# Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}
shared=$(cd .. && pwd)/shared
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKALVANO_FUZZ=ON -DKALVANO_WITH_QT=OFF -DKALVANO_TESTS=OFF -DKALVANO_BENCH=OFF \
  -DKALVANO_SHARED_DIR="$shared" >/dev/null
cmake --build "$build" -j "$(nproc)"
[ -d "$shared/data" ] || echo "fuzz: no $shared/data; the targets start from tests/data and resources only"

pid=
work=$(mktemp -d)
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

status=0
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  for target in "$build"/fuzz-bin/*; do
    case $(basename "$target") in *"$name"*) ;; *) continue ;; esac
    corpus=$(mktemp -d -p "$work")
    log=$corpus.log
    seeds=()
    if [ -f "$dir/seeds" ]; then
      while IFS= read -r line; do
        [ -n "$line" ] || continue
        seed=${line//\$SHARED/$shared}
        # libFuzzer stops at a missing seed folder; the shared corpora are optional.
        if [ -e "$seed" ]; then seeds+=("$seed"); fi
      done < "$dir/seeds"
    fi
    echo "== fuzzing $(basename "$target") for ${seconds}s (${#seeds[@]} seed folders)"
    ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 "$corpus" "${seeds[@]}" > "$log" 2>&1 &
    pid=$!
    started=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
      for _ in 1 2 3 4 5 6 7 8 9 10; do
        sleep 1
        kill -0 "$pid" 2>/dev/null || break
      done
      kill -0 "$pid" 2>/dev/null || break
      last=$(grep -aE '^#[0-9]+' "$log" | tail -n 1 |
        sed -E 's|^#([0-9]+).*cov: ([0-9]+).*corp: ([^ ]+).*exec/s: ([0-9]+).*|\1 runs, coverage \2, corpus \3, \4 runs/s|' |
        cut -c1-100 || true)
      echo "   $(basename "$target"): $((SECONDS - started))s of ${seconds}s ${last:-(loading the seeds)}"
    done
    if ! wait "$pid"; then
      tail -n 60 "$log"
      status=1
    else
      grep -E 'stat::number_of_executed_units|Done' "$log" | tail -n 2 || true
    fi
    pid=
    rm -rf "$corpus" "$log"
  done
done
exit $status
