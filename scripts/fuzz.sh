#!/usr/bin/env bash
# Builds every libFuzzer target with clang (ASan + UBSan) and runs each one for
# a bounded time. Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]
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
status=0
for dir in fuzz/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  for target in "$build"/fuzz-bin/*; do
    case $(basename "$target") in *"$name"*) ;; *) continue ;; esac
    corpus=$(mktemp -d)
    seeds=()
    if [ -f "$dir/seeds" ]; then
      while IFS= read -r line; do
        [ -n "$line" ] || continue
        seeds+=("${line//\$SHARED/$shared}")
      done < "$dir/seeds"
    fi
    echo "== fuzzing $(basename "$target") for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 "$corpus" "${seeds[@]}" > "$corpus.log" 2>&1; then
      tail -n 60 "$corpus.log"
      status=1
    else
      grep -E 'stat::number_of_executed_units|Done' "$corpus.log" | tail -n 2 || true
    fi
    rm -rf "$corpus" "$corpus.log"
  done
done
exit $status
