#!/usr/bin/env bash
# Screenshots of the main window with a ZQ, a KOB and a KEVA picture, their
# clickable areas outlined and their connector lines: ${OUT:-screenshots}/*.png
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(realpath -m "${OUT:-screenshots}")
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target zq_data zq_screenshots
cd "$BUILD_DIR/bin"
QT_QPA_PLATFORM=offscreen ./zq_screenshots "$OUT"
ls "$OUT"/*.png
