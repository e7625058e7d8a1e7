// IFF picture reader (forms ILBM and PBM: indexed 1 to 8 planes, grey without a colour map,
// extra-half-brite, HAM6 and HAM8, 24- and 32-plane true colour; plain or ByteRun1) and the three
// ILBM body writers. The reader needs a BMHD before the BODY, keeps only the last of repeated
// chunks, holds at most 256 colour-map entries and gives black for every colour a short or missing
// map does not provide; ByteRun1 data never write past the line (ILBM) or the image (PBM). A body
// that declares more than the rest of the file can give is refused before its pixels are
// allocated, and the pixels are decoded in one block that becomes the surface's source.
// Leans on the surface utilities of tav_image and the shared reader plumbing of tav_bitmap_io.h.
#include "tav_iff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "tav_bitmap_io.h"

using namespace tav_bitmap;

namespace {

constexpr size_t kMaxColourMap = 768;  // 256 entries

uint32_t Be16(const unsigned char* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }

uint32_t ReadSize(FILE* f) {
  unsigned char b[4];
  ReadExact(f, b, 4, BITMAP_ERROR_FORMAT);
  return Be32(b);
}

// Skips n bytes and, when n is odd, the pad byte.
void SkipData(FILE* f, uint64_t n) {
  const uint64_t skip = n + (n & 1);
  if (skip > 0 && fseek(f, long(skip), SEEK_CUR) != 0) throw BitmapError(BITMAP_ERROR_READ);
}

// A malloc'ed copy (the chunk readers hand out plain heap blocks).
unsigned char* ToBlock(const std::vector<unsigned char>& v) {
  unsigned char* p = static_cast<unsigned char*>(malloc(v.empty() ? 1 : v.size()));
  if (!p) throw std::bad_alloc();
  if (!v.empty()) memcpy(p, v.data(), v.size());
  return p;
}

// Plain heap block released on every way out of the reader.
struct Block {
  unsigned char* p = nullptr;
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { free(p); }
};

// Fills out[0, n) from ByteRun1 data. Runs and literal stretches that pass n are cut there (the
// literal's extra bytes are still consumed). False when the data ended first.
bool ByteRun1(FILE* f, unsigned char* out, size_t n) {
  size_t at = 0;
  unsigned char literal[128];
  while (at < n) {
    const int c = fgetc(f);
    if (c == EOF) return false;
    const int control = c < 128 ? c : c - 256;
    if (control >= 0) {
      const size_t count = size_t(control) + 1;
      if (ReadSome(f, literal, count) != count) return false;
      const size_t keep = std::min(count, n - at);
      memcpy(out + at, literal, keep);
      at += keep;
    } else if (control != -128) {
      const int v = fgetc(f);
      if (v == EOF) return false;
      const size_t count = std::min(size_t(1 - control), n - at);
      memset(out + at, v, count);
      at += count;
    }
  }
  return true;
}

// n bytes, raw or ByteRun1; false when the data ended first (what was read stays).
bool ReadData(FILE* f, unsigned char* out, size_t n, int compression) {
  if (compression == 1) return ByteRun1(f, out, n);
  return ReadSome(f, out, n) == n;
}

size_t PlaneRowBytes(int width) { return (size_t(width) + 15) / 16 * 2; }

// ILBM rows: `planes` plane rows (plus `extra` ignored ones) per row; bit k of the value at
// (x, channel c) comes from plane c * 8 + k (indexed bodies: one channel of up to 8 planes).
void ReadIlbm(FILE* f, unsigned char* pixels, int width, int height, int planes, int extra, int channels,
              int compression) {
  if (!f || !pixels || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const size_t w = size_t(width), row = PlaneRowBytes(width), n = size_t(channels);
  std::vector<unsigned char> line(row * size_t(planes + extra));
  for (size_t y = 0; y < size_t(height); ++y) {
    std::fill(line.begin(), line.end(), 0);
    const bool whole = ReadData(f, line.data(), line.size(), compression);
    unsigned char* out = pixels + y * w * n;
    memset(out, 0, w * n);
    for (int p = 0; p < planes; ++p) {
      const unsigned char* bits = line.data() + size_t(p) * row;
      const size_t c = size_t(p / 8);
      const unsigned char bit = static_cast<unsigned char>(1 << (p % 8));
      for (size_t x = 0; x < w; ++x)
        if (bits[x / 8] & (0x80 >> (x % 8))) out[x * n + c] |= bit;
    }
    if (!whole) return;
  }
}

void CheckCompression(int compression) {
  if (compression != 0 && compression != 1) throw BitmapError(BITMAP_ERROR_FORMAT);
}

// A PBM body: the pixels of `channels` bytes each in row order, without padding.
void ReadPbm(FILE* f, unsigned char* pixels, int width, int height, int channels, int compression) {
  size_t bytes = 0;
  if (!f || !pixels || !TAV_ImageSizeOK(width, height, channels, &bytes)) throw BitmapError(BITMAP_ERROR_FORMAT);
  ReadData(f, pixels, bytes, compression);
}

// A true-colour body of `channels` bytes per pixel (8 planes each in an ILBM body).
void ReadTrueColour(FILE* f, unsigned char* pixels, int width, int height, int channels, int pbm, int compression) {
  CheckCompression(compression);
  if (pbm) {
    ReadPbm(f, pixels, width, height, channels, compression);
    return;
  }
  ReadIlbm(f, pixels, width, height, channels * 8, 0, channels, compression);
}

// Hold-and-modify: index bytes to R, G, B with a running colour that restarts on every row.
// table holds 16 (HAM6) or 64 (HAM8) entries. The indices sit in the last third of the
// 3 * width * height block rgb and are widened in place front to back (pixel i's three bytes end
// at or before its own index byte, which is read first).
void Ham(unsigned char* rgb, int width, int height, bool ham8, const unsigned char* table) {
  const size_t w = size_t(width), count = w * size_t(height);
  const unsigned char* idx = rgb + 2 * count;
  for (size_t y = 0; y < size_t(height); ++y) {
    unsigned char c[3] = {0, 0, 0};
    for (size_t x = 0; x < w; ++x) {
      const unsigned v = idx[y * w + x];
      const unsigned control = ham8 ? v >> 6 : (v >> 4) & 3;
      const unsigned data = ham8 ? v & 63 : v & 15;
      // Controls 1, 2, 3 modify B, R, G.
      const int which = control == 1 ? 2 : control == 2 ? 0 : 1;
      if (control == 0) {
        memcpy(c, table + data * 3, 3);
      } else if (ham8) {
        c[which] = static_cast<unsigned char>((c[which] & 3) | data << 2);
      } else {
        c[which] = static_cast<unsigned char>((c[which] & 15) | data << 4);
      }
      memcpy(rgb + (y * w + x) * 3, c, 3);
    }
  }
}

// A zeroed heap block of width * height * bytes_per_pixel bytes (code 2 on a size that is not a
// sane image size).
unsigned char* NewBlock(int width, int height, int bytes_per_pixel) {
  size_t bytes = 0;
  if (!TAV_ImageSizeOK(width, height, bytes_per_pixel, &bytes)) throw BitmapError(BITMAP_ERROR_FORMAT);
  unsigned char* p = static_cast<unsigned char*>(calloc(bytes, 1));
  if (!p) throw std::bad_alloc();
  return p;
}

// Refuses a body that declares more decoded bytes than the rest of the file can give (a ByteRun1
// pair gives at most 128), before its pixels are allocated.
void CheckBodyData(FILE* f, uint64_t decoded, int compression) {
  const uint64_t left = BytesLeft(f);
  CheckDeclared(decoded, compression == 1 ? (left + 1) / 2 * 128 : left);
}

TAV_surface* Load(const char* path) {
  InFile file(path);
  FILE* f = file.get();
  unsigned char form[12];
  ReadExact(f, form, sizeof(form), BITMAP_ERROR_FORMAT);
  if (memcmp(form, "FORM", 4) != 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const bool ilbm = memcmp(form + 8, "ILBM", 4) == 0, pbm = memcmp(form + 8, "PBM ", 4) == 0;
  if (!ilbm && !pbm) throw BitmapError(BITMAP_ERROR_FORMAT);

  int width = 0, height = 0, planes = 0, masking = 0, compression = 0, mode = 0, cmap_length = 0;
  int body_width = 0, body_height = 0;  // the decoded body's size: a later BMHD does not change it
  bool have_header = false, have_body = false;
  Block cmap, pixels, body_table;
  BitmapType kind = BITMAP_GREY;
  for (;;) {
    char id[4];
    if (ReadSome(f, id, 4) != 4) break;
    if (memcmp(id, "BMHD", 4) == 0) {
      LoadBMHD(f, width, height, planes, masking, compression);
      have_header = true;
    } else if (memcmp(id, "CMAP", 4) == 0) {
      LoadCMAP(f, cmap_length, cmap.p);
    } else if (memcmp(id, "CAMG", 4) == 0) {
      LoadCAMG(f, mode);
    } else if (memcmp(id, "BODY", 4) == 0) {
      // The body is decoded with the chunks read before it.
      if (!have_header) throw BitmapError(BITMAP_ERROR_FORMAT);
      free(body_table.p);
      body_table.p = nullptr;
      if (cmap.p) {
        const size_t n = std::min(size_t(cmap_length), kMaxColourMap);
        body_table.p = ToBlock(std::vector<unsigned char>(cmap.p, cmap.p + n));
      }
      LoadBODY(f, pixels.p, body_table.p, kind, width, height, planes, masking, compression, cmap.p ? cmap_length : 0,
               mode, pbm ? 1 : 0);
      body_width = width;
      body_height = height;
      have_body = true;
    } else {
      LoadUnknowChunk(f);
    }
  }
  if (!have_body || !pixels.p) throw BitmapError(BITMAP_ERROR_FORMAT);
  const bool indexed = kind == BITMAP_INDEX1 || kind == BITMAP_INDEX2 || kind == BITMAP_INDEX4 || kind == BITMAP_INDEX8;
  return Finish(pixels.p, kind, body_width, body_height, indexed ? body_table.p : nullptr,
                indexed && body_table.p ? 256 : 0);
}

}  // namespace

void LoadBMHD(FILE* f, int& width, int& height, int& planes, int& masking, int& compression) {
  if (ReadSize(f) != 20) throw BitmapError(BITMAP_ERROR_FORMAT);
  unsigned char b[20];
  ReadExact(f, b, sizeof(b), BITMAP_ERROR_FORMAT);
  width = int(Be16(b));
  height = int(Be16(b + 2));
  planes = b[8];
  masking = b[9];
  compression = b[10];
  CheckCompression(compression);
}

void LoadCMAP(FILE* f, int& length, unsigned char*& colour_table) {
  const uint32_t n = ReadSize(f);
  if (n == 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  // At most 256 entries are kept; the rest of a longer map is skipped.
  const size_t keep = std::min<size_t>(n, kMaxColourMap);
  std::vector<unsigned char> data(keep);
  ReadExact(f, data.data(), keep, BITMAP_ERROR_FORMAT);
  const uint64_t rest = uint64_t(n) - keep + (n & 1);  // and the pad byte
  if (rest > 0 && fseek(f, long(rest), SEEK_CUR) != 0) throw BitmapError(BITMAP_ERROR_READ);
  unsigned char* table = ToBlock(data);
  free(colour_table);  // a repeated CMAP replaces the earlier one
  colour_table = table;
  length = int(std::min<uint32_t>(n, 0x7FFFFFFF));
}

void LoadCAMG(FILE* f, int& mode) {
  if (ReadSize(f) != 4) throw BitmapError(BITMAP_ERROR_FORMAT);
  unsigned char b[4];
  ReadExact(f, b, sizeof(b), BITMAP_ERROR_FORMAT);
  mode = int(Be32(b));
}

void LoadUnknowChunk(FILE* f) {
  unsigned char b[4];
  if (ReadSome(f, b, 4) != 4) return;  // the next identifier read ends the loop
  SkipData(f, Be32(b));
}

void LoadBODY(FILE* f, unsigned char*& pixels, unsigned char*& colour_table, BitmapType& kind, int width,
              int height, int planes, int masking, int compression, int colour_map_length, int mode, int pbm) {
  unsigned char size[4];
  ReadSome(f, size, 4);  // the body size is not used
  CheckCompression(compression);
  const size_t map_bytes = colour_table ? std::min(size_t(std::max(colour_map_length, 0)), kMaxColourMap) : 0;
  const int map_length = colour_table ? colour_map_length : 0;
  // Colour-map entries, black where the map is short or missing.
  auto entries = [&](size_t count) {
    std::vector<unsigned char> t(count * 3, 0);
    if (colour_table) memcpy(t.data(), colour_table, std::min(map_bytes, t.size()));
    return t;
  };
  const bool ehb = planes == 6 && (map_length == 96 || (mode & 0x80));
  const bool ham6 = ((planes == 6 || planes == 5) && map_length == 48) || (planes == 6 && (mode & 0x800));
  const bool ham8 = ((planes == 8 || planes == 7) && map_length == 192) || (planes == 8 && (mode & 0x800));
  const bool indexed = planes >= 1 && planes <= 8 && map_length == (3 << planes);
  const bool grey = planes >= 1 && planes <= 8 && map_length == 0;

  // The body's pixels in one block that is handed out as it is.
  Block out;
  std::vector<unsigned char> table;
  BitmapType k;
  if (width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const uint64_t rows = uint64_t(height), plane_row = PlaneRowBytes(width);
  if (ehb || ham6 || ham8 || indexed || grey) {
    const bool ham = ham6 || ham8;
    CheckBodyData(f, pbm ? uint64_t(width) * rows : rows * plane_row * uint64_t(planes + (masking == 1 ? 1 : 0)),
                  compression);
    // HAM widens its indices in place: they go in the last third of the R, G, B block.
    out.p = NewBlock(width, height, ham ? 3 : 1);
    unsigned char* idx = out.p + (ham ? 2 * size_t(width) * size_t(height) : 0);
    if (pbm) {
      LoadIFFPBM1_8(f, idx, width, height, compression);
    } else {
      LoadIFFILBM1_8(f, idx, width, height, planes, masking == 1 ? 1 : 0, compression);
    }
    if (ehb) {
      table = entries(256);
      for (size_t i = 0; i < 32 * 3; ++i) table[32 * 3 + i] = table[i] >> 1;
      k = BITMAP_INDEX8;
    } else if (ham) {
      const std::vector<unsigned char> t = entries(ham8 ? 64 : 16);
      Ham(out.p, width, height, ham8, t.data());
      k = BITMAP_RGB;
    } else if (indexed) {
      table = entries(256);
      k = planes == 1 ? BITMAP_INDEX1 : planes == 2 ? BITMAP_INDEX2 : planes <= 4 ? BITMAP_INDEX4 : BITMAP_INDEX8;
    } else {
      k = BITMAP_GREY;  // the index is the grey level itself
    }
  } else if ((planes == 24 || planes == 32) && masking != 1) {
    // A mask plane after 32 colour planes is not part of this body layout.
    const int channels = planes / 8;
    CheckBodyData(f, pbm ? uint64_t(width) * rows * uint64_t(channels) : rows * plane_row * uint64_t(planes),
                  compression);
    out.p = NewBlock(width, height, channels);
    if (channels == 3) {
      LoadIFF24(f, out.p, width, height, pbm, compression);
      k = BITMAP_RGB;
    } else {
      LoadIFF32(f, out.p, width, height, pbm, compression);
      k = BITMAP_RGBA;
    }
  } else {
    throw BitmapError(BITMAP_ERROR_FORMAT);
  }
  unsigned char* new_table = table.empty() ? nullptr : ToBlock(table);
  unsigned char* new_pixels = out.p;
  out.p = nullptr;
  // A repeated BODY replaces the earlier one.
  free(pixels);
  pixels = new_pixels;
  free(colour_table);
  colour_table = new_table;
  kind = k;
}

void LoadIFFILBM1_8(FILE* f, unsigned char* pixels, int width, int height, int planes, int mask_plane,
                    int compression) {
  CheckCompression(compression);
  if (planes < 1 || planes > 8) throw BitmapError(BITMAP_ERROR_FORMAT);
  ReadIlbm(f, pixels, width, height, planes, mask_plane ? 1 : 0, 1, compression);
}

void LoadIFFPBM1_8(FILE* f, unsigned char* pixels, int width, int height, int compression) {
  CheckCompression(compression);
  ReadPbm(f, pixels, width, height, 1, compression);
}

void LoadIFF24(FILE* f, unsigned char* pixels, int width, int height, int pbm, int compression) {
  ReadTrueColour(f, pixels, width, height, 3, pbm, compression);
}

void LoadIFF32(FILE* f, unsigned char* pixels, int width, int height, int pbm, int compression) {
  ReadTrueColour(f, pixels, width, height, 4, pbm, compression);
}

TAV_surface* TAV_LoadIFF(const char* path) {
  return Guard([&] { return Load(path); });
}

namespace {

// ByteRun1 of one plane row: runs of up to 128 equal bytes as 1 - run and the byte, otherwise a
// literal of the byte and the following bytes that differ from their successor (at most 128).
void EncodeByteRun1(const unsigned char* p, size_t n, std::vector<unsigned char>& out) {
  // 257 - run is 1 - run as a signed byte.
  EncodeRuns(p, n, 1, 128, [](size_t run) { return 257 - run; }, [](size_t length) { return length - 1; }, out);
}

// Rows first row first; for each row `planes` plane rows, plane c * 8 + k holding bit k of
// channel c of each pixel.
void SaveIlbm(FILE* f, const unsigned char* pixels, int width, int height, int planes, int channels, bool rle) {
  if (!f || !pixels || width <= 0 || height <= 0 || planes < 1) return;
  const size_t w = size_t(width), row = PlaneRowBytes(width), n = size_t(channels);
  std::vector<unsigned char> bits(row), out;
  for (size_t y = 0; y < size_t(height); ++y) {
    out.clear();
    const unsigned char* in = pixels + y * w * n;
    for (int p = 0; p < planes; ++p) {
      std::fill(bits.begin(), bits.end(), 0);
      const size_t c = size_t(p / 8);
      for (size_t x = 0; x < w; ++x)
        if ((in[x * n + c] >> (p % 8)) & 1) bits[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      if (rle) {
        EncodeByteRun1(bits.data(), row, out);
      } else {
        out.insert(out.end(), bits.begin(), bits.end());
      }
    }
    if (!WriteAll(f, out.data(), out.size())) return;
  }
}

}  // namespace

void SaveIFFILBM1_8(FILE* f, unsigned char* indices, int width, int height, int planes, bool rle) {
  if (planes > 8) return;
  SaveIlbm(f, indices, width, height, planes, 1, rle);
}

void SaveIFFILBM24(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SaveIlbm(f, pixels, width, height, 24, 3, rle);
}

void SaveIFFILBM32(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SaveIlbm(f, pixels, width, height, 32, 4, rle);
}
