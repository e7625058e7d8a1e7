// Tests of the GL layer: upload settings and primitives (read back with glGetTexImage), the
// texture cache's reference counts, order and file-name candidates, the alpha and mixed
// builders, GLSL programs from files and from the packed shader file, and the 2-D helpers.
// OpenGL tests run on the shared hidden window (Xvfb + Mesa) and skip without a display.
#include <gtest/gtest.h>

#include <png.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_env.h"
#include "tav_gl.h"
#include "tav_image.h"
#include "test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes a PNG of width x height pixels with 1 (grey), 3 (RGB) or 4 (RGBA) bytes per pixel.
bool WritePng(const std::string& path, int width, int height, int channels, const Bytes& pixels) {
  // Zeroing the whole png_image before setting the version is what libpng's simplified write API
  // expects; any channel count other than 1 or 3 is written as RGBA.
  png_image image;
  memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == 1 ? PNG_FORMAT_GRAY : channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng the rows are packed at width * channels bytes, and the null
  // colormap suits these non-palette formats. A nonzero result means the file was written.
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

// Repeats one pixel width * height times, so Filled(2, 2, 3, {200, 100, 0}) gives 12 bytes. The
// size check fails the test when the pixel list's length differs from the channel count.
Bytes Filled(int width, int height, int channels, std::initializer_list<uint8_t> pixel) {
  Bytes out;
  for (int i = 0; i < width * height; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
  EXPECT_EQ(out.size(), static_cast<size_t>(width * height * channels));
  return out;
}

// Deterministic bytes that differ from one position to the next and between seeds. Byte i is (37 i
// + 11 seed + 5) mod 256, so seed 1 starts 16, 53, 90.
Bytes Pattern(size_t size, unsigned seed) {
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>((i * 37 + seed * 11 + 5) & 0xFF);
  return out;
}

// A surface owned by the image module's allocator, filled with the given bytes.
TAV_surface* MakeSurface(int width, int height, int channels, const Bytes& pixels) {
  // Pixels are copied only when bytes are given, so passing {} yields an unfilled surface for the
  // cases that only need its shape. The bytes given must not exceed width * height * channels.
  TAV_surface* s = TAV_AllocSurface(width, height, channels);
  if (s && !pixels.empty()) memcpy(s->pixels, pixels.data(), pixels.size());
  return s;
}

// Reads a level parameter of the texture bound to GL_TEXTURE_2D. A level with no image reports
// width 0, which the tests use to show that a level was not uploaded.
GLint LevelParam(GLint level, GLenum pname) {
  GLint v = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, pname, &v);
  return v;
}

// Reads a parameter of the texture object bound to GL_TEXTURE_2D; v stays 0 if the query writes
// nothing.
GLint TexParam(GLenum pname) {
  GLint v = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, pname, &v);
  return v;
}

// Level 0 of the bound texture as packed rows, with guard bytes behind it that must survive.
Bytes ReadBack(int width, int height, GLenum format, int channels) {
  // The width is widened to size_t before multiplying, so the product is not formed in int.
  const size_t size = static_cast<size_t>(width) * height * channels;
  Bytes out(size + 16, 0xA5);
  TAV_PackedRows rows;
  // format must match channels (GL_RGB with 3, GL_RGBA with 4), or the byte count read back
  // differs from size.
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
  // The 0xA5 guard bytes catch a read that pads its rows: a 3-pixel RGB row is 9 bytes, and at a
  // pack alignment of 4 GL would write 12.
  for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "written past the rows";
  out.resize(size);
  return out;
}

// Restores the upload settings every test may change.
void StandardSettings() {
  // Codes 0 to 5 address mipmaps, colour keying, stretch limits, texturing, name suffix and name
  // extension, in that order, as the switch test below shows. Only texturing stays on.
  TAV_Disable(0);
  TAV_Disable(1);
  TAV_Disable(2);
  TAV_Enable(3);
  TAV_Disable(4);
  TAV_Disable(5);
  TAV_SetFilter(GL_NEAREST);
  TAV_SetWrap(GL_REPEAT);
  TAV_SetEnv(GL_MODULATE);
  TAV_SetStretch(0, 0);
  TAV_SetAlphaRGB(0, 0, 0);
  // Dropping the stored suffix and extension texts keeps one test's candidate names from changing
  // another test's cache keys.
  TAV_FreeTextureSuffix();
  TAV_FreeTextureExtension();
  TAV_SetDecodeCompressed(false);
}

class GlLayer : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    StandardSettings();
    // Drains GL's error queue so a later check for GL_NO_ERROR sees only errors the test itself
    // caused.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    // The cache is freed before the settings are reset, so textures a test left cached are deleted
    // along with it.
    TAV_FreeTextureManager();
    StandardSettings();
  }
};

// ---------------------------------------------------------------------------------------------
// Settings without OpenGL

TEST(GlSettings, SwitchCodesAddressTheSixSwitches) {
  // Indexed by switch code, so the pointer at index k must be the global that code k sets.
  bool* switches[6] = {&tav_global_mipmap,         &tav_global_alpha,
                       &tav_global_stretch,        &tav_global_texture_2d,
                       &tav_global_texture_suffix, &tav_global_texture_extension};
  for (int code = 0; code < 6; ++code) {
    TAV_Enable(code);
    EXPECT_TRUE(*switches[code]) << code;
    EXPECT_TRUE(TAV_IsEnable(code)) << code;
    TAV_Disable(code);
    EXPECT_FALSE(*switches[code]) << code;
    EXPECT_FALSE(TAV_IsEnable(code)) << code;
  }
  // Codes outside 0 to 5 are ignored: enabling one sets nothing and querying it answers false.
  for (int code : {-1, 6, 100}) {
    TAV_Enable(code);
    EXPECT_FALSE(TAV_IsEnable(code)) << code;
  }
  // The loop left texturing (code 3) off; later tests expect it on, as StandardSettings would
  // leave it.
  TAV_Enable(3);
}

TEST(GlSettings, FiltersKeyAndAnisotropyBeforeInit) {
  // With two arguments the minifying and magnifying filters are set separately; with one, as
  // below, both take the same value.
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  int mn = 0, mg = 0;
  TAV_GetFilter(mn, mg);
  EXPECT_EQ(mn, GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(mg, GL_LINEAR);
  TAV_SetFilter(GL_NEAREST);
  TAV_GetFilter(mn, mg);
  EXPECT_EQ(mn, GL_NEAREST);
  EXPECT_EQ(mg, GL_NEAREST);

  // The key compares all three components exactly: 255, 1, 255 does not match 255, 0, 255.
  TAV_SetAlphaRGB(255, 0, 255);
  EXPECT_TRUE(TAV_CmpAlphaRGB(255, 0, 255));
  EXPECT_FALSE(TAV_CmpAlphaRGB(255, 1, 255));
  unsigned char r, g, b;
  TAV_GetAlphaRGB(r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 255);
  TAV_SetAlphaRGB(0, 0, 0);

  // The maximum is 0 until the driver's is read, so only 0 is accepted.
  ASSERT_EQ(TAV_GetAnisotropyMax(), 0);
  // With a maximum of 0, a request for 4 is out of range and the stored level stays 0.
  TAV_SetAnisotropy(4);
  EXPECT_EQ(TAV_GetAnisotrophy(), 0);
}

TEST(GlSettings, MouseMapping) {
  // x maps linearly from 0..width onto -1..1: 400 of 800 is the centre, 0. y runs the other way,
  // so row 0 is +1 and the bottom row -1.
  EXPECT_FLOAT_EQ(TAV_GetGlMouseX(0, 800, 2), -1.0f);
  EXPECT_FLOAT_EQ(TAV_GetGlMouseX(400, 800, 2), 0.0f);
  EXPECT_FLOAT_EQ(TAV_GetGlMouseX(800, 800, 2), 1.0f);
  EXPECT_FLOAT_EQ(TAV_GetGlMouseY(0, 600, 2), 1.0f);
  EXPECT_FLOAT_EQ(TAV_GetGlMouseY(600, 600, 2), -1.0f);
}

TEST(GlSettings, CacheLoadersAnswerNothingWithoutACache) {
  // No cache exists in these tests, so every loader gives 0 or false.
  ASSERT_EQ(TAV_TextureManager, nullptr);
  EXPECT_EQ(TAV_LoadTexture("gfx/a.png"), 0u);
  EXPECT_EQ(TAV_GenerateTexture("gfx/a.png", nullptr), 0u);
  EXPECT_FALSE(TAV_CloneTexture("gfx/a.png"));
  EXPECT_EQ(TAV_LoadTextureCubeMap("a", "b"), 0u);
  EXPECT_EQ(TAV_LoadTextureBumpMap("a"), 0u);
}

// ---------------------------------------------------------------------------------------------
// Upload primitives

TEST_F(GlLayer, AnisotropyAfterInit) {
  // TAV_InitAnisotropy reads the driver's maximum; without the extension the rest cannot be
  // checked.
  if (!TAV_InitAnisotropy()) GTEST_SKIP() << "no anisotropic filtering on this driver";
  const int max = TAV_GetAnisotropyMax();
  // At least 4 must be available, so that 4 is a valid request below.
  ASSERT_GE(max, 4);
  TAV_SetAnisotropy(4);
  EXPECT_EQ(TAV_GetAnisotrophy(), 4);
  // Both -1 and max + 1 are out of range and leave the stored level at 4.
  TAV_SetAnisotropy(-1);
  EXPECT_EQ(TAV_GetAnisotrophy(), 4);
  TAV_SetAnisotropy(max + 1);
  EXPECT_EQ(TAV_GetAnisotrophy(), 4);
  // A texture generated with null data still gets the current anisotropy, read back from the bound
  // texture.
  unsigned id = TAV_GenTexture(4, 4, GL_RGB, nullptr);
  GLfloat level = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &level);
  EXPECT_FLOAT_EQ(level, 4.0f);
  TAV_RemoveTexture(id);
  // Returning to 0 keeps later uploads from inheriting anisotropic filtering.
  TAV_SetAnisotropy(0);
}

// Packed RGB rows of odd widths are neither sheared nor read or written past their buffers.
TEST_F(GlLayer, RawUploadsReadBackExactly) {
  // Widths 2, 3, 1 and 5 give RGB rows of 6, 9, 3 and 15 bytes, none a multiple of 4, so under
  // GL's default alignment of 4 the rows would be read as padded. The RGBA case has rows of 12
  // bytes.
  struct Case {
    int width, height;
    GLenum format;
    int channels;
  };
  const Case cases[] = {{2, 2, GL_RGB, 3}, {3, 5, GL_RGB, 3}, {1, 3, GL_RGB, 3},
                        {5, 2, GL_RGB, 3}, {3, 3, GL_RGBA, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // Seeding with the width gives each case different bytes.
    Bytes pixels = Pattern(static_cast<size_t>(c.width) * c.height * c.channels, c.width);
    unsigned id = TAV_GenTexture(c.width, c.height, static_cast<int>(c.format), pixels.data());
    ASSERT_NE(id, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // TAV_GenTexture leaves the new texture bound, which ReadBack and LevelParam rely on.
    EXPECT_EQ(static_cast<unsigned>(bound), id);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), c.width);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_HEIGHT), c.height);
    EXPECT_EQ(ReadBack(c.width, c.height, c.format, c.channels), pixels);
    TAV_RemoveTexture(id);
    // With no cache, removal deletes the GL name outright.
    EXPECT_FALSE(glIsTexture(id));
  }
  // The caller's row alignment is left as it was.
  GLint unpack = 0, pack = 0;
  // After all the uploads and reads both alignments are back at 4, GL's initial value.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  EXPECT_EQ(unpack, 4);
  EXPECT_EQ(pack, 4);
}

TEST_F(GlLayer, UploadReadsTheSettings) {
  TAV_SetFilter(GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR);
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  TAV_SetEnv(GL_REPLACE);
  // Code 0 turns on mipmaps, so the upload must set GL_GENERATE_MIPMAP and build the chain.
  TAV_Enable(0);
  Bytes pixels = Pattern(8 * 8 * 3, 3);
  unsigned id = TAV_GenTexture(8, 8, GL_RGB, pixels.data());
  EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
  EXPECT_EQ(TexParam(GL_GENERATE_MIPMAP), GL_TRUE);
  // An 8 x 8 image has levels 8, 4, 2 and 1, so level 3 is 1 pixel wide only when the chain was
  // generated.
  EXPECT_EQ(LevelParam(3, GL_TEXTURE_WIDTH), 1);  // the chain was built on upload
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, GL_REPLACE);
  TAV_RemoveTexture(id);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLayer, PrepareImageTargetSizes) {
  struct Case {
    int width, height;
    bool clamp;
    int clamp_w, clamp_h;
    int want_w, want_h;
  };
  // Without limits each side rounds up to a power of two: 300 x 200 becomes 512 x 256 and 3 x 5
  // becomes 4 x 8. With switch 2 on, each side is capped at its SetStretch value: 1024 at 256
  // gives 256, a cap of 0 gives 1, and 100 x 100 with caps 1000 and 64 gives 128 x 64.
  const Case cases[] = {
      {300, 200, false, 0, 0, 512, 256},   {256, 256, false, 0, 0, 256, 256},
      {512, 300, false, 0, 0, 512, 512},   {1024, 1024, true, 256, 256, 256, 256},
      {300, 200, true, 0, 0, 1, 1},        {3, 5, false, 0, 0, 4, 8},
      {100, 100, true, 1000, 64, 128, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    if (c.clamp) TAV_Enable(2); else TAV_Disable(2);
    TAV_SetStretch(c.clamp_w, c.clamp_h);
    TAV_surface* s = MakeSurface(c.width, c.height, 3, Pattern(size_t(c.width) * c.height * 3, 1));
    ASSERT_NE(s, nullptr);
    int w = 0, h = 0, tw = 0, th = 0;
    // The answer is true when the stretch switch is on or a side changes. w and h get the source
    // size, tw and th the target size.
    EXPECT_EQ(TAV_PrepareNewSize(s, w, h, tw, th),
              c.clamp || c.want_w != c.width || c.want_h != c.height);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(tw, c.want_w);
    EXPECT_EQ(th, c.want_h);
    int format = 0;
    // w and h come back as the target size. The caller owns the buffer and frees it with free.
    unsigned char* buffer = TAV_PrepareImage(s, w, h, format);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(w, c.want_w);
    EXPECT_EQ(h, c.want_h);
    EXPECT_EQ(format, GL_RGB);
    // At an unchanged size the buffer holds the surface's bytes unaltered.
    if (c.want_w == c.width && c.want_h == c.height) {
      EXPECT_EQ(0, memcmp(buffer, s->pixels, size_t(w) * h * 3));
    }
    unsigned id = TAV_GenTexture(w, h, format, buffer);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), c.want_w);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_HEIGHT), c.want_h);
    TAV_RemoveTexture(id);
    free(buffer);
    TAV_FreeSurface(s);
  }
}

TEST_F(GlLayer, PrepareImageChannelsAndFlips) {
  // 2 x 1 RGB: flipX swaps the pixels, the result keeps 3 bytes per pixel.
  TAV_surface* s = MakeSurface(2, 1, 3, {1, 2, 3, 4, 5, 6});
  int w, h, f;
  // The fifth and sixth arguments flip x and y: with x, the two pixels swap places.
  unsigned char* b = TAV_PrepareImage(s, w, h, f, true, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Bytes(b, b + 6), (Bytes{4, 5, 6, 1, 2, 3}));
  free(b);
  TAV_FreeSurface(s);

  // RGBA input stays RGBA; 1 x 2 flipped top to bottom.
  s = MakeSurface(1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  b = TAV_PrepareImage(s, w, h, f, false, true);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(f, GL_RGBA);
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
  free(b);
  TAV_FreeSurface(s);

  // Unusable input gives null: no surface, compressed data, other channel counts.
  EXPECT_EQ(TAV_PrepareImage(nullptr, w, h, f), nullptr);
  // A nonzero compressed_size marks the data as compressed, which the raw paths refuse:
  // PrepareImage and CopySurfaceToData give null and GenTexture gives 0.
  s = MakeSurface(4, 4, 3, {});
  s->compressed_size = 8;
  EXPECT_EQ(TAV_PrepareImage(s, w, h, f), nullptr);
  EXPECT_EQ(TAV_CopySurfaceToData(s, 4, 4), nullptr);
  EXPECT_EQ(TAV_GenTexture(s), 0u);
  TAV_FreeSurface(s);
  // Two channels per pixel is not an accepted layout for these paths either.
  s = MakeSurface(2, 2, 2, {});
  EXPECT_EQ(TAV_PrepareImage(s, w, h, f), nullptr);
  EXPECT_EQ(TAV_CopySurfaceToData(s, 2, 2), nullptr);
  TAV_FreeSurface(s);
}

TEST_F(GlLayer, ColourKeyAppliesAfterTheRescale) {
  // Code 1 enables colour keying: the output gains an alpha byte, 0 where a pixel equals the key
  // exactly and 255 elsewhere.
  TAV_Enable(1);
  TAV_SetAlphaRGB(255, 0, 255);
  // 2 x 2 RGB, one magenta pixel: becomes RGBA with alpha 0 there only.
  TAV_surface* s = MakeSurface(2, 2, 3, {255, 0, 255, 1, 2, 3, 4, 5, 6, 255, 0, 254});
  int w, h, f;
  unsigned char* b = TAV_PrepareImage(s, w, h, f);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(f, GL_RGBA);
  // Only the first pixel is keyed; the last, 255, 0, 254, differs in blue and keeps alpha 255.
  EXPECT_EQ(Bytes(b, b + 16),
            (Bytes{255, 0, 255, 0, 1, 2, 3, 255, 4, 5, 6, 255, 255, 0, 254, 255}));
  free(b);
  TAV_FreeSurface(s);

  // 3 x 1 all magenta, rescaled to 4 x 1: still exactly magenta, so every pixel is keyed.
  s = MakeSurface(3, 1, 3, Filled(3, 1, 3, {255, 0, 255}));
  b = TAV_PrepareImage(s, w, h, f);
  ASSERT_NE(b, nullptr);
  // A width of 4 shows that the 3-pixel row was rescaled before keying.
  ASSERT_EQ(w, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i * 4 + 3], 0) << i;
  free(b);
  TAV_FreeSurface(s);
}

TEST_F(GlLayer, CopySurfaceToDataKeepsTheSurface) {
  TAV_surface* s = MakeSurface(3, 2, 3, Pattern(18, 9));
  // At the surface's own size the copy holds the same 18 bytes, in a buffer the caller frees.
  unsigned char* same = TAV_CopySurfaceToData(s, 3, 2);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(0, memcmp(same, s->pixels, 18));
  free(same);
  // A larger target gives a resized copy and leaves the surface's width and height as they were.
  unsigned char* bigger = TAV_CopySurfaceToData(s, 4, 4);
  ASSERT_NE(bigger, nullptr);
  EXPECT_EQ(s->width, 3);
  EXPECT_EQ(s->height, 2);
  free(bigger);
  TAV_FreeSurface(s);
}

// Builds a DXT1 surface of the given size with `levels` mip levels whose buffer holds
// `present` of them.
TAV_surface* MakeDxt1(int width, int height, int levels, int present) {
  // DXT1 stores 4 x 4 blocks of 8 bytes, and each level halves both sides down to 1. For 64 x 16
  // the levels take 512, 128, 32, 16, 8, 8 and 8 bytes, 712 in all. Only `present` levels are
  // counted, so the buffer can hold fewer levels than mip_levels claims.
  size_t total = 0;
  for (int l = 0, w = width, h = height; l < present; ++l, w /= 2, h /= 2)
    total += size_t((std::max(w, 1) + 3) / 4) * ((std::max(h, 1) + 3) / 4) * 8;
  // calloc zeroes every field not set below; the pixel buffer is sized to the compressed total
  // rather than width * height * channels.
  TAV_surface* s = static_cast<TAV_surface*>(calloc(1, sizeof(TAV_surface)));
  s->channels = 3;
  s->pitch = width * 3;
  s->format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  s->width = width;
  s->height = height;
  s->mip_levels = levels;
  s->block_size = 8;
  s->compressed_size = static_cast<int32_t>(total);
  s->pixels = static_cast<unsigned char*>(calloc(total, 1));
  return s;
}

TEST_F(GlLayer, DdsLevelSizes) {
  // Uploading S3TC data needs the extension on the driver.
  if (!GLEW_EXT_texture_compression_s3tc) GTEST_SKIP() << "no S3TC on this driver";
  TAV_Enable(0);
  // 64 x 16 halves 6 times to reach 1 x 1, so 7 levels make a full chain; the height stops at 1
  // from level 4 on.
  TAV_surface* s = MakeDxt1(64, 16, 7, 7);
  unsigned id = TAV_GenTextureDDS(s);
  ASSERT_NE(id, 0u);
  const int sizes[7][2] = {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
  for (int l = 0; l < 7; ++l) {
    EXPECT_EQ(LevelParam(l, GL_TEXTURE_WIDTH), sizes[l][0]) << l;
    EXPECT_EQ(LevelParam(l, GL_TEXTURE_HEIGHT), sizes[l][1]) << l;
  }
  // GL_TEXTURE_MAX_LEVEL is set to the last level uploaded, 6 here.
  EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 6);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  TAV_RemoveTexture(id);
  TAV_FreeSurface(s);

  // Seven levels claimed, three present: only those three are uploaded.
  s = MakeDxt1(64, 16, 7, 3);
  id = TAV_GenTextureDDS(s);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 2);
  EXPECT_EQ(LevelParam(2, GL_TEXTURE_WIDTH), 16);
  EXPECT_EQ(LevelParam(3, GL_TEXTURE_WIDTH), 0);
  TAV_RemoveTexture(id);
  TAV_FreeSurface(s);

  // More levels claimed than a full chain holds: stops at 1 x 1.
  s = MakeDxt1(4, 4, 9, 3);
  s->compressed_size = 8 * 9;
  s->pixels = static_cast<unsigned char*>(realloc(s->pixels, 8 * 9));
  id = TAV_GenTextureDDS(s);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  TAV_RemoveTexture(id);
  TAV_FreeSurface(s);

  // Mipmaps off: one level only.
  TAV_Disable(0);
  s = MakeDxt1(64, 16, 7, 7);
  id = TAV_GenTextureDDS(s);
  EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 0);
  EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 64);
  EXPECT_EQ(LevelParam(1, GL_TEXTURE_WIDTH), 0);
  TAV_RemoveTexture(id);
  TAV_FreeSurface(s);

  // Not even level 0 present: an empty texture name.
  TAV_Enable(0);
  s = MakeDxt1(64, 16, 7, 1);
  // 100 bytes cannot hold level 0's 512, so no level is uploaded, yet a texture name is still
  // returned.
  s->compressed_size = 100;
  id = TAV_GenTextureDDS(s);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 0);
  TAV_RemoveTexture(id);
  TAV_FreeSurface(s);
}

// The window's pixels of a quad drawn with the texture bound, stretched and shrunk so that both
// filters and several mip levels are sampled.
Bytes DrawTextured(unsigned id) {
  // A 64 x 64 pixel grid with the origin at the bottom left. The left quad draws texture
  // coordinates 0..1 over 40 pixels; the right one draws 0..3 across 23 pixels and 0..5 up 64,
  // which relies on the repeat wrap StandardSettings sets.
  glViewport(0, 0, 64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, id);
  // With GL_REPLACE the pixels are the filtered texels alone, not modulated by the current colour.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glBegin(GL_QUADS);  // magnified
  glTexCoord2f(0, 0), glVertex2f(0, 0), glTexCoord2f(1, 0), glVertex2f(40, 0);
  glTexCoord2f(1, 1), glVertex2f(40, 40), glTexCoord2f(0, 1), glVertex2f(0, 40);
  glEnd();
  glBegin(GL_QUADS);  // shrunk, unevenly: between the mip levels
  glTexCoord2f(0, 0), glVertex2f(41, 0), glTexCoord2f(3, 0), glVertex2f(64, 0);
  glTexCoord2f(3, 5), glVertex2f(64, 64), glTexCoord2f(0, 5), glVertex2f(41, 64);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  Bytes px(64 * 64 * 4);
  TAV_PackedRows rows;
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // Restores the full-window viewport for the tests that follow.
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  return px;
}

TEST_F(GlLayer, DecodedDdsKeepsTheTexelsAndThePicture) {
  if (!GLEW_EXT_texture_compression_s3tc) GTEST_SKIP() << "no S3TC on this driver";
  TAV_Enable(0);
  TAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  // 16 x 8 has four levels, 16 x 8, 8 x 4, 4 x 2 and 2 x 1, taking 64, 16, 8 and 8 bytes.
  TAV_surface* s = MakeDxt1(16, 8, 4, 4);
  // Varied blocks: both colour orders (four colours, and three with transparent black).
  for (int i = 0; i < s->compressed_size; ++i) s->pixels[i] = static_cast<unsigned char>(i * 73 + (i >> 3) * 29);
  const unsigned compressed = TAV_GenTextureDDS(s);
  TAV_SetDecodeCompressed(true);
  // The same surface uploaded again, now decoded to plain texels before the upload.
  const unsigned decoded = TAV_GenTextureDDS(s);
  for (int l = 0; l < 4; ++l) {
    const int w = std::max(16 >> l, 1), h = std::max(8 >> l, 1);
    Bytes texels[2];
    for (int k = 0; k < 2; ++k) {
      glBindTexture(GL_TEXTURE_2D, k ? decoded : compressed);
      EXPECT_EQ(LevelParam(l, GL_TEXTURE_WIDTH), w);
      EXPECT_EQ(LevelParam(l, GL_TEXTURE_HEIGHT), h);
      texels[k].resize(size_t(w) * h * 4);
      TAV_PackedRows rows;
      glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, texels[k].data());
    }
    // Decoding must give exactly the texels the driver decompresses, level by level.
    EXPECT_EQ(texels[0], texels[1]) << "level " << l;
    // The decoded texture is the one bound after the inner loop, so this checks that its levels
    // are uncompressed.
    EXPECT_EQ(LevelParam(l, GL_TEXTURE_COMPRESSED), 0) << "level " << l;
  }
  EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 3);
  EXPECT_EQ(DrawTextured(compressed), DrawTextured(decoded));  // the same picture
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  TAV_RemoveTexture(compressed);
  TAV_RemoveTexture(decoded);
  TAV_FreeSurface(s);
}

// A texture with `levels` mip levels from size x size down, texel values from the seed.
GLuint LeveledTexture(int size, int levels, unsigned seed) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  TAV_PackedRows rows;
  for (int l = 0; l < levels; ++l, size = std::max(size / 2, 1)) {
    Bytes px(size_t(size) * size * 4);
    for (unsigned char& b : px) b = static_cast<unsigned char>(seed = seed * 1103515245u + 12345u);
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  // The maximum level is set to the last level supplied, matching the chains the packing test
  // expects.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  return id;
}

Bytes LevelRGBA(GLuint id, int level) {
  glBindTexture(GL_TEXTURE_2D, id);
  // The buffer is sized from the level's own width and height.
  Bytes px(size_t(LevelParam(level, GL_TEXTURE_WIDTH)) * LevelParam(level, GL_TEXTURE_HEIGHT) * 4);
  TAV_PackedRows rows;
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

TEST_F(GlLayer, PackTextureChannelsLevelByLevel) {
  // The packed texture is expected to take these filter and wrap settings.
  TAV_SetFilter(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  TAV_SetWrap(GL_CLAMP_TO_EDGE);
  const GLuint first = LeveledTexture(8, 4, 1), second = LeveledTexture(8, 4, 2), small = LeveledTexture(4, 3, 3);
  struct Case {
    GLuint a;
    int channels;
    GLuint b;
  } cases[] = {{first, 3, second}, {first, 2, second}, {first, 0, second}, {first, 3, 0}, {0, 2, second}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.channels << " " << c.b);
    const GLuint packed = TAV_PackTextureChannels(c.a, c.channels, c.b);
    ASSERT_NE(packed, 0u);
    glBindTexture(GL_TEXTURE_2D, packed);
    // All four levels of the 8 x 8 inputs reach the packed texture.
    EXPECT_EQ(TexParam(GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(TexParam(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    for (int l = 0; l < 4; ++l) {
      const Bytes got = LevelRGBA(packed, l);
      ASSERT_EQ(got.size(), size_t(8 >> l) * (8 >> l) * 4) << "level " << l;
      const Bytes a = c.a ? LevelRGBA(c.a, l) : Bytes(got.size(), 0);
      const Bytes b = c.b ? LevelRGBA(c.b, l) : Bytes(got.size(), 0);
      Bytes want(got.size());
      for (size_t i = 0; i < want.size(); ++i)
        want[i] = int(i % 4) < c.channels ? a[i] : b[i / 4 * 4 + i % 4 - c.channels];
      EXPECT_EQ(got, want) << "level " << l;
    }
    TAV_RemoveTexture(packed);
  }
  // A second texture without levels of the first's sizes is rescaled to them.
  const GLuint packed = TAV_PackTextureChannels(first, 3, small);
  glBindTexture(GL_TEXTURE_2D, packed);
  EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 8);
  EXPECT_EQ(LevelParam(3, GL_TEXTURE_WIDTH), 1);
  // Two zero textures, or more than four channels from the first, give 0.
  EXPECT_EQ(TAV_PackTextureChannels(0, 3, 0), 0u);
  EXPECT_EQ(TAV_PackTextureChannels(first, 5, second), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (GLuint id : {packed, first, second, small}) TAV_RemoveTexture(id);
}

TEST_F(GlLayer, CreateTextureTypes) {
  TAV_SetFilter(GL_LINEAR, GL_LINEAR);
  TAV_SetWrap(GL_REPEAT);
  struct Case {
    int type;
    GLint internal_format, min_filter, wrap;
  };
  // Types 5, 6 and 7 ignore the linear filter and repeat wrap set above: depth, depth-stencil and
  // float targets get nearest filtering and clamping.
  const Case cases[] = {
      {2, GL_RGB, GL_LINEAR, GL_REPEAT},
      {4, GL_RGBA, GL_LINEAR, GL_REPEAT},
      {5, GL_DEPTH_COMPONENT, GL_NEAREST, GL_CLAMP_TO_EDGE},
      {6, GL_DEPTH24_STENCIL8, GL_NEAREST, GL_CLAMP_TO_EDGE},
      {7, GL_RGBA32F, GL_NEAREST, GL_CLAMP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    unsigned id = TAV_CreateTexture(16, 8, c.type);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 16);
    EXPECT_EQ(LevelParam(0, GL_TEXTURE_HEIGHT), 8);
    if (c.type != 5) {  // drivers may widen the unsized depth format
      EXPECT_EQ(LevelParam(0, GL_TEXTURE_INTERNAL_FORMAT), c.internal_format);
    }
    EXPECT_EQ(TexParam(GL_TEXTURE_MIN_FILTER), c.min_filter);
    EXPECT_EQ(TexParam(GL_TEXTURE_WRAP_S), c.wrap);
    if (c.type == 5) {
      EXPECT_EQ(TexParam(GL_DEPTH_TEXTURE_MODE), GL_INTENSITY);
    }
    // Render targets are released through the same call as everything else.
    TAV_InitTextureManager();
    TAV_RemoveTexture(id);
    EXPECT_FALSE(glIsTexture(id));
  }
  // Type 9 gives a texture name with no image: level 0 reports width 0.
  unsigned bare = TAV_CreateTexture(16, 8, 9);
  EXPECT_TRUE(glIsTexture(bare));
  EXPECT_EQ(LevelParam(0, GL_TEXTURE_WIDTH), 0);
  TAV_RemoveTexture(bare);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------------------------
// Texture cache

class GlCache : public GlLayer {
 protected:
  void SetUp() override {
    GlLayer::SetUp();
    if (IsSkipped()) return;
    // Each test writes its files to its own directory, named after the test.
    dir_ = tavtest::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(TAV_InitTextureManager());
  }
  std::string Png(const std::string& name, int w, int h, int channels, const Bytes& px) {
    std::string path = dir_ + name;
    EXPECT_TRUE(WritePng(path, w, h, channels, px)) << path;
    return path;
  }
  std::string Junk(const std::string& name) {
    std::string path = dir_ + name;
    EXPECT_TRUE(tavtest::WriteFile(path, std::string("not an image")));
    return path;
  }
  // The entry for a name, or null when the cache holds none.
  const t_data* Entry(const std::string& name) { return TAV_TextureManager->find(name.c_str()); }
  std::string dir_;
};

TEST_F(GlCache, ReferenceCountsAndRelease) {
  std::string a = Png("a.png", 2, 2, 3, Pattern(12, 1));
  // The first load creates an entry with count 1; each further load or clone of the same name adds
  // 1 and returns the same id.
  unsigned id = TAV_LoadTexture(a.c_str());
  ASSERT_NE(id, 0u);
  EXPECT_EQ(TAV_LoadTexture(a.c_str()), id);
  ASSERT_NE(Entry(a), nullptr);
  EXPECT_EQ(Entry(a)->refcount, 2);
  EXPECT_TRUE(TAV_CloneTexture(a.c_str()));
  EXPECT_EQ(Entry(a)->refcount, 3);
  // Each removal takes 1 off the count; the GL texture and the entry go only when it reaches 0.
  TAV_RemoveTexture(id);
  TAV_RemoveTexture(id);
  EXPECT_TRUE(glIsTexture(id));
  EXPECT_EQ(Entry(a)->refcount, 1);
  TAV_RemoveTexture(id);
  EXPECT_FALSE(glIsTexture(id));
  EXPECT_EQ(Entry(a), nullptr);
  TAV_RemoveTexture(id);  // a further release finds nothing
  EXPECT_EQ(TAV_TextureManager->size(), 0u);

  // Cloning a name that is not cached fails and adds no entry.
  EXPECT_FALSE(TAV_CloneTexture((dir_ + "uncached.png").c_str()));
  EXPECT_EQ(TAV_TextureManager->size(), 0u);
}

TEST_F(GlCache, KeysAreCaseSensitiveAndMissingFilesRecordNothing) {
  std::string lower = Png("a.png", 1, 1, 3, {1, 2, 3});
  std::string upper = Png("A.png", 1, 1, 3, {4, 5, 6});
  // Keys compare exactly, so a.png and A.png are separate entries with separate textures.
  unsigned l = TAV_LoadTexture(lower.c_str());
  unsigned u = TAV_LoadTexture(upper.c_str());
  EXPECT_NE(l, 0u);
  EXPECT_NE(u, 0u);
  EXPECT_NE(l, u);
  EXPECT_EQ(TAV_TextureManager->size(), 2u);

  // A file that does not exist leaves no entry.
  EXPECT_EQ(TAV_LoadTexture((dir_ + "missing.png").c_str()), 0u);
  EXPECT_EQ(TAV_TextureManager->size(), 2u);

  // An existing file that does not decode is recorded with id 0 and counts up.
  std::string junk = Junk("junk.png");
  EXPECT_EQ(TAV_LoadTexture(junk.c_str()), 0u);
  EXPECT_EQ(TAV_LoadTexture(junk.c_str()), 0u);
  ASSERT_NE(Entry(junk), nullptr);
  EXPECT_EQ(Entry(junk)->id, 0u);
  EXPECT_EQ(Entry(junk)->refcount, 2);
  // Removing id 0 does not touch an entry whose id is 0, so its count stays 2.
  TAV_RemoveTexture(0);
  EXPECT_EQ(Entry(junk)->refcount, 2);
}

TEST_F(GlCache, TexturingOffLoadsNothing) {
  std::string a = Png("a.png", 1, 1, 3, {1, 2, 3});
  unsigned id = TAV_LoadTexture(a.c_str());
  ASSERT_NE(id, 0u);
  // With texturing off (code 3), loads give 0 and neither add entries nor raise counts, even for a
  // cached name.
  TAV_Disable(3);
  EXPECT_EQ(TAV_LoadTexture(a.c_str()), 0u);
  EXPECT_EQ(TAV_LoadTexture(Png("b.png", 1, 1, 3, {1, 2, 3}).c_str()), 0u);
  EXPECT_EQ(Entry(a)->refcount, 1);
  EXPECT_EQ(TAV_TextureManager->size(), 1u);
  TAV_Enable(3);
  EXPECT_EQ(TAV_LoadTexture(a.c_str()), id);
  EXPECT_EQ(Entry(a)->refcount, 2);
}

TEST_F(GlCache, RemovalMovesTheLastEntryIntoTheGap) {
  std::string e1 = Png("e1.png", 1, 1, 3, {1, 1, 1});
  std::string e2 = Png("e2.png", 1, 1, 3, {2, 2, 2});
  std::string e3 = Png("e3.png", 1, 1, 3, {3, 3, 3});
  unsigned id1 = TAV_LoadTexture(e1.c_str());
  TAV_LoadTexture(e2.c_str());
  TAV_LoadTexture(e3.c_str());
  // Removing the first entry moves the last one into its slot, so e3 now comes before e2; at()
  // beyond the size gives null.
  TAV_RemoveTexture(id1);
  ASSERT_EQ(TAV_TextureManager->size(), 2u);
  EXPECT_EQ(std::string(TAV_TextureManager->at(0)->name), e3);
  EXPECT_EQ(std::string(TAV_TextureManager->at(1)->name), e2);
  EXPECT_EQ(TAV_TextureManager->at(2), nullptr);
}

TEST_F(GlCache, SuffixAndExtensionCandidates) {
  // The files hold junk, so every load gives 0, yet the entry each leaves records which candidate
  // name existed.
  Junk("tree.png");
  Junk("tree_low.png");
  Junk("tree.dds");
  Junk("bush.png");
  Junk("bush_low.png");
  Junk("rock");
  Junk("rock_low.dds");
  TAV_SetTextureSuffix("_low");
  TAV_SetTextureExtension(".dds");
  // Relative names: the split looks for the last dot anywhere, folders included.
  char here[4096];
  // The names below are relative to the test directory, so the current directory is changed for
  // the cases and restored at the end.
  ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  struct Case {
    bool suffix, extension;
    const char* name;
    const char* key;  // the substituted name that lands in the cache, or null for none
  };
  const Case cases[] = {
      {false, true, "tree.png", "tree.dds"},      // extension replaced
      {false, true, "bush.png", "bush.png"},      // no bush.dds: the name unchanged
      {false, true, "rock", "rock"},              // no dot, no rock.dds
      {true, false, "tree.png", "tree_low.png"},  // suffix inserted
      {true, false, "stone.png", nullptr},        // no fallback for the suffix alone
      {true, true, "rock", "rock_low.dds"},       // both
      {true, true, "bush.png", "bush_low.png"},   // both, falling back to the own extension
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh cache per case, so its single entry is that case's key.
    TAV_FreeTextureManager();
    TAV_InitTextureManager();
    if (c.suffix) TAV_Enable(4); else TAV_Disable(4);
    if (c.extension) TAV_Enable(5); else TAV_Disable(5);
    // A candidate is used only when its file exists. stone.png and stone_low.png both lack a file,
    // so nothing is recorded.
    EXPECT_EQ(TAV_LoadTexture(c.name), 0u);
    if (c.key) {
      ASSERT_EQ(TAV_TextureManager->size(), 1u);
      EXPECT_EQ(std::string(TAV_TextureManager->at(0)->name), c.key);
    } else {
      EXPECT_EQ(TAV_TextureManager->size(), 0u);
    }
  }
  // A name of one character cannot be split.
  TAV_Enable(4);
  // The suffix cannot be placed in a name this short; the load gives 0.
  EXPECT_EQ(TAV_LoadTexture("x"), 0u);
  // The switches alone do nothing without stored texts.
  TAV_FreeTextureSuffix();
  TAV_FreeTextureExtension();
  TAV_FreeTextureManager();
  TAV_InitTextureManager();
  TAV_LoadTexture("tree.png");
  ASSERT_EQ(TAV_TextureManager->size(), 1u);
  EXPECT_EQ(std::string(TAV_TextureManager->at(0)->name), "tree.png");
  ASSERT_EQ(chdir(here), 0);
}

TEST_F(GlCache, GeneratedAndInsertedTexturesAreOwnedOnce) {
  std::string file = Junk("skin.png");
  TAV_surface* s = MakeSurface(2, 2, 3, Pattern(12, 4));
  // The surface supplies the pixels, but the name must be a file that can be read; its junk
  // content is never decoded.
  unsigned id = TAV_GenerateTexture(file.c_str(), s);
  ASSERT_NE(id, 0u);
  // A second call with no surface finds the cached entry, returns the same id and raises its count
  // to 2.
  EXPECT_EQ(TAV_GenerateTexture(file.c_str(), nullptr), id);
  EXPECT_EQ(Entry(file)->refcount, 2);
  // The name must be a readable file.
  EXPECT_EQ(TAV_GenerateTexture((dir_ + "nofile.png").c_str(), s), 0u);
  TAV_FreeSurface(s);

  // A texture the caller made itself, handed to the cache under a made-up name.
  unsigned own = TAV_CreateTexture(4, 4, 4);
  EXPECT_TRUE(TAV_TextureManager->insert("#mask 255 0 0", own));
  EXPECT_FALSE(TAV_TextureManager->insert("#mask 255 0 0", own));
  EXPECT_TRUE(TAV_CloneTexture("#mask 255 0 0"));
  // The clone raised the count to 2, so the first removal keeps the texture and the second deletes
  // it.
  TAV_RemoveTexture(own);
  EXPECT_TRUE(glIsTexture(own));
  TAV_RemoveTexture(own);
  EXPECT_FALSE(glIsTexture(own));

  // Freeing the cache deletes what it still holds.
  TAV_FreeTextureManager();
  EXPECT_FALSE(glIsTexture(id));
}

TEST_F(GlCache, FlipsApplyOnTheFirstLoadOnly) {
  std::string a = Png("ab.png", 2, 1, 3, {1, 2, 3, 4, 5, 6});
  // The second and third arguments mirror the image in x and in y.
  unsigned id = TAV_LoadTexture(a.c_str(), true, false);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(ReadBack(2, 1, GL_RGB, 3), (Bytes{4, 5, 6, 1, 2, 3}));
  // A cached load returns the texture as first uploaded, whatever flips are asked for later.
  EXPECT_EQ(TAV_LoadTexture(a.c_str()), id);  // cached: the same texture, still mirrored
  std::string b = Png("cd.png", 1, 2, 3, {1, 2, 3, 4, 5, 6});
  id = TAV_LoadTexture(b.c_str(), false, true);
  EXPECT_EQ(ReadBack(1, 2, GL_RGB, 3), (Bytes{4, 5, 6, 1, 2, 3}));
}

TEST_F(GlCache, AlphaTexture) {
  std::string colour = Png("c.png", 2, 2, 3, {255, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::string grey = Png("g.png", 2, 2, 1, {128, 128, 128, 128});
  // RGB from the first image, alpha from the grey one; the result is not cached.
  unsigned id = TAV_LoadTextureAlpha(colour.c_str(), grey.c_str());
  ASSERT_NE(id, 0u);
  EXPECT_EQ(TAV_TextureManager->size(), 0u);  // uncached
  EXPECT_EQ(ReadBack(2, 2, GL_RGBA, 4),
            (Bytes{255, 0, 255, 128, 1, 2, 3, 128, 4, 5, 6, 128, 7, 8, 9, 128}));
  TAV_RemoveTexture(id);

  // With keying on, the magenta pixel's alpha becomes 0 in place of the mask's 128.
  TAV_Enable(1);
  TAV_SetAlphaRGB(255, 0, 255);
  id = TAV_LoadTextureAlpha(colour.c_str(), grey.c_str());
  EXPECT_EQ(ReadBack(2, 2, GL_RGBA, 4),
            (Bytes{255, 0, 255, 0, 1, 2, 3, 128, 4, 5, 6, 128, 7, 8, 9, 128}));
  TAV_RemoveTexture(id);
  TAV_Disable(1);

  // A larger RGBA alpha image is read by its own layout: its first byte per pixel, by position.
  Bytes big(3 * 3 * 4, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) big[(y * 3 + x) * 4] = static_cast<uint8_t>(10 * y + x);
  std::string rgba = Png("big.png", 3, 3, 4, big);
  id = TAV_LoadTextureAlpha(colour.c_str(), rgba.c_str());
  ASSERT_NE(id, 0u);
  Bytes got = ReadBack(2, 2, GL_RGBA, 4);
  EXPECT_EQ(got[3], 0);
  EXPECT_EQ(got[7], 1);
  EXPECT_EQ(got[11], 10);
  EXPECT_EQ(got[15], 11);
  TAV_RemoveTexture(id);

  // An alpha image smaller than the colour image, or one that is missing: nothing.
  std::string small = Png("s.png", 1, 2, 1, {1, 2});
  EXPECT_EQ(TAV_LoadTextureAlpha(colour.c_str(), small.c_str()), 0u);
  EXPECT_EQ(TAV_LoadTextureAlpha(colour.c_str(), (dir_ + "none.png").c_str()), 0u);
  EXPECT_EQ(TAV_LoadTextureAlpha((dir_ + "none.png").c_str(), grey.c_str()), 0u);
}

TEST_F(GlCache, MixedTexture) {
  std::string first = Png("first.png", 2, 2, 3, Filled(2, 2, 3, {200, 100, 0}));
  std::string second = Png("second.png", 2, 2, 4, Filled(2, 2, 4, {0, 100, 200, 255}));
  struct Case {
    uint8_t mask;
    Bytes pixel;
  };
  // Mask 255 gives the first image and 0 the second. At 128 the expected values fit a blend
  // weighted by mask / 255: 200 and 0 give 100, and 100 and 100 stay 100.
  const Case cases[] = {{255, {200, 100, 0}}, {0, {0, 100, 200}}, {128, {100, 100, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mask));
    // Rewriting the same mask path each case is harmless because mixed textures are not cached.
    std::string mask = Png("mask.png", 2, 2, 1, Bytes(4, c.mask));
    unsigned id = TAV_GenMixedTexture(first.c_str(), second.c_str(), mask.c_str(), false, false);
    ASSERT_NE(id, 0u);
    Bytes want;
    for (int i = 0; i < 4; ++i) want.insert(want.end(), c.pixel.begin(), c.pixel.end());
    EXPECT_EQ(ReadBack(2, 2, GL_RGB, 3), want);
    TAV_RemoveTexture(id);
  }
  // The flips mirror the mask only: white on the left, flipped to the right.
  std::string half = Png("half.png", 2, 2, 1, {255, 0, 255, 0});
  unsigned mixed = TAV_GenMixedTexture(first.c_str(), second.c_str(), half.c_str(), true, false);
  ASSERT_NE(mixed, 0u);
  EXPECT_EQ(ReadBack(2, 2, GL_RGB, 3),
            (Bytes{0, 100, 200, 200, 100, 0, 0, 100, 200, 200, 100, 0}));
  TAV_RemoveTexture(mixed);

  // A second image of another size is brought to the first one's size.
  std::string wide = Png("wide.png", 4, 1, 3, Filled(4, 1, 3, {0, 0, 0}));
  std::string white = Png("white.png", 2, 2, 1, Bytes(4, 255));
  unsigned id = TAV_GenMixedTexture(first.c_str(), wide.c_str(), white.c_str(), false, false);
  EXPECT_NE(id, 0u);
  TAV_RemoveTexture(id);
  // Undecodable inputs give nothing.
  std::string junk = Junk("junk.png");
  EXPECT_EQ(TAV_GenMixedTexture(first.c_str(), junk.c_str(), white.c_str(), false, false), 0u);
  EXPECT_EQ(TAV_GenMixedTexture(first.c_str(), second.c_str(), junk.c_str(), false, false), 0u);
  EXPECT_EQ(TAV_GenMixedTexture(junk.c_str(), second.c_str(), white.c_str(), false, false), 0u);
  // Mixed textures never enter the cache.
  EXPECT_EQ(TAV_TextureManager->size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// GLSL programs

const char kVertex[] =
    "#version 110\n"
    "void main() { gl_Position = ftransform(); }\n";
// Both sources are GLSL 1.10, so they compile in a compatibility context.
const char kFragment[] =
    "#version 110\n"
    "void main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }\n";

// One record per call of the log callback: the shader's type, the file name passed, and its
// source.
struct LogRecord {
  GLint type;
  std::string file;
  std::string source;
};
std::vector<LogRecord> g_log;
std::vector<unsigned> g_prelink;

// Called once per shader with the file the source came from. The source is read back from GL into
// 256 bytes, which is enough for the short sources used here.
void RecordLog(unsigned shader, const char* file) {
  GLint type = 0;
  glGetShaderiv(shader, GL_SHADER_TYPE, &type);
  char source[256] = {};
  glGetShaderSource(shader, sizeof(source), nullptr, source);
  g_log.push_back({type, file ? file : "", source});
}

// Records how many shaders are attached when the pre-link callback runs.
void RecordPreLink(unsigned program) {
  GLint linked = -1;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  GLint attached = 0;
  glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
  g_prelink.push_back(static_cast<unsigned>(attached));
}

bool Linked(unsigned program) {
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked == GL_TRUE;
}

class GlShaders : public GlLayer {
 protected:
  void SetUp() override {
    GlLayer::SetUp();
    if (IsSkipped()) return;
    dir_ = tavtest::MakeTempSubdir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    vs_ = dir_ + "a.vert";
    fs_ = dir_ + "a.frag";
    ASSERT_TRUE(tavtest::WriteFile(vs_, std::string(kVertex)));
    ASSERT_TRUE(tavtest::WriteFile(fs_, std::string(kFragment)));
    g_log.clear();
    g_prelink.clear();
  }
  std::string dir_, vs_, fs_;
};

TEST_F(GlShaders, VertexFragmentProgramLinksAndLogsInOrder) {
  // The fragment file comes first in the arguments and in the order the callback is called.
  unsigned program = TAV_LoadFragmentVertexShader(fs_.c_str(), vs_.c_str(), RecordLog);
  ASSERT_NE(program, 0u);
  EXPECT_TRUE(Linked(program));
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0].type, GL_FRAGMENT_SHADER);
  EXPECT_EQ(g_log[0].file, fs_);
  EXPECT_EQ(g_log[1].type, GL_VERTEX_SHADER);
  EXPECT_EQ(g_log[1].file, vs_);
  GLint attached = -1;
  glGetProgramiv(program, GL_ATTACHED_SHADERS, &attached);
  // The shaders are detached and deleted once the program is linked.
  EXPECT_EQ(attached, 0);  // detached and deleted after the link
  glDeleteProgram(program);

  // The log callback may be null.
  program = TAV_LoadFragmentShader(fs_.c_str(), nullptr);
  EXPECT_TRUE(Linked(program));
  glDeleteProgram(program);
}

TEST_F(GlShaders, MissingSourceNeverReachesGl) {
  unsigned program =
      TAV_LoadFragmentVertexShader(fs_.c_str(), (dir_ + "none.vert").c_str(), RecordLog);
  // A program name still comes back although it cannot link, and the callback is still called for
  // both shaders.
  ASSERT_NE(program, 0u);
  EXPECT_FALSE(Linked(program));
  EXPECT_EQ(g_log.size(), 2u);
  glDeleteProgram(program);
  program = TAV_LoadFragmentShader(nullptr, RecordLog);
  EXPECT_FALSE(Linked(program));
  glDeleteProgram(program);
}

TEST_F(GlShaders, GeometryFormCallsPreLinkWithEverythingAttached) {
  // Geometry shaders need GL 3.2.
  if (!GLEW_VERSION_3_2) GTEST_SKIP() << "no geometry shaders";
  const std::string gs = dir_ + "a.geom";
  ASSERT_TRUE(tavtest::WriteFile(gs, std::string("#version 150 compatibility\n"
                                                 "layout(triangles) in;\n"
                                                 "layout(triangle_strip, max_vertices = 3) out;\n"
                                                 "void main() {\n"
                                                 "  for (int i = 0; i < 3; ++i) {\n"
                                                 "    gl_Position = gl_in[i].gl_Position;\n"
                                                 "    EmitVertex();\n"
                                                 "  }\n"
                                                 "  EndPrimitive();\n"
                                                 "}\n")));
  unsigned program = TAV_LoadFragmentGeometryVertexShader(fs_.c_str(), gs.c_str(), vs_.c_str(),
                                                          RecordPreLink, RecordLog);
  ASSERT_EQ(g_prelink.size(), 1u);
  EXPECT_EQ(g_prelink[0], 3u);
  ASSERT_EQ(g_log.size(), 3u);
  EXPECT_EQ(g_log[0].type, GL_FRAGMENT_SHADER);
  EXPECT_EQ(g_log[1].type, GL_GEOMETRY_SHADER);
  EXPECT_EQ(g_log[2].type, GL_VERTEX_SHADER);
  EXPECT_TRUE(Linked(program));
  glDeleteProgram(program);
}

using tavtest::Gunzip;
using tavtest::Gzip;

// Four bytes little-endian, as a signed value; the top byte is widened to unsigned before its
// shift so it lands in bit 31 without an int overflow.
int32_t Le32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                              (static_cast<uint32_t>(b[at + 3]) << 24));
}

TEST_F(GlShaders, PackedFileLayout) {
  const std::string abc = dir_ + "abc.frag";
  ASSERT_TRUE(tavtest::WriteFile(abc, std::string("abc")));
  const std::string packed = dir_ + "abc.pak";
  // The layout: a 16-bit count of sections, then per section a 32-bit length that counts the
  // terminating zero, followed by one 32-bit code per byte. "abc" gives 2 + 4 + 16 = 22 bytes.
  ASSERT_TRUE(TAV_GenerateShaderFile(abc.c_str(), packed.c_str()));
  Bytes b = Gunzip(packed);
  ASSERT_EQ(b.size(), 2u + 4u + 4u * 4u);
  EXPECT_EQ(b[0] | (b[1] << 8), 1);  // count
  EXPECT_EQ(Le32(b, 2), 4);          // length with the zero
  // The codes of a, b, c and the zero differ by the byte differences.
  const int32_t za = Le32(b, 6);
  // Each code minus the code of 'a' equals the byte minus 'a': 1 for 'b', 2 for 'c', and -'a' for
  // the zero.
  EXPECT_EQ(Le32(b, 10) - za, 1);
  EXPECT_EQ(Le32(b, 14) - za, 2);
  EXPECT_EQ(Le32(b, 18) - za, -'a');

  // Fragment, unreadable vertex, readable geometry: one section.
  ASSERT_TRUE(TAV_GenerateShaderFile(fs_.c_str(), (dir_ + "none.vert").c_str(), vs_.c_str(),
                                     packed.c_str(), GL_TRIANGLES, GL_TRIANGLE_STRIP));
  b = Gunzip(packed);
  EXPECT_EQ(b[0] | (b[1] << 8), 1);

  // Three sections: the geometry types sit between the third length and its codes.
  ASSERT_TRUE(TAV_GenerateShaderFile(fs_.c_str(), vs_.c_str(), abc.c_str(), packed.c_str(),
                                     GL_TRIANGLES, GL_TRIANGLE_STRIP));
  b = Gunzip(packed);
  EXPECT_EQ(b[0] | (b[1] << 8), 3);
  // sizeof(kFragment) counts the terminating zero, the same as the stored length, so this is the
  // offset of the second length.
  size_t at = 2 + 4 + 4 * (sizeof(kFragment));
  ASSERT_EQ(Le32(b, 2), static_cast<int32_t>(sizeof(kFragment)));
  ASSERT_EQ(Le32(b, at), static_cast<int32_t>(sizeof(kVertex)));
  at += 4 + 4 * sizeof(kVertex);
  EXPECT_EQ(Le32(b, at), 4);
  // The third section's length is followed by the two geometry primitive types as 16-bit values
  // before its codes.
  EXPECT_EQ(b[at + 4] | (b[at + 5] << 8), GL_TRIANGLES);
  EXPECT_EQ(b[at + 6] | (b[at + 7] << 8), GL_TRIANGLE_STRIP);
  // 8 bytes of length and types plus 16 bytes of codes for "abc" and its zero end the file.
  EXPECT_EQ(b.size(), at + 8 + 16);
}

TEST_F(GlShaders, PackedFileRoundTrip) {
  const std::string packed = dir_ + "prog.pak";
  ASSERT_TRUE(TAV_GenerateShaderFile(fs_.c_str(), vs_.c_str(), packed.c_str()));
  unsigned program = TAV_LoadShaderProgram(packed.c_str(), RecordLog);
  ASSERT_NE(program, 0u);
  EXPECT_TRUE(Linked(program));
  ASSERT_EQ(g_log.size(), 2u);
  EXPECT_EQ(g_log[0].type, GL_FRAGMENT_SHADER);
  // Shaders from a packed file are reported under the packed file's path, with the source as
  // stored.
  EXPECT_EQ(g_log[0].file, packed);
  EXPECT_EQ(g_log[1].type, GL_VERTEX_SHADER);
  EXPECT_EQ(g_log[1].source, kVertex);
  glDeleteProgram(program);

  // The single-section form gives one fragment shader with the stored source.
  const std::string abc = dir_ + "abc.frag";
  ASSERT_TRUE(tavtest::WriteFile(abc, std::string("abc")));
  // A one-section file loads as a single fragment shader.
  ASSERT_TRUE(TAV_GenerateShaderFile(abc.c_str(), packed.c_str()));
  g_log.clear();
  program = TAV_LoadShaderProgram(packed.c_str(), RecordLog);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0].type, GL_FRAGMENT_SHADER);
  EXPECT_EQ(g_log[0].source, "abc");
  glDeleteProgram(program);
}

TEST_F(GlShaders, PackedFileCorruptForms) {
  const std::string packed = dir_ + "good.pak";
  ASSERT_TRUE(TAV_GenerateShaderFile(fs_.c_str(), vs_.c_str(), packed.c_str()));
  const Bytes good = Gunzip(packed);
  // A copy of the valid bytes with the given bytes written over them at offset at.
  auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + at);
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Counts outside 1 to 3, a count above the sections present, lengths of 0, negative or beyond
  // the data, and data that ends inside a length or among the codes. Each must fail before any
  // shader reaches the callback.
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {1}},
      {"count 0", with(0, {0, 0})},
      {"count 4", with(0, {4, 0})},
      {"count -1", with(0, {0xFF, 0xFF})},
      {"count 3 without a third section", with(0, {3, 0})},
      {"length 0", with(2, {0, 0, 0, 0})},
      {"negative length", with(2, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"huge length", with(2, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"truncated length", Bytes(good.begin(), good.begin() + 4)},
      {"truncated codes", Bytes(good.begin(), good.end() - 3)},
      {"second section cut", Bytes(good.begin(), good.begin() + 6 + 4 * sizeof(kFragment) + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_ + "bad.pak";
    ASSERT_TRUE(Gzip(path, c.bytes));
    g_log.clear();
    EXPECT_EQ(TAV_LoadShaderProgram(path.c_str(), RecordLog), 0u);
    EXPECT_TRUE(g_log.empty());
  }
  // A gzip stream cut short, and no file at all.
  const Bytes raw = tavtest::ReadFile(packed);
  ASSERT_GT(raw.size(), 20u);
  const std::string cut = dir_ + "cut.pak";
  ASSERT_TRUE(tavtest::WriteFile(cut, Bytes(raw.begin(), raw.begin() + raw.size() / 2)));
  EXPECT_EQ(TAV_LoadShaderProgram(cut.c_str(), nullptr), 0u);
  EXPECT_EQ(TAV_LoadShaderProgram((dir_ + "none.pak").c_str(), nullptr), 0u);
  // A null path gives 0.
  EXPECT_EQ(TAV_LoadShaderProgram(nullptr, nullptr), 0u);
}

TEST_F(GlShaders, GenerateReportsWhatItCannotDo) {
  // A missing source leaves no output file with content.
  EXPECT_FALSE(TAV_GenerateShaderFile((dir_ + "none.frag").c_str(), (dir_ + "x.pak").c_str()));
  EXPECT_FALSE(tavtest::ReadFile(dir_ + "x.pak").size() > 0);
  // An output path in a directory that does not exist, and a null output path, both give false.
  EXPECT_FALSE(TAV_GenerateShaderFile(fs_.c_str(), (dir_ + "no/such/dir/x.pak").c_str()));
  EXPECT_FALSE(TAV_GenerateShaderFile(fs_.c_str(), nullptr));
}

// ---------------------------------------------------------------------------------------------
// 2-D drawing and render states

TEST_F(GlLayer, TwoDModeRestoresTheMatrices) {
  // Non-identity matrices and depth testing, so that leaving and restoring them can be seen.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 10, 0, 10, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  glEnable(GL_DEPTH_TEST);
  GLfloat proj[16], model[16], m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, model);

  // Inside 2-D mode depth testing is off, both matrices are identity and the modelview matrix is
  // current.
  TAV_Beg2dMode();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  // Indices 0, 5, 10 and 15 are the diagonal of a column-major 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);
  // Leaving 2-D mode restores both matrices, depth testing and the matrix mode.
  TAV_End2dMode();

  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], proj[i]);
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], model[i]);
  // Resets both matrices so later tests start from identity.
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLayer, Quad2dCoversTheViewport) {
  if (!GLEW_ARB_framebuffer_object) GTEST_SKIP() << "no framebuffer objects";
  // Type 4 gives an RGBA texture, used here as the colour attachment of an 8 x 8 framebuffer.
  unsigned target = TAV_CreateTexture(8, 8, 4);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 8, 8);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Texturing, lighting and culling off and a white colour, so any covered pixel reads 255 in
  // every byte.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glColor4f(1, 1, 1, 1);
  // These arguments cover the whole 8 x 8 target: every byte reads back 255.
  TAV_CreateQuad2d(0, 0, 0, 0, 2, 2);
  Bytes px(8 * 8 * 4);
  {
    TAV_PackedRows rows;
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i], 255) << i;

  // A half-size quad on the left leaves the right half clear.
  glClear(GL_COLOR_BUFFER_BIT);
  // The expected pixels fit a quad of width 1 centred at x = -0.5, which covers the left half from
  // -1 to 0.
  TAV_CreateQuad2d(0, 0, -0.5f, 0, 1, 2);
  {
    TAV_PackedRows rows;
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  }
  // Row 4, column 1 lies in the left half and column 6 in the right; the red byte shows each.
  EXPECT_EQ(px[(4 * 8 + 1) * 4], 255);
  EXPECT_EQ(px[(4 * 8 + 6) * 4], 0);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  TAV_RemoveTexture(target);
  // Unbinds and deletes the framebuffer and restores the window's viewport for later tests.
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlLayer, SwapIntervalIsReportedConsistently) {
  // A false answer from TAV_SetVSync means no interval control here, and the test is skipped.
  if (!TAV_SetVSync(0)) GTEST_SKIP() << "the driver offers no swap-interval control here";
  EXPECT_EQ(TAV_GetVSync(), 0);
  // Setting an interval of 1 may fail; it is checked only when accepted.
  if (TAV_SetVSync(1)) {
    EXPECT_EQ(TAV_GetVSync(), 1);
  }
  TAV_SetVSync(0);
}

TEST_F(GlLayer, WireFrameToggleAndSphereMap) {
  GLint modes[2] = {0, 0};
  // Without an argument each call toggles between line and fill mode.
  TAV_WireFrame();
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  TAV_WireFrame();
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
  // An explicit true sets line mode, seen in the second value of GL_POLYGON_MODE, the back faces;
  // false then restores fill.
  TAV_WireFrame(true);
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[1], GL_LINE);
  TAV_WireFrame(false);

  // Environment mode generates S and T by sphere mapping; leaving it disables both.
  TAV_BegEnvMode();
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
  GLint gen = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &gen);
  EXPECT_EQ(gen, GL_SPHERE_MAP);
  TAV_EndEnvMode();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

}  // namespace
