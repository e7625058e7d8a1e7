// SGI image reader (one byte per channel; grey, R, G, B and R, G, B, A; plain or run-length) and
// the four pixel-data writers. Run-length rows whose start offset lies outside the file are left
// black, and a row's decoding stops at its terminator, at the end of the data or once the row is
// full, so no packet writes past its row. A declared size the file cannot hold is refused before
// anything is allocated, and the pixels are decoded inside the returned surface. Leans on the surface utilities of tav_image and the
// shared reader plumbing of tav_bitmap_io.h.
#include "tav_sgi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tav_bitmap_io.h"

using namespace tav_bitmap;

namespace {

uint32_t Be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }

// Byte count of the file, the position left where it was.
uint64_t FileSize(FILE* f) {
  const long here = ftell(f);
  if (here < 0 || fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = ftell(f);
  fseek(f, here, SEEK_SET);
  return end > 0 ? uint64_t(end) : 0;
}

// Decodes one run-length row into every channels-th byte of row (width pixels).
void DecodeRow(FILE* f, unsigned char* row, size_t width, size_t channels) {
  size_t x = 0;
  while (x < width) {
    const int n = fgetc(f);
    if (n == EOF) return;
    const size_t count = size_t(n & 0x7F);
    if (count == 0) return;
    if (n & 0x80) {
      for (size_t i = 0; i < count; ++i) {
        const int v = fgetc(f);
        if (v == EOF) return;
        if (x < width) row[x++ * channels] = static_cast<unsigned char>(v);
      }
    } else {
      const int v = fgetc(f);
      if (v == EOF) return;
      for (size_t i = 0; i < count && x < width; ++i) row[x++ * channels] = static_cast<unsigned char>(v);
    }
  }
}

// Channel planes, bottom row first, into a top-row-first buffer of `channels` bytes per pixel.
void LoadPlanes(FILE* f, unsigned char* buffer, int width, int height, int storage, int channels) {
  if (!f || !buffer || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (storage != 0 && storage != 1) throw BitmapError(BITMAP_ERROR_FORMAT);
  const size_t w = size_t(width), h = size_t(height), n = size_t(channels);
  if (storage == 0) {
    std::vector<unsigned char> row(w);
    for (size_t c = 0; c < n; ++c)
      for (size_t k = 0; k < h; ++k) {
        const size_t got = ReadSome(f, row.data(), w);
        unsigned char* out = buffer + (h - 1 - k) * w * n + c;
        for (size_t x = 0; x < got; ++x) out[x * n] = row[x];
        if (got < w) return;
      }
    return;
  }
  // Start table: entry c * height + k for the k-th row from the bottom of channel c. Entries the
  // file does not hold, and offsets outside it, leave their rows black.
  const uint64_t size = FileSize(f);
  std::vector<unsigned char> table(h * n * 4, 0);
  const size_t entries = ReadSome(f, table.data(), table.size()) / 4;
  for (size_t c = 0; c < n; ++c)
    for (size_t k = 0; k < h; ++k) {
      const size_t e = c * h + k;
      if (e >= entries) return;
      const uint32_t start = Be32(&table[e * 4]);
      if (start >= size || fseek(f, long(start), SEEK_SET) != 0) continue;
      DecodeRow(f, buffer + (h - 1 - k) * w * n + c, w, n);
    }
}

TAV_surface* Load(const char* path) {
  InFile file(path);
  FILE* f = file.get();
  unsigned char hd[512];
  ReadExact(f, hd, sizeof(hd), BITMAP_ERROR_FORMAT);
  const int storage = hd[2];
  // The dimension field (bytes 4 and 5) is not consulted: z size alone gives the channels.
  const int width = int(Be16(hd + 6)), height = int(Be16(hd + 8)), channels = int(Be16(hd + 10));
  if (Be16(hd) != 474 || (storage != 0 && storage != 1) || hd[3] != 1) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (channels != 1 && channels != 3 && channels != 4) throw BitmapError(BITMAP_ERROR_FORMAT);
  // What the file can hold, before the surface is made: plain planes must all be there; in
  // run-length data every row takes at least a byte of the file (a table cut short leaves the
  // rows past it black), and a packet of two bytes gives at most 127 bytes of a row.
  if (!TAV_ImageSizeOK(width, height, channels)) throw BitmapError(BITMAP_ERROR_FORMAT);
  const uint64_t left = BytesLeft(f), planes = uint64_t(height) * uint64_t(channels);
  if (storage == 0) {
    CheckDeclared(uint64_t(width) * planes, left);
  } else {
    CheckDeclared(planes, left);
    CheckDeclared(uint64_t(width), (left + 1) / 2 * 127);
  }
  const BitmapType kind = channels == 1 ? BITMAP_GREY : channels == 3 ? BITMAP_RGB : BITMAP_RGBA;
  Target target(width, height, kind);
  if (channels == 1) {
    loadSGIRGBgray(f, target.buffer(), width, height, storage);
  } else if (channels == 3) {
    loadSGIRGB24(f, target.buffer(), width, height, storage);
  } else {
    loadSGIRGB32(f, target.buffer(), width, height, storage);
  }
  return target.Finish();
}

// One row's packets: runs of up to 127 equal bytes as the length and the byte, otherwise
// 0x80 | count and a literal of the byte and the following bytes that differ from their
// successor (at most 127 in all); then the terminating 0.
void EncodeRow(const unsigned char* p, size_t n, std::vector<unsigned char>& out) {
  EncodeRuns(p, n, 1, 127, [](size_t run) { return run; }, [](size_t length) { return 0x80 | length; }, out);
  out.push_back(0);
}

void PutBe32(std::vector<unsigned char>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// Writes the planes of a top-row-first image of `channels` bytes per pixel, bottom row first.
void SavePlanes(FILE* f, const unsigned char* pixels, int width, int height, int channels, bool rle) {
  if (!f || !pixels || width <= 0 || height <= 0) return;
  const size_t w = size_t(width), h = size_t(height), n = size_t(channels);
  std::vector<unsigned char> row(w), out;
  auto plane_row = [&](size_t c, size_t k) {  // k-th row from the bottom of channel c
    const unsigned char* in = pixels + (h - 1 - k) * w * n + c;
    for (size_t x = 0; x < w; ++x) row[x] = in[x * n];
  };
  if (!rle) {
    for (size_t c = 0; c < n; ++c)
      for (size_t k = 0; k < h; ++k) {
        plane_row(c, k);
        if (!WriteAll(f, row.data(), w)) return;
      }
    return;
  }
  // The two tables go at offset 512, after the header the caller writes; the rows follow them.
  const size_t entries = h * n;
  if (fseek(f, long(entries * 8), SEEK_CUR) != 0) return;
  std::vector<uint32_t> lengths(entries);
  for (size_t c = 0; c < n; ++c)
    for (size_t k = 0; k < h; ++k) {
      plane_row(c, k);
      out.clear();
      EncodeRow(row.data(), w, out);
      lengths[c * h + k] = uint32_t(out.size());
      if (!WriteAll(f, out.data(), out.size())) return;
    }
  std::vector<unsigned char> tables;
  uint32_t start = uint32_t(512 + entries * 8);
  for (size_t e = 0; e < entries; ++e) {
    PutBe32(tables, start);
    start += lengths[e];
  }
  for (size_t e = 0; e < entries; ++e) PutBe32(tables, lengths[e]);
  if (fseek(f, 512, SEEK_SET) != 0) return;
  WriteAll(f, tables.data(), tables.size());
  fseek(f, 0, SEEK_END);
}

}  // namespace

void loadSGIRGBgray(FILE* f, unsigned char* buffer, int width, int height, int storage) {
  LoadPlanes(f, buffer, width, height, storage, 1);
}

void loadSGIRGB24(FILE* f, unsigned char* buffer, int width, int height, int storage) {
  LoadPlanes(f, buffer, width, height, storage, 3);
}

void loadSGIRGB32(FILE* f, unsigned char* buffer, int width, int height, int storage) {
  LoadPlanes(f, buffer, width, height, storage, 4);
}

TAV_surface* TAV_LoadSGI(const char* path) {
  return Guard([&] { return Load(path); });
}

void saveSGIRGB1_8(FILE* f, unsigned char* indices, unsigned char* colour_table, int width, int height, bool rle) {
  if (!indices || !colour_table || width <= 0 || height <= 0) return;
  const size_t count = size_t(width) * size_t(height);
  std::vector<unsigned char> rgb(count * 3);
  for (size_t i = 0; i < count; ++i) memcpy(&rgb[i * 3], colour_table + size_t(indices[i]) * 3, 3);
  SavePlanes(f, rgb.data(), width, height, 3, rle);
}

void saveSGIRGBgray(FILE* f, unsigned char* grey, int width, int height, bool rle) {
  SavePlanes(f, grey, width, height, 1, rle);
}

void saveSGIRGB24(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SavePlanes(f, pixels, width, height, 3, rle);
}

void saveSGIRGB32(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SavePlanes(f, pixels, width, height, 4, rle);
}
