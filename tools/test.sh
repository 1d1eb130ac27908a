#!/bin/sh
# Build the debug preset (AddressSanitizer + UndefinedBehaviorSanitizer) and run
# the whole test suite through CTest. Installs missing Debian packages first.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)" "$@"
# The browser build: the WebAssembly runner against the native one, the page in headless Chromium.
./tools/test-web.sh
