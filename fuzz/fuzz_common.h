// Shared part of the fuzz targets: checks an image reader's result the way the unit tests'
// corruption sweep does (fields consistent with the buffer, every byte read), and feeds the
// path readers (images, models, sounds, archives) through one scratch file per process.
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

// Writes the input to a per-process scratch file with the given extension, hands its path to
// work and removes it again.
template <class Work>
void WithFile(const uint8_t* data, size_t size, const char* extension, Work work) {
  static const std::string path =
      std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/tav_fuzz_" + std::to_string(getpid()) + extension;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) fwrite(data, 1, size, f);
  fclose(f);
  work(path.c_str());
  remove(path.c_str());
}

// Reads every byte of a block so a wrong length shows under the address sanitizer.
inline void Touch(const void* block, size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(block);
  volatile unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) sum = sum + p[i];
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
