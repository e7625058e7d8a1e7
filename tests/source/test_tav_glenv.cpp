// The shared OpenGL test environment: a hidden engine window with a compatibility context on
// which drawing can be read back; skipped cleanly without a display.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gl_env.h"
#include "tav.h"

class GlEnv : public tavtest::GlTest {};

TEST_F(GlEnv, ContextIsCurrentWithCompatibilityFunctions) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_GE(version[0], '2');
  EXPECT_TRUE(GLEW_VERSION_2_0);
  // Fixed-function calls exist only in a compatibility context.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlEnv, DrawingCanBeReadBack) {
  EXPECT_EQ(TAV_WIN_W, tavtest::kGlWindowWidth);
  EXPECT_EQ(TAV_WIN_H, tavtest::kGlWindowHeight);
  glViewport(0, 0, TAV_WIN_W, TAV_WIN_H);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[2], 0);
}

TEST(GlEnvMacro, RequireGlSkipsOrRuns) {
  TAV_REQUIRE_GL();
  EXPECT_NE(TAV_WIN_HGLRC1, nullptr);
  EXPECT_TRUE(tavtest::GlSkipReason().empty());
}
