#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need.
# Safe to run again: packages already present are skipped.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libqt6opengl6-dev
  libgl-dev libxkbcommon-dev
  libfast-float-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick python3-tk
  fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
  dbus dbus-x11 at-spi2-core
  cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
  python3-scikit-rf
  libfftw3-dev libsleef-dev libeigen3-dev
  dpkg-dev help2man librsvg2-bin desktop-file-utils appstream
  gettext
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
