#!/usr/bin/env bash
# Pictures of the summary grid and the printed report for a reviewer:
#   tools/summary-screenshots.sh [build-dir] [output-dir]
# writes main-window.png (the main window with a filled summary grid),
# report.pdf and report-page1.png (the report's first page).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="$(mkdir -p "${2:-$build/screenshots}" && cd "${2:-$build/screenshots}" && pwd)"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j4 --target test_files zq_catalogue_db
cd "$build/bin"
ZQ_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen ./test_files --gtest_filter=SummaryMainWindow.Screenshots
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$out/report.pdf" "$out/report-page1"
echo "Written: $out/main-window.png $out/report.pdf $out/report-page1.png"
