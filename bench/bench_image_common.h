// What the image-decoding benchmarks share: stb_image compiled in quietly (the including file
// picks its options with the STB_IMAGE_* and STBI_* defines first; stb_image_write comes along
// when it asks for its implementation), and the timing loops of the engine's dispatch reader and
// of stb_image over one file. Leans on Google Benchmark and the engine's image surfaces.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "tav_image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#ifdef STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#endif
#pragma GCC diagnostic pop

namespace {

// Loads the file through TAV_LoadImage on every iteration, as the game does.
void TimeEngineReader(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    TAV_surface* s = TAV_LoadImage(path.c_str());
    if (!s) {
      state.SkipWithError("the reader gave no surface");
      break;
    }
    benchmark::DoNotOptimize(s->pixels);
    TAV_FreeSurface(s);
  }
}

// Loads the same file through stb_image on every iteration.
void TimeStbReader(benchmark::State& state, const std::string& path) {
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
}

}  // namespace
