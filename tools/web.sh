#!/bin/sh
# The browser build: build the page (build/web/) and the headless runner for
# node (build/web-sim/), then serve the page.
#
#   tools/web.sh [--build-only] [--address ADDR] [--port PORT]
#
# --build-only   build and stop (no server)
# --address ADDR serve on this address (default 127.0.0.1; 0.0.0.0 lets a
#                phone on the same network open the page)
# --port PORT    serve on this port (default 8080)
#
# On a fresh Debian 12 machine it installs what it needs, with sudo when not
# root (idempotent: only what is missing): the native build's packages
# (tools/install-deps.sh, for the header-only libraries), Debian's emscripten
# and binaryen, and the source packages of bullet, libsdl2, libsdl2-mixer, imgui and
# simdjson (adding a deb-src entry for Debian's own archive where the machine has
# none). Those five are built for WebAssembly once into build/web-deps/ and
# again only when a package version changes. docs/web.md tells the rest.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

BUILD_ONLY=0
ADDRESS=127.0.0.1
PORT=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) BUILD_ONLY=1 ;;
    --address) ADDRESS=${2:?--address needs a value}; shift ;;
    --address=*) ADDRESS=${1#--address=} ;;
    --port) PORT=${2:?--port needs a value}; shift ;;
    --port=*) PORT=${1#--port=} ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see tools/web.sh --help)" >&2; exit 64 ;;
  esac
  shift
done

say() { echo "web.sh: $*" >&2; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The builds use the machine's cores, up to 4 (it may be shared).
JOBS=$(nproc)
if [ "$JOBS" -gt 4 ]; then JOBS=4; fi

# --- packages -----------------------------------------------------------------
./tools/install-deps.sh
missing=""
for p in emscripten binaryen dpkg-dev python3; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing="$missing $p"; fi
done
# Emscripten runs on node; the machine may have one that is not Debian's.
if ! command -v node >/dev/null 2>&1; then missing="$missing nodejs"; fi
if [ -n "$missing" ]; then
  say "installing:$missing"
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing
fi

# --- the toolchain's quirks ---------------------------------------------------
# Debian's emscripten runs its JavaScript tools with `node` and expects
# Debian's node modules (acorn, ...) in /usr/share/nodejs; a node that is not
# Debian's does not look there.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"
# The compiler's sanity check (starting node to ask its version) on every call adds a third to each small compile.
export EMCC_SKIP_SANITY_CHECK=1
# Its temporary files in a folder of the build's own, so that two builds (or users) never share one.
export EMCC_TEMP_DIR="$ROOT/build/web-tmp"
mkdir -p "$EMCC_TEMP_DIR"

# --- the libraries from Debian's source packages ------------------------------
DEPS="$ROOT/build/web-deps"
SOURCES="bullet libsdl2 libsdl2-mixer imgui simdjson"
mkdir -p "$DEPS/src"

source_version() {  # the version apt would fetch of a source package ("" when apt knows none)
  apt-get source --print-uris -qq "$1" 2>/dev/null | sed -n "s/^'[^']*' \([^ ]*\)\.dsc .*/\1/p" | head -n 1
}

have_sources() {
  for s in $SOURCES; do
    [ -n "$(source_version "$s")" ] || return 1
  done
}

if ! have_sources; then
  # The machine has no deb-src entry: add one for Debian's own archive, for this release.
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  list=/etc/apt/sources.list.d/salon-web-deb-src.sources
  say "adding $list (Debian's source packages for $codename)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | $SUDO tee "$list" >/dev/null
  $SUDO apt-get update -qq
  have_sources || { say "apt knows no source package of: $SOURCES"; exit 1; }
fi

wanted=""
for s in $SOURCES; do wanted="$wanted $(source_version "$s")"; done
wanted=${wanted# }
STAMP="$DEPS/versions"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$wanted" ] && [ -f "$DEPS/build/build.ninja" ]; then
  say "libraries' sources up to date ($wanted)"
else
  say "building the libraries for WebAssembly: $wanted"
  rm -rf "$DEPS/src" "$DEPS/build" "$DEPS/prefix" "$STAMP"
  mkdir -p "$DEPS/src"
  (cd "$DEPS/src" && apt-get source --download-only -qq $SOURCES >/dev/null 2>&1) || {
    say "apt-get source failed for: $SOURCES"; exit 1; }
  for dsc in "$DEPS"/src/*.dsc; do
    (cd "$DEPS/src" && dpkg-source -q -x --no-check "$(basename "$dsc")" >/dev/null)
  done
  dir_of() { find "$DEPS/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
  emcmake cmake -S "$ROOT/app/web/deps" -B "$DEPS/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$DEPS/prefix" -DBULLET_SRC="$(dir_of bullet)" -DSDL2_SRC="$(dir_of libsdl2)" \
    -DSDL2_MIXER_SRC="$(dir_of libsdl2-mixer)" -DIMGUI_SRC="$(dir_of imgui)" -DSIMDJSON_SRC="$(dir_of simdjson)" >"$DEPS/configure.log" 2>&1 || {
    cat "$DEPS/configure.log" >&2; exit 1; }
  echo "$wanted" >"$STAMP"
fi
# Incremental: nothing to do unless app/web/deps changed.
cmake --build "$DEPS/build" -j "$JOBS" >"$DEPS/build.log" 2>&1 || { tail -n 40 "$DEPS/build.log" >&2; exit 1; }
cmake --install "$DEPS/build" >/dev/null

# --- the game -----------------------------------------------------------------
cmake --preset web >"$ROOT/build/web-configure.log" 2>&1 || { cat "$ROOT/build/web-configure.log" >&2; exit 1; }
cmake --build --preset web -j "$JOBS"
say "built build/web/ (the page) and build/web-sim/ (the headless runner: tools/web-sim.sh)"

if [ "$BUILD_ONLY" -eq 1 ]; then exit 0; fi
exec python3 "$ROOT/app/web/serve.py" --root "$ROOT/build/web" --address "$ADDRESS" --port "$PORT"
