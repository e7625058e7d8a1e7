// Decode time of the engine's TGA and BMP readers on generated images of a few sizes, side by side
// with stb_image on the same files: TGA 32-bit plain and 24-bit run-length, BMP 24-bit and 8-bit
// indexed. The pixel data come from the engine's own writers behind a header written here; files
// are made once in the tests' temporary folder and every reader loads from its file, as the game
// does.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "test_util.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include "bench_image_common.h"

namespace {

// A texture-like pattern of `channels` bytes per pixel with flat stretches (runs) and detail.
std::vector<unsigned char> Pattern(int size, int channels) {
  std::vector<unsigned char> px;
  px.reserve(size_t(size) * size * channels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const unsigned char v[4] = {static_cast<unsigned char>((x / 8) * 16), static_cast<unsigned char>(y * 255 / size),
                                  static_cast<unsigned char>(((x ^ y) & 31) * 8),
                                  static_cast<unsigned char>(255 - (x + y) % 256)};
      for (int c = 0; c < channels; ++c) px.push_back(v[c]);
    }
  return px;
}

void Le16(FILE* f, unsigned v) {
  fputc(int(v & 255), f);
  fputc(int(v >> 8 & 255), f);
}

void Le32(FILE* f, unsigned v) {
  Le16(f, v & 0xFFFF);
  Le16(f, v >> 16);
}

// The path of a generated file: "tga32", "tga24rle", "bmp24" or "bmp8" at the given size.
std::string Fixture(const std::string& kind, int size) {
  static std::map<std::string, std::string> made;
  const std::string key = kind + "_" + std::to_string(size);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string extension = kind.compare(0, 3, "tga") == 0 ? ".tga" : ".bmp";
  const std::string path = tavtest::TempDirRemovedAtExit() + "/" + key + extension;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return path;
  const unsigned s = unsigned(size);
  if (kind == "tga32" || kind == "tga24rle") {
    const bool rle = kind == "tga24rle";
    const int depth = rle ? 24 : 32;
    const unsigned char head[12] = {0, 0, static_cast<unsigned char>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    fwrite(head, 1, sizeof(head), f);
    Le16(f, s);
    Le16(f, s);
    fputc(depth, f);
    fputc(rle ? 0 : 8, f);
    std::vector<unsigned char> px = Pattern(size, depth / 8);
    if (rle) {
      saveTGA24(f, px.data(), size, size, true);
    } else {
      saveTGA32(f, px.data(), size, size, false);
    }
  } else {
    const bool indexed = kind == "bmp8";
    const unsigned bits = indexed ? 8 : 24;
    const unsigned row = (s * bits + 31) / 32 * 4, table = indexed ? 1024 : 0;
    fputc('B', f);
    fputc('M', f);
    Le32(f, 54 + table + row * s);
    Le32(f, 0);
    Le32(f, 54 + table);
    Le32(f, 40);
    Le32(f, s);
    Le32(f, s);
    Le16(f, 1);
    Le16(f, bits);
    for (int i = 0; i < 6; ++i) Le32(f, 0);
    if (indexed) {
      for (unsigned i = 0; i < 256; ++i) Le32(f, i * 0x010203u & 0xFFFFFF);
      std::vector<unsigned char> px = Pattern(size, 1);
      saveBMP8(f, px.data(), size, size, false);
    } else {
      std::vector<unsigned char> px = Pattern(size, 3);
      saveBMP24(f, px.data(), size, size);
    }
  }
  fclose(f);
  made[key] = path;
  return path;
}

void EngineReader(benchmark::State& state, const char* kind) {
  TimeEngineReader(state, Fixture(kind, int(state.range(0))));
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}

void StbReader(benchmark::State& state, const char* kind) {
  TimeStbReader(state, Fixture(kind, int(state.range(0))));
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(EngineReader, tga32, "tga32")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, tga32, "tga32")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, tga24rle, "tga24rle")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, tga24rle, "tga24rle")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, bmp24, "bmp24")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, bmp24, "bmp24")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, bmp8, "bmp8")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, bmp8, "bmp8")->Arg(64)->Arg(256)->Arg(1024);
