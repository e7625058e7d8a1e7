// Image surfaces, the module switches, the surface utilities, the content sniffers and the loader
// dispatch. Leans on the system utilities for files and the zip archive, on GLU for scaling and
// on OpenGL for the screen copies and pixel drawing (rows packed through the GL layer's
// row-alignment guard).
#include "tav_image.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tav.h"
#include "tav_gl.h"

bool tav_inverse_alpha = false;
int tav_image_load_type = 0;

void TAV_SetInverseAlpha(bool on) { tav_inverse_alpha = on; }
bool TAV_GetInverseAlpha() { return tav_inverse_alpha; }
void TAV_ImageSetLoadType(int type) { tav_image_load_type = type; }
int TAV_ImageGetLoadType() { return tav_image_load_type; }

// Accepts only sides of 1..TAV_IMAGE_MAX_SIDE and 1..4 channels, then caps the byte product. For
// example, 8192 x 8192 x 4 is exactly 268,435,456 bytes, which equals the cap and passes, while
// the largest sides at 4 channels (1 GiB) fail.
bool TAV_ImageSizeOK(long long width, long long height, long long channels, size_t* bytes) {
  if (width <= 0 || height <= 0 || width > TAV_IMAGE_MAX_SIDE || height > TAV_IMAGE_MAX_SIDE) return false;
  if (channels <= 0 || channels > 4) return false;
  // Each factor is at most 16384 or 4, so the product fits size_t comfortably.
  const size_t n = size_t(width) * size_t(height) * size_t(channels);
  if (n > TAV_IMAGE_MAX_BYTES) return false;
  if (bytes) *bytes = n;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Surface life and pixel access

TAV_surface* TAV_AllocSurface(int width, int height, int channels) {
  size_t bytes = 0;
  if (!TAV_ImageSizeOK(width, height, channels, &bytes)) return nullptr;
  // calloc zeroes the whole record, so compressed_size, mip_levels and block_size start at 0 and
  // the surface counts as uncompressed.
  TAV_surface* s = static_cast<TAV_surface*>(calloc(1, sizeof(TAV_surface)));
  if (!s) return nullptr;
  // Zeroed pixels give a new surface that reads as black (and transparent at 4 channels) until
  // something is written into it.
  s->pixels = static_cast<unsigned char*>(calloc(bytes, 1));
  if (!s->pixels) {
    free(s);
    return nullptr;
  }
  s->channels = channels;
  s->width = width;
  s->height = height;
  s->pitch = width * channels;
  s->format = channels == 4 ? TAV_IMAGE_GL_RGBA : TAV_IMAGE_GL_RGB;
  return s;
}

// Fills a caller-owned record in place and touches only pixels, channels, width, height, pitch and
// format, so compressed_size and the other fields keep whatever the caller left there. On any
// failure pixels is null.
bool TAV_AllocSurfaceB(TAV_surface& s, int width, int height, int channels) {
  size_t bytes = 0;
  s.pixels = nullptr;
  if (!TAV_ImageSizeOK(width, height, channels, &bytes)) return false;
  s.pixels = static_cast<unsigned char*>(calloc(bytes, 1));
  if (!s.pixels) return false;
  s.channels = channels;
  s.width = width;
  s.height = height;
  s.pitch = width * channels;
  s.format = channels == 4 ? TAV_IMAGE_GL_RGBA : TAV_IMAGE_GL_RGB;
  return true;
}

void TAV_FreeSurface(TAV_surface* s) {
  if (!s) return;
  free(s->pixels);
  free(s);
}

// Reads pixel index of a packed buffer and returns the byte offset just past its blue byte. For
// example, channels 4 and index 2 read bytes 8..10 and return 11. There is no bounds check, so
// index must be inside the buffer.
int TAV_GetRGB(unsigned char* data, int channels, int index, unsigned char& r, unsigned char& g,
               unsigned char& b) {
  const size_t at = size_t(channels) * size_t(index);
  r = data[at];
  g = data[at + 1];
  b = data[at + 2];
  return channels * index + 3;
}

int TAV_GetSurfaceRGB(TAV_surface* s, int index, unsigned char& r, unsigned char& g, unsigned char& b) {
  return TAV_GetRGB(s->pixels, s->channels, index, r, g, b);
}

// Allocates count rows of size bytes each, released with TAV_FreeData2d; a size of 0 still gets a
// 1-byte block, so every row pointer is non-null.
unsigned char** TAV_AllocData2d(int count, int size) {
  if (count <= 0 || size < 0) return nullptr;
  // The pointer table is zeroed so that, when a row allocation fails, TAV_FreeData2d can free the
  // rows already made and pass over the null ones.
  unsigned char** rows = static_cast<unsigned char**>(calloc(size_t(count), sizeof(unsigned char*)));
  if (!rows) return nullptr;
  for (int i = 0; i < count; ++i) {
    rows[i] = static_cast<unsigned char*>(malloc(size > 0 ? size_t(size) : 1));
    if (!rows[i]) {
      TAV_FreeData2d(rows, count, size);
      return nullptr;
    }
  }
  return rows;
}

void TAV_FreeData2d(unsigned char** rows, int count, int) {
  if (!rows) return;
  for (int i = 0; i < count; ++i) free(rows[i]);
  free(rows);
}

// Smallest power of two at or above n, stopping at 1 << 30. For example, 300 gives 512, 512 gives
// 512, and n of 1 or less gives 1.
int TAV_power_of_two(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// A surface of uncompressed 3- or 4-channel pixels whose buffer holds what its fields say.
static bool PlainSurface(const TAV_surface* s) {
  // The pitch test matters because TAV_AllocSurfaceB lets callers build records whose fields do
  // not come from TAV_AllocSurface.
  return s && s->pixels && s->compressed_size <= 0 && (s->channels == 3 || s->channels == 4) &&
         TAV_ImageSizeOK(s->width, s->height, s->channels) && s->pitch == s->width * s->channels;
}

// The caller must supply width * height pixels of the given kind: 4 bytes each for RGBA, 3 for RGB
// and 1 for grey and the indexed kinds.
TAV_surface* TAV_SurfaceFromBitmap(const unsigned char* buffer, BitmapType kind, int width, int height,
                                   const unsigned char* palette, size_t palette_entries) {
  if (!buffer) return nullptr;
  const int channels = kind == BITMAP_RGBA ? 4 : 3;
  TAV_surface* s = TAV_AllocSurface(width, height, channels);
  if (!s) return nullptr;
  const size_t count = size_t(width) * size_t(height);
  unsigned char* out = s->pixels;
  switch (kind) {
    case BITMAP_RGBA:
      memcpy(out, buffer, count * 4);
      break;
    case BITMAP_RGB:
      memcpy(out, buffer, count * 3);
      break;
    case BITMAP_GREY:
      for (size_t i = 0; i < count; ++i) out[i * 3] = out[i * 3 + 1] = out[i * 3 + 2] = buffer[i];
      break;
    case BITMAP_INDEX1:
    case BITMAP_INDEX2:
    case BITMAP_INDEX4:
    case BITMAP_INDEX8:
      for (size_t i = 0; i < count; ++i) {
        const size_t idx = buffer[i];
        // A skipped pixel keeps the zero bytes from TAV_AllocSurface, which is why a missing
        // palette or an index at or past palette_entries gives black.
        if (palette && idx < palette_entries) memcpy(out + i * 3, palette + idx * 3, 3);
      }
      break;
    default:
      TAV_FreeSurface(s);
      return nullptr;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Transforms

void TAV_SurfaceInverseAlpha(TAV_surface* s) {
  if (!PlainSurface(s) || s->channels != 4) return;
  const size_t count = size_t(s->width) * size_t(s->height);
  // Complements only the fourth byte of each pixel, so 0 becomes 255 and 200 becomes 55; 3-channel
  // surfaces are left alone.
  for (size_t i = 0; i < count; ++i) s->pixels[i * 4 + 3] = static_cast<unsigned char>(~s->pixels[i * 4 + 3]);
}

// The flips swap pixels in place; the result is the same as splitting into planes and writing
// them back mirrored, with no allocation to fail.
static void FlipX(TAV_surface* s, bool inverse_alpha) {
  if (!PlainSurface(s)) return;
  const int ch = s->channels;
  for (int y = 0; y < s->height; ++y) {
    unsigned char* row = s->pixels + size_t(y) * size_t(s->pitch);
    // Swaps columns a and b from the outside in; with an odd width the middle column stays put.
    for (int a = 0, b = s->width - 1; a < b; ++a, --b)
      for (int c = 0; c < ch; ++c) std::swap(row[a * ch + c], row[b * ch + c]);
  }
  if (inverse_alpha) TAV_SurfaceInverseAlpha(s);
}

static void FlipY(TAV_surface* s, bool inverse_alpha) {
  if (!PlainSurface(s)) return;
  const size_t pitch = size_t(s->pitch);
  // Swaps whole rows from the outside in, so an odd height leaves the middle row where it is.
  for (int a = 0, b = s->height - 1; a < b; ++a, --b) {
    unsigned char* ra = s->pixels + size_t(a) * pitch;
    unsigned char* rb = s->pixels + size_t(b) * pitch;
    for (size_t i = 0; i < pitch; ++i) std::swap(ra[i], rb[i]);
  }
  if (inverse_alpha) TAV_SurfaceInverseAlpha(s);
}

void TAV_SurfaceFlipX(TAV_surface* s) { FlipX(s, false); }
void TAV_SurfaceFlipY(TAV_surface* s) { FlipY(s, false); }
void TAV_SurfaceInverseAlphaFlipX(TAV_surface* s) { FlipX(s, true); }
void TAV_SurfaceInverseAlphaFlipY(TAV_surface* s) { FlipY(s, true); }

void TAV_ConvertSurfaceToGrey(TAV_surface* s) {
  if (!PlainSurface(s)) return;
  const int ch = s->channels;
  const size_t count = size_t(s->width) * size_t(s->height);
  for (size_t i = 0; i < count; ++i) {
    unsigned char* p = s->pixels + i * ch;
    // Integer average of R, G and B, for example (255, 0, 0) becomes 85; alpha is untouched.
    const unsigned char grey = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
    p[0] = p[1] = p[2] = grey;
  }
}

void TAV_CopySurface(TAV_surface* dst, TAV_surface* src) {
  if (!PlainSurface(dst) || !PlainSurface(src)) return;
  // Pixel i of dst takes pixel i of src; never past the end of either buffer.
  size_t count = size_t(dst->width) * size_t(dst->height);
  const size_t src_count = size_t(src->width) * size_t(src->height);
  if (src_count < count) count = src_count;
  const int dc = dst->channels, sc = src->channels;
  // Copies pixel by pixel in buffer order, not row by row. When the widths differ, src rows
  // therefore wrap across dst rows: a 2x2 src fills the first four pixels of a 4-wide dst, which
  // is its whole top row.
  for (size_t i = 0; i < count; ++i) {
    unsigned char* d = dst->pixels + i * dc;
    const unsigned char* p = src->pixels + i * sc;
    d[0] = p[0];
    d[1] = p[1];
    d[2] = p[2];
    // A 4-channel destination fed from a 3-channel source gets opaque alpha (255).
    if (dc == 4) d[3] = sc == 4 ? p[3] : 255;
  }
}

TAV_surface* TAV_ScaleSurface(TAV_surface* s, int width, int height) {
  if (!PlainSurface(s)) return nullptr;
  // The result keeps the source's channel count and format, so gluScaleImage reads and writes the
  // same layout.
  TAV_surface* r = TAV_AllocSurface(width, height, s->channels);
  if (!r) return nullptr;
  // The guard stays alive until the end of the function and covers the GLU call, which reads and
  // writes tightly packed rows.
  TAV_PackedRows packed;
  gluScaleImage(s->format, s->width, s->height, GL_UNSIGNED_BYTE, s->pixels, width, height, GL_UNSIGNED_BYTE,
                r->pixels);
  return r;
}

static unsigned char EdgeAt(const unsigned char* p, const unsigned char* right, const unsigned char* down,
                            int threshold) {
  // Straight-line RGB distance. For example, (0,0,0) against (20,20,20) is about 34.6, which meets
  // a threshold of 30 and gives 255.
  auto dist = [](const unsigned char* a, const unsigned char* b) {
    const double dr = double(a[0]) - b[0], dg = double(a[1]) - b[1], db = double(a[2]) - b[2];
    return std::sqrt(dr * dr + dg * dg + db * db);
  };
  return (dist(p, right) >= threshold || dist(p, down) >= threshold) ? 255 : 0;
}

void TAV_FX_EdgeDetection(TAV_surface* s, int threshold) {
  // Only 3-channel surfaces are processed, because the map below is written as 3 bytes per pixel
  // and then copied back over the pixels.
  if (!PlainSurface(s) || s->channels != 3) return;
  const int w = s->width, h = s->height;
  const size_t bytes = size_t(w) * size_t(h) * 3;
  // The last row and column have no neighbour to compare with; they come out 0, 0, 0.
  unsigned char* map = static_cast<unsigned char*>(calloc(bytes, 1));
  if (!map) return;
  for (int y = 0; y + 1 < h; ++y)
    for (int x = 0; x + 1 < w; ++x) {
      const unsigned char* p = s->pixels + (size_t(y) * w + x) * 3;
      // p + 3 is the pixel to the right, and p + w * 3 is the same column one row further down.
      const unsigned char v = EdgeAt(p, p + 3, p + size_t(w) * 3, threshold);
      unsigned char* o = map + (size_t(y) * w + x) * 3;
      o[0] = o[1] = o[2] = v;
    }
  memcpy(s->pixels, map, bytes);
  free(map);
}

// Takes pixels indexed [x][y], each entry pointing at 3 RGB bytes. The returned map is
// column-major (offset (x * height + y) * 3), is owned by the caller, and is freed with free. The
// two unnamed ints are ignored.
unsigned char* TAV_FX_EdgeDetection(unsigned char*** pixels, int width, int height, int, int, int threshold) {
  if (!pixels || !TAV_ImageSizeOK(width, height, 3)) return nullptr;
  unsigned char* map = static_cast<unsigned char*>(calloc(size_t(width) * size_t(height) * 3, 1));
  if (!map) return nullptr;
  for (int x = 0; x + 1 < width; ++x)
    for (int y = 0; y + 1 < height; ++y) {
      const unsigned char v = EdgeAt(pixels[x][y], pixels[x + 1][y], pixels[x][y + 1], threshold);
      unsigned char* o = map + (size_t(x) * height + y) * 3;
      o[0] = o[1] = o[2] = v;
    }
  return map;
}

// ---------------------------------------------------------------------------------------------
// Screen and GL operations

void TAV_DrawSurface(TAV_surface* s) { TAV_DrawSurfaceZoom(s, 1.0f, 1.0f); }

// Draws at the current GL raster position; the zoom factors scale each pixel, and negative values
// mirror the image.
void TAV_DrawSurfaceZoom(TAV_surface* s, float zoom_x, float zoom_y) {
  if (!PlainSurface(s)) return;
  TAV_PackedRows packed;
  glPixelZoom(zoom_x, zoom_y);
  glDrawPixels(s->width, s->height, s->format, GL_UNSIGNED_BYTE, s->pixels);
}

TAV_surface* TAV_CopyScreenToSurface(int x1, int y1, int x2, int y2, int width, int height) {
  // Grabs the rectangle from (x1, y1) to (x2, y2), so x2 must exceed x1 and y2 must exceed y1 or
  // the allocation fails and the result is null.
  TAV_surface* grab = TAV_AllocSurface(x2 - x1, y2 - y1, 3);
  if (!grab) return nullptr;
  // The target sides are rounded up to powers of two, so a width of 300 yields a 512-wide surface
  // that the grab is stretched to fill.
  TAV_surface* r = TAV_AllocSurface(TAV_power_of_two(width), TAV_power_of_two(height), 3);
  if (!r) {
    TAV_FreeSurface(grab);
    return nullptr;
  }
  {
    TAV_PackedRows packed;
    // glReadPixels returns the bottom row first, and that order carries through to the scaled
    // result.
    glReadPixels(x1, y1, grab->width, grab->height, GL_RGB, GL_UNSIGNED_BYTE, grab->pixels);
    gluScaleImage(GL_RGB, grab->width, grab->height, GL_UNSIGNED_BYTE, grab->pixels, r->width, r->height,
                  GL_UNSIGNED_BYTE, r->pixels);
  }
  TAV_FreeSurface(grab);
  return r;
}

bool TAV_CopyScreenToSurface(TAV_surface* s, int x, int y, int width, int height) {
  if (!s) return false;
  // The rectangle must fit the surface's buffer as RGB bytes.
  size_t need = 0, have = 0;
  // need is counted in RGB bytes and have in the surface's own bytes, so a 4-channel surface can
  // take a larger rectangle than its pixel count alone would allow.
  if (!PlainSurface(s) || !TAV_ImageSizeOK(width, height, 3, &need) ||
      !TAV_ImageSizeOK(s->width, s->height, s->channels, &have) || need > have)
    return false;
  TAV_PackedRows packed;
  // The bytes are packed RGB regardless of the surface's channels, so on a 4-channel surface they
  // do not line up with its pixel layout.
  glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, s->pixels);
  return true;
}

// The bytes go to the memory the argument itself points at (the caller's buffer, whatever its
// declared type), width x height RGB bytes, bottom row first.
void TAV_CopyScreenToData(unsigned char*** destination, int x, int y, int width, int height) {
  if (!destination || width <= 0 || height <= 0) return;
  TAV_PackedRows packed;
  glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, destination);
}

// ---------------------------------------------------------------------------------------------
// Sniffing

static bool SameNoCase(const unsigned char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (tolower(a[i]) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// head holds the first min(size, 32) bytes; file says whether the TGA and SGI tests apply.
static int SniffHead(const unsigned char* head, size_t size, bool file) {
  // The order of tests matters: the first match wins, and size is the whole file or resource
  // length, so short inputs fail the length guards.
  if (size > 4 && SameNoCase(head + 1, "PNG", 3)) return TAV_IMAGE_PNG;
  if (size > 10 && SameNoCase(head + 6, "JFIF", 4)) return TAV_IMAGE_JPEG;
  if (size > 3 && memcmp(head, "BM", 2) == 0) return TAV_IMAGE_BMP;
  if (size > 12 && memcmp(head, "FORM", 4) == 0 && memcmp(head + 8, "ILBM", 4) == 0) return TAV_IMAGE_IFF;
  if (size > 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0)) return TAV_IMAGE_GIF;
  // The PCX test needs more than 128 bytes in all, even though it only looks at bytes 0 and 2.
  if (size > 128 && head[0] == 10 && head[2] == 1) return TAV_IMAGE_PCX;
  // Memory resources stop here, so TGA and SGI content is recognised only in files.
  if (!file) return TAV_IMAGE_NONE;
  if (size > 18) {
    // Byte 2 is the TGA image type and byte 16 the pixel depth; both must be among the listed
    // values.
    const unsigned char t = head[2], d = head[16];
    const bool type_ok = t == 1 || t == 2 || t == 3 || t == 9 || t == 10 || t == 11;
    const bool depth_ok = d == 8 || d == 15 || d == 16 || d == 24 || d == 32;
    if (type_ok && depth_ok) return TAV_IMAGE_TGA;
  }
  // The two-byte SGI magic, then storage 0 or 1 and one byte per channel.
  if (size > 512 && head[0] == 0x01 && head[1] == 0xDA && (head[2] == 0 || head[2] == 1) && head[3] == 1)
    return TAV_IMAGE_SGI;
  return TAV_IMAGE_NONE;
}

int TAV_GetFileImageFormat(const char* path) {
  if (!path) return TAV_IMAGE_NONE;
  FILE* f = fopen(path, "rb");
  if (!f) return TAV_IMAGE_NONE;
  unsigned char head[32] = {};
  const size_t got = fread(head, 1, sizeof(head), f);
  size_t size = got;
  if (fseek(f, 0, SEEK_END) == 0) {
    const long end = ftell(f);
    // The file length replaces the bytes read so that the length guards above see the full size
    // rather than at most 32.
    if (end > 0) size = size_t(end);
  }
  fclose(f);
  if (got < sizeof(head) && size > got) size = got;  // never trust a length we could not read
  return SniffHead(head, size, true);
}


int TAV_GetBinImageFormat(TAV_MemResource& res) {
  if (!res.data || res.size == 0) return TAV_IMAGE_NONE;
  const size_t size = res.size;
  unsigned char head[32] = {};
  // At most 32 bytes are copied, while size stays the full resource length for the length guards.
  memcpy(head, res.data, size < sizeof(head) ? size : sizeof(head));
  return SniffHead(head, size, false);
}

// ---------------------------------------------------------------------------------------------
// Dispatch

bool TAV_ImageExistFile(const char* path) {
  if (!path) return false;
  // Existence follows the same source switch as TAV_LoadImage; any other load type reports false.
  if (tav_image_load_type == 0) return TAV_ExistFile(path);
  if (tav_image_load_type == 1) return TAV_ZipExistFile(path);
  return false;
}

// The last three characters of path, lowered; empty when the path is shorter.
static std::string Extension(const char* path) {
  const size_t n = strlen(path);
  // Only the last three characters count, so "image.jpeg" gives "peg" and finds no reader, while
  // "a.PNG" gives "png".
  if (n < 3) return std::string();
  std::string ext(path + n - 3);
  for (char& c : ext) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return ext;
}

static TAV_surface* LoadFileByExtension(const std::string& ext, const char* path) {
  if (ext == "png") return TAV_LoadPNG(path);
  if (ext == "dds") return TAV_LoadDDS(path);
  if (ext == "tga") return TAV_LoadTGA(path);
  if (ext == "jpg") return TAV_LoadJPG(path);
  if (ext == "bmp") return TAV_LoadBMP(path);
  if (ext == "pcx") return TAV_LoadPCX(path);
  if (ext == "iff") return TAV_LoadIFF(path);
  if (ext == "rgb" || ext == "sgi") return TAV_LoadSGI(path);
  if (ext == "igz") return TAV_LoadIGZ(path);
  return nullptr;
}

TAV_surface* TAV_LoadImage(const char* path) {
  if (!path) return nullptr;
  const std::string ext = Extension(path);
  if (ext.empty()) return nullptr;
  // Source 0 dispatches straight to the file readers; any type other than 0 or 1 loads nothing.
  if (tav_image_load_type == 0) return LoadFileByExtension(ext, path);
  if (tav_image_load_type != 1) return nullptr;

  // Load source 1: the entry of the open zip archive, in memory; PNG and DDS only.
  if (ext != "png" && ext != "dds") return nullptr;
  size_t size = 0;
  unsigned char* data = TAV_ZipExtractFileToMem(path, &size);
  if (!data) return nullptr;
  TAV_surface* s = nullptr;
  if (ext == "png") {
    // The PNG reader takes an int length, so an entry larger than INT_MAX yields null.
    if (size <= size_t(0x7FFFFFFF)) s = TAV_LoadPNGFromData(reinterpret_cast<char*>(data), int(size));
  } else {
    s = TAV_LoadDDSFromBytes(data, size);
  }
  // The extracted bytes are released whether or not decoding worked; the surface does not point
  // into them.
  TAV_ZipFreeMem(data);
  return s;
}

TAV_surface* TAV_LoadImageSmart(const char* name) {
  if (!name) return nullptr;
  // The order sets priority: for a name with both a .png and a .tga file beside it, the PNG is
  // loaded.
  static const char* const kExt[] = {".png", ".dds", ".tga", ".jpg", ".bmp",
                                     ".pcx", ".iff", ".rgb", ".sgi", ".igz"};
  for (const char* ext : kExt) {
    const std::string candidate = std::string(name) + ext;
    // Probes the file system directly whatever tav_image_load_type says, and stops at the first
    // candidate that opens, even if its reader then fails.
    FILE* f = fopen(candidate.c_str(), "rb");
    if (!f) continue;
    fclose(f);
    // ext + 1 drops the dot, giving the three-letter key that LoadFileByExtension expects.
    return LoadFileByExtension(std::string(ext + 1), candidate.c_str());
  }
  return nullptr;
}
