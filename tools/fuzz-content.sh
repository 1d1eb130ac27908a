#!/bin/sh
# Fuzz the content loader with libFuzzer: builds tests/fuzz/content_fuzz and
# tests/fuzz/gltf_fuzz (the model loader) with clang (AddressSanitizer +
# UBSan) in build/fuzz and runs each for a while.
#   tools/fuzz-content.sh [SECONDS]     (default 60, for each target)
# Skips cleanly, exit 0, where clang or libFuzzer is missing.
set -eu
cd "$(dirname "$0")/.."
secs="${1:-60}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz-content: clang++ not found; skipped"
  exit 0
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSALON_BUILD_FUZZ=ON -DSALON_BUILD_TESTS=OFF -DSALON_BUILD_BENCH=OFF >/dev/null
if ! grep -q '^SALON_HAVE_LIBFUZZER:INTERNAL=1' build/fuzz/CMakeCache.txt; then
  echo "fuzz-content: libFuzzer not available; skipped"
  exit 0
fi
cmake --build build/fuzz --target content_fuzz gltf_fuzz

# Seeds: the sample content, each file under every reading (first byte).
corpus=build/fuzz/corpus
mkdir -p "$corpus"
n=0
for f in tests/fixtures/content-sample/Scenes/*.json tests/fixtures/content-sample/Templates/*.json \
         tests/fixtures/content-sample/project.json tests/fixtures/content-bad/Scenes/*.json; do
  for mode in 0 1 2 3; do
    n=$((n + 1))
    { printf "\\00$mode"; cat "$f"; } > "$corpus/seed-$n"
  done
done
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/fuzz/tests/fuzz/content_fuzz -max_total_time="$secs" -print_final_stats=1 -max_len=16384 \
  -artifact_prefix=build/fuzz/ "$corpus"

# The model loader: the fixture models, each as JSON (first byte 0) or binary (1).
corpus=build/fuzz/corpus-gltf
mkdir -p "$corpus"
n=0
for f in tests/fixtures/gltf/Models/*.gltf; do
  n=$((n + 1))
  { printf "\\000"; cat "$f"; } > "$corpus/seed-$n"
done
for f in tests/fixtures/gltf/Binary/*.glb; do
  n=$((n + 1))
  { printf "\\001"; cat "$f"; } > "$corpus/seed-$n"
done
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/fuzz/tests/fuzz/gltf_fuzz -max_total_time="$secs" -print_final_stats=1 -max_len=65536 \
  -artifact_prefix=build/fuzz/gltf- "$corpus"
