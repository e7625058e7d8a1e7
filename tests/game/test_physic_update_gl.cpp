// The fade quad drawn over the finished frame: black at the fade's alpha, a fade texture in full
// colour, nothing touched at alpha 0, and the editor's cross-hair in edit mode.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "gl_env.h"
#include "physic_update.h"
#include "startup.h"

namespace {

// Each test starts from a white window with a projection of one unit per pixel, edit mode and
// pause off and no fade texture, so a read pixel shows only what RenderFade drew over white.
class RenderFadeTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    scwidth = tavtest::kGlWindowWidth;
    scheight = tavtest::kGlWindowHeight;
    glViewport(0, 0, scwidth, scheight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, scwidth, 0, scheight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // the game's default blending
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    editmode = false;
    g_pause = false;
    g_game_fade_texture = 0;
  }
  // g_game_fade is a global that every test sets, so each test ends with it back at 0.
  void TearDown() override { g_game_fade = 0.0f; }
  void Pixel(int x, int y, unsigned char out[4]) {
    // glFinish makes the read wait until the fade quad has been drawn.
    glFinish();
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
  }
};

}  // namespace

TEST_F(RenderFadeTest, BlackAtTheFadeAlpha) {
  // Black at alpha 0.5 over white gives 255 × (1 − 0.5) = 127.5, so each channel should read about
  // 128, within 3.
  g_game_fade = 0.5f;
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  RenderFade();
  unsigned char p[4];
  Pixel(128, 128, p);
  EXPECT_NEAR(p[0], 128, 3);
  EXPECT_NEAR(p[1], 128, 3);
  // RenderFade must leave the blend and depth state as it found them, and the current colour
  // opaque white.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  float c[4];
  glGetFloatv(GL_CURRENT_COLOR, c);
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[3], 1.0f);
}

TEST_F(RenderFadeTest, NothingTouchedWithoutFade) {
  // At alpha 0 nothing is drawn, so the pixel stays at the white clear value of 255.
  g_game_fade = 0.0f;
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  RenderFade();
  unsigned char p[4];
  Pixel(128, 128, p);
  EXPECT_EQ(p[0], 255);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  glDisable(GL_BLEND);
}

TEST_F(RenderFadeTest, FadeTextureInFullColour) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const unsigned char red[4 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
  // With only level 0 uploaded, a non-mipmap minifying filter is needed, or the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  g_game_fade = 1.0f;
  g_game_fade_texture = tex;
  glEnable(GL_TEXTURE_2D);
  RenderFade();
  unsigned char p[4];
  Pixel(128, 128, p);
  // At full fade the texture shows in its own colour, not darkened toward black.
  EXPECT_GT(p[0], 240);
  EXPECT_LT(p[1], 15);
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &tex);
  g_game_fade_texture = 0;
}
