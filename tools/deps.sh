#!/usr/bin/env bash
# Installs every Debian package the game, its tests and benchmarks need.
# Shared by play.sh and test.sh so the list lives in one place.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri mesa-utils
  libopenal-dev libvorbis-dev libogg-dev
  libpng-dev libjpeg-dev zlib1g-dev libminizip-dev
  libbullet-dev libbullet-extras-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libfltk1.3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  libfreetype-dev fonts-dejavu-core
  espeak-ng
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
