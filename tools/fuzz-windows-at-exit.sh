#!/usr/bin/env bash
# Replays receive-path seeds through link_receive_fuzz with windows shown as a
# loaded machine shows them (the wait window of a process held past its
# delay), and fails unless every replay ends clean: whatever windows the runs
# showed, and in whatever order, the leak check at exit and after each run
# finds nothing.
#   tools/fuzz-windows-at-exit.sh [build folder]
# Exits 77 (skipped) when clang or the libFuzzer runtime is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-build/fuzz}
tools/fuzz.sh build "$OUT" || exit $?
. tools/fuzz-run-home.sh
fuzz_run_home "$OUT"
seeds=fuzz/corpus-link
failed=0
# replay <what> <bare window run> <held runs> <seed>...
replay() {
  local what=$1 bare=$2 held=$3
  shift 3
  local log
  log=$(mktemp)
  if ZQ_FUZZ_BARE_WINDOW=$bare ZQ_FUZZ_HELD_RUNS=$held "$OUT/link_receive_fuzz" -runs=1 "$@" >"$log" 2>&1; then
    echo "clean: $what"
  else
    echo "NOT CLEAN: $what" >&2
    grep -E "SUMMARY|ERROR|INFO: a leak" "$log" >&2 || tail -20 "$log" >&2
    failed=1
  fi
  rm -f "$log"
}
# A first window that drew nothing, then a greeting's wait window that draws
# its text two runs later: what drawing makes comes after the first window.
replay "a bare window, then a wait window two runs later" 1 3 \
  "$seeds/broken-messages" "$seeds/powerup-keva6" "$seeds/powerup-kob"
# Every greeting's wait window shows, and the runs after the first that drew
# text still end with more blocks than they began with.
all=$(seq -s, 1 $((2 * $(ls "$seeds" | wc -l))))
replay "a wait window in every run" 0 "$all" "$seeds"/*
exit "$failed"
