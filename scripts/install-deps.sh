#!/usr/bin/env bash
# Installs the Debian 12 packages Kalvano needs to build, run and test.
# Runs apt-get directly as root, through sudo otherwise.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libpng-dev
  libgl-dev libxkbcommon-dev qt6-base-dev
  gnugo
  xvfb xauth fonts-dejavu-core fonts-noto-cjk imagemagick x11-apps xdotool
  clang libclang-rt-14-dev
  python3 dpkg-dev desktop-file-utils shared-mime-info groff-base qt6-translations-l10n
  libx11-dev libxdamage-dev
)
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
