// Screen framebuffers (sizes and completeness), OpenGL defaults and the material reset, the BMP
// writer, the screen quads and the rigid 4 x 4 inverse.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gl_env.h"
#include "buildings.h"
#include "loading.h"
#include "ms3d_builder.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "test_util.h"

namespace {

// Reads four bytes at `at` as a little-endian unsigned 32-bit value; the top byte is widened to
// uint32_t before the shift by 24 so a byte of 0x80 or more cannot land in an int's sign bit.
// Bytes 36 00 00 00 give 54.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Each case gives the stored row length, which is w * 3 rounded up to a multiple of 4: 2 wide
// gives 6, then 8; 4 wide gives 12 as is; 3 wide gives 9, then 12; 1 wide gives 3, then 4.
TEST(Bmp, HeaderAndPaddedRows) {
  const struct {
    int w, h;
    uint32_t row;  // bytes per stored row
  } cases[] = {{2, 2, 8}, {4, 1, 12}, {3, 3, 12}, {1, 5, 4}};
  for (const auto& c : cases) {
    std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h * 3);
    // Every byte gets its own value, i + 1, so a shifted or swapped byte shows up. The largest
    // case has 27 bytes, so the values never wrap.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i + 1);
    const std::string path = tavtest::TempDir() + "/shot.bmp";
    ASSERT_TRUE(SaveImageBMP(path.c_str(), pixels.data(), c.w, c.h));
    const std::vector<uint8_t> file = tavtest::ReadFile(path);
    // The file is a 54-byte header followed by row * h image bytes. For the 3 x 3 case that is 12
    // * 3 = 36, so 90 bytes in all.
    const uint32_t image = c.row * c.h;
    ASSERT_EQ(file.size(), 54u + image) << c.w << "x" << c.h;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // These are the standard BMP header fields: file size at 2, pixel data offset at 10, info
    // header size at 14, width and height at 18 and 22, bits per pixel at 28 and image size at 34.
    EXPECT_EQ(LE32(file, 2), 54u + image);
    EXPECT_EQ(LE32(file, 10), 54u);
    EXPECT_EQ(LE32(file, 14), 40u);
    EXPECT_EQ(LE32(file, 18), static_cast<uint32_t>(c.w));
    EXPECT_EQ(LE32(file, 22), static_cast<uint32_t>(c.h));
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(LE32(file, 34), image);
    // Row y of the file must equal input row y byte for byte. The bytes past w * 3 up to the row
    // length must be zero padding.
    for (int y = 0; y < c.h; y++) {
      EXPECT_EQ(0, memcmp(&file[54 + y * c.row], &pixels[static_cast<size_t>(y) * c.w * 3], c.w * 3));
      for (uint32_t p = c.w * 3; p < c.row; p++) EXPECT_EQ(file[54 + y * c.row + p], 0);
    }
  }
}

// Each call must return false: a folder that does not exist, a zero width, and null pixels.
TEST(Bmp, UnwritablePathOrBadSize) {
  const uint8_t px[3] = {1, 2, 3};
  EXPECT_FALSE(SaveImageBMP("/no/such/folder/x.bmp", px, 1, 1));
  EXPECT_FALSE(SaveImageBMP((tavtest::TempDir() + "/z.bmp").c_str(), px, 0, 1));
  EXPECT_FALSE(SaveImageBMP((tavtest::TempDir() + "/z.bmp").c_str(), nullptr, 1, 1));
}

TEST(FastInvert, TranslationAndRotation) {
  // The matrix is column-major, so elements 12 to 14 hold the translation (1, 2, 3). Inverting a
  // pure translation negates it.
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  double out[16];
  FastInvert4(m, out);
  EXPECT_DOUBLE_EQ(out[12], -1);
  EXPECT_DOUBLE_EQ(out[13], -2);
  EXPECT_DOUBLE_EQ(out[14], -3);
  EXPECT_DOUBLE_EQ(out[15], 1);
  // 90 degrees about z, then moved: the product with the inverse is the identity.
  double r[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  FastInvert4(r, out);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      double s = 0;
      // r[k*4+i] is r at row i, column k, and out[j*4+k] is out at row k, column j. So s is entry
      // (i, j) of r times out, and it must be within 1e-12 of the identity.
      for (int k = 0; k < 4; k++) s += r[k * 4 + i] * out[j * 4 + k];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
}

TEST(VMat, ColumnMajorProduct) {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  float v[4] = {1, 1, 1, 1};
  // The product is written back into v. The translation column (4, 5, 6) is added to (1, 1, 1, 1),
  // which gives (5, 6, 7, 1).
  VMatMult(m, v);
  EXPECT_FLOAT_EQ(v[0], 5);
  EXPECT_FLOAT_EQ(v[1], 6);
  EXPECT_FLOAT_EQ(v[2], 7);
  EXPECT_FLOAT_EQ(v[3], 1);
}

// The bound framebuffer's colour (`channels` bytes a pixel in `format`) and depth.
void ReadColourAndDepth(int w, int h, GLenum format, int channels, std::vector<uint8_t>& colour,
                        std::vector<float>& depth) {
  colour.resize(static_cast<size_t>(w) * h * channels);
  depth.resize(static_cast<size_t>(w) * h);
  // A pack alignment of 1 keeps the rows tight, so w * h * channels bytes suffice. Without it,
  // GL_RGB rows whose width is not a multiple of 4 would be padded and would overrun the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, format, GL_UNSIGNED_BYTE, colour.data());
  glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
}

// SetUp saves the screen and reduced sizes because tests overwrite them before InitScreenFBO.
// TearDown restores them and binds the default framebuffer again.
class RenderGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    saved_[0] = scwidth;
    saved_[1] = scheight;
    saved_[2] = rozmx;
    saved_[3] = rozmy;
  }
  void TearDown() override {
    scwidth = saved_[0];
    scheight = saved_[1];
    rozmx = saved_[2];
    rozmy = saved_[3];
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  }
  // The query binds rb, reads one parameter and then unbinds, so no renderbuffer stays bound after
  // the call.
  static GLint RenderbufferSize(GLuint rb, GLenum what) {
    GLint v = 0;
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, rb);
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, what, &v);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    return v;
  }
  // Completeness once a colour target of the same size is attached (the passes attach theirs).
  static GLenum StatusWithColour(GLuint fbo, int w, int h) {
    // A w x h RGBA texture with no data is attached to fbo only for the completeness check. It is
    // detached and deleted afterwards, so the framebuffer keeps only its own attachments.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, tex, 0);
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteTextures(1, &tex);
    return status;
  }
  int saved_[4];
};

TEST_F(RenderGl, FramebufferObjectsWork) { EXPECT_TRUE(InitFBO()); }

TEST_F(RenderGl, ScreenFramebufferSizesAndCompleteness) {
  const struct {
    int w, h, rw, rh;
  } cases[] = {{1024, 768, 160, 90}, {640, 480, 224, 168}};
  // In both cases the full-size renderbuffer sRB must follow scwidth/scheight. fRB and the SSAO
  // buffer must follow rozmx/rozmy, and the SSAO buffer needs at least 24 depth bits.
  for (const auto& c : cases) {
    scwidth = c.w;
    scheight = c.h;
    rozmx = c.rw;
    rozmy = c.rh;
    InitScreenFBO();
    ASSERT_NE(sFBO, 0u);
    ASSERT_NE(fFBO, 0u);
    ASSERT_NE(FBO_SSAO, 0u);
    EXPECT_EQ(fsFBO, 0u);  // the 4096 pair only for the developer dump
    EXPECT_EQ(RenderbufferSize(sRB, GL_RENDERBUFFER_WIDTH_EXT), c.w);
    EXPECT_EQ(RenderbufferSize(sRB, GL_RENDERBUFFER_HEIGHT_EXT), c.h);
    EXPECT_EQ(RenderbufferSize(fRB, GL_RENDERBUFFER_WIDTH_EXT), c.rw);
    EXPECT_EQ(RenderbufferSize(fRB, GL_RENDERBUFFER_HEIGHT_EXT), c.rh);
    EXPECT_EQ(RenderbufferSize(FBO_SSAO_Buffer, GL_RENDERBUFFER_WIDTH_EXT), c.rw);
    EXPECT_EQ(RenderbufferSize(FBO_SSAO_Buffer, GL_RENDERBUFFER_HEIGHT_EXT), c.rh);
    EXPECT_GE(RenderbufferSize(FBO_SSAO_Buffer, GL_RENDERBUFFER_DEPTH_SIZE_EXT), 24);
    EXPECT_EQ(StatusWithColour(sFBO, c.w, c.h), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    EXPECT_EQ(StatusWithColour(fFBO, c.rw, c.rh), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    EXPECT_EQ(StatusWithColour(FBO_SSAO, c.rw, c.rh),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    // KillScreenFBO must zero the handles, so the second case's InitScreenFBO starts from nothing.
    KillScreenFBO();
    EXPECT_EQ(sFBO, 0u);
    EXPECT_EQ(sRB, 0u);
    EXPECT_EQ(FBO_SSAO_Buffer, 0u);
  }
  // A single error check after both cases catches a GL error raised by any of the calls above.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, DefaultsAndMaterialReset) {
  SetDefaultOGLSettings(tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
  float v[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
  EXPECT_EQ(v[0], 1.0f);
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  glGetFloatv(GL_ALPHA_TEST_REF, v);
  EXPECT_NEAR(v[0], 0.01f, 1e-3);
  EXPECT_TRUE(tav_global_mipmap);
  EXPECT_EQ(tav_global_filter_min, GL_LINEAR_MIPMAP_NEAREST);
  // LightSetupBack sets the front specular to a tenth of col_*: 1.0, 0.8 and 0.6 become 0.1, 0.08
  // and 0.06 with alpha 1. The ambient takes the colour itself, so its green is 0.8.
  col_r = 1.0f;
  col_g = 0.8f;
  col_b = 0.6f;
  LightSetupBack();
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  EXPECT_FLOAT_EQ(v[0], 0.1f);
  EXPECT_FLOAT_EQ(v[1], 0.08f);
  EXPECT_FLOAT_EQ(v[2], 0.06f);
  EXPECT_FLOAT_EQ(v[3], 1.0f);
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, v);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  // With GL_COLOR_MATERIAL left on, later glColor calls would keep rewriting the material, so it
  // is switched off here.
  glDisable(GL_COLOR_MATERIAL);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, QuadTextureChoice) {
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The orthographic projection matches the window in pixels, so the quad coordinates below are
  // pixel positions.
  glOrtho(0, tavtest::kGlWindowWidth, 0, tavtest::kGlWindowHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const uint8_t red[4] = {255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
  // The texture has no mipmaps. The default minifying filter needs mipmaps and would leave the
  // texture incomplete, so GL_NEAREST is set instead.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glColor4f(0, 1, 1, 1);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t p[4];
  // -1 keeps the bound texture: red modulated by cyan is black.
  DrawBQuad(-1, 0, 1, 0, 1, 0, 50, 0, 50);
  // The pixel is read inside the quad that the last four arguments place, at x 0 to 50 and y 0 to
  // 50.
  glReadPixels(25, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0], 0);
  // A texture argument of -1 must leave the binding untouched: tex is still bound afterwards.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), tex);
  // 0 draws untextured: the colour alone.
  DrawBQuad(0, 0, 1, 0, 1, 60, 110, 0, 50);
  glReadPixels(85, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  // Untextured, the cyan colour shows as is, so green and blue are 255.
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 255);
  // A 3-D quad with the texture: white light on red.
  glColor4f(1, 1, 1, 1);
  DrawBQuad3d(static_cast<int>(tex), 0, 1, 0, 1, 120, 170, 0, 50, 0, 0);
  glReadPixels(145, 25, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  glDeleteTextures(1, &tex);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, BuildingWrappersAcceptEmptyAndBadSlots) {
  // Negative slots, slots without a model, and indices 300 and 400 must all return without drawing
  // anything or raising a GL error.
  RenderBuilding(5, -1);
  RenderBuilding(5, 2);  // no level-of-detail model: nothing drawn
  RenderBuildingGeometry(-1, -1);
  RenderBuilding(300, 0);
  RenderMs3d(400);
  RenderSphere(2.0f);
  RenderDisk(3.0f);
  GenCData();
  // GenCData must create the vertex buffer, and KillCData must set its handle back to 0.
  EXPECT_NE(vbo_cvertex, 0u);
  KillCData();
  EXPECT_EQ(vbo_cvertex, 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, SkyDomeIsSeenFromInside) {
  const std::string path = tavtest::TempDir() + "/dome.ms3d";
  ASSERT_TRUE(ms3dtest::Write(path, ms3dtest::Quad()));
  // A one-quad model stands in for the sky sphere, so the test checks only DrawSky's state
  // handling.
  ASSERT_TRUE(g_model_skysphere.Load(path.c_str(), false));
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, -2, 2);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT_AND_BACK);  // every face culled unless the dome turns culling off
  DrawSky(0, 0, 0);
  // DrawSky must switch culling back on when it returns. The lit pixel shows that the dome was
  // still drawn while the test's cull mode was in force.
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  unsigned char p[4];
  glReadPixels(tavtest::kGlWindowWidth * 5 / 8, tavtest::kGlWindowHeight * 5 / 8, 1, 1, GL_RGBA,
               GL_UNSIGNED_BYTE, p);
  EXPECT_GT(p[0], 0);
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  EXPECT_TRUE(depthWrites);
  // Put the GL defaults back for the tests that follow.
  glCullFace(GL_BACK);
  glDisable(GL_CULL_FACE);
  g_model_skysphere.Unload(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sky drawn behind what is already there gives the picture of the sky drawn first and then
// covered, also where the dome itself lies nearer than the ground, and leaves the depth as the
// ground wrote it.
TEST_F(RenderGl, SkyBehindTheGroundGivesTheSkyFirstPicture) {
  const std::string path = tavtest::TempDir() + "/dome.ms3d";
  ASSERT_TRUE(ms3dtest::Write(path, ms3dtest::Quad()));
  ASSERT_TRUE(g_model_skysphere.Load(path.c_str(), false));
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // With near -2 and far 2, an eye z of -1.5 gets depth 0.875, while the dome's plane z = 0 gets
  // 0.5. The dome is therefore nearer than the ground, and drawing it behind must still leave the
  // ground uncovered.
  glOrtho(0, 1, 0, 1, -2, 2);  // the dome quad fills the view
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  // Both pictures start from the same value-initialised camera, whatever an earlier test left in
  // cam.
  cam = t_camera{};
  // The ground: a red band over the lower half, behind the dome (which lies in the plane z = 0).
  auto ground = [] {
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(0, 0, -1.5f);
    glVertex3f(1, 0, -1.5f);
    glVertex3f(1, 0.5f, -1.5f);
    glVertex3f(0, 0.5f, -1.5f);
    glEnd();
    glColor4f(1, 1, 1, 1);
  };
  auto picture = [w, h](std::vector<uint8_t>& rgb, std::vector<float>& depth) {
    ReadColourAndDepth(w, h, GL_RGB, 3, rgb, depth);
  };
  std::vector<uint8_t> first, behind;
  std::vector<float> first_depth, behind_depth;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(0, 0, 0);
  ground();
  picture(first, first_depth);
  // The second picture reverses the order: the ground first, then DrawSkyBehind. Both colour and
  // depth must equal the sky-first picture exactly.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ground();
  DrawSkyBehind();
  picture(behind, behind_depth);
  EXPECT_EQ(behind, first);
  EXPECT_EQ(behind_depth, first_depth);
  // Both halves are there: the red ground below, the white dome above.
  EXPECT_EQ(first[(static_cast<size_t>(h / 4) * w + w / 2) * 3 + 1], 0);
  EXPECT_EQ(first[(static_cast<size_t>(3 * h / 4) * w + w / 2) * 3 + 1], 255);
  GLfloat range[2] = {0, 0};
  // DrawSkyBehind must put back the depth range, the depth function and the alpha test. If any of
  // these were left changed, every later draw in a frame would be affected.
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.0f);
  EXPECT_EQ(range[1], 1.0f);
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  glDisable(GL_ALPHA_TEST);
  g_model_skysphere.Unload(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In the small framebuffer, the sky and a blended cloud drawn where the ground left the view
// uncovered give the picture of both drawn first and then covered: also where the dome and the
// cloud lie nearer than the ground, and where an alpha-tested part of the ground is cut away.
TEST_F(RenderGl, SkyAndCloudsWhereUncoveredGiveTheSkyFirstPicture) {
  const std::string path = tavtest::TempDir() + "/dome.ms3d";
  ASSERT_TRUE(ms3dtest::Write(path, ms3dtest::Quad()));
  ASSERT_TRUE(g_model_skysphere.Load(path.c_str(), false));
  // InitScreenFBO sizes the small framebuffer from rozmx x rozmy, here 96 x 64. Its colour texture
  // is attached by the test, as the passes do.
  const int w = 96, h = 64;
  scwidth = 320;
  scheight = 240;
  rozmx = w;
  rozmy = h;
  InitScreenFBO();
  ASSERT_NE(fFBO, 0u);
  GLuint colour = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fFBO);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
  ASSERT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  GLint stencil_bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
  // The small framebuffer must provide at least 8 stencil bits. The uncovered pass below starts
  // from a stencil cleared to 0.
  EXPECT_GE(stencil_bits, 8);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, -2, 2);  // the dome quad fills the view
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);  // as in the mirrored pass: what faces the eye is dropped
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_ALPHA_TEST);
  // The band drawn with alpha 0 fails GREATER 0.01, so it writes neither colour nor depth, and the
  // sky must appear beneath it.
  glAlphaFunc(GL_GREATER, 0.01f);
  cam = t_camera{};
  auto quad = [](float x0, float x1, float y0, float y1, float z) {
    glBegin(GL_QUADS);  // clockwise, so that it survives the front culling
    glVertex3f(x0, y0, z);
    glVertex3f(x0, y1, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x1, y0, z);
    glEnd();
  };
  // The ground: an opaque red band over the lower half, behind the dome (in the plane z = 0),
  // and a band over it whose texels the alpha test drops.
  auto ground = [&quad] {
    glColor4f(1, 0, 0, 1);
    quad(0, 1, 0, 0.5f, -1.5f);
    glColor4f(0, 0, 1, 0.0f);
    quad(0, 1, 0.5f, 0.75f, -1.5f);
    glColor4f(1, 1, 1, 1);
  };
  // A half-transparent green cloud over the left half, nearer than the ground, drawn twice.
  auto cloud = [&quad] {
    // The cloud writes no depth, so both pictures keep the ground's or the dome's depth under it.
    // It lies at z 0.5, which gives depth 0.375, nearer than both the dome and the ground.
    glDepthMask(GL_FALSE);
    // At alpha 0.4 over white sky, blue falls to about 255 * 0.6 = 153. Where the two quads
    // overlap (x 0.25 to 0.5), it falls to about 255 * 0.36 = 92, so a pass that blended the cloud
    // a different number of times would differ.
    glColor4f(0, 1, 0, 0.4f);
    quad(0, 0.5f, 0.25f, 1, 0.5f);
    quad(0.25f, 0.5f, 0.25f, 1, 0.5f);
    glColor4f(1, 1, 1, 1);
    glDepthMask(GL_TRUE);
  };
  auto picture = [w, h](std::vector<uint8_t>& rgba, std::vector<float>& depth) {
    ReadColourAndDepth(w, h, GL_RGBA, 4, rgba, depth);
  };
  std::vector<uint8_t> first, after;
  std::vector<float> first_depth, after_depth;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawSky(0, 0, 0);
  cloud();
  ground();
  picture(first, first_depth);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Here the ground is drawn first. Only the sky and the cloud go between BeginUncovered and
  // EndUncovered.
  ground();
  BeginUncovered();
  DrawSky(0, 0, 0);
  cloud();
  EndUncovered();
  picture(after, after_depth);
  EXPECT_EQ(after, first);
  EXPECT_EQ(after_depth, first_depth);
  // All four are there: red ground, white sky, the cloud over the sky, the sky under the cut band.
  auto at = [&first, w](int x, int y) { return &first[(static_cast<size_t>(y) * w + x) * 4]; };
  // The samples are: the red ground (green 0); the sky alone in the right half (blue 255); the
  // cloud over the sky (blue below 255); and, at 5h/8 inside the cut band, the sky showing through
  // (blue and green 255).
  EXPECT_EQ(at(w * 3 / 4, h / 4)[1], 0);
  EXPECT_EQ(at(w * 3 / 4, h * 7 / 8)[2], 255);
  EXPECT_LT(at(w / 8, h * 7 / 8)[2], 255);
  EXPECT_EQ(at(w * 3 / 4, h * 5 / 8)[2], 255);
  EXPECT_EQ(at(w * 3 / 4, h * 5 / 8)[1], 255);
  // EndUncovered must leave stencil testing off and keep the caller's alpha test, culling, depth
  // range, depth function and full colour mask.
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  GLfloat range[2] = {0, 0};
  glGetFloatv(GL_DEPTH_RANGE, range);
  EXPECT_EQ(range[0], 0.0f);
  EXPECT_EQ(range[1], 1.0f);
  GLint func = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  EXPECT_EQ(func, GL_LESS);
  GLboolean writes[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  glGetBooleanv(GL_COLOR_WRITEMASK, writes);
  EXPECT_TRUE(writes[0] && writes[1] && writes[2] && writes[3]);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDeleteTextures(1, &colour);
  KillScreenFBO();
  g_model_skysphere.Unload(0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, BuildingDumpOncePerPressOfB) {
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  const std::string dir = tavtest::MakeTempSubdir("dump");
  // The dump is looked for as image_test.bmp in the working directory, so the test moves into a
  // fresh folder and returns to cwd at the end.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  TAV_InitTextureManager();
  scwidth = 64;
  scheight = 64;
  rozmx = 16;
  rozmy = 16;
  CheckBforBigtexture();  // switched off: nothing
  bigtexturebuildings = true;
  InitScreenFBO();
  // With bigtexturebuildings on, InitScreenFBO must also create the 4096 framebuffer pair.
  ASSERT_NE(fsFBO, 0u);
  const std::string model = dir + "b.ms3d";
  ASSERT_TRUE(ms3dtest::Write(model, ms3dtest::Quad()));
  b_model[3].Load(model.c_str(), false);
  // The building count is zeroed so the one added building is the only one.
  MAXBUILDINGS = 0;
  dMatrix at = GetIdentityMatrix();
  at.posit = dVector(6250, 0, 6250, 1);
  AddBuildingAt(3, at);
  TAV_WIN_STATUS = true;
  // With the window status true and this state entry set, the next check must write exactly one
  // dump.
  TAV_global_state[0x42] = 1;
  CheckBforBigtexture();
  const std::string bmp = dir + "image_test.bmp";
  // A 24-bit 4096 x 4096 picture has rows of 12288 bytes, which need no padding, so the file is 54
  // + 50331648 = 50331702 bytes.
  EXPECT_EQ(TAV_GetFileSize(bmp.c_str()), 54L + 4096L * 4096L * 3L);
  remove(bmp.c_str());
  CheckBforBigtexture();  // still held: no second dump
  EXPECT_FALSE(TAV_ExistFile(bmp.c_str()));
  // The entry is cleared and checked once more, and the switch is turned off, so no held state
  // reaches later tests.
  TAV_global_state[0x42] = 0;
  CheckBforBigtexture();
  bigtexturebuildings = false;
  KillScreenFBO();
  EXPECT_EQ(fsFBO, 0u);
  MAXBUILDINGS = 0;
  b_model[3].Unload(0);
  TAV_FreeTextureManager();
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderGl, ShadowPassTargetIsCompleteAndRestoresTheView) {
  g_useFBO = true;
  // g_useFBO is set before InitShadowFBO, and the shadow framebuffer must be complete without any
  // attachment added by the test.
  InitShadowFBO();
  ASSERT_NE(FBO_PCF, 0u);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FBO_PCF);
  EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  BegShadowFBO(false, 0, 100, 0, 0, 0, 10);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  // BegShadowFBO must switch to a viewport of the PCF quality width with colour writes off.
  // EndShadowFBO must return the viewport to TAV_WIN_W with colour writes on.
  EXPECT_EQ(vp[2], FX_PCF_QUALITY);
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_FALSE(mask[0]);
  EndShadowFBO();
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], TAV_WIN_W);
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_TRUE(mask[0]);
  // With the identity loaded, the stored inverse's first element must be 1, as for the identity.
  glLoadIdentity();
  TransformShadowTextureFBO();
  EXPECT_DOUBLE_EQ(cameraModelviewInverse[0], 1.0);
  // The cull face and g_useFBO are put back, and FreeShadowFBO must zero FBO_PCF.
  glCullFace(GL_BACK);
  FreeShadowFBO();
  EXPECT_EQ(FBO_PCF, 0u);
  g_useFBO = false;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
