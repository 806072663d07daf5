#!/usr/bin/env bash
# Installs the Debian package of a build tree on this machine with apt-get,
# checks the installed programs (tests/e2e/system_package.py: the window
# under Xvfb with a real game, kalvano-tool on the file), then purges the
# package again. Changes the system: needs root, meant for a throwaway
# machine such as CI's. Refuses to run while a kalvano package is installed.
# Usage: scripts/check-deb.sh [BUILD]   (default: build, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
fail() { echo "check-deb: FAILED: $*" >&2; exit 1; }
# Whether dpkg knows kalvano in any state but "not installed".
present() { dpkg-query -W -f '${db:Status-Abbrev}' kalvano 2>/dev/null | grep -q '^.[^n]'; }

[ "$(id -u)" = 0 ] || fail "installing a package needs root"
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build tree"
! present || fail "a kalvano package is installed already; it is left alone"

work=$(mktemp -d)
artifacts=$(cd "$build" && pwd)/tests/e2e/artifacts/system_package
installed=0
finish() {
  local status=$?
  if [ $installed = 1 ]; then
    if ! apt-get purge -y kalvano >"$work/purge.log" 2>&1; then
      cat "$work/purge.log" >&2
      echo "check-deb: FAILED: apt-get purge kalvano" >&2
      status=1
    elif present || [ -e /usr/bin/kalvano ] || [ -e /usr/bin/kalvano-tool ]; then
      echo "check-deb: FAILED: the purge left the package or its programs behind" >&2
      status=1
    fi
  fi
  rm -rf "$work"
  [ $status != 0 ] || echo "check-deb: installed, ran and purged"
  exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/package/kalvano_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single kalvano_*.deb: ${debs[*]}"
echo "check-deb: installing $(basename "${debs[0]}")"

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[0]}" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install of the package"; }
awk '/^The following NEW packages/ { p = 1; print; next } p && /^  / { print; next } { p = 0 } / newly installed, /' \
  "$work/install.log"
python3 -B tests/e2e/system_package.py --data tests/data --artifacts "$artifacts" ||
  fail "the installed package (screenshots and logs in $artifacts)"
