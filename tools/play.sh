#!/bin/sh
# Build the release preset and run the game. Installs missing Debian packages first.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/app/salon sim --seconds 10 "$@"
