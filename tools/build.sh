#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}. Arguments go to the configure
# step; BUILD_TARGETS (space-separated) builds only those targets and what they
# need, e.g. BUILD_TARGETS=zqsetup for the program and its run-time files;
# JOBS caps the parallel compiles (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
launcher=()
# ccache, when present, lets several checkouts of the tree share compiled objects.
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  export CCACHE_NOHASHDIR=1
  # ccache compiles a unit that uses a precompiled header (the test programs')
  # without caching it unless told these checks may be relaxed.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
fi
# Ninja schedules the many small moc and uic steps better than make; a folder
# configured earlier keeps the generator it was made with.
generator=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
# clang compiles the test programs (GoogleTest, Qt Test and widget code at -O0)
# in about half the time g++ takes; CXX names another compiler for a new folder.
compiler=()
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && [ -z "${CXX:-}" ] && command -v clang++ >/dev/null 2>&1; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B "$BUILD_DIR" "${generator[@]}" "${compiler[@]}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" "${targets[@]}"
