// Decode time of the engine's image readers on generated images of a few sizes, side by side with
// stb_image on the same bytes (PNG and JPEG; stb has no DDS or IGZ reader). PNG fixtures come
// from stb's writer, JPEG ones from libjpeg. Files are written once
// to a scratch folder; every reader loads from its file, as the game does.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tav_image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The folder lives in a plain char array so the exit handler that removes it outlives nothing.
char g_scratch[64] = "/tmp/tav_bench_image_XXXXXX";

std::string ScratchDir() {
  static bool made = [] {
    if (!mkdtemp(g_scratch)) return false;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(g_scratch, ec);
    });
    return true;
  }();
  return made ? std::string(g_scratch) : std::string("/tmp");
}

// A smooth RGBA pattern with some detail, like a texture.
std::vector<unsigned char> Pattern(int size) {
  std::vector<unsigned char> px(size_t(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned char* p = &px[(size_t(y) * size + x) * 4];
      p[0] = static_cast<unsigned char>(x * 255 / size);
      p[1] = static_cast<unsigned char>(y * 255 / size);
      p[2] = static_cast<unsigned char>(((x ^ y) & 31) * 8);
      p[3] = static_cast<unsigned char>(255 - (x + y) % 256);
    }
  return px;
}

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const unsigned char* p = static_cast<const unsigned char*>(data);
  out->insert(out->end(), p, p + size);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// The path of a generated file of the given kind ("png", "jpg", "dds", "igz") and size.
std::string Fixture(const std::string& kind, int size) {
  static std::map<std::string, std::string> made;
  const std::string key = kind + std::to_string(size);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = ScratchDir() + "/" + key + "." + kind;
  const std::vector<unsigned char> px = Pattern(size);
  std::vector<unsigned char> bytes;
  if (kind == "png") {
    stbi_write_png_to_func(Append, &bytes, size, size, 4, px.data(), size * 4);
  } else if (kind == "jpg") {
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < px.size(); i += 4) rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long mem_size = 0;
    jpeg_mem_dest(&c, &mem, &mem_size);
    c.image_width = JDIMENSION(size);
    c.image_height = JDIMENSION(size);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = rgb.data() + size_t(c.next_scanline) * size * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    bytes.assign(mem, mem + mem_size);
    jpeg_destroy_compress(&c);
    free(mem);
  } else if (kind == "dds") {
    // DXT5 with a full mip chain; block contents do not matter to a reader that does not decode.
    size_t chain = 0;
    int levels = 0;
    for (int s = size;; s /= 2) {
      chain += size_t((s + 3) / 4) * ((s + 3) / 4) * 16;
      ++levels;
      if (s == 1) break;
    }
    unsigned char header[128] = {'D', 'D', 'S', ' '};
    auto le32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    le32(4, 124);
    le32(12, uint32_t(size));
    le32(16, uint32_t(size));
    le32(20, uint32_t(size * size));
    le32(28, uint32_t(levels));
    memcpy(header + 84, "DXT5", 4);
    bytes.assign(header, header + 128);
    bytes.resize(128 + chain, 0x5A);
  } else if (kind == "igz") {
    gzFile gz = gzopen(path.c_str(), "wb");
    if (gz) {
      unsigned char header[16] = {'I', 'G', 'Z', '\n', 4, 0, 0, 0};
      for (int i = 0; i < 4; ++i) header[8 + i] = header[12 + i] = static_cast<unsigned char>(size >> (8 * i));
      gzwrite(gz, header, sizeof(header));
      gzwrite(gz, px.data(), unsigned(px.size()));
      gzclose(gz);
    }
    made[key] = path;
    return path;
  }
  WriteBytes(path, bytes);
  made[key] = path;
  return path;
}

void EngineReader(benchmark::State& state, const char* kind) {
  const std::string path = Fixture(kind, int(state.range(0)));
  for (auto _ : state) {
    TAV_surface* s = TAV_LoadImage(path.c_str());
    if (!s) {
      state.SkipWithError("the reader gave no surface");
      break;
    }
    benchmark::DoNotOptimize(s->pixels);
    TAV_FreeSurface(s);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

void StbReader(benchmark::State& state, const char* kind) {
  const std::string path = Fixture(kind, int(state.range(0)));
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 0);
    if (!px) {
      state.SkipWithError("stb_image gave no image");
      break;
    }
    benchmark::DoNotOptimize(px);
    stbi_image_free(px);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

}  // namespace

BENCHMARK_CAPTURE(EngineReader, png, "png")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, png, "png")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, jpg, "jpg")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, jpg, "jpg")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, dds, "dds")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, igz, "igz")->Arg(64)->Arg(256)->Arg(1024);
