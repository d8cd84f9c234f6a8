#!/usr/bin/env bash
# Runs one group of tests (cmake/GroupTests.cmake) and judges it from the
# outside: it passes only when the program exited with status 0 and gtest's
# own closing summary counts every test the filter names as passed (or
# skipped). A test that ends the process in any way (exit, quick_exit,
# _exit, abort, a signal) leaves no such summary, whatever the status.
#   run_group.sh COUNT PROGRAM ARGUMENTS...
want=$1
shift
# The output is kept in a file that is gone from its folder at once: a group
# killed at its time-out leaves nothing behind.
log=$(mktemp "${TMPDIR:-/tmp}/zq-group-XXXXXX") || exit 1
exec 3<>"$log"
rm -f "$log"
"$@" 3>&- | tee /dev/fd/3
status=${PIPESTATUS[0]}
# gtest's summary: "[  PASSED  ] N tests.", then "[  SKIPPED ] N tests, listed
# below:" when some skipped. The last one counts: a program prints one a pass.
counts=$(grep -a -E '^\[  (PASSED  |SKIPPED )\] [0-9]+ tests?[.,]' /dev/fd/3)
passed=0
skipped=0
summed=no
while IFS= read -r line; do
  if [[ $line =~ ^\[\ \ PASSED\ \ \]\ ([0-9]+) ]]; then
    passed=${BASH_REMATCH[1]}
    skipped=0
    summed=yes
  elif [[ $line =~ ^\[\ \ SKIPPED\ \]\ ([0-9]+) ]]; then
    skipped=${BASH_REMATCH[1]}
  fi
done <<<"$counts"
if [ "$status" -ne 0 ]; then
  echo "[  GROUP   ] the program ended with status $status"
  exit 1
fi
if [ "$summed" != yes ]; then
  echo "[  GROUP   ] the program ended without gtest's summary: a test ended the process; $want tests named"
  exit 1
fi
if [ $((passed + skipped)) -ne "$want" ]; then
  echo "[  GROUP   ] gtest's summary counts $passed passed and $skipped skipped of the $want tests the filter names"
  exit 1
fi
exit 0
