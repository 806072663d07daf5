#!/usr/bin/env bash
# Installs the Debian 12 packages Kalvano needs to build, run and test, and
# the ru_RU.UTF-8 locale (a decimal comma, for the number-printing test).
# This is the one list: scripts/run.sh and CI (.ci/run) call this script.
# Then, as the user who runs it (no root), the npm package @sabaki/sgf, a
# second SGF reader the engine tests check reviewed records with, into
# ${XDG_CACHE_HOME:-~/.cache}/kalvano/sabaki-sgf (KALVANO_SABAKI_SGF_DIR
# overrides the folder; CMake hands the same folder to the tests).
# Only what is missing is installed (dpkg-query decides), with apt-get run
# directly as root and through sudo otherwise; with nothing missing it needs
# neither root nor the network. Without root or sudo it names the packages
# to install and stops.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config file
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpng-dev
  libgl-dev libxkbcommon-dev qt6-base-dev
  gnugo leela-zero
  xvfb xauth fonts-dejavu-core fonts-noto-cjk imagemagick x11-apps xdotool
  clang libclang-rt-14-dev clang-format
  python3 dpkg-dev desktop-file-utils shared-mime-info groff-base qt6-translations-l10n
  libx11-dev libxdamage-dev
  locales
)

missing=()
# Node.js and npm: Debian's packages unless node and npm are already there
# (a Node.js from elsewhere carries its own npm and conflicts with Debian's).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f '${db:Status-Abbrev}' "$package" 2>/dev/null || true)
  case $status in ii*) ;; *) missing+=("$package") ;; esac
done
have_locale() { locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8'; }
need_locale=1
have_locale && need_locale=0

# @sabaki/sgf at the version the shared benchmark measures, installed once.
sabaki_version=3.4.7
sabaki_dir=${KALVANO_SABAKI_SGF_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kalvano/sabaki-sgf}
install_sabaki() {
  local installed=$sabaki_dir/node_modules/@sabaki/sgf/package.json
  if [ -f "$installed" ] && grep -q "\"version\": *\"$sabaki_version\"" "$installed"; then
    return 0
  fi
  if ! command -v npm >/dev/null; then
    echo "install-deps: no npm, so @sabaki/sgf is not installed (the engine tests say so)" >&2
    return 0
  fi
  echo "install-deps: installing @sabaki/sgf@$sabaki_version into $sabaki_dir"
  if ! mkdir -p "$sabaki_dir" 2>/dev/null ||
    ! { [ -f "$sabaki_dir/package.json" ] ||
      echo '{"name": "kalvano-test-peers", "private": true}' >"$sabaki_dir/package.json"; } ||
    ! (cd "$sabaki_dir" && npm install --no-audit --no-fund --no-update-notifier \
      --loglevel=error "@sabaki/sgf@$sabaki_version"); then
    echo "install-deps: @sabaki/sgf could not be installed into $sabaki_dir (the engine tests say so)" >&2
  fi
}

if [ ${#missing[@]} -eq 0 ] && [ $need_locale = 0 ]; then
  install_sabaki
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  {
    echo "install-deps: these Debian packages are missing and installing them needs root:"
    [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}"
    [ $need_locale = 0 ] || echo "  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8   (the ru_RU.UTF-8 locale)"
    echo "Run that as root (or install sudo), then run this command again."
  } >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! have_locale; then
  echo "install-deps: making the ru_RU.UTF-8 locale"
  "${as_root[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
install_sabaki
