// JPEG reader on libjpeg-turbo. The error manager's exit handler jumps back to the reader instead
// of ending the program, so a damaged or foreign file only gives no surface. Colour and grey files
// come out as R, G, B; CMYK files are turned into R, G, B as well, so every surface has 3 channels.
#include "tav_jpg.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace {

struct ReturningError {
  jpeg_error_mgr mgr;  // first member: the decoder sees a plain error manager
  jmp_buf back;
};

void ErrorExit(j_common_ptr decoder) {
  // Print the library's message the way the standard manager would, then return to the reader.
  (*decoder->err->output_message)(decoder);
  longjmp(reinterpret_cast<ReturningError*>(decoder->err)->back, 1);
}

// The decoder's jump target lives in the caller; everything DecodeJPG allocates is released by it.
struct DecodeState {
  unsigned char* volatile pixels = nullptr;
  unsigned char* volatile line = nullptr;
};

// CMYK samples to R, G, B. Files with an Adobe marker store the inks inverted (255 = no ink).
void CmykToRgb(const unsigned char* in, unsigned char* out, size_t count, bool inverted) {
  for (size_t i = 0; i < count; ++i) {
    unsigned c = in[i * 4], m = in[i * 4 + 1], y = in[i * 4 + 2], k = in[i * 4 + 3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    out[i * 3] = static_cast<unsigned char>(c * k / 255);
    out[i * 3 + 1] = static_cast<unsigned char>(m * k / 255);
    out[i * 3 + 2] = static_cast<unsigned char>(y * k / 255);
  }
}

bool Decode(jpeg_decompress_struct* d, TAV_surface* record, DecodeState& st) {
  if (jpeg_read_header(d, TRUE) != JPEG_HEADER_OK) return false;
  if (d->image_width == 0 || d->image_height == 0 || d->image_width > unsigned(TAV_IMAGE_MAX_SIDE) ||
      d->image_height > unsigned(TAV_IMAGE_MAX_SIDE))
    return false;
  const bool cmyk = d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK;
  d->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // The sizes are checked before the decoder starts: a progressive file makes it allocate and
  // fill whole-image coefficient buffers at the start. Its working memory has the same cap as
  // any image buffer; past it the decoder fails (no backing store) instead of allocating.
  d->mem->max_memory_to_use = long(TAV_IMAGE_MAX_BYTES);
  jpeg_calc_output_dimensions(d);
  size_t bytes = 0;
  if (!TAV_ImageSizeOK(d->output_width, d->output_height, 3, &bytes)) return false;
  jpeg_start_decompress(d);
  const int comps = d->output_components;
  if ((cmyk && comps != 4) || (!cmyk && comps != 3)) return false;
  if (!TAV_ImageSizeOK(d->output_width, d->output_height, 3, &bytes)) return false;

  const size_t width = d->output_width;
  st.pixels = static_cast<unsigned char*>(calloc(bytes, 1));
  if (!st.pixels) return false;
  if (cmyk) {
    st.line = static_cast<unsigned char*>(malloc(width * 4));
    if (!st.line) return false;
  }
  while (d->output_scanline < d->output_height) {
    const size_t row = d->output_scanline;
    if (cmyk) {
      JSAMPROW target = st.line;
      if (jpeg_read_scanlines(d, &target, 1) != 1) break;
      CmykToRgb(st.line, st.pixels + row * width * 3, width, d->saw_Adobe_marker);
    } else {
      JSAMPROW target = st.pixels + row * width * 3;
      if (jpeg_read_scanlines(d, &target, 1) != 1) break;
    }
  }
  jpeg_finish_decompress(d);

  record->channels = 3;
  record->width = int(d->output_width);
  record->height = int(d->output_height);
  record->pitch = record->width * 3;
  record->format = TAV_IMAGE_GL_RGB;
  record->mip_levels = record->block_size = record->compressed_size = 0;
  record->pixels = st.pixels;
  st.pixels = nullptr;
  return true;
}

}  // namespace

bool DecodeJPG(jpeg_decompress_struct* decoder, TAV_surface* record) {
  if (!decoder || !record) return false;
  // For the decode, errors go to a manager that jumps back here, whatever the caller installed.
  ReturningError err;
  jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ErrorExit;
  jpeg_error_mgr* const caller_err = decoder->err;
  decoder->err = &err.mgr;
  DecodeState st;
  volatile bool ok = false;
  if (setjmp(err.back) == 0) ok = Decode(decoder, record, st);
  decoder->err = caller_err;
  free(st.pixels);
  free(st.line);
  return ok;
}

TAV_surface* TAV_LoadJPG(const char* path) {
  if (!path) return nullptr;
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;

  jpeg_decompress_struct decoder;
  memset(&decoder, 0, sizeof(decoder));
  ReturningError err;
  decoder.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = ErrorExit;
  TAV_surface* volatile record = nullptr;
  volatile bool ok = false;
  if (setjmp(err.back) == 0) {
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, f);
    record = static_cast<TAV_surface*>(calloc(1, sizeof(TAV_surface)));
    if (record) ok = DecodeJPG(&decoder, record);
  }
  jpeg_destroy_decompress(&decoder);
  fclose(f);

  if (!ok || !record || !record->pixels) {
    TAV_FreeSurface(record);
    fprintf(stderr, "Error: Unable to load %s\n", path);
    return nullptr;
  }
  if (tav_inverse_alpha) TAV_SurfaceInverseAlpha(record);
  return record;
}
