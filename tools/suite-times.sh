#!/usr/bin/env bash
# Writes tests/suite_times.txt from the last CTest run of a build folder: for
# each test program and suite, the milliseconds one of its tests took on
# average, and for each test that ran alone (the long ones, whose times differ
# by drive) its own milliseconds, keyed Suite.Test. The test run uses it only to size its groups of tests and to start
# the long ones first (cmake/GroupTests.cmake); a suite it does not name gets
# its folder's estimate. Run after a full ./test.sh on a quiet machine:
#   tools/suite-times.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
log=${1:-build}/Testing/Temporary/LastTest.log
[ -f "$log" ] || { echo "no test log at $log: run the tests first" >&2; exit 1; }
grep -q '^\[       OK \]' "$log" || { echo "$log holds no passed test: run the whole suite first" >&2; exit 1; }
{
  echo "# program suite milliseconds-per-test (tools/suite-times.sh; a parallel run's times)"
  awk '
    # The program is the first word of the command named test_*: groups run
    # through a wrapper (cmake/run_group.sh) or a folder check.
    /^Command: "/ {
      program = ""
      # run_group.sh COUNT PROGRAM ...: a group of one test.
      alone = 0
      for (i = 2; i < NF; i++) {
        w = $i; gsub(/"/, "", w)
        if (w ~ /run_group\.sh$/) { c = $(i + 1); gsub(/"/, "", c); alone = (c == "1") }
      }
      for (i = 2; i <= NF && program == ""; i++) {
        w = $i; gsub(/"/, "", w); sub(/.*\//, "", w)
        if (w ~ /^test_/) program = w
      }
    }
    /^\[       OK \] .* \([0-9]+ ms\)$/ {
      name = $4; ms = $(NF - 1); sub(/^\(/, "", ms)
      suite = name; sub(/\.[^.]*$/, "", suite)
      if (program !~ /^test_/) next
      key = program " " suite; total[key] += ms; count[key]++
      if (alone) { key = program " " name; total[key] += ms; count[key]++ }
    }
    END { for (k in total) printf "%s %d\n", k, total[k] / count[k] }
  ' "$log" | sort
} > tests/suite_times.txt
echo "tests/suite_times.txt: $(grep -v '^#' tests/suite_times.txt | awk '$2 !~ /\./' | wc -l) suites," \
     "$(grep -v '^#' tests/suite_times.txt | awk '$2 ~ /\./' | wc -l) tests that ran alone"
