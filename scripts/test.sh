#!/usr/bin/env bash
# Installs what is missing of the packages, builds Kalvano and runs every test:
#   main  the normal build (build/, the one scripts/run.sh uses) and its
#         whole test suite (ctest);
#   fuzz  the libFuzzer targets, each for a bounded time (scripts/fuzz.sh);
#   asan  the whole suite again in a build with AddressSanitizer and
#         UndefinedBehaviorSanitizer (build-asan/).
# Usage: scripts/test.sh [STAGE...]   (default: all three, in that order)
# Every stage named runs even when one before it failed; the script ends
# with a line per stage and fails if any did.
# KALVANO_FUZZ_SECONDS sets each fuzz target's time (default 60).
# Widget tests use Qt's offscreen platform and the end-to-end tests start
# their own Xvfb, so no display is needed. Without ../shared the tests over
# the large corpora are reported as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(main fuzz asan)
for stage in "${stages[@]}"; do
  case $stage in
    main | fuzz | asan) ;;
    *) echo "test: unknown stage '$stage' (stages: main fuzz asan)" >&2; exit 2 ;;
  esac
done
# What is missing of the packages first (nothing to do, and no root needed,
# once scripts/run.sh or CI has installed them).
scripts/install-deps.sh
jobs=$(nproc)
shared=$(cd .. && pwd)/shared
[ -d "$shared/data" ] ||
  echo "test: no $shared/data: the tests over the large corpora skip (the repository's tests/data is used)"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  export XDG_RUNTIME_DIR
fi
chmod 700 "$XDG_RUNTIME_DIR"

run_suite() {
  local build=$1
  shift
  scripts/configure.sh "$build" "$@" &&
    cmake --build "$build" -j "$jobs" &&
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
}

results=()
failed=0
for stage in "${stages[@]}"; do
  echo "==== $stage"
  started=$SECONDS
  status=0
  case $stage in
    main) run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=$? ;;
    fuzz) scripts/fuzz.sh "${KALVANO_FUZZ_SECONDS:-60}" build-fuzz || status=$? ;;
    asan)
      # The slow unwinder: whole allocation stacks through Debian's libraries
      # (no frame pointers), for reports and for scripts/lsan.supp's entries.
      (
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0
        export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DKALVANO_SANITIZE=ON -DKALVANO_BENCH=OFF
      ) || status=$?
      ;;
  esac
  if [ $status = 0 ]; then verdict=passed; else verdict=FAILED; failed=1; fi
  results+=("$(printf '%-5s %s in %d s' "$stage" "$verdict" $((SECONDS - started)))")
done
echo "==== summary"
printf '%s\n' "${results[@]}"
exit $failed
