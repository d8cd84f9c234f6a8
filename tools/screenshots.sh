#!/usr/bin/env bash
# The main window for every drive model of the catalogue on the interface that
# lists it, chosen as a user would, clickable areas outlined:
# ${OUT:-screenshots}/montage.png (all models, half size) and one picture per model.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
OUT=$(realpath -m "${OUT:-screenshots}")
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target zq_data zq_screenshots
cd "$BUILD_DIR/bin"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ./zq_screenshots "$OUT"
