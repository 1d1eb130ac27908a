#!/bin/sh
# Fuzz the content loader with libFuzzer: builds tests/fuzz/content_fuzz and
# tests/fuzz/gltf_fuzz (the model loader) and tests/fuzz/image_fuzz (a model
# image's header and size check) with clang (AddressSanitizer +
# UBSan) in build/fuzz and runs each for a while.
#   tools/fuzz-content.sh [SECONDS]     (default 60, for each target)
# Skips cleanly, exit 0 with a message, only where no clang is installed; with
# clang but without its libFuzzer runtime (Debian: libclang-rt-14-dev, which
# tools/install-deps.sh installs) it fails and says what to install.
set -eu
cd "$(dirname "$0")/.."
secs="${1:-60}"
# Debian 12's clang is clang 14; a plain clang++ is taken where that name is missing.
cc=""
for v in clang-14 clang; do
  if command -v "$v" >/dev/null 2>&1 && command -v "$(echo "$v" | sed 's/clang/clang++/')" >/dev/null 2>&1; then
    cc="$v"
    break
  fi
done
if [ -z "$cc" ]; then
  echo "fuzz-content: no clang is installed (tools/install-deps.sh installs it); skipped"
  exit 0
fi
cxx="$(echo "$cc" | sed 's/clang/clang++/')"
# A tree configured with another compiler is configured afresh (CMake cannot switch in place).
if [ -f build/fuzz/CMakeCache.txt ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$cxx")\$" build/fuzz/CMakeCache.txt; then
  rm -rf build/fuzz/CMakeCache.txt build/fuzz/CMakeFiles
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DSALON_BUILD_FUZZ=ON -DSALON_BUILD_TESTS=OFF -DSALON_BUILD_BENCH=OFF >/dev/null
if ! grep -q '^SALON_HAVE_LIBFUZZER:INTERNAL=1' build/fuzz/CMakeCache.txt; then
  echo "fuzz-content: $cxx cannot link libFuzzer; install its runtime (Debian 12: libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --build build/fuzz --target content_fuzz gltf_fuzz image_fuzz -j "${FUZZ_JOBS:-$(nproc)}"

# Seeds: the committed corpus (tests/fuzz/corpus: hand-made inputs of the
# faults found so far), then the sample content, each file under every reading (first byte).
corpus=build/fuzz/corpus
mkdir -p "$corpus"
cp tests/fuzz/corpus/content/* "$corpus"/
n=0
for f in tests/fixtures/content-sample/Scenes/*.json tests/fixtures/content-sample/Templates/*.json \
         tests/fixtures/content-sample/project.json tests/fixtures/content-bad/Scenes/*.json; do
  for mode in 0 1 2 3 4; do
    n=$((n + 1))
    { printf "\\00$mode"; cat "$f"; } > "$corpus/seed-$n"
  done
done
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/fuzz/tests/fuzz/content_fuzz -max_total_time="$secs" -print_final_stats=1 -max_len=16384 \
  -artifact_prefix=build/fuzz/ "$corpus"

# The model loader: the committed corpus, then the fixture models, each as JSON (first byte 0) or binary (1).
corpus=build/fuzz/corpus-gltf
mkdir -p "$corpus"
cp tests/fuzz/corpus/gltf/* "$corpus"/
n=0
for f in tests/fixtures/gltf/Models/*.gltf; do
  n=$((n + 1))
  { printf "\\000"; cat "$f"; } > "$corpus/seed-$n"
done
for f in tests/fixtures/gltf/Binary/*.glb tests/fixtures/content-sample/Meshes/*.mesh.glb; do
  n=$((n + 1))
  { printf "\\001"; cat "$f"; } > "$corpus/seed-$n"
done
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/fuzz/tests/fuzz/gltf_fuzz -max_total_time="$secs" -print_final_stats=1 -max_len=65536 \
  -artifact_prefix=build/fuzz/gltf- "$corpus"

# A model image's header: the committed images.
corpus=build/fuzz/corpus-image
mkdir -p "$corpus"
cp tests/fuzz/corpus/image/* "$corpus"/
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ./build/fuzz/tests/fuzz/image_fuzz -max_total_time="$secs" -print_final_stats=1 -max_len=4096 \
  -artifact_prefix=build/fuzz/image- "$corpus"
