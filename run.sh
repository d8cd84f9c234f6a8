#!/usr/bin/env bash
# Builds the program (installing what is missing) and starts it. Only the
# program and the files it reads at run time are built; ./test.sh builds the rest.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure-packages.sh
BUILD_TARGETS=zqsetup tools/build.sh
exec "${BUILD_DIR:-build}/bin/zqsetup" "$@"
