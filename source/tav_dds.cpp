// DDS reader: checks the magic and the 124-byte header, takes DXT1/DXT3/DXT5 block data as stored
// and keeps only whole mip levels that the size allows and the file actually holds, so no level
// of the surface points past its data. File and in-memory forms share one decoder over a read
// callback. Leans on the system utilities' in-memory files.
#include "tav_dds.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "tav.h"

namespace {

using ReadFn = std::function<size_t(void* out, size_t n)>;

int32_t Le32(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

size_t LevelBytes(size_t w, size_t h, int block) { return ((w + 3) / 4) * ((h + 3) / 4) * size_t(block); }

TAV_surface* Decode(const ReadFn& read) {
  unsigned char magic[4];
  if (read(magic, 4) != 4 || memcmp(magic, "DDS ", 4) != 0) return nullptr;
  unsigned char header[124];
  if (read(header, sizeof(header)) != sizeof(header)) return nullptr;
  // Offsets below are within the header (the file offset less the 4 magic bytes). The header
  // states its own length, which must be the 124 bytes this layout has.
  if (Le32(header) != 124) return nullptr;
  const int32_t height = Le32(header + 8);
  const int32_t width = Le32(header + 12);
  const int32_t linear_size = Le32(header + 16);
  const int32_t mip_count = Le32(header + 24);
  const unsigned char* fourcc = header + 80;

  int block = 0, channels = 0, format = 0;
  if (memcmp(fourcc, "DXT1", 4) == 0) {
    block = 8, channels = 3, format = TAV_IMAGE_GL_DXT1;
  } else if (memcmp(fourcc, "DXT3", 4) == 0) {
    block = 16, channels = 4, format = TAV_IMAGE_GL_DXT3;
  } else if (memcmp(fourcc, "DXT5", 4) == 0) {
    block = 16, channels = 4, format = TAV_IMAGE_GL_DXT5;
  } else {
    return nullptr;
  }
  if (!TAV_ImageSizeOK(width, height, channels)) return nullptr;
  if (linear_size < 0) return nullptr;

  // Levels wanted: the stored count (at least 1), at most the levels the size has.
  int max_levels = 1;
  for (int32_t side = width > height ? width : height; side > 1; side /= 2) ++max_levels;
  int levels = mip_count <= 0 ? 1 : mip_count;
  if (levels > max_levels) levels = max_levels;

  size_t chain = 0;
  {
    size_t w = size_t(width), h = size_t(height);
    for (int i = 0; i < levels; ++i) {
      chain += LevelBytes(w, h, block);
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
  }
  if (chain > TAV_IMAGE_MAX_BYTES) return nullptr;

  unsigned char* data = static_cast<unsigned char*>(malloc(chain));
  if (!data) return nullptr;
  const size_t got = read(data, chain);

  // Keep the whole levels the data holds; a file without its top level gives nothing.
  int present = 0;
  size_t used = 0;
  {
    size_t w = size_t(width), h = size_t(height);
    for (int i = 0; i < levels; ++i) {
      const size_t n = LevelBytes(w, h, block);
      if (used + n > got) break;
      used += n;
      ++present;
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
  }
  if (present == 0) {
    free(data);
    return nullptr;
  }
  if (used < chain) {
    // Drop the part of a level the file did not complete.
    unsigned char* shrunk = static_cast<unsigned char*>(realloc(data, used));
    if (shrunk) data = shrunk;
  }
  TAV_surface* s = static_cast<TAV_surface*>(calloc(1, sizeof(TAV_surface)));
  if (!s) {
    free(data);
    return nullptr;
  }
  s->channels = channels;
  s->pitch = width * channels;
  s->format = format;
  s->width = width;
  s->height = height;
  s->mip_levels = present;
  s->block_size = block;
  s->compressed_size = int32_t(used);
  s->pixels = data;
  return s;
}

}  // namespace

TAV_surface* TAV_LoadDDS(const char* path) {
  if (!path) return nullptr;
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  TAV_surface* s = Decode([f](void* out, size_t n) { return fread(out, 1, n, f); });
  fclose(f);
  return s;
}

TAV_surface* TAV_LoadDDSFromData(TAV_MemResource res) {
  if (!res.data || res.size == 0 || res.position > res.size) return nullptr;
  return Decode([&res](void* out, size_t n) { return TAV_MRead(out, 1, n, &res); });
}

TAV_surface* TAV_LoadDDSFromBytes(const unsigned char* data, size_t size) {
  if (!data || size == 0) return nullptr;
  size_t position = 0;
  return Decode([&](void* out, size_t n) {
    const size_t left = size - position;
    if (n > left) n = left;
    memcpy(out, data + position, n);
    position += n;
    return n;
  });
}
