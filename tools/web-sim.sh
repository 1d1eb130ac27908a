#!/bin/sh
# Run the browser build's `salon` (WebAssembly, build/web-sim/) under node,
# with the command line of the native one: `tools/web-sim.sh sim --autoplay
# --seed 7 --events run.jsonl` writes the same event log as
# `build/release/app/salon sim --autoplay --seed 7 --events run.jsonl`. It
# reads and writes the machine's own files (content, input scripts, logs).
# Builds build/web-sim/ first when it is not there (tools/web.sh --build-only).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIM="$ROOT/build/web-sim/salon.js"
if [ ! -f "$SIM" ]; then
  "$ROOT/tools/web.sh" --build-only >&2
fi
exec node "$SIM" "$@"
