#!/usr/bin/env bash
# Builds Kalvano and runs every test:
#   1. the normal build and its whole test suite (ctest);
#   2. the libFuzzer targets, each for a bounded time (scripts/fuzz.sh);
#   3. the whole suite again in a build with AddressSanitizer and
#      UndefinedBehaviorSanitizer.
# Usage: scripts/test.sh [STAGE...]   (stages: main fuzz asan; default all)
# KALVANO_FUZZ_SECONDS sets each fuzz target's time (default 60).
# Widget tests use Qt's offscreen platform and the end-to-end tests start
# their own Xvfb, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(main fuzz asan)
jobs=$(nproc)
shared=$(cd .. && pwd)/shared
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

run_suite() {
  local build=$1; shift
  cmake -S . -B "$build" -G Ninja -DKALVANO_SHARED_DIR="$shared" "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
}

for stage in "${stages[@]}"; do
  echo "==== $stage"
  case $stage in
    main) run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    fuzz) scripts/fuzz.sh "${KALVANO_FUZZ_SECONDS:-60}" build-fuzz ;;
    asan)
      # The slow unwinder: whole allocation stacks through Debian's libraries
      # (no frame pointers), for reports and for scripts/lsan.supp's entries.
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0
      export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKALVANO_SANITIZE=ON -DKALVANO_BENCH=OFF ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
