#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every test with no display.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh
tools/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
# Most tests wait on timers and the simulated drive rather than compute: two per core.
ctest --output-on-failure -j"$(( $(nproc) * 2 ))" --timeout 300 "$@"
