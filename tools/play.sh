#!/bin/sh
# Build the game (release preset, the salon executable only) and play it in a
# window. Installs missing Debian packages first. Where no display can be
# opened, a bot plays one visit headless instead and the run's summary is
# printed, so the game shows itself working on any machine.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target salon -j "$(nproc)"
SALON=./build/release/app/salon
errors="$(mktemp)"
status=0
"$SALON" play "$@" 2>"$errors" || status=$?
if [ "$status" -eq 3 ]; then
  # Only our own line: the window libraries' complaints say nothing more.
  grep '^salon play:' "$errors" >&2 || true
  rm -f "$errors"
  echo "play.sh: no display here; a bot plays one visit headless instead:"
  log="$(mktemp)"
  status=0
  "$SALON" sim --autoplay --events "$log" || status=$?
  grep -E '"kind":"(scene|visit|stage|ending|sceneFailed)"' "$log" || true
  grep -E '"kind":"log","level":"error"|"level":"error"' "$log" || true
  echo "play.sh: the headless visit ended with status $status"
  rm -f "$log"
  exit "$status"
fi
cat "$errors" >&2
rm -f "$errors"
exit "$status"
