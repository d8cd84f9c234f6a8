#!/usr/bin/env bash
# Replays the receive-path seeds through link_receive_fuzz a few times and many
# times over, and fails when the long replay's peak memory lies more than
# LIMIT_MB above the short one's. Every input builds the links anew, so
# whatever grows from one input to the next is kept by something that outlives
# them: the program's statics, the target, or the sanitizer's own bookkeeping.
#   tools/fuzz-replay-memory.sh [build folder]
# Exits 77 (skipped) when clang or the libFuzzer runtime is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-build/fuzz}
SHORT=${SHORT:-20}
LONG=${LONG:-300}
LIMIT_MB=${LIMIT_MB:-40}
tools/fuzz.sh build "$OUT" || exit $?
. tools/fuzz-run-home.sh
fuzz_run_home "$OUT"
# Given as files, not a folder: each is run -runs times, nothing is mutated.
peak() {
  "$OUT/link_receive_fuzz" -runs="$1" -print_final_stats=1 fuzz/corpus-link/* 2>&1 |
    sed -n 's/^stat::peak_rss_mb: *//p'
}
short=$(peak "$SHORT")
long=$(peak "$LONG")
if [ -z "$short" ] || [ -z "$long" ]; then
  echo "no peak memory reported by the replays" >&2
  exit 1
fi
echo "peak memory: ${short} MB after ${SHORT} replays, ${long} MB after ${LONG}"
if [ "$long" -gt $((short + LIMIT_MB)) ]; then
  echo "memory grew by $((long - short)) MB over $((LONG - SHORT)) replays (limit ${LIMIT_MB} MB)" >&2
  exit 1
fi
