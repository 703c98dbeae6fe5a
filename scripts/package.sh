#!/usr/bin/env bash
# Builds the Debian package build/skin-player_<version>_amd64.deb (or in
# $BUILD_DIR) with CPack: the installed layout, with Depends read from the
# binaries' libraries plus the GStreamer plugins the media formats need, then
# has lintian check it and fails on any error or warning.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cd "${BUILD_DIR:-build}"
cpack -G DEB
deb=$(ls -t skin-player_*.deb | head -n 1)
lintian --fail-on error,warning "$deb"
echo "lintian: no errors or warnings in $deb"
