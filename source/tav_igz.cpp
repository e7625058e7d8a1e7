// IGZ reader and builder on zlib's gzip file functions (which also read the same bytes stored
// without compression). The reader checks the magic line, the channel count and the size against
// the image caps and requires every pixel byte; the builder takes two decoded images of equal
// size and writes nothing when anything is off.
#include "tav_igz.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

int32_t Le32(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Reads exactly n bytes (in slices zlib's unsigned count can take); false on a short read or error.
bool ReadAll(gzFile gz, unsigned char* out, size_t n) {
  while (n > 0) {
    const unsigned slice = n > (1u << 30) ? (1u << 30) : unsigned(n);
    const int got = gzread(gz, out, slice);
    if (got <= 0) return false;
    out += got;
    n -= size_t(got);
  }
  return true;
}

bool WriteAll(gzFile gz, const unsigned char* data, size_t n) {
  while (n > 0) {
    const unsigned slice = n > (1u << 30) ? (1u << 30) : unsigned(n);
    const int put = gzwrite(gz, data, slice);
    if (put <= 0) return false;
    data += put;
    n -= size_t(put);
  }
  return true;
}

TAV_surface* Read(gzFile gz) {
  // The first line, at most 4 characters: reading stops after a newline.
  char line[5] = {};
  if (!gzgets(gz, line, sizeof(line)) || strcmp(line, IGZID) != 0) return nullptr;
  unsigned char header[12];
  if (!ReadAll(gz, header, sizeof(header))) return nullptr;
  const int32_t channels = Le32(header), width = Le32(header + 4), height = Le32(header + 8);
  if (channels != 3 && channels != 4) return nullptr;
  size_t bytes = 0;
  if (!TAV_ImageSizeOK(width, height, channels, &bytes)) return nullptr;
  TAV_surface* s = TAV_AllocSurface(width, height, channels);
  if (!s) return nullptr;
  if (!ReadAll(gz, s->pixels, bytes)) {
    TAV_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool PlainRgb(const TAV_surface* s) {
  return s && s->pixels && s->compressed_size <= 0 && (s->channels == 3 || s->channels == 4) &&
         TAV_ImageSizeOK(s->width, s->height, s->channels);
}

}  // namespace

TAV_surface* TAV_LoadIGZ(const char* path) {
  if (!path) return nullptr;
  gzFile gz = gzopen(path, "rb");
  TAV_surface* s = gz ? Read(gz) : nullptr;
  if (gz) gzclose(gz);
  if (!s) {
    fprintf(stderr, "Error: Unable to load %s\n", path);
    return nullptr;
  }
  if (tav_inverse_alpha) TAV_SurfaceInverseAlpha(s);
  return s;
}

void TAV_CreateIGZ(const char* colour_path, const char* alpha_path, const char* out_path) {
  if (!out_path) return;
  TAV_surface* colour = TAV_LoadImage(colour_path);
  if (!PlainRgb(colour)) {
    TAV_FreeSurface(colour);
    return;
  }
  TAV_surface* alpha = TAV_LoadImage(alpha_path);
  // An alpha image that loads must be plain pixels of the colour image's size.
  if (alpha && (!PlainRgb(alpha) || alpha->width != colour->width || alpha->height != colour->height)) {
    TAV_FreeSurface(colour);
    TAV_FreeSurface(alpha);
    return;
  }
  const int out_channels = alpha ? 4 : colour->channels;
  const size_t count = size_t(colour->width) * size_t(colour->height);
  unsigned char* out = static_cast<unsigned char*>(malloc(count * size_t(out_channels)));
  if (out) {
    const int cc = colour->channels;
    for (size_t i = 0; i < count; ++i) {
      const unsigned char* c = colour->pixels + i * cc;
      unsigned char* o = out + i * out_channels;
      o[0] = c[0];
      o[1] = c[1];
      o[2] = c[2];
      if (out_channels == 4) {
        if (alpha) {
          const unsigned char* a = alpha->pixels + i * alpha->channels;
          o[3] = static_cast<unsigned char>((a[0] + a[1] + a[2]) / 3);
        } else {
          o[3] = c[3];
        }
      }
    }
    gzFile gz = gzopen(out_path, "wb");
    if (gz) {
      unsigned char header[16];
      memcpy(header, IGZID, 4);
      PutLe32(header + 4, uint32_t(out_channels));
      PutLe32(header + 8, uint32_t(colour->width));
      PutLe32(header + 12, uint32_t(colour->height));
      bool ok = WriteAll(gz, header, sizeof(header)) && WriteAll(gz, out, count * size_t(out_channels));
      ok = gzclose(gz) == Z_OK && ok;
      if (!ok) remove(out_path);  // no half-written file
    }
  }
  free(out);
  TAV_FreeSurface(colour);
  TAV_FreeSurface(alpha);
}
