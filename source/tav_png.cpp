// PNG reader on libpng 1.6: file and in-memory forms decode straight into a TAV_surface through a
// row table. Decoder errors jump back here (libpng's longjmp); the surface made before the image
// data is kept, rows not decoded stay zero. Sizes are checked against the image caps before any
// buffer is made, and libpng's own limits are set to the same caps.
#include "tav_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

struct MemoryCursor {
  const unsigned char* data;
  size_t size;
  size_t position;
};

// The decode common to both forms. The read callback and its io pointer are set by the caller.
// Returns the surface (possibly partly decoded) or null.
TAV_surface* DecodePNG(png_structp png, png_infop info) {
  // volatile: these change between setjmp and a possible longjmp back to it.
  TAV_surface* volatile surface = nullptr;
  png_bytep* volatile rows = nullptr;

  if (setjmp(png_jmpbuf(png))) {
    free(rows);
    return surface;  // null before the surface exists; else what was decoded, the rest zero
  }

  png_set_user_limits(png, TAV_IMAGE_MAX_SIDE, TAV_IMAGE_MAX_SIDE);
  // Ancillary chunks are sized by the file: a few bytes must not make libpng allocate gigabytes.
  // No chunk the reader needs comes near 8 MB (image data streams through in pieces).
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_chunk_cache_max(png, 128);
  // libpng reads a known ancillary chunk into a buffer of its declared length before checking it,
  // even after warning that it is too large. None of these affect the pixels: skip them unread.
  static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0"
                                     "sTER\0oFFs\0pHYs\0tIME\0bKGD\0cHRM\0gAMA\0sBIT\0sRGB";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 18);
  png_read_info(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  const int colour_type = png_get_color_type(png, info);

  png_set_strip_16(png);
  png_set_packing(png);
  if (bit_depth < 8) png_set_expand(png);
  png_set_invert_alpha(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  // Interlaced images need the passes combined by the decoder.
  png_set_interlace_handling(png);

  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) return nullptr;
  if (!TAV_ImageSizeOK(width, height, channels)) return nullptr;
  if (png_get_rowbytes(png, info) != size_t(width) * size_t(channels)) return nullptr;

  surface = TAV_AllocSurface(int(width), int(height), channels);
  if (!surface) return nullptr;
  rows = static_cast<png_bytep*>(malloc(sizeof(png_bytep) * height));
  if (!rows) return surface;  // the whole surface stays zero
  for (png_uint_32 i = 0; i < height; ++i) rows[i] = surface->pixels + size_t(surface->pitch) * i;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  free(rows);
  return surface;
}

TAV_surface* LoadWith(void* io, png_rw_ptr reader) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, io, reader);
  TAV_surface* s = DecodePNG(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return s;
}

}  // namespace

void png_read_data(png_struct_def* png, unsigned char* out, size_t length) {
  FILE* f = static_cast<FILE*>(png_get_io_ptr(png));
  if (fread(out, 1, length, f) != length) png_error(png, "Read Error");
}

void png_read_data_memory(png_struct_def* png, unsigned char* out, size_t length) {
  MemoryCursor* c = static_cast<MemoryCursor*>(png_get_io_ptr(png));
  if (c->position > c->size || length > c->size - c->position)
    png_error(png, "read error in read_data_memory (loadpng)");
  memcpy(out, c->data + c->position, length);
  c->position += length;
}

TAV_surface* TAV_LoadPNG(const char* path) {
  if (!path) return nullptr;
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  TAV_surface* s = LoadWith(f, png_read_data);
  fclose(f);
  if (!s) {
    fprintf(stderr, "Error: Unable to load %s\n", path);
    return nullptr;
  }
  if (tav_inverse_alpha) TAV_SurfaceInverseAlpha(s);
  return s;
}

TAV_surface* TAV_LoadPNGFromData(char* data, int size) {
  if (!data || size <= 0) return nullptr;
  MemoryCursor cursor{reinterpret_cast<const unsigned char*>(data), size_t(size), 0};
  TAV_surface* s = LoadWith(&cursor, png_read_data_memory);
  if (!s) return nullptr;
  s->mip_levels = s->block_size = s->compressed_size = 0;
  if (tav_inverse_alpha) TAV_SurfaceInverseAlpha(s);
  return s;
}
