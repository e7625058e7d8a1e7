// TGA reader (colour-mapped, true-colour and grey, plain or run-length encoded, either vertical
// origin) and the three pixel-data writers. The pixel data are decoded as one stream of
// width * height pixels (run packets may cross rows but never the image's end) and then placed
// row by row, so no packet can write outside the image. Leans on the surface utilities of
// tav_image and the shared reader plumbing of tav_bitmap_io.h.
#include "tav_tga.h"

#include <algorithm>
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
  // The next n bytes into out; false when the file ends first.
  bool Get(unsigned char* out, size_t n) {
    while (n > 0) {
      if (pos_ == len_) {
        len_ = ReadSome(f_, block_, sizeof(block_));
        pos_ = 0;
        if (len_ == 0) return false;
      }
      const size_t take = std::min(n, len_ - pos_);
      memcpy(out, block_ + pos_, take);
      pos_ += take;
      out += take;
      n -= take;
    }
    return true;
  }

 private:
  FILE* f_;
  unsigned char block_[8192];
  size_t pos_ = 0, len_ = 0;
};

// Reads count pixels of bpp bytes into out (zeroed by the caller). The end of the data ends the
// stream quietly; a raw packet or run that passes the last pixel is cut there.
void ReadPixelStream(FILE* f, unsigned char* out, size_t count, int bpp, bool rle) {
  const size_t n = size_t(bpp);
  if (!rle) {
    const size_t got = ReadSome(f, out, count * n);
    memset(out + got / n * n, 0, got % n);  // no half pixels
    return;
  }
  ByteSource in(f);
  size_t done = 0;
  unsigned char px[4];
  while (done < count) {
    unsigned char h;
    if (!in.Get(&h, 1)) return;
    const size_t len = std::min(size_t(h & 0x7F) + 1, count - done);
    if (h & 0x80) {
      if (!in.Get(px, n)) return;
      for (size_t i = 0; i < len; ++i, ++done) memcpy(out + done * n, px, n);
    } else {
      // Whole pixels only: a pixel cut by the end of the file is not kept.
      for (size_t i = 0; i < len; ++i, ++done) {
        if (!in.Get(px, n)) return;
        memcpy(out + done * n, px, n);
      }
    }
  }
}

// What one pixel reader does with a file pixel: file bytes per pixel, buffer bytes per pixel.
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

void Convert(Pixel p, const unsigned char* in, unsigned char* out) {
  switch (p) {
    case Pixel::Index:
    case Pixel::Grey: out[0] = in[0]; break;
    case Pixel::Rgb15:
    case Pixel::Rgba16: {
      // 5-bit components widened by a shift: 31 becomes 248. Bit 15 is the alpha as it stands (0 or 1).
      const unsigned v = unsigned(in[0]) | unsigned(in[1]) << 8;
      out[0] = static_cast<unsigned char>(((v >> 10) & 31) * 8);
      out[1] = static_cast<unsigned char>(((v >> 5) & 31) * 8);
      out[2] = static_cast<unsigned char>((v & 31) * 8);
      if (p == Pixel::Rgba16) out[3] = static_cast<unsigned char>(v >> 15);
      break;
    }
    case Pixel::Bgr24:
    case Pixel::Bgra32:
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (p == Pixel::Bgra32) out[3] = in[3];
      break;
  }
}

// The common body of the six pixel readers.
void LoadPixels(FILE* f, unsigned char* buffer, int width, int height, int descriptor, int image_type,
                Pixel kind, const int (&types)[2]) {
  if (!f || !buffer || width <= 0 || height <= 0) throw BitmapError(BITMAP_ERROR_FORMAT);
  const int origin = descriptor & 0x30;
  if (origin != 0x00 && origin != 0x20) throw BitmapError(BITMAP_ERROR_FORMAT);
  if (image_type != types[0] && image_type != types[1]) throw BitmapError(BITMAP_ERROR_FORMAT);
  const size_t w = size_t(width), h = size_t(height);
  const size_t in_bpp = size_t(FileBytes(kind)), out_bpp = size_t(BufferBytes(kind)), pitch = w * out_bpp;
  std::vector<unsigned char> stream(w * h * in_bpp, 0);
  ReadPixelStream(f, stream.data(), w * h, int(in_bpp), IsRle(image_type));
  // Stream row k is the image's top row k (top-left origin) or its bottom row k (bottom-left).
  for (size_t k = 0; k < h; ++k) {
    const size_t row = origin == 0x20 ? k : h - 1 - k;
    const unsigned char* in = stream.data() + k * w * in_bpp;
    unsigned char* out = buffer + row * pitch;
    for (size_t x = 0; x < w; ++x) Convert(kind, in + x * in_bpp, out + x * out_bpp);
  }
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
  BitmapType kind;
  int bpp;
  if (depth == 32 && truecolour) {
    kind = BITMAP_RGBA, bpp = 4;
  } else if (depth == 24 && truecolour) {
    kind = BITMAP_RGB, bpp = 3;
  } else if (depth == 16 && truecolour) {
    kind = BITMAP_RGBA, bpp = 4;
  } else if (depth == 15 && truecolour) {
    kind = BITMAP_RGB, bpp = 3;
  } else if (depth == 8 && mapped) {
    // Every index needs a colour: a colour-mapped image without its map cannot be shown.
    if (map.empty()) throw BitmapError(BITMAP_ERROR_FORMAT);
    kind = BITMAP_INDEX8, bpp = 1;
  } else if (grey && depth == 8) {
    // Grey is one byte per pixel; other grey depths are not read as if they were.
    kind = BITMAP_GREY, bpp = 1;
  } else {
    throw BitmapError(BITMAP_ERROR_FORMAT);
  }
  std::vector<unsigned char> buffer = NewBuffer(width, height, bpp);
  unsigned char* b = buffer.data();
  if (kind == BITMAP_INDEX8) {
    loadTGA8(f, b, width, height, descriptor, image_type);
  } else if (kind == BITMAP_GREY) {
    loadTGAgray(f, b, width, height, descriptor, image_type);
  } else if (depth == 32) {
    loadTGA32(f, b, width, height, descriptor, image_type);
  } else if (depth == 24) {
    loadTGA24(f, b, width, height, descriptor, image_type);
  } else if (depth == 16) {
    loadTGA16(f, b, width, height, descriptor, image_type);
  } else {
    loadTGA15(f, b, width, height, descriptor, image_type);
  }
  // Indices at or past the map's length show black.
  return Finish(buffer, kind, width, height, map.data(), map.size() / 3);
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
