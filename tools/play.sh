#!/bin/sh
# Build the release preset and play the game in a window. Installs missing
# Debian packages first. Where no display can be opened, a bot plays one
# visit headless instead and the run's summary is printed, so the game shows
# itself working on any machine.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
SALON=./build/release/app/salon
status=0
"$SALON" play "$@" || status=$?
if [ "$status" -eq 3 ]; then
  echo "play.sh: no display here; a bot plays one visit headless instead:"
  log="$(mktemp)"
  prefs="$(mktemp -u)"
  "$SALON" sim --autoplay --prefs "$prefs" --events "$log"
  grep -E '"kind":"(scene|visit|click|trigger)"' "$log" | cut -c1-160
  rm -f "$log" "$prefs"
  exit 0
fi
exit "$status"
