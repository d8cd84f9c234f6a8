#!/usr/bin/env bash
# Longer fuzz run of the configuration-file reader (see tools/fuzz.sh).
#   tools/fuzz-config-reader.sh [seconds] [build folder]
exec "$(dirname "$0")/fuzz.sh" config_file_reader_fuzz "${1:-20}" "${2:-build/fuzz}"
