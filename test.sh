#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test with no display.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh
# The fuzz targets are a clang build of their own: made beside the main build
# rather than at the start of the fuzz tests (which build them when missing).
tools/fuzz.sh build "${BUILD_DIR:-build}/fuzz" >/dev/null 2>&1 &
fuzz_build=$!
tools/build.sh
wait "$fuzz_build" || true
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
# Most tests wait on timers and the simulated drive part of their time, and a
# few tests share a process (cmake/GroupTests.cmake): at five processes per
# core the cores are kept busy.
ctest --output-on-failure -j"$(( $(nproc) * 5 ))" --timeout 300 "$@"
