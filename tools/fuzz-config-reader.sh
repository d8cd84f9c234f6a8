#!/usr/bin/env bash
# Builds the configuration-file reader's fuzz target with clang (libFuzzer,
# AddressSanitizer) and runs it for a while over the seed corpus of damaged
# files and the test fixtures.
#   tools/fuzz-config-reader.sh [seconds] [build folder]
# Exits 77 (skipped) when clang or the libFuzzer runtime is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-20}
OUT=${2:-build/fuzz-config-reader}
CXX_FUZZ=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CXX_FUZZ" ]; then
  echo "clang++ not found: fuzz run skipped"; exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' |
     "$CXX_FUZZ" -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  echo "libFuzzer runtime not found (package libclang-rt-dev): fuzz run skipped"; exit 77
fi
cmake -S fuzz -B "$OUT" -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j"$(nproc)" >/dev/null
# New inputs go to a scratch folder; the seeds in the repository stay as they are.
WORK="$OUT/corpus"
mkdir -p "$WORK"
"$OUT/config_file_reader_fuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$OUT/" "$WORK" fuzz/corpus tests/files/data
