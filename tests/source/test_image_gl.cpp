// OpenGL tests of the surface operations that draw, read the frame buffer or scale through GLU,
// including rows whose byte length is not a multiple of 4.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gl_env.h"
#include "image_kit.h"
#include "tav.h"
#include "tav_image.h"

namespace {

using Owned = tavtest::OwnedSurface;

// Each test starts with the full window as viewport, cleared to opaque black, and the raster
// position at the window origin. Drawing and reading at (0, 0) therefore meet the same pixels.
class ImageGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    // When the base fixture skips, for example with no GL context, no GL call is made.
    if (IsSkipped()) return;
    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glWindowPos2i(0, 0);
  }
};

}  // namespace

// A 3-pixel RGB row is 9 bytes, so a round trip comes back exact only if the draw and the read
// both use a row alignment other than the default 4. The alignment must be 4 again afterwards.
TEST_F(ImageGl, DrawAndReadBackOddWidth) {
  // 3 x 2 RGB: 9-byte rows, not a multiple of 4.
  Owned src(TAV_AllocSurface(3, 2, 3));
  ASSERT_NE(src.get(), nullptr);
  for (int i = 0; i < 18; ++i) src->pixels[i] = static_cast<unsigned char>(10 + i * 13);
  TAV_DrawSurface(src.get());
  Owned back(TAV_AllocSurface(3, 2, 3));
  ASSERT_TRUE(TAV_CopyScreenToSurface(back.get(), 0, 0, 3, 2));
  EXPECT_EQ(std::vector<uint8_t>(back->pixels, back->pixels + 18), std::vector<uint8_t>(src->pixels, src->pixels + 18));
  GLint align = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 4);  // restored
  EXPECT_FALSE(TAV_CopyScreenToSurface(nullptr, 0, 0, 3, 2));
  EXPECT_FALSE(TAV_CopyScreenToSurface(back.get(), 0, 0, 4, 2));  // larger than the surface

  // The data form writes to the buffer its argument points at, packed, and nothing past it.
  std::vector<uint8_t> data(18 + 4, 0xEE);
  // The triple-pointer argument is treated as the start of a flat buffer: 3 * 2 * 3 = 18 packed
  // bytes. The four 0xEE guard bytes show that nothing is written past them.
  TAV_CopyScreenToData(reinterpret_cast<unsigned char***>(data.data()), 0, 0, 3, 2);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 18), std::vector<uint8_t>(src->pixels, src->pixels + 18));
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 18, data.end()), std::vector<uint8_t>(4, 0xEE));
  glGetIntegerv(GL_PACK_ALIGNMENT, &align);
  EXPECT_EQ(align, 4);
}

TEST_F(ImageGl, ZoomedDrawing) {
  Owned src(TAV_AllocSurface(1, 1, 4));
  memcpy(src->pixels, "\x20\x40\x60\xff", 4);
  // Zooming 3 by 2 turns the single pixel into a block covering x 0 to 2 and y 0 to 1, so (2, 1)
  // is its far corner.
  TAV_DrawSurfaceZoom(src.get(), 3.0f, 2.0f);
  unsigned char px[3] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(2, 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, px);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  EXPECT_EQ(px[0], 0x20);
  EXPECT_EQ(px[1], 0x40);
  EXPECT_EQ(px[2], 0x60);
}

TEST_F(ImageGl, CopyScreenScalesToPowerOfTwo) {
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The 10 x 6 region comes back scaled up to the next powers of two, 16 x 8, and every pixel
  // keeps the green clear colour.
  Owned s(TAV_CopyScreenToSurface(0, 0, 10, 6, 10, 6));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(s->width, 16);
  EXPECT_EQ(s->height, 8);
  EXPECT_EQ(s->channels, 3);
  for (int i = 0; i < 16 * 8; ++i) {
    ASSERT_EQ(s->pixels[i * 3], 0);
    ASSERT_EQ(s->pixels[i * 3 + 1], 255);
  }
}

TEST_F(ImageGl, ScaleSurface) {
  Owned src(TAV_AllocSurface(3, 3, 3));
  for (int i = 0; i < 9; ++i) memcpy(src->pixels + i * 3, "\x50\x60\x70", 3);
  // A flat 3 x 3 source scaled to 5 x 7 stays flat. Its pitch of 15 = 5 * 3 shows rows are packed
  // with no padding.
  Owned big(TAV_ScaleSurface(src.get(), 5, 7));
  ASSERT_NE(big.get(), nullptr);
  EXPECT_EQ(big->width, 5);
  EXPECT_EQ(big->height, 7);
  EXPECT_EQ(big->pitch, 15);
  for (int i = 0; i < 35; ++i) {
    ASSERT_EQ(big->pixels[i * 3], 0x50) << i;
    ASSERT_EQ(big->pixels[i * 3 + 2], 0x70) << i;
  }
  // A zero target width gives null.
  EXPECT_EQ(TAV_ScaleSurface(src.get(), 0, 4), nullptr);
}
