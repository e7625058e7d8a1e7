// TGA reader (colour-mapped, true-colour and grey, plain or run-length encoded, either vertical
// origin) and the three pixel-data writers. The pixel data are decoded as one stream of
// width * height pixels (run packets may cross rows but never the image's end) straight into the
// rows of the returned surface, so no packet can write outside the image and no image-sized
// buffer is needed beside the surface. The declared size is checked against what the file can
// hold before the surface is made. Leans on the surface utilities of
// tav_image and the shared reader plumbing of tav_bitmap_io.h.
#include "tav_tga.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tav_bitmap_io.h"

using namespace tav_bitmap;

namespace {

bool IsRle(int image_type) { return image_type >= 9; }

// Bytes of the file pulled through a block of our own, so run-length packets of a pixel or two
// do not cost a library call each.
class ByteSource {
 public:
  explicit ByteSource(FILE* f) : f_(f) {}
  // The next n (at most the block's size) bytes in place, or null when the file holds fewer;
  // then nothing is taken.
  const unsigned char* Take(size_t n) {
    if (len_ - pos_ < n) {
      memmove(block_, block_ + pos_, len_ - pos_);
      len_ -= pos_;
      pos_ = 0;
      len_ += ReadSome(f_, block_ + len_, sizeof(block_) - len_);
      if (len_ < n) return nullptr;
    }
    const unsigned char* p = block_ + pos_;
    pos_ += n;
    return p;
  }
  // Up to n bytes into out; fewer only when the file ends.
  size_t GetSome(unsigned char* out, size_t n) {
    size_t done = 0;
    while (n > 0) {
      if (pos_ == len_) {
        len_ = ReadSome(f_, block_, sizeof(block_));
        pos_ = 0;
        if (len_ == 0) break;
      }
      const size_t take = std::min(n, len_ - pos_);
      memcpy(out, block_ + pos_, take);
      pos_ += take;
      out += take;
      n -= take;
      done += take;
    }
    return done;
  }

 private:
  FILE* f_;
  unsigned char block_[8192];
  size_t pos_ = 0, len_ = 0;
};

// What one pixel reader does with a file pixel.
enum class Pixel { Index, Grey, Rgb15, Rgba16, Bgr24, Bgra32 };

int FileBytes(Pixel p) {
  switch (p) {
    case Pixel::Index:
    case Pixel::Grey: return 1;
    case Pixel::Rgb15:
    case Pixel::Rgba16: return 2;
    case Pixel::Bgr24: return 3;
    case Pixel::Bgra32: return 4;
  }
  return 1;
}

// Bytes per pixel of the loadTGA* intermediate buffers (index and grey stay one byte).
int BufferBytes(Pixel p) {
  switch (p) {
    case Pixel::Index:
    case Pixel::Grey: return 1;
    case Pixel::Rgb15:
    case Pixel::Bgr24: return 3;
    case Pixel::Rgba16:
    case Pixel::Bgra32: return 4;
  }
  return 1;
}

// Grey bytes tripled into R, G, B (separate blocks).
void GreyToRgb(const unsigned char* __restrict in, unsigned char* __restrict out, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned char v = in[i];
    out[i * 3] = v;
    out[i * 3 + 1] = v;
    out[i * 3 + 2] = v;
  }
}

// Converts count file pixels to out. in and out may be the same block when both kinds have the
// same size (the B, G, R (A) swaps read a whole pixel before writing it). table, when given, is
// the 256-entry R, G, B lookup of the index kind (surface output); grey_to_rgb triples grey.
struct Converter {
  Pixel kind;
  const unsigned char* table = nullptr;
  bool grey_to_rgb = false;
  size_t out_bytes = 1;

  void operator()(const unsigned char* in, unsigned char* out, size_t count) const {
    switch (kind) {
      case Pixel::Index:
        if (table) {
          for (size_t i = 0; i < count; ++i) memcpy(out + i * 3, table + size_t(in[i]) * 3, 3);
        } else {
          memmove(out, in, count);
        }
        break;
      case Pixel::Grey:
        if (grey_to_rgb) {
          GreyToRgb(in, out, count);
        } else {
          memmove(out, in, count);
        }
        break;
      case Pixel::Rgb15:
      case Pixel::Rgba16: {
        // 5-bit components widened by a shift: 31 becomes 248. Bit 15 is the alpha as it stands (0 or 1).
        const bool alpha = kind == Pixel::Rgba16;
        const size_t step = alpha ? 4 : 3;
        for (size_t i = 0; i < count; ++i) {
          const unsigned v = unsigned(in[i * 2]) | unsigned(in[i * 2 + 1]) << 8;
          unsigned char* o = out + i * step;
          o[0] = static_cast<unsigned char>(((v >> 10) & 31) * 8);
          o[1] = static_cast<unsigned char>(((v >> 5) & 31) * 8);
          o[2] = static_cast<unsigned char>((v & 31) * 8);
          if (alpha) o[3] = static_cast<unsigned char>(v >> 15);
        }
        break;
      }
      case Pixel::Bgr24:
        for (size_t i = 0; i < count; ++i) {
          const unsigned char* p = in + i * 3;
          const unsigned char b = p[0], g = p[1], r = p[2];
          unsigned char* o = out + i * 3;
          o[0] = r, o[1] = g, o[2] = b;
        }
        break;
      case Pixel::Bgra32:
        for (size_t i = 0; i < count; ++i) {
          uint32_t v;
          memcpy(&v, in + i * 4, 4);
          // B G R A (little-endian word A R G B) to R G B A: swap the low and third bytes.
          v = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
          memcpy(out + i * 4, &v, 4);
        }
        break;
    }
  }
};

// count copies of the pixel px of n bytes (1, 3 or 4) at out.
inline void Fill(unsigned char* out, const unsigned char* px, size_t count, size_t n) {
  switch (n) {
    case 1: memset(out, px[0], count); break;
    case 3:
      for (size_t i = 0; i < count; ++i, out += 3) out[0] = px[0], out[1] = px[1], out[2] = px[2];
      break;
    case 4: {
      uint32_t v;
      memcpy(&v, px, 4);
      for (size_t i = 0; i < count; ++i, out += 4) memcpy(out, &v, 4);
      break;
    }
    default:
      for (size_t i = 0; i < count; ++i, out += n) memcpy(out, px, n);
  }
}

// Decodes the width * height pixels of the file straight into dst (height rows of width *
// conv.out_bytes bytes, top row first). The data are one stream of pixels: stream row k is the
// image's top row k (top-left origin) or its bottom row k (bottom-left). Run-length packets may
// cross rows but are cut at the image's last pixel. The end of the data ends the stream quietly:
// the pixels not reached are what a zero file pixel converts to, and a pixel cut by the end of the
// file is not kept. Needs no buffer beyond a row and a block of file bytes.
void DecodeInto(FILE* f, unsigned char* dst, size_t w, size_t h, bool top_origin, size_t in_bpp, bool rle,
                const Converter& conv) {
  const size_t out_bpp = conv.out_bytes, pitch = w * out_bpp;
  auto row_at = [&](size_t k) { return dst + (top_origin ? k : h - 1 - k) * pitch; };
  size_t k = 0, x = 0;  // stream position: row k, pixel x
  if (!rle) {
    std::vector<unsigned char> row(in_bpp == out_bpp ? 0 : w * in_bpp);
    for (; k < h; ++k) {
      unsigned char* out = row_at(k);
      unsigned char* in = row.empty() ? out : row.data();
      const size_t got = ReadSome(f, in, w * in_bpp) / in_bpp;
      conv(in, out, got);
      if (got < w) {
        x = got;
        break;
      }
    }
  } else {
    ByteSource src(f);
    unsigned char raw[128 * 4], run[4] = {0, 0, 0, 0};
    size_t left = 0;  // pixels left in the current packet
    bool is_run = false, ended = false;
    while (k < h && !ended) {
      unsigned char* out = row_at(k);
      while (x < w) {
        if (left == 0) {
          // A header and, for a run, its pixel.
          const unsigned char* head = src.Take(1);
          if (!head) {
            ended = true;
            break;
          }
          left = size_t(*head & 0x7F) + 1;
          is_run = (*head & 0x80) != 0;
          if (is_run) {
            const unsigned char* px = src.Take(in_bpp);
            if (!px) {
              ended = true;
              break;
            }
            conv(px, run, 1);
          }
        }
        const size_t take = std::min(left, w - x);
        unsigned char* o = out + x * out_bpp;
        if (is_run) {
          Fill(o, run, take, out_bpp);
          x += take;
          left -= take;
        } else if (const unsigned char* in = src.Take(take * in_bpp)) {
          conv(in, o, take);
          x += take;
          left -= take;
        } else {
          // The file ends inside the packet: whole pixels only.
          const size_t got = src.GetSome(raw, take * in_bpp) / in_bpp;
          conv(raw, o, got);
          ended = true;
          break;
        }
      }
      if (x == w) {
        ++k;
        x = 0;
      }
    }
  }
  if (k >= h) return;
  // The rest of the stream: a zero file pixel each.
  const unsigned char zero_in[4] = {0, 0, 0, 0};
  unsigned char zero_out[4];
  conv(zero_in, zero_out, 1);
  for (; k < h; ++k, x = 0) {
    unsigned char* out = row_at(k);
    for (; x < w; ++x) memcpy(out + x * out_bpp, zero_out, out_bpp);
  }
}

// The public pixel readers' body: the intermediate-buffer form of DecodeInto.
void LoadPixels(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type,
                Pixel kind, const int (&types)[2]) {
  if (!f || !buffer || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const int origin = descriptor & 0x30;
  if (origin != 0x00 && origin != 0x20) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (image_type != types[0] && image_type != types[1]) throw BitmapError(BITMAP_ERROR_FORMAT);
  Converter conv{kind};
  conv.out_bytes = size_t(BufferBytes(kind));
  DecodeInto(f, buffer, size_t(width), size_t(height), origin == 0x20, size_t(FileBytes(kind)), IsRle(image_type),
             conv);
}

constexpr int kMapped[2] = {1, 9};
constexpr int kTrue[2] = {2, 10};
constexpr int kGrey[2] = {3, 11};

// Colour map into R, G, B entries; entry sizes 15, 16, 24, 32.
std::vector<unsigned char> ReadColourMap(FILE* f, size_t length, int entry_bits) {
  int bytes = 0;
  switch (entry_bits) {
    case 15:
    case 16: bytes = 2; break;
    case 24: bytes = 3; break;
    case 32: bytes = 4; break;
    default: throw BitmapError(BITMAP_ERROR_FORMAT);
  }
  std::vector<unsigned char> raw(length * size_t(bytes));
  ReadExact(f, raw.data(), raw.size(), BITMAP_ERROR_READ);
  std::vector<unsigned char> map(length * 3);
  for (size_t i = 0; i < length; ++i) {
    const unsigned char* e = raw.data() + i * size_t(bytes);
    unsigned char* out = map.data() + i * 3;
    if (bytes == 2) {
      const unsigned v = unsigned(e[0]) | unsigned(e[1]) << 8;
      out[0] = static_cast<unsigned char>(((v >> 10) & 31) * 8);
      out[1] = static_cast<unsigned char>(((v >> 5) & 31) * 8);
      out[2] = static_cast<unsigned char>((v & 31) * 8);
    } else {
      out[0] = e[2];
      out[1] = e[1];
      out[2] = e[0];
    }
  }
  return map;
}

TAV_surface* Load(const char* path) {
  InFile file(path);
  FILE* f = file.get();
  unsigned char hd[18];
  ReadExact(f, hd, sizeof(hd), BITMAP_ERROR_FORMAT);
  const int id_length = hd[0], map_type = hd[1], image_type = hd[2];
  const size_t map_length = size_t(hd[5]) | size_t(hd[6]) << 8;
  const int map_bits = hd[7];
  const int width = hd[12] | hd[13] << 8, height = hd[14] | hd[15] << 8;
  const int depth = hd[16], descriptor = hd[17];
  if (image_type != 1 && image_type != 2 && image_type != 3 && image_type != 9 && image_type != 10 &&
      image_type != 11)
    throw BitmapError(BITMAP_ERROR_FORMAT);
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (fseek(f, id_length, SEEK_CUR) != 0) throw BitmapError(BITMAP_ERROR_READ);
  // The first-entry index is ignored: pixel values index the stored entries from 0.
  std::vector<unsigned char> map;
  if (map_type == 1 && map_length > 0) map = ReadColourMap(f, map_length, map_bits);

  const bool mapped = image_type == 1 || image_type == 9;
  const bool truecolour = image_type == 2 || image_type == 10;
  const bool grey = image_type == 3 || image_type == 11;
  Pixel kind;
  if (depth == 32 && truecolour) {
    kind = Pixel::Bgra32;
  } else if (depth == 24 && truecolour) {
    kind = Pixel::Bgr24;
  } else if (depth == 16 && truecolour) {
    kind = Pixel::Rgba16;
  } else if (depth == 15 && truecolour) {
    kind = Pixel::Rgb15;
  } else if (depth == 8 && mapped) {
    // Every index needs a colour: a colour-mapped image without its map cannot be shown.
    if (map.empty()) throw BitmapError(BITMAP_ERROR_FORMAT);
    kind = Pixel::Index;
  } else if (grey && depth == 8) {
    // Grey is one byte per pixel; other grey depths are not read as if they were.
    kind = Pixel::Grey;
  } else {
    throw BitmapError(BITMAP_ERROR_FORMAT);
  }
  const int origin = descriptor & 0x30;
  if (origin != 0x00 && origin != 0x20) throw BitmapError(BITMAP_ERROR_FORMAT);
  const int channels = kind == Pixel::Bgra32 || kind == Pixel::Rgba16 ? 4 : 3;
  if (!TAV_ImageSizeOK(width, height, channels)) throw BitmapError(BITMAP_ERROR_FORMAT);

  // What the rest of the file can hold, before the surface is made: plain data must all be
  // there; a run-length packet of one header and one pixel gives at most 128 pixels.
  const long here = ftell(f);
  if (here < 0 || fseek(f, 0, SEEK_END) != 0) throw BitmapError(BITMAP_ERROR_READ);
  const long end = ftell(f);
  if (end < 0 || fseek(f, here, SEEK_SET) != 0) throw BitmapError(BITMAP_ERROR_READ);
  const size_t left = end > here ? size_t(end - here) : 0;
  const size_t in_bpp = size_t(FileBytes(kind)), count = size_t(width) * size_t(height);
  const size_t most = IsRle(image_type) ? left / (in_bpp + 1) * 128 : left / in_bpp;
  if (count > most) throw BitmapError(BITMAP_ERROR_FORMAT);

  // Indices at or past the map's length show black.
  unsigned char table[256 * 3] = {};
  if (!map.empty()) memcpy(table, map.data(), std::min(map.size(), sizeof(table)));
  Converter conv{kind};
  conv.table = kind == Pixel::Index ? table : nullptr;
  conv.grey_to_rgb = true;
  conv.out_bytes = size_t(channels);

  TAV_surface* s = TAV_AllocSurface(width, height, channels);
  if (!s) throw BitmapError(BITMAP_ERROR_FORMAT);
  try {
    DecodeInto(f, s->pixels, size_t(width), size_t(height), origin == 0x20, in_bpp, IsRle(image_type), conv);
  } catch (...) {
    TAV_FreeSurface(s);
    throw;
  }
  if (TAV_GetInverseAlpha()) TAV_SurfaceInverseAlpha(s);
  return s;
}

void SaveRows(FILE* f, const unsigned char* pixels, int width, int height, int bpp, bool rle) {
  if (!f || !pixels || width <= 0 || height <= 0) return;
  const size_t w = size_t(width), n = size_t(bpp);
  std::vector<unsigned char> row(w * n);
  std::vector<unsigned char> out;
  out.reserve(w * (n + 1));
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* src = pixels + size_t(y) * w * n;
    for (size_t x = 0; x < w; ++x) {
      unsigned char* d = &row[x * n];
      memcpy(d, src + x * n, n);
      if (n >= 3) std::swap(d[0], d[2]);  // R, G, B (A) to B, G, R (A)
    }
    if (!rle) {
      if (!WriteAll(f, row.data(), row.size())) return;
      continue;
    }
    // Packets never span rows: 0x80 | (length - 1) and a pixel, or length - 1 and the pixels.
    out.clear();
    EncodeRuns(row.data(), w, n, 128, [](size_t run) { return 0x80 | (run - 1); },
               [](size_t length) { return length - 1; }, out);
    if (!WriteAll(f, out.data(), out.size())) return;
  }
}

}  // namespace

void loadTGAgray(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Grey, kGrey);
}

void loadTGA8(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Index, kMapped);
}

void loadTGA15(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Rgb15, kTrue);
}

void loadTGA16(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Rgba16, kTrue);
}

void loadTGA24(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Bgr24, kTrue);
}

void loadTGA32(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type) {
  LoadPixels(f, buffer, width, height, descriptor, image_type, Pixel::Bgra32, kTrue);
}

TAV_surface* TAV_LoadTGA(const char* path) {
  return Guard([&] { return Load(path); });
}

void saveTGA8(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SaveRows(f, pixels, width, height, 1, rle);
}

void saveTGA24(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SaveRows(f, pixels, width, height, 3, rle);
}

void saveTGA32(FILE* f, unsigned char* pixels, int width, int height, bool rle) {
  SaveRows(f, pixels, width, height, 4, rle);
}
