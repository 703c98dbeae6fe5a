#!/usr/bin/env bash
# Installs the Debian packages the player needs (only those missing), then
# configures and builds into build/ (or $BUILD_DIR with $CMAKE_EXTRA; only
# $BUILD_TARGETS when given).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libjpeg-dev libgif-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-base-apps gstreamer1.0-x
  libpng-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libgtest-dev googletest
  xdg-utils
  xvfb xfonts-base xdotool imagemagick x11-utils
  sox gstreamer1.0-tools
  dbus libglib2.0-bin python3
  librsvg2-bin dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_EXTRA:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
