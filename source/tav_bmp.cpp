// BMP reader (Windows and OS/2 headers; 1-, 4- and 8-bit indexed with 4- and 8-bit run-length
// data, 16-bit 5-5-5, 24- and 32-bit) and the five pixel-data writers. The reader keeps every run,
// literal stretch and move inside the image, reads a top-down image (negative height) the right
// way up, honours a pixel-data offset that lies past the colour table and never lets a long
// colour count write past the table. A declared size the pixel data cannot hold is refused
// before anything is allocated, and the pixels are decoded inside the returned surface. Leans on the surface utilities of tav_image and the shared
// reader plumbing of tav_bitmap_io.h.
#include "tav_bmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tav_bitmap_io.h"

using namespace tav_bitmap;

namespace {

uint32_t Le16(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

size_t StoredRowBytes(size_t width, int bits) { return (width * size_t(bits) + 31) / 32 * 4; }

// Uncompressed rows, bottom row first: each stored row is decoded by put(row bytes, bytes read,
// buffer row). A row cut short is decoded as far as it goes and ends the reading.
template <class Put>
void ReadRows(FILE* f, int width, int height, int bits, Put put) {
  if (!f || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  std::vector<unsigned char> row(StoredRowBytes(size_t(width), bits));
  for (int y = height - 1; y >= 0; --y) {
    const size_t got = ReadSome(f, row.data(), row.size());
    put(row.data(), got, size_t(y));
    if (got < row.size()) return;
  }
}

// Run-length data of 8-bit (nibbles false) or 4-bit (nibbles true) indices. Everything outside
// the image is dropped; the end of the data or of the image ends the decoding.
void DecodeRle(FILE* f, unsigned char* buffer, int width, int height, bool nibbles) {
  const size_t w = size_t(width);
  size_t x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](unsigned char v) {
    if (x < w) buffer[(size_t(height) - 1 - y) * w + x] = v;
    ++x;
  };
  while (y < size_t(height)) {
    const int n = fgetc(f);
    const int c = fgetc(f);
    if (n == EOF || c == EOF) return;
    if (n > 0) {
      for (int i = 0; i < n; ++i) put(nibbles ? static_cast<unsigned char>(i % 2 ? c & 15 : c >> 4) : c);
      x = std::min(x, w);  // keeps the counter small; nothing past the row is written anyway
      continue;
    }
    if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      return;
    } else if (c == 2) {
      const int dx = fgetc(f), dy = fgetc(f);
      if (dx == EOF || dy == EOF) return;
      x = std::min(x + size_t(dx), w);
      y += size_t(dy);
    } else {
      const size_t bytes = nibbles ? (size_t(c) + 1) / 2 : size_t(c);
      unsigned char data[256];
      if (ReadSome(f, data, bytes) != bytes) return;
      for (int i = 0; i < c; ++i)
        put(nibbles ? static_cast<unsigned char>(i % 2 ? data[i / 2] & 15 : data[i / 2] >> 4) : data[i]);
      x = std::min(x, w);
      if (bytes % 2 == 1 && fgetc(f) == EOF) return;
    }
  }
}

TAV_surface* Load(const char* path) {
  InFile file(path);
  FILE* f = file.get();
  unsigned char fh[14];
  ReadExact(f, fh, sizeof(fh), BITMAP_ERROR_FORMAT);
  if (fh[0] != 'B' || fh[1] != 'M') throw BitmapError(BITMAP_ERROR_FORMAT);
  const uint32_t data_offset = Le32(fh + 10);
  unsigned char hs[4];
  ReadExact(f, hs, sizeof(hs), BITMAP_ERROR_FORMAT);
  const uint32_t header_size = Le32(hs);

  long long width = 0, height = 0;
  int bits = 0;
  uint32_t compression = 0, colours = 0;
  bool bits_ok = false;
  if (header_size == 12) {
    unsigned char b[8];
    ReadExact(f, b, sizeof(b), BITMAP_ERROR_FORMAT);
    width = Le16(b);
    height = Le16(b + 2);
    bits = int(Le16(b + 6));
    bits_ok = bits == 1 || bits == 4 || bits == 8 || bits == 24;
  } else if (header_size >= 20) {
    unsigned char b[36];  // offsets 18 to 53 of the file
    ReadExact(f, b, std::min<uint32_t>(header_size, 40) - 4, BITMAP_ERROR_FORMAT);
    width = int32_t(Le32(b));
    height = int32_t(Le32(b + 4));
    bits = int(Le16(b + 10));
    compression = Le32(b + 12);
    if (header_size >= 36) colours = Le32(b + 28);
    if (header_size == 40) {
      bits_ok = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    } else {
      bits_ok = bits == 1 || bits == 4 || bits == 8 || bits == 24;
      if (fseek(f, long(14) + long(header_size), SEEK_SET) != 0) throw BitmapError(BITMAP_ERROR_READ);
    }
  } else {
    throw BitmapError(BITMAP_ERROR_FORMAT);
  }
  if (!bits_ok || compression > 2) throw BitmapError(BITMAP_ERROR_FORMAT);
  // Run-length data must match the index size.
  if ((bits == 4 && compression == 1) || (bits == 8 && compression == 2)) throw BitmapError(BITMAP_ERROR_FORMAT);
  const bool rle = (bits == 4 || bits == 8) && compression != 0;
  // A negative height stores the top row first (never with run-length data).
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (top_down && rle) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);

  // The table keeps 2^bits entries; entries the file holds beyond that are skipped.
  std::vector<unsigned char> table;
  if (bits <= 8) {
    const size_t room = size_t(1) << bits;
    const size_t stored = colours ? size_t(colours) : room;
    const size_t entry = header_size == 12 ? 3 : 4;
    table.assign(room * 3, 0);
    const size_t read = std::min(stored, room);
    std::vector<unsigned char> raw(read * entry);
    ReadExact(f, raw.data(), raw.size(), BITMAP_ERROR_FORMAT);
    for (size_t i = 0; i < read; ++i) {
      table[i * 3] = raw[i * entry + 2];
      table[i * 3 + 1] = raw[i * entry + 1];
      table[i * 3 + 2] = raw[i * entry];
    }
    if (stored > room && fseek(f, long((stored - room) * entry), SEEK_CUR) != 0)
      throw BitmapError(BITMAP_ERROR_READ);
  }
  const long here = ftell(f);
  if (here >= 0 && data_offset > uint64_t(here) && fseek(f, long(data_offset), SEEK_SET) != 0)
    throw BitmapError(BITMAP_ERROR_READ);

  const int w = int(width), h = int(height);
  BitmapType kind = BITMAP_INDEX8;
  int bpp = 1;
  if (bits == 16 || bits == 24) kind = BITMAP_RGB, bpp = 3;
  if (bits == 32) kind = BITMAP_RGBA, bpp = 4;
  if (bits == 1) kind = BITMAP_INDEX1;
  if (bits == 4) kind = BITMAP_INDEX4;
  // What the pixel data can hold, before the surface is made: plain rows must all be there; a
  // run-length code pair gives at most 255 pixels or ends a row.
  if (!TAV_ImageSizeOK(width, height, bpp)) throw BitmapError(BITMAP_ERROR_FORMAT);
  const uint64_t left = BytesLeft(f);
  if (rle) {
    CheckDeclared(uint64_t(w) * uint64_t(h), (left + 1) / 2 * uint64_t(std::max(w, 255)));
  } else {
    CheckDeclared(uint64_t(StoredRowBytes(size_t(w), bits)) * uint64_t(h), left);
  }
  Target target(width, height, kind);
  unsigned char* b = target.buffer();
  switch (bits) {
    case 1: loadBMP1(f, b, w, h); break;
    case 4: loadBMP4(f, b, w, h, int(compression)); break;
    case 8: loadBMP8(f, b, w, h, int(compression)); break;
    case 16: loadBMP16(f, b, w, h); break;
    case 24: loadBMP24(f, b, w, h); break;
    default: loadBMP32(f, b, w, h); break;
  }
  if (top_down) {
    const size_t pitch = size_t(w) * size_t(bpp);
    for (size_t top = 0, bottom = size_t(h) - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(b + top * pitch, b + (top + 1) * pitch, b + bottom * pitch);
  }
  return target.Finish(table.data(), table.size() / 3);
}

// Writes rows of `stored` bytes, bottom row first; pack(row) fills one stored row (zeroed).
template <class Pack>
void WriteRows(FILE* f, int width, int height, size_t stored, Pack pack) {
  if (!f || width <= 0 || height <= 0) return;
  std::vector<unsigned char> row(stored);
  for (int y = height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), 0);
    pack(row.data(), size_t(y) * size_t(width));
    if (!WriteAll(f, row.data(), row.size())) return;
  }
}

// Decodes the run-length data of the index kind whose compression code is rle_code (2: 4-bit
// indices, 1: 8-bit) and says so; false for plain rows (code 0); any other code is an error.
bool RunLengthDecoded(FILE* f, unsigned char* buffer, int width, int height, int compression, int rle_code) {
  if (compression == 0) return false;
  if (compression != rle_code || !f || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  DecodeRle(f, buffer, width, height, rle_code == 2);
  return true;
}

// 24- and 32-bit rows: B, G, R (A) pixels of `channels` bytes to R, G, B (A).
void LoadBgr(FILE* f, unsigned char* buffer, int width, int height, int channels) {
  const size_t w = size_t(width), n = size_t(channels);
  ReadRows(f, width, height, channels * 8, [&](const unsigned char* row, size_t got, size_t y) {
    for (size_t x = 0; x < w && x * n + n <= got; ++x) {
      const unsigned char* in = row + x * n;
      unsigned char* out = buffer + (y * w + x) * n;
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (n == 4) out[3] = in[3];
    }
  });
}

}  // namespace

void loadBMP1(FILE* f, unsigned char* buffer, int width, int height) {
  const size_t w = size_t(width);
  ReadRows(f, width, height, 1, [&](const unsigned char* row, size_t got, size_t y) {
    for (size_t x = 0; x < w && x / 8 < got; ++x) buffer[y * w + x] = (row[x / 8] >> (7 - x % 8)) & 1;
  });
}

void loadBMP4(FILE* f, unsigned char* buffer, int width, int height, int compression) {
  if (RunLengthDecoded(f, buffer, width, height, compression, 2)) return;
  const size_t w = size_t(width);
  ReadRows(f, width, height, 4, [&](const unsigned char* row, size_t got, size_t y) {
    for (size_t x = 0; x < w && x / 2 < got; ++x)
      buffer[y * w + x] = x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
  });
}

void loadBMP8(FILE* f, unsigned char* buffer, int width, int height, int compression) {
  if (RunLengthDecoded(f, buffer, width, height, compression, 1)) return;
  const size_t w = size_t(width);
  ReadRows(f, width, height, 8, [&](const unsigned char* row, size_t got, size_t y) {
    memcpy(buffer + y * w, row, std::min(w, got));
  });
}

void loadBMP16(FILE* f, unsigned char* buffer, int width, int height) {
  const size_t w = size_t(width);
  ReadRows(f, width, height, 16, [&](const unsigned char* row, size_t got, size_t y) {
    for (size_t x = 0; x < w && x * 2 + 2 <= got; ++x) {
      const uint32_t v = Le16(row + x * 2);  // bit 15 is not looked at
      unsigned char* out = buffer + (y * w + x) * 3;
      out[0] = static_cast<unsigned char>(((v >> 10) & 31) * 8);
      out[1] = static_cast<unsigned char>(((v >> 5) & 31) * 8);
      out[2] = static_cast<unsigned char>((v & 31) * 8);
    }
  });
}

void loadBMP24(FILE* f, unsigned char* buffer, int width, int height) { LoadBgr(f, buffer, width, height, 3); }

void loadBMP32(FILE* f, unsigned char* buffer, int width, int height) { LoadBgr(f, buffer, width, height, 4); }

TAV_surface* TAV_LoadBMP(const char* path) {
  return Guard([&] { return Load(path); });
}

void saveBMP1(FILE* f, unsigned char* pixels, int width, int height) {
  if (!pixels) return;
  const size_t w = size_t(width);
  WriteRows(f, width, height, StoredRowBytes(w, 1), [&](unsigned char* row, size_t at) {
    for (size_t x = 0; x < w; ++x)
      if (pixels[at + x] & 1) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
  });
}

void saveBMP4(FILE* f, unsigned char* pixels, int width, int height) {
  if (!pixels) return;
  const size_t w = size_t(width);
  WriteRows(f, width, height, StoredRowBytes(w, 4), [&](unsigned char* row, size_t at) {
    for (size_t x = 0; x < w; ++x) row[x / 2] |= static_cast<unsigned char>((pixels[at + x] & 15) << (x % 2 ? 0 : 4));
  });
}

void saveBMP8(FILE* f, unsigned char* indices, int width, int height, bool rle) {
  if (!indices) return;
  const size_t w = size_t(width);
  if (!rle) {
    WriteRows(f, width, height, StoredRowBytes(w, 8),
              [&](unsigned char* row, size_t at) { memcpy(row, indices + at, w); });
    return;
  }
  if (!f || width <= 0 || height <= 0) return;
  std::vector<unsigned char> out;
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* p = indices + size_t(y) * w;
    out.clear();
    size_t x = 0;
    while (x < w) {
      const unsigned char v = p[x];
      size_t run = 1;
      while (x + run < w && run < 255 && p[x + run] == v) ++run;
      if (run >= 2) {
        out.insert(out.end(), {static_cast<unsigned char>(run), v});
        x += run;
        continue;
      }
      // Following pixels that differ from their successor (the row's last pixel has none).
      size_t m = 0;
      while (x + 1 + m < w && m < 254 && (x + 2 + m >= w || p[x + 1 + m] != p[x + 2 + m])) ++m;
      if (m >= 2) {
        out.insert(out.end(), {0, static_cast<unsigned char>(m + 1), v});
        out.insert(out.end(), p + x + 1, p + x + 1 + m);
        if ((m + 1) % 2 == 1) out.push_back(0);
      } else if (m == 1) {
        out.insert(out.end(), {1, v, 1, p[x + 1]});
      } else {
        out.insert(out.end(), {1, v});
      }
      x += 1 + m;
    }
    out.insert(out.end(), {0, 0});
    if (y == 0) out.insert(out.end(), {0, 1});
    if (!WriteAll(f, out.data(), out.size())) return;
  }
}

void saveBMP24(FILE* f, unsigned char* pixels, int width, int height) {
  if (!pixels) return;
  const size_t w = size_t(width);
  WriteRows(f, width, height, StoredRowBytes(w, 24), [&](unsigned char* row, size_t at) {
    for (size_t x = 0; x < w; ++x) {
      const unsigned char* in = pixels + (at + x) * 3;
      row[x * 3] = in[2];
      row[x * 3 + 1] = in[1];
      row[x * 3 + 2] = in[0];
    }
  });
}

void saveBMP32(FILE* f, unsigned char* pixels, int width, int height) {
  if (!pixels) return;
  const size_t w = size_t(width);
  WriteRows(f, width, height, w * 4, [&](unsigned char* row, size_t at) {
    for (size_t x = 0; x < w; ++x) {
      const unsigned char* in = pixels + (at + x) * 4;
      row[x * 4] = in[2];
      row[x * 4 + 1] = in[1];
      row[x * 4 + 2] = in[0];
      row[x * 4 + 3] = in[3];
    }
  });
}
