#!/usr/bin/env bash
# Runs a test program with the user's folders pointed at an empty folder and
# fails when the run leaves anything there.
#   check-user-folders.sh <test program> <gtest filter>
set -euo pipefail
program=$1
filter=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    "$program" --gtest_filter="$filter"
left=$(find "$home" -mindepth 1 | head -n 5)
if [ -n "$left" ]; then
  echo "the run wrote into the user's folders:"
  echo "$left"
  exit 1
fi
