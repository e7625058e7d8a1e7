// Decode time of the engine's TGA and BMP readers on generated images of a few sizes, side by side
// with stb_image on the same files: every TGA variant (colour-mapped, grey, 16, 24 and 32 bits,
// plain and run-length, both origins), BMP 24-bit and 8-bit indexed. The pixel data come from the engine's own writers behind a header written here; files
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
  if (kind.compare(0, 3, "tga") == 0) {
    // "tga" + depth ("8" colour-mapped, "grey", "16", "24", "32") + optional "rle"; top-left origin
    // for the plain 32-bit one, bottom-left for the rest, so both row orders are timed.
    const bool rle = kind.size() > 3 && kind.compare(kind.size() - 3, 3, "rle") == 0;
    const std::string depth_name = kind.substr(3, kind.size() - 3 - (rle ? 3 : 0));
    const bool mapped = depth_name == "8", grey = depth_name == "grey";
    const int depth = mapped || grey ? 8 : std::stoi(depth_name);
    const int type = (mapped ? 1 : grey ? 3 : 2) + (rle ? 8 : 0);
    const unsigned char head[12] = {0, static_cast<unsigned char>(mapped ? 1 : 0), static_cast<unsigned char>(type),
                                    0, 0, 0, 1, static_cast<unsigned char>(mapped ? 24 : 0), 0, 0, 0, 0};
    fwrite(head, 1, sizeof(head), f);
    Le16(f, s);
    Le16(f, s);
    fputc(depth, f);
    fputc(kind == "tga32" ? 0x28 : depth == 32 ? 8 : depth == 16 ? 1 : 0, f);
    if (mapped)
      for (unsigned i = 0; i < 256; ++i) {
        fputc(int(i), f);
        fputc(int(255 - i), f);
        fputc(int(i * 7 & 255), f);
      }
    std::vector<unsigned char> px = Pattern(size, depth == 16 ? 2 : depth / 8);
    if (depth == 8) {
      saveTGA8(f, px.data(), size, size, rle);
    } else if (depth == 16) {
      // Two bytes a pixel through the 8-bit writer at double width: plain data only.
      saveTGA8(f, px.data(), size * 2, size, false);
    } else if (depth == 24) {
      saveTGA24(f, px.data(), size, size, rle);
    } else {
      saveTGA32(f, px.data(), size, size, rle);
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

BENCHMARK_CAPTURE(EngineReader, tga32, "tga32")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga32, "tga32")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga32rle, "tga32rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga32rle, "tga32rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga24, "tga24")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga24, "tga24")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga24rle, "tga24rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga24rle, "tga24rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga16, "tga16")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga16, "tga16")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga8, "tga8")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga8, "tga8")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tga8rle, "tga8rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tga8rle, "tga8rle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tgagrey, "tgagrey")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tgagrey, "tgagrey")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, tgagreyrle, "tgagreyrle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(StbReader, tgagreyrle, "tgagreyrle")->Arg(64)->Arg(256)->Arg(1024)->Arg(2048);
BENCHMARK_CAPTURE(EngineReader, bmp24, "bmp24")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, bmp24, "bmp24")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, bmp8, "bmp8")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, bmp8, "bmp8")->Arg(64)->Arg(256)->Arg(1024);
