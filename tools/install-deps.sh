#!/bin/sh
# Install the Debian 12 packages the build, the tests and the viewer need.
# Idempotent: packages already present are left alone; apt-get runs only when
# something is missing, with sudo when not root.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config python3
libglm-dev nlohmann-json3-dev libsimdjson-dev libbullet-dev libtinygltf-dev
libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev libfmt-dev libcli11-dev libjemalloc-dev
libgtest-dev libgmock-dev libbenchmark-dev
libimgui-dev fonts-dejavu-core
clang libclang-rt-14-dev
xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
assimp-testmodels
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "install-deps: installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
