// The engine's OpenGL layer: upload settings and primitives, the texture cache and its loaders,
// GLSL program builders, 2-D drawing and render states. Leans on GLEW and GLU (compatibility
// profile), the image surfaces and loader dispatch (tav_image), the text and file utilities and
// the window layer's swap interval (tav), and zlib's gzip stream for the packed shader file.
#include "tav_gl.h"

#include <GL/glu.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tav.h"
#include "tav_image.h"

// ---------------------------------------------------------------------------------------------
// Upload settings

bool tav_global_mipmap = false;
// Colour keying: when on, uploads go out as RGBA and every pixel equal to the key colour set by
// TAV_SetAlphaRGB gets alpha 0.
bool tav_global_alpha = false;
// When on, TargetSize clamps the upload size to the power of two of tav_global_stretch_w and
// tav_global_stretch_h.
bool tav_global_stretch = false;
// When off, both texture manager loads return 0 at once, so no file texture is made or cached.
bool tav_global_texture_2d = true;
bool tav_global_texture_suffix = false;
bool tav_global_texture_extension = false;
// These settings are read when a texture is created, so changing them alters only textures made
// afterwards.
int tav_global_filter_min = GL_NEAREST;
int tav_global_filter_mag = GL_NEAREST;
int tav_global_wrap = GL_REPEAT;
int tav_global_env = GL_MODULATE;
unsigned char tav_global_alpha_r = 0, tav_global_alpha_g = 0, tav_global_alpha_b = 0;
int tav_global_stretch_w = 0, tav_global_stretch_h = 0;
// Applied only above 1. TAV_SetAnisotropy accepts values up to tav_global_anisotropy_max, which
// stays 0 until TAV_InitAnisotropy finds the extension.
int tav_global_anisotropy = 0;
int tav_global_anisotropy_max = 0;
// When on, TAV_GenTextureDDS replaces the block-compressed levels with their decoded RGBA8 form
// after upload.
bool tav_global_decode_compressed = false;

// Face targets in the order +X, -X, +Y, -Y, +Z, -Z, so index i is face i of a cube map.
const GLenum tav_cube_map_directions[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

namespace {

// Codes 0 to 5 name the boolean settings. Any other code gives null, so TAV_Enable and TAV_Disable
// ignore it and TAV_IsEnable reports false.
bool* SwitchOf(int code) {
  switch (code) {
    case 0: return &tav_global_mipmap;
    case 1: return &tav_global_alpha;
    case 2: return &tav_global_stretch;
    case 3: return &tav_global_texture_2d;
    case 4: return &tav_global_texture_suffix;
    case 5: return &tav_global_texture_extension;
    default: return nullptr;
  }
}

}  // namespace

void TAV_Enable(int code) {
  if (bool* s = SwitchOf(code)) *s = true;
}

void TAV_Disable(int code) {
  if (bool* s = SwitchOf(code)) *s = false;
}

bool TAV_IsEnable(int code) {
  bool* s = SwitchOf(code);
  return s && *s;
}

void TAV_SetFilter(int filter) {
  tav_global_filter_min = filter;
  tav_global_filter_mag = filter;
}

void TAV_SetFilter(int min, int mag) {
  tav_global_filter_min = min;
  tav_global_filter_mag = mag;
}

void TAV_GetFilter(int& min, int& mag) {
  min = tav_global_filter_min;
  mag = tav_global_filter_mag;
}

void TAV_SetWrap(int wrap) { tav_global_wrap = wrap; }
void TAV_SetEnv(int mode) { tav_global_env = mode; }

void TAV_SetStretch(int w, int h) {
  tav_global_stretch_w = w;
  tav_global_stretch_h = h;
}

void TAV_SetAlphaRGB(unsigned char r, unsigned char g, unsigned char b) {
  tav_global_alpha_r = r;
  tav_global_alpha_g = g;
  tav_global_alpha_b = b;
}

bool TAV_CmpAlphaRGB(unsigned char r, unsigned char g, unsigned char b) {
  return r == tav_global_alpha_r && g == tav_global_alpha_g && b == tav_global_alpha_b;
}

void TAV_GetAlphaRGB(unsigned char& r, unsigned char& g, unsigned char& b) {
  r = tav_global_alpha_r;
  g = tav_global_alpha_g;
  b = tav_global_alpha_b;
}

// Needs a current context, since the extension string and the maximum come from the driver. The
// maximum is truncated to an int.
bool TAV_InitAnisotropy() {
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!ext || !strstr(ext, "GL_EXT_texture_filter_anisotropic")) return false;
  GLfloat max = 0.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &max);
  tav_global_anisotropy_max = static_cast<int>(max);
  return true;
}

// A level outside 0 to the maximum is ignored and the previous level stays: with a maximum of 16,
// a request of 32 changes nothing.
void TAV_SetAnisotropy(int level) {
  if (level >= 0 && level <= tav_global_anisotropy_max) tav_global_anisotropy = level;
}

int TAV_GetAnisotrophy() { return tav_global_anisotropy; }
int TAV_GetAnisotropyMax() { return tav_global_anisotropy_max; }
void TAV_SetDecodeCompressed(bool on) { tav_global_decode_compressed = on; }

// Cube and bump maps are not loaded by this engine.
unsigned int TAV_LoadTextureCubeMap(const char*, const char*) { return 0; }
unsigned int TAV_LoadTextureBumpMap(const char*) { return 0; }

// Saves both row alignments and sets them to 1 for its lifetime, so tightly packed rows are read
// and written as they lie. A 5-pixel RGB row is 15 bytes, which an alignment of 4 would take as
// 16.
TAV_PackedRows::TAV_PackedRows() : unpack_(4), pack_(4) {
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack_);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

// Restores what the constructor saved, so the caller's alignment comes back when the object leaves
// scope.
TAV_PackedRows::~TAV_PackedRows() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack_);
  glPixelStorei(GL_PACK_ALIGNMENT, pack_);
}

// ---------------------------------------------------------------------------------------------
// Upload primitives

namespace {

// Steps 1 to 5 shared by every upload made from the settings: name, bind, wrap, filters,
// environment mode and anisotropy.
GLuint NewBoundTexture() {
  // The new texture stays bound to GL_TEXTURE_2D when this returns; the callers' later
  // glTexParameteri and glTexImage2D calls depend on that.
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, tav_global_wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, tav_global_wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tav_global_filter_min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tav_global_filter_mag);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, tav_global_env);
  if (tav_global_anisotropy > 1)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, tav_global_anisotropy);
  return id;
}

// An uncompressed 3- or 4-channel surface whose buffer holds width x height pixels.
bool UsableSurface(const TAV_surface* s) {
  // A positive compressed_size marks block data, which has no per-pixel layout to copy or scale.
  return s && s->compressed_size <= 0 && s->pixels && (s->channels == 3 || s->channels == 4) &&
         s->width > 0 && s->height > 0;
}

GLenum FormatOfChannels(int channels) { return channels == 4 ? GL_RGBA : GL_RGB; }

size_t PixelBytes(int width, int height, int channels) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
}

// The power-of-two upload size of an image, limited by the clamp size when the clamp is on.
void TargetSize(int width, int height, int& tw, int& th) {
  // The clamp only lowers a dimension: each side becomes the smaller of its own power of two and
  // that of the clamp size, the two sides independently.
  tw = TAV_power_of_two(width);
  th = TAV_power_of_two(height);
  if (tav_global_stretch) {
    int cw = TAV_power_of_two(tav_global_stretch_w);
    int ch = TAV_power_of_two(tav_global_stretch_h);
    if (cw < tw) tw = cw;
    if (ch < th) th = ch;
  }
}

// Packed pixels of width x height x channels brought to tw x th: rescaled with GLU when the size
// differs, copied otherwise. Null when memory runs out or the scaler fails.
unsigned char* Resample(const unsigned char* src, int width, int height, int channels, int tw,
                        int th) {
  // Zeroed, and allocated even when no rescale is needed, so the caller always owns a separate
  // buffer to free.
  unsigned char* out = static_cast<unsigned char*>(calloc(PixelBytes(tw, th, channels), 1));
  if (!out) return nullptr;
  if (tw == width && th == height) {
    memcpy(out, src, PixelBytes(width, height, channels));
    return out;
  }
  // gluScaleImage reads and writes through the pack and unpack alignments, hence the packed rows;
  // it returns 0 on success.
  TAV_PackedRows rows;
  GLenum format = FormatOfChannels(channels);
  if (gluScaleImage(format, width, height, GL_UNSIGNED_BYTE, src, tw, th, GL_UNSIGNED_BYTE,
                    out) != 0) {
    free(out);
    return nullptr;
  }
  return out;
}

}  // namespace

// format serves as both the internal format and the pixel format, so it must be a base format such
// as GL_RGB or GL_RGBA. GL_GENERATE_MIPMAP is set before the image, so the levels are built from
// this upload. Null pixels leave storage with undefined content.
unsigned int TAV_GenTexture(int width, int height, int format, void* pixels) {
  GLuint id = NewBoundTexture();
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, tav_global_mipmap ? 1 : 0);
  TAV_PackedRows rows;
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, static_cast<GLenum>(format),
               GL_UNSIGNED_BYTE, pixels);
  return id;
}

unsigned int TAV_GenTexture(TAV_surface* surface) {
  // Block data cannot go through glTexImage2D; TAV_CheckTexture sends it to TAV_GenTextureDDS
  // instead.
  if (!surface || surface->compressed_size > 0) return 0;
  return TAV_GenTexture(surface->width, surface->height, surface->format, surface->pixels);
}

namespace {

// Replaces the bound texture's compressed levels by the renderer's own decoding of them, read
// back while the whole chain is in place (so the texels are the ones it would have filtered)
// and stored 8 bits a channel. Without the memory for all levels it keeps the compressed form.
void DecodeLevels(int width, int height, int levels) {
  // Each level halves the size with a floor of 1. For 8 x 4 with four levels the sizes are 8 x 4,
  // 4 x 2, 2 x 1 and 1 x 1: 43 pixels, or 172 bytes.
  size_t total = 0;
  for (int level = 0, w = width, h = height; level < levels; ++level, w /= 2, h /= 2)
    total += PixelBytes(w > 0 ? w : 1, h > 0 ? h : 1, 4);
  unsigned char* texels = static_cast<unsigned char*>(malloc(total));
  if (!texels) return;
  TAV_PackedRows rows;
  size_t offset = 0;
  for (int level = 0, w = width, h = height; level < levels; ++level, w /= 2, h /= 2) {
    // Every level is read before any is redefined, at offsets that the writing loop below walks in
    // the same order.
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels + offset);
    offset += PixelBytes(w > 0 ? w : 1, h > 0 ? h : 1, 4);
  }
  offset = 0;
  for (int level = 0, w = width, h = height; level < levels; ++level, w /= 2, h /= 2) {
    const int lw = w > 0 ? w : 1, lh = h > 0 ? h : 1;
    // Redefining each level as RGBA8 replaces the compressed storage; the texture keeps its name
    // and parameters.
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels + offset);
    offset += PixelBytes(lw, lh, 4);
  }
  free(texels);
}

}  // namespace

unsigned int TAV_GenTextureDDS(TAV_surface* surface) {
  // Anything that is not block data gives 0. When the data cannot be uploaded, the texture is
  // still made and returned empty, so the caller gets a name to delete.
  if (!surface || surface->compressed_size <= 0 || !surface->pixels) return 0;
  GLuint id = NewBoundTexture();
  if (!glCompressedTexImage2D || surface->block_size <= 0 || surface->width <= 0 ||
      surface->height <= 0)
    return id;

  // Only levels whose data lies wholly inside the buffer are uploaded, and never more than a
  // full chain down to 1 x 1 holds.
  int wanted = tav_global_mipmap ? surface->mip_levels : 1;
  // Levels of a full chain down to 1 x 1: for 256 x 64 that is 9, halving the longer side from 256
  // to 1.
  int chain = 1;
  for (int m = surface->width > surface->height ? surface->width : surface->height; m > 1; m /= 2)
    ++chain;
  if (wanted > chain) wanted = chain;
  const size_t total = static_cast<size_t>(surface->compressed_size);
  const size_t block = static_cast<size_t>(surface->block_size);
  int levels = 0;
  size_t offset = 0;
  for (int w = surface->width, h = surface->height; levels < wanted; w /= 2, h /= 2) {
    size_t across = (static_cast<size_t>(w > 0 ? w : 1) + 3) / 4;
    size_t down = (static_cast<size_t>(h > 0 ? h : 1) + 3) / 4;
    size_t size = across * block * down;
    // Compared as size against what is left, which cannot wrap, since offset never exceeds total.
    if (size > total - offset) break;
    offset += size;
    ++levels;
  }
  // With mipmaps off, maximum level 0 makes the single level a complete texture for any minifying
  // filter.
  if (!tav_global_mipmap) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (levels < 1) return id;

  // The maximum level is set to the last level uploaded, so a shortened chain is still complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  offset = 0;
  int w = surface->width, h = surface->height;
  for (int level = 0; level < levels; ++level, w /= 2, h /= 2) {
    int lw = w > 0 ? w : 1, lh = h > 0 ? h : 1;
    size_t size = ((static_cast<size_t>(lw) + 3) / 4) * block * ((static_cast<size_t>(lh) + 3) / 4);
    glCompressedTexImage2D(GL_TEXTURE_2D, level, static_cast<GLenum>(surface->format), lw, lh, 0,
                           static_cast<GLsizei>(size), surface->pixels + offset);
    offset += size;
  }
  if (tav_global_decode_compressed) DecodeLevels(surface->width, surface->height, levels);
  return id;
}

namespace {

// Level `level` of texture `id` as RGBA bytes at w x h: the level of that size when the texture
// has one, else its largest level rescaled; all zero for no texture (what an empty unit reads).
void ReadLevelRGBA(GLuint id, int level, int w, int h, unsigned char* out) {
  // Zeroed first so every early return leaves a defined all-zero level.
  memset(out, 0, PixelBytes(w, h, 4));
  if (!id) return;
  glBindTexture(GL_TEXTURE_2D, id);
  GLint lw = 0, lh = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &lw);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &lh);
  // Matching sizes are read directly; otherwise level 0 is read whole and scaled to w x h.
  if (lw == w && lh == h) {
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return;
  }
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &lw);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &lh);
  if (lw <= 0 || lh <= 0) return;
  unsigned char* full = static_cast<unsigned char*>(malloc(PixelBytes(lw, lh, 4)));
  if (!full) return;
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, full);
  gluScaleImage(GL_RGBA, lw, lh, GL_UNSIGNED_BYTE, full, w, h, GL_UNSIGNED_BYTE, out);
  free(full);
}

}  // namespace

// Channels 0 to first_channels - 1 come from the first texture and the rest from the second,
// starting at its channel 0. With 3, the result is the first's RGB with the second's red as alpha;
// 0 copies the second and 4 the first. Sizes and level count come from the first texture, or from
// the second when there is no first.
unsigned int TAV_PackTextureChannels(unsigned int first, int first_channels, unsigned int second) {
  const GLuint shape = first ? first : second;
  if (!shape || first_channels < 0 || first_channels > 4) return 0;
  glBindTexture(GL_TEXTURE_2D, shape);
  GLint max_level = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &max_level);
  int size[16][2];
  int levels = 0;
  // Levels run up to the texture's GL_TEXTURE_MAX_LEVEL, at most 16, and stop at the first level
  // whose size is 0.
  for (; levels < 16 && levels <= max_level; ++levels) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_WIDTH, &size[levels][0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_HEIGHT, &size[levels][1]);
    if (size[levels][0] <= 0 || size[levels][1] <= 0) break;
  }
  if (levels == 0) return 0;
  // Sized for level 0, the largest, and reused for every smaller level.
  unsigned char* a = static_cast<unsigned char*>(malloc(PixelBytes(size[0][0], size[0][1], 4)));
  unsigned char* b = static_cast<unsigned char*>(malloc(PixelBytes(size[0][0], size[0][1], 4)));
  if (!a || !b) {
    free(a);
    free(b);
    return 0;
  }
  TAV_PackedRows rows;
  // The packed rows cover the reads and uploads in the loop below; the new texture takes the
  // current upload settings.
  const GLuint id = NewBoundTexture();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  for (int level = 0; level < levels; ++level) {
    const int w = size[level][0], h = size[level][1];
    ReadLevelRGBA(first, level, w, h, a);
    ReadLevelRGBA(second, level, w, h, b);
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i)
      for (int c = first_channels; c < 4; ++c) a[i * 4 + c] = b[i * 4 + c - first_channels];
    // ReadLevelRGBA binds the source textures, so the new one is bound again before each level is
    // stored.
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, a);
  }
  free(a);
  free(b);
  // The new texture is left bound, as NewBoundTexture leaves the others.
  glBindTexture(GL_TEXTURE_2D, id);
  return id;
}

// Fills the surface's size and the upload size. True when a resample will be needed, and always
// true while the clamp is on, even when the sizes agree.
bool TAV_PrepareNewSize(TAV_surface* surface, int& width, int& height, int& new_width,
                        int& new_height) {
  if (!surface) return false;
  width = surface->width;
  height = surface->height;
  TargetSize(width, height, new_width, new_height);
  return tav_global_stretch || new_width != width || new_height != height;
}

unsigned char* TAV_PrepareImage(TAV_surface* surface, int& width, int& height, int& format,
                                bool flipX, bool flipY) {
  if (!UsableSurface(surface)) return nullptr;
  if (flipX) TAV_SurfaceFlipX(surface);
  if (flipY) TAV_SurfaceFlipY(surface);

  const int sw = surface->width, sh = surface->height, sc = surface->channels;
  int tw = 0, th = 0;
  TargetSize(sw, sh, tw, th);
  // Four bytes per pixel when keying needs an alpha channel or the surface already has one; 3
  // otherwise.
  const int bpp = (tav_global_alpha || sc == 4) ? 4 : 3;

  // Working copy at the surface's size in the output layout.
  unsigned char* work = static_cast<unsigned char*>(malloc(PixelBytes(sw, sh, bpp)));
  if (!work) return nullptr;
  const size_t pixels = static_cast<size_t>(sw) * static_cast<size_t>(sh);
  // Equal channel counts (3 to 3, or 4 to 4) copy as they are; the only other case is 3 to 4.
  if (sc == bpp) {
    memcpy(work, surface->pixels, pixels * bpp);
  } else {  // 3 channels going to RGBA
    const unsigned char* s = surface->pixels;
    unsigned char* d = work;
    for (size_t i = 0; i < pixels; ++i, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }

  // The working copy itself when the size already fits; otherwise a rescaled copy, after which the
  // working copy is freed.
  unsigned char* result = work;
  if (tw != sw || th != sh) {
    result = Resample(work, sw, sh, bpp, tw, th);
    free(work);
    if (!result) return nullptr;
  }

  // Keyed after the rescale: only pixels that are still exactly the key become transparent.
  if (tav_global_alpha) {
    const size_t count = static_cast<size_t>(tw) * static_cast<size_t>(th);
    unsigned char* p = result;
    for (size_t i = 0; i < count; ++i, p += 4)
      if (TAV_CmpAlphaRGB(p[0], p[1], p[2])) p[3] = 0;
  }

  width = tw;
  height = th;
  // The size and format handed back are those of the returned buffer, ready for TAV_GenTexture;
  // the caller frees the buffer.
  format = bpp == 4 ? GL_RGBA : GL_RGB;
  return result;
}

unsigned char* TAV_PrepareImage(TAV_surface* surface, int& width, int& height, int& format) {
  return TAV_PrepareImage(surface, width, height, format, false, false);
}

// The surface is left as it was: its pixels keep matching its width and height.
unsigned char* TAV_CopySurfaceToData(TAV_surface* surface, int width, int height) {
  // The copy keeps the surface's channel count and is rescaled to width x height.
  if (!UsableSurface(surface) || width <= 0 || height <= 0) return nullptr;
  return Resample(surface->pixels, surface->width, surface->height, surface->channels, width,
                  height);
}

// Type 4 and anything below it go through the upload settings, RGBA for 4 and RGB otherwise. 5 is
// a depth texture, 6 depth with stencil, 7 float RGBA; any other type gives a named texture with
// no image.
unsigned int TAV_CreateTexture(int width, int height, int type) {
  if (type == 4) return TAV_GenTexture(width, height, GL_RGBA, nullptr);
  if (type < 4) return TAV_GenTexture(width, height, GL_RGB, nullptr);

  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  switch (type) {
    case 5:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // A depth texture sampled without comparison then reads as intensity.
      glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_BYTE, nullptr);
      break;
    case 6:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                   GL_UNSIGNED_INT_24_8, nullptr);
      break;
    case 7:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
      break;
    default:
      break;
  }
  return id;
}

// ---------------------------------------------------------------------------------------------
// Texture cache

tav_texture_manager* TAV_TextureManager = nullptr;
// Owned copies made by TAV_SetTextureSuffix and TAV_SetTextureExtension; null until set.
char* tav_texture_suffix = nullptr;
char* tav_texture_extension = nullptr;

namespace {

char* CopyText(const char* text) {
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (copy) memcpy(copy, text, n);
  return copy;
}

// 0 and names that are not textures are skipped, so an id already deleted is passed over.
void DeleteTextureIfAny(unsigned int id) {
  if (id != 0 && glIsTexture(id)) glDeleteTextures(1, &id);
}

// Only opening the file is tried; nothing is read.
bool FileReadable(const char* name) {
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

}  // namespace

// Starts empty; the entry array is allocated on the first append.
tav_texture_manager::tav_texture_manager() : entries_(nullptr), count_(0), capacity_(0) {}

tav_texture_manager::~tav_texture_manager() {
  // Every cached name is freed and its GL texture deleted, whatever its reference count.
  for (size_t i = 0; i < count_; ++i) free_entry(entries_[i]);
  free(entries_);
}

void tav_texture_manager::free_entry(t_data& entry) {
  free(entry.name);
  entry.name = nullptr;
  DeleteTextureIfAny(entry.id);
  entry.id = 0;
}

// A linear search by exact, case-sensitive name. The first match wins, and insert keeps names from
// repeating.
const t_data* tav_texture_manager::find(const char* name) const {
  if (!name) return nullptr;
  for (size_t i = 0; i < count_; ++i)
    if (strcmp(entries_[i].name, name) == 0) return &entries_[i];
  return nullptr;
}

t_data* tav_texture_manager::find_entry(const char* name) {
  return const_cast<t_data*>(static_cast<const tav_texture_manager*>(this)->find(name));
}

// The array doubles when full, starting at 16 entries. A new entry holds its own copy of the name
// and a reference count of 1; on failure the count is unchanged.
bool tav_texture_manager::append(const char* name, unsigned int id) {
  if (count_ == capacity_) {
    size_t cap = capacity_ ? capacity_ * 2 : 16;
    t_data* grown = static_cast<t_data*>(realloc(entries_, cap * sizeof(t_data)));
    if (!grown) return false;
    entries_ = grown;
    capacity_ = cap;
  }
  char* copy = CopyText(name);
  if (!copy) return false;
  entries_[count_++] = t_data{copy, id, 1};
  return true;
}

bool tav_texture_manager::insert(const char* name, unsigned int id) {
  if (!name || find(name)) return false;
  return append(name, id);
}

// A cached name only gains a reference. A new one must pass TAV_ImageExistFile. A failed upload is
// still cached with id 0, so later loads of that name return 0 without trying again.
unsigned int tav_texture_manager::load(const char* name, bool flipX, bool flipY) {
  if (!tav_global_texture_2d || !name) return 0;
  if (t_data* e = find_entry(name)) {
    ++e->refcount;
    return e->id;
  }
  if (!TAV_ImageExistFile(name)) return 0;
  unsigned int id = TAV_CheckTexture(name, flipX, flipY);
  if (!append(name, id)) {
    DeleteTextureIfAny(id);
    return 0;
  }
  return id;
}

unsigned int tav_texture_manager::load(const char* name, TAV_surface* surface, bool flipX,
                                       bool flipY) {
  // The file under name must be readable although the pixels come from surface; a null surface
  // caches the name with id 0.
  if (!tav_global_texture_2d || !name) return 0;
  if (t_data* e = find_entry(name)) {
    ++e->refcount;
    return e->id;
  }
  if (!FileReadable(name)) return 0;
  unsigned int id = surface ? TAV_CheckTexture(name, surface, flipX, flipY) : 0;
  if (!append(name, id)) {
    DeleteTextureIfAny(id);
    return 0;
  }
  return id;
}

// The first live entry holding id loses one reference, and the texture is deleted only when the
// count reaches 0. With a count of 2, one call leaves the entry at 1 and returns true.
bool tav_texture_manager::remove(unsigned int id) {
  size_t i = 0;
  while (i < count_ && !(entries_[i].refcount != 0 && entries_[i].id == id)) ++i;
  if (i == count_) return false;
  if (--entries_[i].refcount > 0) return true;
  // The last entry fills the released slot; the released one goes to the end and is dropped.
  const size_t last = count_ - 1;
  // Swapping with the last entry keeps the array dense without shifting, at the cost of entry
  // order.
  if (i != last) {
    t_data released = entries_[i];
    entries_[i] = entries_[last];
    entries_[last] = released;
  }
  free_entry(entries_[last]);
  --count_;
  return true;
}

// Adds a reference to a cached name without loading; false when the name is not cached.
bool tav_texture_manager::clone(const char* name) {
  t_data* e = find_entry(name);
  if (!e) return false;
  ++e->refcount;
  return true;
}

bool TAV_InitTextureManager() {
  // Repeated calls keep the existing manager and its entries.
  if (!TAV_TextureManager) TAV_TextureManager = new tav_texture_manager();
  return true;
}

void TAV_FreeTextureManager() {
  delete TAV_TextureManager;
  TAV_TextureManager = nullptr;
}

// Without a manager nothing loads. When neither the suffix nor the forced extension is both on and
// set, the name is loaded as given.
unsigned int TAV_LoadTexture(const char* name, bool flipX, bool flipY) {
  if (!TAV_TextureManager || !name) return 0;
  const bool suffix = tav_global_texture_suffix && tav_texture_suffix;
  const bool extension = tav_global_texture_extension && tav_texture_extension;
  if (!suffix && !extension) return TAV_TextureManager->load(name, flipX, flipY);

  // Stem and own extension, split at the last dot (the extension keeps its dot).
  const size_t len = strlen(name);
  const char* sfx = suffix ? tav_texture_suffix : "";
  // Room for the whole name, the suffix and the forced extension, which bounds both candidate
  // names and their terminator.
  const size_t cap = len + strlen(sfx) + (extension ? strlen(tav_texture_extension) : 0) + 1;
  char* stem = static_cast<char*>(malloc(len + 1));
  char* own_ext = static_cast<char*>(malloc(len + 1));
  char* first = static_cast<char*>(malloc(cap));
  char* fallback = static_cast<char*>(malloc(cap));
  unsigned int id = 0;
  if (stem && own_ext && first && fallback &&
      TAV_GetNameAndExtension(name, stem, len + 1, own_ext, len + 1)) {
    // With name "rock.png", suffix "_hi" and extension ".dds", first is "rock_hi.dds" and fallback
    // "rock_hi.png"; without a forced extension the two are the same.
    snprintf(first, cap, "%s%s%s", stem, sfx, extension ? tav_texture_extension : own_ext);
    snprintf(fallback, cap, "%s%s%s", stem, sfx, own_ext);
    const char* candidate = first;
    // The fallback is tried only when an extension is forced and no file exists under it; a
    // suffixed name never falls back to the plain one.
    if (extension && !TAV_ImageExistFile(first)) candidate = fallback;
    id = TAV_TextureManager->load(candidate, flipX, flipY);
  }
  free(stem);
  free(own_ext);
  free(first);
  free(fallback);
  return id;
}

unsigned int TAV_LoadTexture(const char* name) { return TAV_LoadTexture(name, false, false); }

unsigned int TAV_GenerateTexture(const char* name, TAV_surface* surface, bool flipX, bool flipY) {
  if (!TAV_TextureManager) return 0;
  return TAV_TextureManager->load(name, surface, flipX, flipY);
}

unsigned int TAV_GenerateTexture(const char* name, TAV_surface* surface) {
  return TAV_GenerateTexture(name, surface, false, false);
}

bool TAV_CloneTexture(const char* name) {
  return TAV_TextureManager && TAV_TextureManager->clone(name);
}

void TAV_RemoveTexture(unsigned int id) {
  if (id == 0) return;
  // An id the manager does not hold is deleted directly, so textures made outside the cache can be
  // released here too.
  if (TAV_TextureManager && TAV_TextureManager->remove(id)) return;
  DeleteTextureIfAny(id);
}

unsigned int TAV_CheckTexture(const char*, TAV_surface* surface, bool flipX, bool flipY) {
  if (!surface) return 0;
  // Block data is uploaded as stored; everything else goes through TAV_PrepareImage's conversion,
  // rescale and keying.
  if (surface->compressed_size > 0) return TAV_GenTextureDDS(surface);
  int width = 0, height = 0, format = 0;
  unsigned char* buffer = TAV_PrepareImage(surface, width, height, format, flipX, flipY);
  if (!buffer) return 0;
  unsigned int id = TAV_GenTexture(width, height, format, buffer);
  free(buffer);
  return id;
}

unsigned int TAV_CheckTexture(const char* name, bool flipX, bool flipY) {
  // The surface is freed here once uploaded, so it lives only for this call.
  TAV_surface* surface = TAV_LoadImage(name);
  if (!surface) return 0;
  unsigned int id = TAV_CheckTexture(name, surface, flipX, flipY);
  TAV_FreeSurface(surface);
  return id;
}

unsigned int TAV_LoadTextureAlpha(const char* colourFile, const char* alphaFile) {
  TAV_surface* colour = TAV_LoadImage(colourFile);
  TAV_surface* alpha = TAV_LoadImage(alphaFile);
  unsigned int id = 0;
  // Each image is stepped by its own channel count; the alpha image must cover the colour one.
  if (UsableSurface(colour) && UsableSurface(alpha) && alpha->width >= colour->width &&
      alpha->height >= colour->height) {
    // The output takes the colour image's size. The alpha image is read with its own row length,
    // so a larger one is cropped to its top-left part.
    const int w = colour->width, h = colour->height;
    unsigned char* buffer = static_cast<unsigned char*>(calloc(PixelBytes(w, h, 4), 1));
    if (buffer) {
      unsigned char* d = buffer;
      for (int y = 0; y < h; ++y) {
        const unsigned char* c = colour->pixels + PixelBytes(w, y, colour->channels);
        const unsigned char* a = alpha->pixels + PixelBytes(alpha->width, y, alpha->channels);
        for (int x = 0; x < w; ++x, d += 4, c += colour->channels, a += alpha->channels) {
          d[0] = c[0];
          d[1] = c[1];
          d[2] = c[2];
          // Only the first channel of the alpha image becomes alpha; keying may still set it to 0.
          d[3] = a[0];
          if (tav_global_alpha && TAV_CmpAlphaRGB(d[0], d[1], d[2])) d[3] = 0;
        }
      }
      id = TAV_GenTexture(w, h, GL_RGBA, buffer);
      free(buffer);
    }
  }
  TAV_FreeSurface(colour);
  TAV_FreeSurface(alpha);
  return id;
}

unsigned int TAV_GenMixedTexture(const char* first, const char* second, const char* mask,
                                 bool flipX, bool flipY) {
  // The first image fixes the upload size and the output's channel count; the other two are
  // rescaled to it.
  TAV_surface* a = TAV_LoadImage(first);
  if (!a) return 0;
  unsigned int id = 0;
  unsigned char *ab = nullptr, *bb = nullptr, *mb = nullptr;
  int tw = 0, th = 0;
  const int ac = a->channels;
  if (UsableSurface(a)) {
    TargetSize(a->width, a->height, tw, th);
    ab = Resample(a->pixels, a->width, a->height, ac, tw, th);
  }
  TAV_FreeSurface(a);
  if (!ab) return 0;

  int bc = 0, mc = 0;
  TAV_surface* b = TAV_LoadImage(second);
  if (UsableSurface(b)) {
    bc = b->channels;
    bb = Resample(b->pixels, b->width, b->height, bc, tw, th);
  }
  TAV_FreeSurface(b);
  if (bb) {
    TAV_surface* m = TAV_LoadImage(mask);
    if (UsableSurface(m)) {
      // Only the mask is flipped; the two colour images keep their orientation.
      if (flipX) TAV_SurfaceFlipX(m);
      if (flipY) TAV_SurfaceFlipY(m);
      mc = m->channels;
      mb = Resample(m->pixels, m->width, m->height, mc, tw, th);
    }
    TAV_FreeSurface(m);
  }

  if (ab && bb && mb) {
    // Every buffer is tw x th now, each stepped by its own channel count.
    unsigned char* out = static_cast<unsigned char*>(calloc(PixelBytes(tw, th, ac), 1));
    if (out) {
      const size_t count = static_cast<size_t>(tw) * static_cast<size_t>(th);
      for (size_t i = 0; i < count; ++i) {
        const unsigned char* pa = ab + i * ac;
        const unsigned char* pb = bb + i * bc;
        const unsigned char* pm = mb + i * mc;
        // The weight in hundredths, 0..100, from the mask's mean grey.
        const int m = (pm[0] + pm[1] + pm[2]) / 3 * 100 / 255;
        unsigned char* po = out + i * ac;
        // A mask grey of 128 gives 384 / 3 = 128, then 12800 / 255 = 50, so each channel is half
        // of each image; white (m = 100) gives the first image and black the second.
        for (int k = 0; k < 3; ++k)
          po[k] = static_cast<unsigned char>(pb[k] * (100 - m) / 100 + pa[k] * m / 100);
      }
      // Only the first three channels are blended; a fourth channel of the output stays 0 from
      // calloc.
      id = TAV_GenTexture(tw, th, static_cast<int>(FormatOfChannels(ac)), out);
      free(out);
    }
  }
  free(ab);
  free(bb);
  free(mb);
  return id;
}

void TAV_SetTextureSuffix(const char* suffix) {
  // A null or empty suffix leaves the current one in place; TAV_FreeTextureSuffix is the way to
  // clear it.
  if (!suffix || !*suffix) return;
  char* copy = CopyText(suffix);
  if (!copy) return;
  free(tav_texture_suffix);
  tav_texture_suffix = copy;
}

void TAV_SetTextureExtension(const char* extension) {
  // A null or empty extension leaves the current one in place; TAV_FreeTextureExtension clears it.
  if (!extension || !*extension) return;
  char* copy = CopyText(extension);
  if (!copy) return;
  free(tav_texture_extension);
  tav_texture_extension = copy;
}

void TAV_FreeTextureSuffix() {
  free(tav_texture_suffix);
  tav_texture_suffix = nullptr;
}

void TAV_FreeTextureExtension() {
  free(tav_texture_extension);
  tav_texture_extension = nullptr;
}

// ---------------------------------------------------------------------------------------------
// GLSL programs

namespace {

// Entry points of GL 2.0 programs; without them no program can be built.
bool ProgramsAvailable() {
  // GLEW leaves an entry point null when the driver lacks it, so each one the builders call is
  // checked.
  return glCreateShader && glShaderSource && glCompileShader && glCreateProgram &&
         glAttachShader && glLinkProgram && glDetachShader && glDeleteShader;
}

struct Stage {
  GLenum type;
  const char* file;
  int attach_rank;  // attach order: vertex, tessellation control/evaluation, geometry, fragment
};

// Builds a program from source files. Stages come in log order (fragment, tessellation control,
// tessellation evaluation, geometry, vertex). A source that cannot be read is never handed to GL:
// its shader stays without source, fails to compile and so fails the link.
GLuint BuildFromFiles(const Stage* stages, int n, TAV_ShaderPreLinkCallback preLink,
                      TAV_ShaderLogCallback log) {
  if (!ProgramsAvailable()) return 0;
  // Five slots, one per stage of the longest builder; a shader that could not be created stays 0
  // and is skipped throughout.
  GLuint shaders[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < n; ++i) shaders[i] = glCreateShader(stages[i].type);
  for (int i = 0; i < n; ++i) {
    char* text = stages[i].file ? TAV_TextFileRead(stages[i].file, "rt") : nullptr;
    if (shaders[i] && text) {
      const GLchar* source = text;
      glShaderSource(shaders[i], 1, &source, nullptr);
    }
    free(text);
  }
  // All stages compile before any log, so the callback sees every shader's final status.
  for (int i = 0; i < n; ++i)
    if (shaders[i]) glCompileShader(shaders[i]);
  if (log)
    for (int i = 0; i < n; ++i)
      if (shaders[i]) log(shaders[i], stages[i].file);
  GLuint program = glCreateProgram();
  // Attached by rank, vertex first, whatever order the stages were listed in.
  for (int rank = 0; rank < 5; ++rank)
    for (int i = 0; i < n; ++i)
      if (shaders[i] && stages[i].attach_rank == rank) glAttachShader(program, shaders[i]);
  // The callback runs after attaching and before linking, while settings such as attribute
  // locations or geometry parameters can still affect the link.
  if (preLink) preLink(program);
  glLinkProgram(program);
  for (int i = 0; i < n; ++i) {
    if (!shaders[i]) continue;
    // The link status is not checked here; the program name is returned whatever the result, after
    // its shaders are detached and deleted.
    glDetachShader(program, shaders[i]);
    glDeleteShader(shaders[i]);
  }
  return program;
}

// Packed shader file: every source byte is stored as a little-endian int32 code, the byte taken
// as signed minus this offset.
constexpr int32_t kShaderCodeOffset = 73;
// Longest section accepted from a packed file (bytes, terminating zero included).
constexpr int32_t kMaxShaderSection = 16 << 20;

bool ReadExact(gzFile f, void* data, unsigned size) {
  return gzread(f, data, size) == static_cast<int>(size);
}

bool ReadInt16(gzFile f, int16_t& value) {
  unsigned char b[2];
  if (!ReadExact(f, b, 2)) return false;
  // The two bytes are joined little-endian and reinterpreted as signed.
  value = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
  return true;
}

bool ReadInt32(gzFile f, int32_t& value) {
  unsigned char b[4];
  if (!ReadExact(f, b, 4)) return false;
  value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                               (static_cast<uint32_t>(b[2]) << 16) |
                               (static_cast<uint32_t>(b[3]) << 24));
  return true;
}

// Reads length codes into a new zero-terminated text (length + 1 bytes). Null on a short read.
char* ReadCodes(gzFile f, int32_t length) {
  // length is between 1 and kMaxShaderSection here, so length + 1 cannot wrap.
  char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (!text) return nullptr;
  unsigned char chunk[4096];
  size_t done = 0;
  const size_t total = static_cast<size_t>(length);
  while (done < total) {
    size_t codes = total - done;
    // At most 1024 codes, 4096 bytes, per read.
    if (codes > sizeof(chunk) / 4) codes = sizeof(chunk) / 4;
    if (!ReadExact(f, chunk, static_cast<unsigned>(codes * 4))) {
      free(text);
      return nullptr;
    }
    for (size_t i = 0; i < codes; ++i) {
      const unsigned char* b = chunk + i * 4;
      uint32_t code = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                      (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
      // Adding the offset back and keeping the low byte undoes the writer: a stored code of -41
      // gives (-41 + 73) & 0xFF = 32.
      text[done + i] = static_cast<char>((code + static_cast<uint32_t>(kShaderCodeOffset)) & 0xFF);
    }
    done += codes;
  }
  // The stored length already counts the writer's terminating zero, so this one follows it.
  text[total] = '\0';
  return text;
}

bool WriteInt16(gzFile f, int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
  return gzwrite(f, b, 2) == 2;
}

void PutInt32(unsigned char* b, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  b[0] = static_cast<unsigned char>(v & 0xFF);
  b[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  b[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
  b[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

bool WriteInt32(gzFile f, int32_t value) {
  unsigned char b[4];
  PutInt32(b, value);
  return gzwrite(f, b, 4) == 4;
}

// The codes of text and its terminating zero (length bytes in all).
bool WriteCodes(gzFile f, const char* text, size_t length) {
  unsigned char chunk[4096];
  size_t done = 0;
  while (done < length) {
    size_t codes = length - done;
    if (codes > sizeof(chunk) / 4) codes = sizeof(chunk) / 4;
    // The byte is taken as signed, so 200 is stored as -56 - 73 = -129, and reading gives (-129 +
    // 73) & 0xFF = 200 again.
    for (size_t i = 0; i < codes; ++i)
      PutInt32(chunk + i * 4,
               static_cast<int32_t>(static_cast<signed char>(text[done + i])) - kShaderCodeOffset);
    if (gzwrite(f, chunk, static_cast<unsigned>(codes * 4)) != static_cast<int>(codes * 4))
      return false;
    done += codes;
  }
  return true;
}

}  // namespace

unsigned int TAV_LoadFragmentShader(const char* fragmentFile, TAV_ShaderLogCallback log) {
  const Stage stages[] = {{GL_FRAGMENT_SHADER, fragmentFile, 4}};
  return BuildFromFiles(stages, 1, nullptr, log);
}

unsigned int TAV_LoadGeometryShader(const char* geometryFile, TAV_ShaderLogCallback log) {
  const Stage stages[] = {{GL_GEOMETRY_SHADER_EXT, geometryFile, 3}};
  return BuildFromFiles(stages, 1, nullptr, log);
}

unsigned int TAV_LoadFragmentVertexShader(const char* fragmentFile, const char* vertexFile,
                                          TAV_ShaderLogCallback log) {
  const Stage stages[] = {{GL_FRAGMENT_SHADER, fragmentFile, 4}, {GL_VERTEX_SHADER, vertexFile, 0}};
  return BuildFromFiles(stages, 2, nullptr, log);
}

unsigned int TAV_LoadFragmentGeometryVertexShader(const char* fragmentFile,
                                                  const char* geometryFile,
                                                  const char* vertexFile,
                                                  TAV_ShaderPreLinkCallback preLink,
                                                  TAV_ShaderLogCallback log) {
  const Stage stages[] = {{GL_FRAGMENT_SHADER, fragmentFile, 4},
                          {GL_GEOMETRY_SHADER_EXT, geometryFile, 3},
                          {GL_VERTEX_SHADER, vertexFile, 0}};
  return BuildFromFiles(stages, 3, preLink, log);
}

unsigned int TAV_LoadFragmentTessellationGeometryVertexShader(
    const char* fragmentFile, const char* tessControlFile, const char* tessEvaluationFile,
    const char* geometryFile, const char* vertexFile, TAV_ShaderPreLinkCallback preLink,
    TAV_ShaderLogCallback log) {
  const Stage stages[] = {{GL_FRAGMENT_SHADER, fragmentFile, 4},
                          {GL_TESS_CONTROL_SHADER, tessControlFile, 1},
                          {GL_TESS_EVALUATION_SHADER, tessEvaluationFile, 2},
                          {GL_GEOMETRY_SHADER_EXT, geometryFile, 3},
                          {GL_VERTEX_SHADER, vertexFile, 0}};
  return BuildFromFiles(stages, 5, preLink, log);
}

// The layout read: an int16 count of 1 to 3 sections, then per section an int32 length and that
// many codes, the third section's length being followed by its int16 geometry input and output
// types. Sections are fragment, vertex and geometry, in that order.
unsigned int TAV_LoadShaderProgram(const char* packedFile, TAV_ShaderLogCallback log) {
  if (!packedFile || !ProgramsAvailable()) return 0;
  gzFile f = gzopen(packedFile, "rb");
  if (!f) return 0;

  // Read and check the whole file before anything reaches GL.
  char* texts[3] = {nullptr, nullptr, nullptr};
  int16_t count = 0, input_type = 0, output_type = 0;
  // A bad count or length, or a short read at any point, rejects the file before anything is
  // created in GL.
  bool ok = ReadInt16(f, count) && count >= 1 && count <= 3;
  for (int s = 0; ok && s < count; ++s) {
    int32_t length = 0;
    ok = ReadInt32(f, length) && length >= 1 && length <= kMaxShaderSection;
    if (ok && s == 2) ok = ReadInt16(f, input_type) && ReadInt16(f, output_type);
    if (ok) ok = (texts[s] = ReadCodes(f, length)) != nullptr;
  }
  gzclose(f);
  if (!ok) {
    for (char* t : texts) free(t);
    return 0;
  }

  static const GLenum kTypes[3] = {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER, GL_GEOMETRY_SHADER_EXT};
  GLuint program = 0;
  GLuint shaders[3] = {0, 0, 0};
  for (int s = 0; s < count; ++s) {
    shaders[s] = glCreateShader(kTypes[s]);
    if (shaders[s]) {
      const GLchar* source = texts[s];
      glShaderSource(shaders[s], 1, &source, nullptr);
    }
    free(texts[s]);
    texts[s] = nullptr;
    if (!shaders[s]) continue;
    glCompileShader(shaders[s]);
    if (log) log(shaders[s], packedFile);
    // The program is made with the first shader created; if none is, an empty program is still
    // made below and linked.
    if (!program) program = glCreateProgram();
    glAttachShader(program, shaders[s]);
  }
  if (!program) program = glCreateProgram();
  // Geometry parameters only where the driver offers the entry point.
  if (count == 3 && glProgramParameteriEXT) {
    // The output vertex count is the driver's own maximum, not a value from the file.
    GLint max_out = 0;
    glGetIntegerv(GL_MAX_GEOMETRY_OUTPUT_VERTICES_EXT, &max_out);
    glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, input_type);
    glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, output_type);
    glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, max_out);
  }
  glLinkProgram(program);
  for (GLuint sh : shaders) {
    if (!sh) continue;
    glDetachShader(program, sh);
    glDeleteShader(sh);
  }
  return program;
}

bool TAV_GenerateShaderFile(const char* fragmentFile, const char* vertexFile,
                            const char* geometryFile, const char* packedFile, short inputType,
                            short outputType) {
  // An empty or null name gives no text, the same as an unreadable file.
  char* texts[3] = {
      fragmentFile && *fragmentFile ? TAV_TextFileRead(fragmentFile, "rt") : nullptr,
      vertexFile && *vertexFile ? TAV_TextFileRead(vertexFile, "rt") : nullptr,
      geometryFile && *geometryFile ? TAV_TextFileRead(geometryFile, "rt") : nullptr,
  };
  bool ok = texts[0] != nullptr && packedFile != nullptr;
  // Sections are written contiguously: without a vertex text only the fragment is written, even
  // when a geometry text was read, since the reader assigns types by position.
  const int count = !texts[1] ? 1 : !texts[2] ? 2 : 3;
  size_t lengths[3] = {0, 0, 0};
  for (int s = 0; ok && s < count; ++s) {
    lengths[s] = strlen(texts[s]) + 1;
    // Each length counts the terminating zero and must not exceed what the reader accepts.
    ok = lengths[s] <= static_cast<size_t>(kMaxShaderSection);
  }
  gzFile f = ok ? gzopen(packedFile, "wb") : nullptr;
  ok = f != nullptr;
  if (ok) ok = WriteInt16(f, static_cast<int16_t>(count));
  for (int s = 0; ok && s < count; ++s) {
    ok = WriteInt32(f, static_cast<int32_t>(lengths[s]));
    if (ok && s == 2) ok = WriteInt16(f, inputType) && WriteInt16(f, outputType);
    if (ok) ok = WriteCodes(f, texts[s], lengths[s]);
  }
  // gzclose flushes the compressed stream, so its failure also fails the write.
  if (f && gzclose(f) != Z_OK) ok = false;
  for (char* t : texts) free(t);
  return ok;
}

bool TAV_GenerateShaderFile(const char* fragmentFile, const char* vertexFile,
                            const char* packedFile) {
  return TAV_GenerateShaderFile(fragmentFile, vertexFile, "", packedFile, 0, 0);
}

bool TAV_GenerateShaderFile(const char* fragmentFile, const char* packedFile) {
  return TAV_GenerateShaderFile(fragmentFile, "", "", packedFile, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// 2-D drawing and render states

void TAV_Beg2dMode() {
  // With both matrices identity, coordinates are in clip space, -1 to 1 across the viewport. Depth
  // testing is turned off here, and TAV_End2dMode turns it on whatever it was before.
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

void TAV_End2dMode() {
  // The pops pair with TAV_Beg2dMode's pushes; the modelview matrix is left current.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
}

void TAV_BegEnvMode() {
  // S and T are sphere-mapped until TAV_EndEnvMode, which turns off only the enables; the
  // generation mode stays set.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
}

void TAV_EndEnvMode() {
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
}

namespace {

// One quad at depth z + d; t_top and t_bottom are the texture t of the upper and lower edge.
void Quad(float x, float y, float z, float w, float h, float d, float s, float t_top,
          float t_bottom) {
  glBegin(GL_QUADS);
  // Every quad gets the normal (1, 0, 1), which is not of unit length.
  glNormal3f(1.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, t_top);
  glVertex3f(x, y + h, z + d);
  glTexCoord2f(s, t_top);
  glVertex3f(x + w, y + h, z + d);
  glTexCoord2f(s, t_bottom);
  glVertex3f(x + w, y, z + d);
  glTexCoord2f(0.0f, t_bottom);
  glVertex3f(x, y, z + d);
  glEnd();
}

}  // namespace

void TAV_SimpleFront(float x, float y, float z, float w, float h, float d, float s, float t) {
  // t is 0 at the upper edge and t at the lower; the _Rev form swaps them to flip the texture
  // vertically.
  Quad(x, y, z, w, h, d, s, 0.0f, t);
}

void TAV_SimpleFront_Rev(float x, float y, float z, float w, float h, float d, float s, float t) {
  Quad(x, y, z, w, h, d, s, t, 0.0f);
}

// The two texture names are not used; x, y and z are the lower corner here, while TAV_CreateQuad
// takes the centre.
void TAV_CreateQuadL(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                     float d, float s, float t) {
  TAV_SimpleFront(x, y, z, w, h, d, s, t);
}

void TAV_CreateQuad(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                    float d, float s, float t) {
  // Moves the centre to the lower corner by half the size on each axis, so the quad ends up at z +
  // d / 2.
  TAV_SimpleFront(x - w / 2, y - h / 2, z - d / 2, w, h, d, s, t);
}

void TAV_CreateQuad_Rev(unsigned int, unsigned int, float x, float y, float z, float w, float h,
                        float d, float s, float t) {
  TAV_SimpleFront_Rev(x - w / 2, y - h / 2, z - d / 2, w, h, d, s, t);
}

void TAV_CreateQuad(unsigned int a, unsigned int b, float x, float y, float z, float w, float h,
                    float d) {
  TAV_CreateQuad(a, b, x, y, z, w, h, d, 1.0f, 1.0f);
}

void TAV_CreateQuad2d(unsigned int, unsigned int, float x, float y, float w, float h) {
  TAV_Beg2dMode();
  // Drawn centred in clip space between the 2-D mode calls, so a w and h of 2 cover the whole
  // viewport.
  TAV_SimpleFront(x - w / 2, y - h / 2, 0.0f, w, h, 0.0f, 1.0f, 1.0f);
  TAV_End2dMode();
}

float TAV_GetGlMouseX(int x, int width, float scale) {
  // Reduces to scale * x / width - 1: with width 800 and scale 200, x = 0 gives -1, 400 gives 0
  // and 800 gives 1.
  return (scale / 100.0f) * (100.0f * static_cast<float>(x) / static_cast<float>(width)) - 1.0f;
}

float TAV_GetGlMouseY(int y, int height, float scale) {
  // Reduces to 1 - scale * y / height, turning top-down window y into GL y: with scale 200, y = 0
  // gives 1 and y = height gives -1.
  return (scale / 100.0f) * (-100.0f * static_cast<float>(y) / static_cast<float>(height)) + 1.0f;
}

// The swap interval belongs to the window layer.
int TAV_GetVSync() { return TAV_GetSwapInterval(); }

bool TAV_SetVSync(int interval) { return TAV_SetSwapInterval(interval); }

void TAV_WireFrame(bool on) { glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL); }

// The toggle keeps its own state: its first call always gives lines.
void TAV_WireFrame() {
  // Starts off, so the first toggle switches to lines; TAV_WireFrame(bool) does not update it.
  static bool wireframe = false;
  wireframe = !wireframe;
  TAV_WireFrame(wireframe);
}
