#!/usr/bin/env bash
# Builds one libFuzzer program per reader (images, MS3D and packed models, WAVE, Ogg, zip, the
# shape cache, and the game's text, options, statistics, key, mission, walker-program, vehicle.ini,
# acz.bin, plane.ini and loading.txt files), and one that builds, runs, restarts and frees a fuzzed
# mission in a small world, with clang (not part of the regular build or CI). The engine and game
# libraries are built with clang and coverage instrumentation into build-fuzz/, then each
# fuzz/fuzz_*.cpp is linked against them (with the test kits' model writer); fuzz/seeds.cpp
# writes starting corpora into build-fuzz/seeds/<target>/ from the test kits' builders.
# Run e.g.: build-fuzz/fuzz_ms3d build-fuzz/seeds/ms3d -max_total_time=60 -jobs=1
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build-fuzz
FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer -g -O1"
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAV_BUILD_TESTS=OFF -DTAV_BUILD_BENCH=OFF -DTAV_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" --target tav_engine tav_game -j3
LIBS="$(pkg-config --libs sdl2 glew glu gl openal vorbisfile libpng libjpeg zlib minizip \
  libavformat libavcodec libswscale libavutil bullet vorbisenc vorbis ogg) \
  -lBulletWorldImporter -lBulletFileLoader -lfltk -lpthread -ldl"
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  clang++ -std=c++17 -fsanitize=address,undefined,fuzzer -g -O1 -Isource -Ifuzz -Itests/support \
    $(pkg-config --cflags sdl2 bullet) -Igame "$src" tests/support/ms3d_builder.cpp "$BUILD/libtav_game.a" \
    "$BUILD/libtav_engine.a" $LIBS -o "$BUILD/$name"
  echo "built $BUILD/$name"
done
clang++ -std=c++17 -fsanitize=address,undefined -g -O1 -Isource -Itests/support $(pkg-config --cflags sdl2 bullet) \
  fuzz/seeds.cpp tests/support/ms3d_builder.cpp tests/support/sound_kit.cpp "$BUILD/libtav_engine.a" $LIBS \
  -o "$BUILD/fuzz_seeds"
"$BUILD/fuzz_seeds" "$BUILD/seeds"
echo "seeds in $BUILD/seeds"
