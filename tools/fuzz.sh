#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehavior-
# Sanitizer) and runs one of them for a while over its seeds.
#   tools/fuzz.sh <target> [seconds] [build folder]
#   tools/fuzz.sh build [build folder]      builds the targets and runs nothing
# Targets: config_file_reader_fuzz (the configuration-file reader), image_decoder_fuzz
# (the parameter-image decoders), link_receive_fuzz (serial receive ring, packet
# scanner, drive messages, UDP dispatcher). New inputs go to <build folder>/corpus-
# <target>; a finding is written to <build folder>/crash-* and the run fails.
# Exits 77 (skipped) when clang or the libFuzzer runtime is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=${1:?target: config_file_reader_fuzz, image_decoder_fuzz or link_receive_fuzz}
if [ "$TARGET" = build ]; then
  SECONDS_TO_RUN=0
  OUT=${2:-build/fuzz}
else
  SECONDS_TO_RUN=${2:-20}
  OUT=${3:-build/fuzz}
fi
case "$TARGET" in
  build) ;;
  config_file_reader_fuzz) SEEDS=(fuzz/corpus tests/files/data); MAX_LEN=16384 ;;
  image_decoder_fuzz) SEEDS=(fuzz/corpus-images); MAX_LEN=256 ;;
  link_receive_fuzz) SEEDS=(fuzz/corpus-link); MAX_LEN=1024 ;;
  *) echo "unknown fuzz target: $TARGET" >&2; exit 2 ;;
esac
CXX_FUZZ=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CXX_FUZZ" ]; then
  echo "clang++ not found: fuzz run skipped"; exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long){return 0;}' |
     "$CXX_FUZZ" -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null; then
  echo "libFuzzer runtime not found (package libclang-rt-dev): fuzz run skipped"; exit 77
fi
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Ninja, as for the project's own build; a folder configured earlier keeps its generator.
generator=()
if [ ! -f "$OUT/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
mkdir -p "$OUT"
# Runs side by side share one build: the first configures and builds, the others wait.
(
  flock 9
  cmake -S fuzz -B "$OUT" "${generator[@]}" -DCMAKE_CXX_COMPILER="$CXX_FUZZ" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  cmake --build "$OUT" -j"$(nproc)" >/dev/null
) 9>"$OUT/.build-lock"
[ "$TARGET" = build ] && exit 0
# New inputs go to a scratch folder; the seeds in the repository stay as they are.
WORK="$OUT/corpus-$TARGET"
mkdir -p "$WORK"
. tools/fuzz-run-home.sh
fuzz_run_home "$OUT"
# A finding fails the run with exit code 1 (libFuzzer's own 77 would read as "skipped").
"$OUT/$TARGET" -max_total_time="$SECONDS_TO_RUN" -max_len="$MAX_LEN" -timeout=10 \
    -error_exitcode=1 -timeout_exitcode=1 \
    -print_final_stats=1 -artifact_prefix="$OUT/$TARGET-" "$WORK" "${SEEDS[@]}"
