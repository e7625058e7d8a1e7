// PCX reader (monochrome, 4-colour, 16-colour packed or in four bit planes, 256-colour, grey, and
// 24- and 32-bit colour planes) and the seven pixel-data writers. Each plane line decodes exactly
// bytes-per-line bytes: a run that reaches past the line is cut there and the rest of it dropped.
// Windows that are empty, lines too short for the width, and plane/bit combinations that have no
// colours are rejected; a 256-colour file that ends with its pixel data gets a black table. A
// declared size the data cannot hold is refused before anything is allocated, and the pixels are
// decoded inside the returned surface.
// Leans on the surface utilities of tav_image and the shared reader plumbing of tav_bitmap_io.h.
#include "tav_pcx.h"

#include <cstring>
#include <vector>

#include "tav_bitmap_io.h"

using namespace tav_bitmap;

namespace {

// The built-in table of 2-bit images before version 5 (only its first four entries are used).
const unsigned char kDefaultColours[16 * 3] = {
    0,   0,   0,   128, 0,   0,   0,   128, 0,   128, 128, 0,   0,   0,   128, 0,   128, 128,
    0,   128, 128, 192, 192, 192, 128, 128, 128, 255, 0,   0,   0,   255, 0,   255, 255, 0,
    0,   0,   255, 255, 0,   255, 0,   255, 255, 255, 255, 255,
};

// One plane line of bpl decoded bytes into line (zeroed first). False when the data ended inside
// it; what was decoded stays.
bool DecodeLine(FILE* f, unsigned char* line, size_t bpl) {
  memset(line, 0, bpl);
  size_t n = 0;
  while (n < bpl) {
    const int c = fgetc(f);
    if (c == EOF) return false;
    if ((c & 0xC0) == 0xC0) {
      const int v = fgetc(f);
      if (v == EOF) return false;
      for (int i = 0; i < (c & 0x3F) && n < bpl; ++i) line[n++] = static_cast<unsigned char>(v);
    } else {
      line[n++] = static_cast<unsigned char>(c);
    }
  }
  return true;
}

// Rows top first, each row's planes in file order; put(line, row, plane) stores one plane line.
template <class Put>
void ReadPlanes(FILE* f, int width, int height, int bytes_per_line, int planes, Put put) {
  if (!f || width <= 0 || height <= 0 || bytes_per_line <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  std::vector<unsigned char> line(static_cast<size_t>(bytes_per_line));
  for (size_t y = 0; y < size_t(height); ++y)
    for (int p = 0; p < planes; ++p) {
      const bool whole = DecodeLine(f, line.data(), line.size());
      put(line.data(), y, p);
      if (!whole) return;
    }
}

// Packed pixels of `bits` bits, most significant first; columns past the width are dropped.
void Unpack(const unsigned char* line, size_t bpl, int bits, unsigned char* row, size_t width) {
  const size_t per_byte = size_t(8 / bits);
  const unsigned mask = (1u << bits) - 1;
  for (size_t x = 0; x < width && x / per_byte < bpl; ++x) {
    const unsigned shift = unsigned(8 - bits) - unsigned(x % per_byte) * unsigned(bits);
    row[x] = static_cast<unsigned char>((line[x / per_byte] >> shift) & mask);
  }
}

void LoadPacked(FILE* f, unsigned char* buffer, int width, int height, int bpl, int bits) {
  const size_t w = size_t(width);
  ReadPlanes(f, width, height, bpl, 1, [&](const unsigned char* line, size_t y, int) {
    Unpack(line, size_t(bpl), bits, buffer + y * w, w);
  });
}

void LoadChannels(FILE* f, unsigned char* buffer, int width, int height, int bpl, int planes) {
  const size_t w = size_t(width), n = size_t(planes);
  ReadPlanes(f, width, height, bpl, planes, [&](const unsigned char* line, size_t y, int p) {
    for (size_t x = 0; x < w && x < size_t(bpl); ++x) buffer[(y * w + x) * n + size_t(p)] = line[x];
  });
}

TAV_surface* Load(const char* path) {
  InFile file(path);
  FILE* f = file.get();
  unsigned char hd[128];
  ReadExact(f, hd, sizeof(hd), BITMAP_ERROR_FORMAT);
  auto le16 = [&](int at) { return int(hd[at]) | int(hd[at + 1]) << 8; };
  const int version = hd[1], bits = hd[3], planes = hd[65];
  if (hd[0] != 10 || hd[2] != 1) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (planes != 1 && planes != 3 && planes != 4) throw BitmapError(BITMAP_ERROR_FORMAT);
  const long long width = (long long)le16(8) - le16(4) + 1, height = (long long)le16(10) - le16(6) + 1;
  const int bpl = le16(66), palette_info = le16(68);
  if (width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  // Every plane line must hold the row's pixels.
  if (bpl < (width * bits + 7) / 8) throw BitmapError(BITMAP_ERROR_FORMAT);
  // One bit in three planes and two bits in several planes have neither decoder nor colours.
  if ((bits == 1 && planes == 3) || (bits == 2 && planes != 1)) throw BitmapError(BITMAP_ERROR_FORMAT);

  const unsigned char* header_map = hd + 16;
  std::vector<unsigned char> table;
  BitmapType kind;
  int bpp = 1;
  if (bits == 8 && planes >= 3) {
    kind = planes == 3 ? BITMAP_RGB : BITMAP_RGBA;
    bpp = planes;
  } else if (bits == 8) {
    kind = palette_info == 2 ? BITMAP_GREY : BITMAP_INDEX8;
    if (kind == BITMAP_INDEX8) table.assign(768, 0);  // stays black when the file has no table
  } else if (bits == 1 && planes == 1) {
    kind = BITMAP_INDEX1;
    if (version >= 5) {
      table.assign(header_map, header_map + 6);
    } else {
      table = {0, 0, 0, 255, 255, 255};
    }
  } else if (bits == 2) {
    kind = BITMAP_INDEX2;
    const unsigned char* src = version >= 5 ? header_map : kDefaultColours;
    table.assign(src, src + 12);
  } else {
    kind = BITMAP_INDEX4;  // 4 bits, or 1 bit in four planes
    table.assign(header_map, header_map + 48);
  }
  // What the data can hold, before the surface is made: every row has `planes` lines of bpl
  // decoded bytes, and a run code pair gives at most 63 of them.
  if (!TAV_ImageSizeOK(width, height, bpp)) throw BitmapError(BITMAP_ERROR_FORMAT);
  CheckDeclared(uint64_t(height) * uint64_t(planes) * uint64_t(bpl), (BytesLeft(f) + 1) / 2 * 63);
  Target target(width, height, kind);
  unsigned char* b = target.buffer();
  const int w = int(width), h = int(height);
  if (bits == 8 && planes == 3) {
    loadPCX24(f, b, w, h, bpl);
  } else if (bits == 8 && planes == 4) {
    loadPCX32(f, b, w, h, bpl);
  } else if (kind == BITMAP_GREY) {
    loadPCX8gray(f, b, w, h, bpl);
  } else if (bits == 8) {
    loadPCX8(f, b, table.data(), w, h, bpl);
  } else if (bits == 1 && planes == 1) {
    loadPCX1(f, b, w, h, bpl);
  } else if (bits == 1) {
    loadPCX4x1(f, b, w, h, bpl);
  } else if (bits == 2) {
    loadPCX2(f, b, w, h, bpl);
  } else {
    loadPCX4(f, b, w, h, bpl);
  }
  return target.Finish(table.data(), table.size() / 3);
}

// Run-length encoding of one packed line: runs of equal bytes of at most 63; a single byte below
// 192 stands for itself.
void EncodeLine(const unsigned char* line, size_t n, std::vector<unsigned char>& out) {
  size_t i = 0;
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run == 1 && line[i] < 192) {
      out.push_back(line[i]);
    } else {
      out.push_back(static_cast<unsigned char>(192 + run));
      out.push_back(line[i]);
    }
    i += run;
  }
}

// Writes every row, first row first: each of `planes` lines is packed by pack(line, row, plane)
// into `line_bytes` zeroed bytes and encoded on its own.
template <class Pack>
void WriteRows(FILE* f, int width, int height, size_t line_bytes, int planes, Pack pack) {
  if (!f || width <= 0 || height <= 0) return;
  std::vector<unsigned char> line(line_bytes), out;
  for (size_t y = 0; y < size_t(height); ++y) {
    out.clear();
    for (int p = 0; p < planes; ++p) {
      std::fill(line.begin(), line.end(), 0);
      pack(line.data(), y, p);
      EncodeLine(line.data(), line.size(), out);
    }
    if (!WriteAll(f, out.data(), out.size())) return;
  }
}

void SavePacked(FILE* f, const unsigned char* pixels, int width, int height, int bits) {
  if (!pixels || width <= 0) return;
  const size_t w = size_t(width), per_byte = size_t(8 / bits);
  const unsigned mask = (1u << bits) - 1;
  WriteRows(f, width, height, (w * size_t(bits) + 7) / 8, 1, [&](unsigned char* line, size_t y, int) {
    for (size_t x = 0; x < w; ++x) {
      const unsigned shift = unsigned(8 - bits) - unsigned(x % per_byte) * unsigned(bits);
      line[x / per_byte] |= static_cast<unsigned char>((pixels[y * w + x] & mask) << shift);
    }
  });
}

void SaveChannels(FILE* f, const unsigned char* pixels, int width, int height, int planes) {
  if (!pixels || width <= 0) return;
  const size_t w = size_t(width), n = size_t(planes);
  WriteRows(f, width, height, w, planes, [&](unsigned char* line, size_t y, int p) {
    for (size_t x = 0; x < w; ++x) line[x] = pixels[(y * w + x) * n + size_t(p)];
  });
}

}  // namespace

void loadPCX1(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadPacked(f, buffer, width, height, bytes_per_line, 1);
}

void loadPCX2(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadPacked(f, buffer, width, height, bytes_per_line, 2);
}

void loadPCX4(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadPacked(f, buffer, width, height, bytes_per_line, 4);
}

void loadPCX4x1(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  if (!buffer || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const size_t w = size_t(width);
  memset(buffer, 0, w * size_t(height));
  std::vector<unsigned char> bits(w);
  ReadPlanes(f, width, height, bytes_per_line, 4, [&](const unsigned char* line, size_t y, int p) {
    std::fill(bits.begin(), bits.end(), 0);
    Unpack(line, size_t(bytes_per_line), 1, bits.data(), w);
    for (size_t x = 0; x < w; ++x) buffer[y * w + x] |= static_cast<unsigned char>(bits[x] << p);
  });
}

void loadPCX8(FILE* f, unsigned char* buffer, unsigned char* colour_table, int width, int height,
              int bytes_per_line) {
  if (!colour_table) throw BitmapError(BITMAP_ERROR_FORMAT);
  LoadPacked(f, buffer, width, height, bytes_per_line, 8);
  const int marker = fgetc(f);
  if (marker == EOF) return;  // no table: it stays as it was
  if (marker != 12) throw BitmapError(BITMAP_ERROR_FORMAT);
  ReadExact(f, colour_table, 768, BITMAP_ERROR_FORMAT);
}

void loadPCX8gray(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadPacked(f, buffer, width, height, bytes_per_line, 8);
}

void loadPCX24(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadChannels(f, buffer, width, height, bytes_per_line, 3);
}

void loadPCX32(FILE* f, unsigned char* buffer, int width, int height, int bytes_per_line) {
  LoadChannels(f, buffer, width, height, bytes_per_line, 4);
}

TAV_surface* TAV_LoadPCX(const char* path) {
  return Guard([&] { return Load(path); });
}

void savePCX1(FILE* f, unsigned char* pixels, int width, int height) { SavePacked(f, pixels, width, height, 1); }

void savePCX2(FILE* f, unsigned char* pixels, int width, int height) { SavePacked(f, pixels, width, height, 2); }

void savePCX4(FILE* f, unsigned char* pixels, int width, int height) { SavePacked(f, pixels, width, height, 4); }

void savePCX8(FILE* f, unsigned char* indices, unsigned char* colour_table, int width, int height) {
  SavePacked(f, indices, width, height, 8);
  if (!f || !colour_table) return;
  const unsigned char marker = 12;
  if (!WriteAll(f, &marker, 1) || !WriteAll(f, colour_table, 768)) throw BitmapError(BITMAP_ERROR_WRITE);
}

void savePCXgray(FILE* f, unsigned char* pixels, int width, int height) { SavePacked(f, pixels, width, height, 8); }

void savePCX24(FILE* f, unsigned char* pixels, int width, int height) { SaveChannels(f, pixels, width, height, 3); }

void savePCX32(FILE* f, unsigned char* pixels, int width, int height) { SaveChannels(f, pixels, width, height, 4); }
