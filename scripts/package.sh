#!/usr/bin/env bash
# Builds the Debian package build/skin-player_<version>_amd64.deb (or in
# $BUILD_DIR) with CPack: the installed layout, with Depends read from the
# binaries' libraries plus the GStreamer plugins the media formats need.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd "${BUILD_DIR:-build}"
cpack -G DEB
