// Decoded images: the surface record every reader hands out, the error and intermediate-buffer
// kinds the readers share, the module's two switches, the surface utilities, the format sniffers
// and the loader dispatch that picks a reader by the last three letters of a path.
// Leans on the system utilities (files, in-memory files, the zip archive) and, for the few screen
// operations, on OpenGL and GLU. Every image file is untrusted: readers check every size and count
// against the caps below and against the bytes actually read, and answer null on anything wrong.
//
// The reader entry points live in one header per format (included at the end of this one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// In-memory file {data, size, position} of the system utilities (tav_sys.h).
struct TAV_MemResource;

// GL enums of the surface formats, spelled out so this header needs no GL header.
enum {
  TAV_IMAGE_GL_RGB = 0x1907,
  TAV_IMAGE_GL_RGBA = 0x1908,
  TAV_IMAGE_GL_DXT1 = 0x83F1,  // GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
  TAV_IMAGE_GL_DXT3 = 0x83F2,
  TAV_IMAGE_GL_DXT5 = 0x83F3,
};

// Limits on what any reader accepts: each side, and each pixel buffer. A header asking for more
// is malformed (no texture of the game comes near), so no size product can overflow or turn a
// hostile header into an allocation the decoder then overruns.
constexpr int TAV_IMAGE_MAX_SIDE = 16384;
constexpr size_t TAV_IMAGE_MAX_BYTES = size_t(256) << 20;

// A decoded image. Plain heap blocks (malloc/free), released with TAV_FreeSurface.
// Uncompressed: height rows of pitch = width * channels bytes, top row first, channels 3 or 4.
// DXT (compressed_size > 0): the stored mip chain, largest level first, mip_levels levels of
// ((w + 3) / 4) * ((h + 3) / 4) * block_size bytes each, all inside compressed_size bytes.
struct TAV_surface {
  int32_t channels;
  int32_t pitch;
  int32_t format;
  int32_t width;
  int32_t height;
  int32_t mip_levels;
  int32_t block_size;
  int32_t compressed_size;
  unsigned char* pixels;
};

// Error object raised inside the TGA, BMP, PCX, IFF and SGI readers; never leaves a reader.
struct BitmapError {
  int32_t code;
  explicit BitmapError(int32_t c) : code(c) {}
};
enum {
  BITMAP_ERROR_READ = 0,    // the file cannot be opened, positioned or read
  BITMAP_ERROR_WRITE = 1,   // a write failed (writers only)
  BITMAP_ERROR_FORMAT = 2,  // malformed data or a kind the reader does not support
};

// Kind of the intermediate pixel buffer (top row first) of the BMP, PCX, IFF and SGI readers.
enum BitmapType {
  BITMAP_INDEX1 = 1,  // one-bit colour index, one byte per pixel
  BITMAP_INDEX2 = 2,  // two-bit index, one byte per pixel
  BITMAP_INDEX4 = 3,  // four-bit index, one byte per pixel
  BITMAP_INDEX8 = 4,  // eight-bit index, one byte per pixel
  BITMAP_GREY = 5,    // eight-bit grey
  BITMAP_RGB = 6,     // R, G, B bytes
  BITMAP_RGBA = 7,    // R, G, B, A bytes
};

// Format codes of the content sniffers.
enum {
  TAV_IMAGE_NONE = -1,
  TAV_IMAGE_PNG = 0,
  TAV_IMAGE_TGA = 1,
  TAV_IMAGE_JPEG = 2,
  TAV_IMAGE_BMP = 3,
  TAV_IMAGE_IFF = 4,
  TAV_IMAGE_PCX = 5,
  TAV_IMAGE_SGI = 6,
  TAV_IMAGE_GIF = 7,
};

// Module switches.
extern bool tav_inverse_alpha;     // readers (except DDS) complement 4-channel alpha when on
extern int tav_image_load_type;    // 0 file system, 1 the open zip archive, other: nothing

void TAV_SetInverseAlpha(bool on);
bool TAV_GetInverseAlpha();
void TAV_ImageSetLoadType(int type);
int TAV_ImageGetLoadType();

// Dispatch and existence.
TAV_surface* TAV_LoadImage(const char* path);
bool TAV_ImageExistFile(const char* path);
TAV_surface* TAV_LoadImageSmart(const char* name);
int TAV_GetFileImageFormat(const char* path);
int TAV_GetBinImageFormat(TAV_MemResource& res);

// Size check shared by the readers: true when width and height are 1..TAV_IMAGE_MAX_SIDE,
// channels 1..4 and the buffer fits TAV_IMAGE_MAX_BYTES; bytes gets width * height * channels.
bool TAV_ImageSizeOK(long long width, long long height, long long channels, size_t* bytes = nullptr);

// Surface life and pixel access.
TAV_surface* TAV_AllocSurface(int width, int height, int channels);
bool TAV_AllocSurfaceB(TAV_surface& s, int width, int height, int channels);
void TAV_FreeSurface(TAV_surface* s);
int TAV_GetRGB(unsigned char* data, int channels, int index, unsigned char& r, unsigned char& g,
               unsigned char& b);
int TAV_GetSurfaceRGB(TAV_surface* s, int index, unsigned char& r, unsigned char& g, unsigned char& b);
unsigned char** TAV_AllocData2d(int count, int size);
void TAV_FreeData2d(unsigned char** rows, int count, int unused);
int TAV_power_of_two(int n);

// Turns an intermediate buffer of the given kind (width * height pixels, top row first) into a
// new surface: RGBA copied as 4 channels, RGB copied, grey tripled, indexed kinds looked up in
// palette (R, G, B entries; an index at or past palette_entries gives black). Null on bad sizes.
TAV_surface* TAV_SurfaceFromBitmap(const unsigned char* buffer, BitmapType kind, int width, int height,
                                   const unsigned char* palette, size_t palette_entries);

// Transforms, in place.
void TAV_SurfaceInverseAlpha(TAV_surface* s);
void TAV_SurfaceFlipX(TAV_surface* s);
void TAV_SurfaceFlipY(TAV_surface* s);
void TAV_SurfaceInverseAlphaFlipX(TAV_surface* s);
void TAV_SurfaceInverseAlphaFlipY(TAV_surface* s);
void TAV_ConvertSurfaceToGrey(TAV_surface* s);
void TAV_CopySurface(TAV_surface* dst, TAV_surface* src);
TAV_surface* TAV_ScaleSurface(TAV_surface* s, int width, int height);
void TAV_FX_EdgeDetection(TAV_surface* s, int threshold);
unsigned char* TAV_FX_EdgeDetection(unsigned char*** pixels, int width, int height, int, int, int threshold);

// Screen and GL operations (need a current OpenGL context).
void TAV_DrawSurface(TAV_surface* s);
void TAV_DrawSurfaceZoom(TAV_surface* s, float zoom_x, float zoom_y);
TAV_surface* TAV_CopyScreenToSurface(int x1, int y1, int x2, int y2, int width, int height);
bool TAV_CopyScreenToSurface(TAV_surface* s, int x, int y, int width, int height);
void TAV_CopyScreenToData(unsigned char*** destination, int x, int y, int width, int height);

// The readers, one header per format.
#include "tav_png.h"
#include "tav_jpg.h"
#include "tav_dds.h"
#include "tav_igz.h"
#include "tav_tga.h"
#include "tav_bmp.h"
#include "tav_pcx.h"
#include "tav_iff.h"
#include "tav_sgi.h"
