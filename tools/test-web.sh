#!/bin/sh
# The browser build's tests (tools/test.sh runs this last):
#  1. the headless runner in WebAssembly under node writes the native
#     runner's event logs (tests/web/sim-logs.sh);
#  2. the page in Debian's Chromium, headless, driven by puppeteer-core
#     (tests/web/page.test.mjs): it loads, takes touches, plays a recorded
#     visit to its end menu, and keeps the gender turn over a reload.
# Builds what it needs first (tools/web.sh --build-only: from scratch on a
# fresh clone). The native runner compared with: $SALON_NATIVE, else the
# debug preset's (tools/test.sh builds it), else the release preset's.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

./tools/web.sh --build-only

NATIVE=${SALON_NATIVE:-}
if [ -z "$NATIVE" ]; then
  for b in build/debug/app/salon build/release/app/salon; do
    if [ -x "$b" ]; then NATIVE="$ROOT/$b"; break; fi
  done
fi
if [ -z "$NATIVE" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target salon -j "$(nproc)"
  NATIVE="$ROOT/build/release/app/salon"
fi

status=0
./tests/web/sim-logs.sh "$NATIVE" || status=1
exit $status
