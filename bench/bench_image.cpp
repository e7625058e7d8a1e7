// Decode time of the engine's image readers on generated images of a few sizes, side by side with
// stb_image on the same bytes (PNG and JPEG; stb has no DDS or IGZ reader). PNG fixtures come
// from stb's writer, JPEG ones from the tests' libjpeg encoder. Files are written once to the
// tests' temporary folder; every reader loads from its file, as the game does.
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "image_kit.h"
#include "test_util.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "bench_image_common.h"

namespace {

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

// The path of a generated file of the given kind ("png", "jpg", "dds", "igz") and size.
std::string Fixture(const std::string& kind, int size) {
  static std::map<std::string, std::string> made;
  const std::string key = kind + std::to_string(size);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = tavtest::TempDirRemovedAtExit() + "/" + key + "." + kind;
  const std::vector<unsigned char> px = Pattern(size);
  std::vector<unsigned char> bytes;
  if (kind == "png") {
    stbi_write_png_to_func(Append, &bytes, size, size, 4, px.data(), size * 4);
  } else if (kind == "jpg") {
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < px.size(); i += 4) rgb.insert(rgb.end(), {px[i], px[i + 1], px[i + 2]});
    bytes = tavtest::EncodeJPEG(size, size, 3, rgb, 90);
  } else if (kind == "dds") {
    // DXT5 with a full mip chain; block contents do not matter to a reader that does not decode.
    size_t chain = 0;
    int levels = 0;
    for (int s = size;; s /= 2) {
      chain += size_t((s + 3) / 4) * ((s + 3) / 4) * 16;
      ++levels;
      if (s == 1) break;
    }
    tavtest::ByteBuilder dds;
    dds.str("DDS ").le32(124).le32(0).le32(uint32_t(size)).le32(uint32_t(size)).le32(uint32_t(size * size));
    dds.le32(0).le32(uint32_t(levels));  // depth, mip-map count
    dds.fill(84 - dds.size(), 0).str("DXT5").fill(128 - 88, 0).fill(chain, 0x5A);
    bytes = dds.data();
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
  tavtest::WriteFile(path, bytes);
  made[key] = path;
  return path;
}

void EngineReader(benchmark::State& state, const char* kind) {
  TimeEngineReader(state, Fixture(kind, int(state.range(0))));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

void StbReader(benchmark::State& state, const char* kind) {
  TimeStbReader(state, Fixture(kind, int(state.range(0))));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(0) * 4);
}

}  // namespace

BENCHMARK_CAPTURE(EngineReader, png, "png")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, png, "png")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, jpg, "jpg")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(StbReader, jpg, "jpg")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, dds, "dds")->Arg(64)->Arg(256)->Arg(1024);
BENCHMARK_CAPTURE(EngineReader, igz, "igz")->Arg(64)->Arg(256)->Arg(1024);
