#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository root,
# where the data folders (gfx, models, shader, sfx, music, video, data, localization) live.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_BUILD_TESTS=OFF -DTAV_BUILD_BENCH=OFF >/dev/null
cmake --build build --target rotorvigil
exec ./build/rotorvigil "$@"
