// Shared part of the image-reader fuzz targets: checks a reader's result the way the unit tests'
// corruption sweep does (fields consistent with the buffer, every byte read), and feeds the
// path readers through one scratch file per process.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tav_image.h"

namespace fuzz {

inline void Check(TAV_surface* s) {
  if (!s) return;
  size_t bytes = 0;
  if (s->compressed_size > 0) {
    bytes = size_t(s->compressed_size);
  } else {
    if ((s->channels != 3 && s->channels != 4) || s->pitch != s->width * s->channels) abort();
    if (!TAV_ImageSizeOK(s->width, s->height, s->channels, &bytes)) abort();
  }
  if (!s->pixels) abort();
  volatile unsigned sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum = sum + s->pixels[i];
  TAV_FreeSurface(s);
}

// Writes the input to a per-process scratch file with the given extension and loads it.
inline void ThroughFile(const uint8_t* data, size_t size, const char* extension,
                        TAV_surface* (*load)(const char*)) {
  static const std::string path =
      std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/tav_fuzz_" + std::to_string(getpid()) + extension;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  Check(load(path.c_str()));
  remove(path.c_str());
}

}  // namespace fuzz
