#!/bin/sh
# The browser build's tests (tools/test.sh runs this last):
#  1. the headless runner in WebAssembly under node writes the native
#     runner's event logs (tests/web/sim-logs.sh);
#  2. the page in Debian's Chromium, headless, driven by puppeteer-core:
#     it loads, a touch seats the customer, the gender turn survives a
#     reload (tests/web/page.test.mjs); a visit recorded by the native bot,
#     played by touch, ends on the native run's end menu (replay.test.mjs).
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

# The page's tests: Debian's Chromium and npm's puppeteer-core (no browser download), kept under build/.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ! -x /usr/bin/chromium ]; then
  echo "test-web.sh: installing chromium" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium
fi
if ! command -v npm >/dev/null 2>&1; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm
fi
TESTS="$ROOT/build/web-test"
mkdir -p "$TESTS"
cp tests/web/package.json tests/web/package-lock.json tests/web/*.mjs "$TESTS/"
if ! cmp -s tests/web/package-lock.json "$TESTS/node_modules/.salon-lock" 2>/dev/null; then
  (cd "$TESTS" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || status=1
  cp tests/web/package-lock.json "$TESTS/node_modules/.salon-lock" 2>/dev/null || true
fi
# One browser at a time (a software GL takes the machine's cores).
for t in page.test.mjs replay.test.mjs; do
  (cd "$TESTS" && SALON_ROOT="$ROOT" SALON_NATIVE="$NATIVE" node --test "$t") || status=1
done
exit $status
