#!/usr/bin/env bash
# Runs a command (a test binary) several times, each run stopped and continued
# at random while busy loops keep the processors loaded, as a shared machine
# does to a test. Tells how many runs passed and failed.
#   tools/stop-at-random.sh [-n runs] [-b busy loops] [-t seconds] [-l log folder] -- command [args...]
# Each run: the command starts; every 0.1-0.9 s it is stopped (SIGSTOP) for
# 0.1-0.9 s and then continued (SIGCONT). A run still going after the time
# limit is ended and counts as failed. Defaults: 10 runs, 2 busy loops, 600 s.
# The output of failed runs is kept in the log folder (default: a new one under /tmp).
# Example, from build/bin:
#   QT_QPA_PLATFORM=offscreen ../../tools/stop-at-random.sh -n 10 -- ./test_monitor --gtest_filter='FaultInPoll.*'
set -uo pipefail
RUNS=10
BUSY=2
LIMIT=600
LOGS=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) RUNS=$2; shift 2 ;;
    -b) BUSY=$2; shift 2 ;;
    -t) LIMIT=$2; shift 2 ;;
    -l) LOGS=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-n runs] [-b busy loops] [-t seconds] [-l log folder] -- command [args...]" >&2; exit 2; }
[ -n "$LOGS" ] || LOGS=$(mktemp -d /tmp/stop-at-random.XXXXXX)
mkdir -p "$LOGS"

busy=()
pid=""
stop_all() {
  # The command under test is never left stopped.
  if [ -n "$pid" ]; then
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
  fi
  for b in "${busy[@]}"; do kill "$b" 2>/dev/null; done
  for b in "${busy[@]}"; do wait "$b" 2>/dev/null; done
  busy=()
}
trap 'stop_all' EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < BUSY; ++i)); do
  (while :; do :; done) &
  busy+=($!)
done

# A random pause of 0.1 to 0.9 s.
pause() { sleep "0.$((RANDOM % 9 + 1))"; }

passed=0
failed=0
for ((run = 1; run <= RUNS; ++run)); do
  log="$LOGS/run-$run.log"
  "$@" >"$log" 2>&1 &
  pid=$!
  stops=0
  started=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    if [ $((SECONDS - started)) -ge "$LIMIT" ]; then
      kill -CONT "$pid" 2>/dev/null
      kill "$pid" 2>/dev/null
      echo "run $run: over the time limit of $LIMIT s, ended"
      break
    fi
    pause
    kill -STOP "$pid" 2>/dev/null || break
    ((++stops))
    pause
    kill -CONT "$pid" 2>/dev/null || break
  done
  kill -CONT "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  pid=""
  if [ "$rc" -eq 0 ]; then
    ((++passed))
    echo "run $run: passed ($stops stops)"
    rm -f "$log"
  else
    ((++failed))
    echo "run $run: FAILED with $rc ($stops stops), output in $log"
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
