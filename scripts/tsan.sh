#!/usr/bin/env bash
# Builds the tests whose code runs on more than one thread (the desktop
# controls, served on the session bus by a thread of their own, and the
# GStreamer media back end) with ThreadSanitizer into build-tsan/ (or
# $BUILD_DIR), and runs them. Any race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-tsan}
export BUILD_DIR
CMAKE_EXTRA="-DPLAYER_TSAN=ON -DCMAKE_BUILD_TYPE=Debug ${CMAKE_EXTRA:-}" \
  BUILD_TARGETS="test_app test_platform_media" scripts/setup.sh

# GLib, GIO and GStreamer are not built with the sanitizer: they hand data
# between their own threads (GDBus's worker, the streaming threads) under
# locks and atomics it cannot see, so their allocations and lock calls are
# left out; every access our own code makes is still checked.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
# The sanitizer's shadow memory needs the address space laid out as it
# expects; newer kernels randomise more of it than it allows for.
run() { setarch "$(uname -m)" -R "$@"; }
run "$BUILD_DIR/tests/test_app"
run "$BUILD_DIR/tests/test_platform_media"
echo "ThreadSanitizer: no races in the desktop controls and the media back end"
