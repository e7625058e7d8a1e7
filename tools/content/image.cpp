// Drawing, text, PNG and DDS writing for the generated textures.
#include "image.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "util.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#include <zlib.h>
#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#include <stb/stb_dxt.h>

namespace content {

namespace {
// Clamps to the 0..1 range that colour channels are kept in before they are turned into bytes.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Rounds to the nearest step, so 0.5 becomes 128, and anything outside 0..1 is clamped first.
uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

// Blends every channel, alpha included, in a straight line from a (t = 0) to b (t = 1); t is not
// clamped, so values outside 0..1 extrapolate.
Rgba Mix(Rgba a, Rgba b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Image::Image(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Image::Fill(Rgba c) { std::fill(px_.begin(), px_.end(), c); }

// Coverage k scales the source alpha, so antialiased shapes and glyphs pass their partial coverage
// here; pixels outside the picture are silently dropped, which lets every shape draw past the
// edges.
void Image::Blend(int x, int y, Rgba c, float k) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = Clamp01(c.a * k);
  if (a <= 0) return;
  Rgba& d = At(x, y);
  // Uses the "over" rule on straight (not premultiplied) colour: the colours are weighted by their
  // alphas and then divided by the new alpha. For example, c at alpha 0.5 over a fully transparent
  // pixel gives out_a 0.5 and exactly c's colour rather than a darkened one.
  float out_a = a + d.a * (1 - a);
  // Only reached when both alphas are zero, which would divide by zero.
  if (out_a <= 0) return;
  d.r = (c.r * a + d.r * d.a * (1 - a)) / out_a;
  d.g = (c.g * a + d.g * d.a * (1 - a)) / out_a;
  d.b = (c.b * a + d.b * d.a * (1 - a)) / out_a;
  d.a = out_a;
}

void Image::Rect(float x0, float y0, float x1, float y1, Rgba c) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      float kx = std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0);
      float ky = std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0);
      Blend(x, y, c, Clamp01(kx) * Clamp01(ky));
    }
}

// The coverage r - d + 0.5, taken at each pixel centre, gives a soft edge about one pixel wide: 1
// inside r - 0.5 and 0 beyond r + 0.5.
void Image::Disc(float cx, float cy, float r, Rgba c) {
  for (int y = std::max(0, static_cast<int>(cy - r - 1)); y < std::min(h_, static_cast<int>(cy + r + 2)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - r - 1)); x < std::min(w_, static_cast<int>(cx + r + 2)); ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      Blend(x, y, c, Clamp01(r - d + 0.5f));
    }
}

// Draws a band of the given width centred on radius r, with the same one-pixel soft edge as Disc.
void Image::Ring(float cx, float cy, float r, float width, Rgba c) {
  for (int y = std::max(0, static_cast<int>(cy - r - width)); y < std::min(h_, static_cast<int>(cy + r + width + 1)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - r - width)); x < std::min(w_, static_cast<int>(cx + r + width + 1)); ++x) {
      float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r);
      Blend(x, y, c, Clamp01(width * 0.5f - d + 0.5f));
    }
}

// Draws a round-capped thick segment: each pixel measures its distance to the nearest point of the
// segment, and the bounding box is widened by the width so that the caps fit.
void Image::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  float minx = std::min(x0, x1) - width, maxx = std::max(x0, x1) + width;
  float miny = std::min(y0, y1) - width, maxy = std::max(y0, y1) + width;
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = std::max(0, static_cast<int>(miny)); y < std::min(h_, static_cast<int>(maxy) + 1); ++y)
    for (int x = std::max(0, static_cast<int>(minx)); x < std::min(w_, static_cast<int>(maxx) + 1); ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // t is the projection of the pixel onto the segment, clamped so that pixels past either end
      // measure to the end point; a zero-length line falls back to t = 0 and draws a disc.
      float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0;
      float d = std::hypot(px - t * dx, py - t * dy);
      Blend(x, y, c, Clamp01(width * 0.5f - d + 0.5f));
    }
}

// Overwrites every pixel with no blending; the first row is exactly top and the last exactly
// bottom. A picture one row high gets only top.
void Image::VGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < h_; ++y) {
    Rgba c = Mix(top, bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0);
    for (int x = 0; x < w_; ++x) At(x, y) = c;
  }
}

// Top and bottom strips span the full width; the side strips run only between them, so no corner
// pixel is blended twice.
void Image::Border(int width, Rgba c) {
  Rect(0, 0, static_cast<float>(w_), static_cast<float>(width), c);
  Rect(0, static_cast<float>(h_ - width), static_cast<float>(w_), static_cast<float>(h_), c);
  Rect(0, static_cast<float>(width), static_cast<float>(width), static_cast<float>(h_ - width), c);
  Rect(static_cast<float>(w_ - width), static_cast<float>(width), static_cast<float>(w_), static_cast<float>(h_ - width), c);
}

std::string FontFile(const char* face) { return std::string("/usr/share/fonts/truetype/dejavu/") + face; }

// On failure the constructor returns early with face left null, which Text checks. A library that
// did start is kept so that the destructor still releases it.
FontFace::FontFace(const char* name, int pixels) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    Fail("FreeType does not start");
    return;
  }
  library = lib;
  FT_Face f;
  if (FT_New_Face(lib, FontFile(name).c_str(), 0, &f)) {
    Fail(std::string("font not found: ") + FontFile(name) + " (package fonts-dejavu-core)");
    return;
  }
  // A width of 0 tells FreeType to match the height, so pixels sets the em size.
  FT_Set_Pixel_Sizes(f, 0, pixels);
  face = f;
}

FontFace::~FontFace() {
  if (face) FT_Done_Face(static_cast<FT_Face>(face));
  if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

// Opens the font anew on every call and makes two passes: the first adds up the advances (FreeType
// gives them in 1/64 pixel) to get the width needed for centring, and the second renders and
// blends each glyph. Characters are taken one byte at a time, and any byte the face cannot load is
// skipped in both passes.
void Image::Text(const std::string& text, float x, float y, int pixels, Rgba c, const char* face, bool centre) {
  FontFace font(face, pixels);
  if (!font.face) return;
  FT_Face f = static_cast<FT_Face>(font.face);
  float width = 0;
  for (unsigned char ch : text)
    if (!FT_Load_Char(f, ch, FT_LOAD_DEFAULT)) width += f->glyph->advance.x / 64.0f;
  float pen = centre ? x - width * 0.5f : x;
  for (unsigned char ch : text) {
    if (FT_Load_Char(f, ch, FT_LOAD_RENDER)) continue;
    FT_GlyphSlot g = f->glyph;
    for (unsigned row = 0; row < g->bitmap.rows; ++row)
      for (unsigned col = 0; col < g->bitmap.width; ++col) {
        // Each 8-bit coverage value becomes the blend factor k, so glyph edges are antialiased
        // against what is already drawn.
        float k = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
        // bitmap_left and bitmap_top place the glyph relative to the pen position on the baseline;
        // rows grow downward, so the top offset is subtracted from y.
        Blend(static_cast<int>(pen) + g->bitmap_left + static_cast<int>(col),
              static_cast<int>(y) - g->bitmap_top + static_cast<int>(row), c, k);
      }
    pen += g->advance.x / 64.0f;
  }
}

// Lays the pixels out row by row, top row first, four bytes each, the layout that both the PNG
// writer and the DXT compressor read.
std::vector<uint8_t> Image::Bytes() const {
  std::vector<uint8_t> out(px_.size() * 4);
  for (size_t i = 0; i < px_.size(); ++i) {
    out[i * 4 + 0] = To8(px_[i].r);
    out[i * 4 + 1] = To8(px_[i].g);
    out[i * 4 + 2] = To8(px_[i].b);
    out[i * 4 + 3] = To8(px_[i].a);
  }
  return out;
}

// Central differences of the red channel wrap around the edges, so a tiling height map gives a
// tiling normal map. strength scales the slopes before normalising: with strength 0 every pixel is
// (0.5, 0.5, 1).
Image NormalMap(const Image& height, float strength) {
  int w = height.W(), h = height.H();
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float l = height.At((x + w - 1) % w, y).r, r = height.At((x + 1) % w, y).r;
      float u = height.At(x, (y + h - 1) % h).r, d = height.At(x, (y + 1) % h).r;
      float nx = (l - r) * strength, ny = (u - d) * strength, nz = 1;
      float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      out.At(x, y) = Rgba{nx / len * 0.5f + 0.5f, ny / len * 0.5f + 0.5f, nz / len * 0.5f + 0.5f, 1};
    }
  return out;
}

namespace {
// stb calls this with each piece of encoded output, and it appends them to the vector passed as
// the context.
void AppendBytes(void* context, void* data, int size) {
  auto* v = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<uint8_t*>(data);
  v->insert(v->end(), p, p + size);
}

// Writes little-endian, as the DDS header needs.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
}  // namespace

bool SavePng(const std::string& relative, const Image& img) {
  std::vector<uint8_t> rgba = img.Bytes(), file;
  // This setting is a library-wide global, so it also holds for every later PNG written through
  // stb.
  stbi_write_png_compression_level = 9;
  if (!stbi_write_png_to_func(AppendBytes, &file, img.W(), img.H(), 4, rgba.data(), img.W() * 4)) {
    Fail("png encode " + relative);
    return false;
  }
  return WriteFile(relative, file);
}

namespace {
// Writes big-endian, as PNG lengths, sizes and CRCs need.
void PutBE(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// A chunk is its data length, a four-letter type, the data and a CRC; the CRC covers the type and
// the data but not the length, which is why it starts at "at".
void Chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
  PutBE(file, static_cast<uint32_t>(data.size()));
  size_t at = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  PutBE(file, static_cast<uint32_t>(crc32(0, file.data() + at, static_cast<uInt>(file.size() - at))));
}
}  // namespace

// Rows are handed to zlib as they are filled. The loop runs h + 1 times: the extra pass gives no
// new input and asks for Z_FINISH, which flushes the rest of the stream.
bool SavePngRgb(const std::string& relative, int w, int h, const std::function<void(int, uint8_t*)>& row) {
  if (w <= 0 || h <= 0) {
    Fail("png size " + relative);
    return false;
  }
  z_stream zs{};
  // Window bits 15 give a plain zlib stream, the kind that PNG's IDAT expects; Z_RLE only matches
  // runs, which is what makes long black stretches cheap.
  if (deflateInit2(&zs, 6, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
    Fail("deflate " + relative);
    return false;
  }
  // Each row carries one leading filter byte, so a 4096-pixel row takes 12289 bytes; chunk is a 64
  // KiB output buffer that is drained into packed.
  std::vector<uint8_t> line(static_cast<size_t>(w) * 3 + 1), packed, chunk(1 << 16);
  int rc = Z_OK;
  for (int y = 0; y <= h && rc == Z_OK; ++y) {
    if (y < h) {
      line[0] = 0;  // no filter
      row(y, line.data() + 1);
      zs.next_in = line.data();
      zs.avail_in = static_cast<uInt>(line.size());
    }
    do {
      zs.next_out = chunk.data();
      zs.avail_out = static_cast<uInt>(chunk.size());
      rc = deflate(&zs, y < h ? Z_NO_FLUSH : Z_FINISH);
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - zs.avail_out));
    } while (zs.avail_out == 0 && rc == Z_OK);
  }
  deflateEnd(&zs);
  // Only a stream that reached its end has been written out completely; any other code, including
  // an error inside the loop, fails the save.
  if (rc != Z_STREAM_END) {
    Fail("deflate " + relative);
    return false;
  }
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE(ihdr, static_cast<uint32_t>(w));
  PutBE(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(file, "IHDR", ihdr);
  Chunk(file, "IDAT", packed);
  Chunk(file, "IEND", {});
  return WriteFile(relative, file);
}

// Every level is compressed in 4 x 4 blocks into one byte run, and then halved, until a 1 x 1
// level has been written; count ends up as the number of levels. For example, 256 x 128 gives 9
// levels, the last two being 2 x 1 and 1 x 1.
bool SaveDds(const std::string& relative, const Image& img, bool alpha) {
  std::vector<uint8_t> levels;
  int w = img.W(), h = img.H(), count = 0;
  std::vector<uint8_t> cur = img.Bytes();
  while (true) {
    ++count;
    for (int by = 0; by < (h + 3) / 4; ++by)
      for (int bx = 0; bx < (w + 3) / 4; ++bx) {
        uint8_t block[64];
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 4; ++x) {
            // At sizes that are not a multiple of four, the last row and column are repeated to
            // fill the block.
            int sx = std::min(bx * 4 + x, w - 1), sy = std::min(by * 4 + y, h - 1);
            memcpy(block + (y * 4 + x) * 4, &cur[(static_cast<size_t>(sy) * w + sx) * 4], 4);
          }
        uint8_t out[16];
        stb_compress_dxt_block(out, block, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
        // DXT1 blocks take 8 bytes and DXT5 blocks 16, so only the bytes used are kept.
        levels.insert(levels.end(), out, out + (alpha ? 16 : 8));
      }
    if (w == 1 && h == 1) break;
    // Each side halves but never drops below 1, so a picture that is not square keeps shrinking
    // along its longer side alone.
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> next(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              int sx = std::min(x * 2 + dx, w - 1), sy = std::min(y * 2 + dy, h - 1);
              sum += cur[(static_cast<size_t>(sy) * w + sx) * 4 + c];
            }
          // A 2 x 2 box average with rounding: sums 0+0+0+2 give (2+2)/4 = 1. On an odd side the
          // last column or row is counted twice.
          next[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
    cur.swap(next);
    w = nw;
    h = nh;
  }
  std::vector<uint8_t> file;
  file.insert(file.end(), {'D', 'D', 'S', ' '});
  Put32(file, 124);                                        // header size
  Put32(file, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);  // caps, height, width, pixel format, mips, linear size
  Put32(file, static_cast<uint32_t>(img.H()));
  Put32(file, static_cast<uint32_t>(img.W()));
  // The linear size is the byte count of the top level alone, for example 64 x 64 with alpha gives
  // 16 x 16 blocks of 16 bytes, which is 4096.
  Put32(file, static_cast<uint32_t>(((img.W() + 3) / 4) * ((img.H() + 3) / 4) * (alpha ? 16 : 8)));
  Put32(file, 0);                                          // depth
  Put32(file, static_cast<uint32_t>(count));
  // These are the reserved header words, all left zero.
  for (int i = 0; i < 11; ++i) Put32(file, 0);
  Put32(file, 32);                                         // pixel format size
  Put32(file, 0x4);                                        // FOURCC
  file.insert(file.end(), {'D', 'X', 'T', alpha ? uint8_t('5') : uint8_t('1')});
  // The bit count and the four channel masks are unused with a FOURCC format and stay zero.
  for (int i = 0; i < 5; ++i) Put32(file, 0);
  Put32(file, 0x1000 | 0x400000 | 0x8);                    // texture, mipmap, complex
  // The remaining capability words and the last reserved word, all zero.
  for (int i = 0; i < 4; ++i) Put32(file, 0);
  file.insert(file.end(), levels.begin(), levels.end());
  return WriteFile(relative, file);
}

}  // namespace content
