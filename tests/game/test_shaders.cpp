// The program binders on the fixed pipeline, the one-time log line of the renderer parts that are
// stand-ins, and the shadow settings kept for the callers.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <string>

#include "TAV_CascadedShadow.h"
#include "gl_env.h"
#include "init.h"
#include "profiles.h"
#include "shaders.h"
#include "tav.h"
#include "test_util.h"

namespace {

class ShaderTest : public tavtest::GlTest {};

TEST_F(ShaderTest, StandInsAreLoggedOnce) {
  snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
  TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
  const std::string log = tavtest::TempDir() + "/TUVO/debug.txt";
  remove(log.c_str());
  LoadShaders();
  RenewShader();
  RemoveShaders();
  LoadShaders();
  EXPECT_EQ(tavtest::ReadText(log), std::string(RendererStandInsText()) + "\n");
}

GLint CurrentProgram() {
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  return program;
}

TEST_F(ShaderTest, LitPassesUseTheFixedPipeline) {
  LoadShaders();
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  void (*const binders[])() = {
      [] { useRope(nullptr, 1, 2, 3); },       [] { useSky(0.5f, 0.3f); },
      [] { useRed(); },
      [] { useBlackter(); },                   [] { useTerrainLow(1); },
      [] { useFinal(640, 480); },              [] { useTone(); }};
  for (auto bind : binders) {
    glUseProgram(EffectStandInProgram());
    bind();
    EXPECT_EQ(CurrentProgram(), 0);
  }
  useRope(m, 1, 2, 3);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The round mask is a real program of its own.
  useAlphaminimap();
  EXPECT_NE(CurrentProgram(), 0);
  EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), MaskProgram());
}

TEST_F(ShaderTest, VehicleBindersPlaceTheModel) {
  LoadShaders();
  ASSERT_NE(VehicleStandInProgram(), 0u);
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4, 4, -4, 4, -4, 4);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float light[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  const float white[4] = {1, 1, 1, 1};
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const unsigned char texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // The model matrix moves a unit quad at the origin two units to the right.
  float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
  auto quadAt = [](int px) {
    unsigned char p[4];
    glReadPixels(px, tavtest::kGlWindowHeight / 2 + 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return p[0];
  };
  auto draw = [] {
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(0, 1, 0);
    glEnd();
  };
  const int atOrigin = tavtest::kGlWindowWidth / 2 + 16;      // x = 0.5
  const int atMoved = tavtest::kGlWindowWidth / 2 + 16 + 64;  // x = 2.5
  for (int which = 0; which < 2; which++) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (which == 0)
      useHeli(moved, 0, 1, 0, 0, 0);
    else
      useRotor(moved);
    EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), VehicleStandInProgram());
    draw();
    EXPECT_GT(quadAt(atMoved), 200) << which;
    EXPECT_EQ(quadAt(atOrigin), 0) << which;
  }
  // Without a helicopter body the cockpit and pilot stay where they are drawn.
  glClear(GL_COLOR_BUFFER_BIT);
  useCockpit(0, 10, 0, 0);
  draw();
  EXPECT_GT(quadAt(atOrigin), 200);
  useMan(0, 10, 0, 0);
  EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), VehicleStandInProgram());
  glUseProgram(0);
  glDeleteTextures(1, &tex);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, EffectsDrawNothing) {
  LoadShaders();
  ASSERT_NE(EffectStandInProgram(), 0u);
  void (*const binders[])() = {
      [] { useNormal(); },        [] { useRays(1, 2, 3, 4, 5); }, [] { useSSAO(); },
      [] { useSSBlur1(1); },      [] { useSSBlur2(1); },          [] { useBlur1(1, 2); },
      [] { useFoam(1); },         [] { useSlight(1); },           [] { useOrbsd(1, 2); }};
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  for (auto bind : binders) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    bind();
    EXPECT_EQ(static_cast<GLuint>(CurrentProgram()), EffectStandInProgram());
    glColor4f(1, 0, 0, 1);
    glRectf(-1, -1, 1, 1);  // a full-screen quad
    unsigned char p[4];
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[2], 255);
  }
  glUseProgram(0);
  RemoveShaders();
  EXPECT_EQ(EffectStandInProgram(), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

int g_cascades = 0;
void CountCascade(int) { g_cascades++; }

TEST(CascadedShadow, SettingsAndNoCascadesYet) {
  TAV_CascadedShadowInit(12500, 100, 12500, 1024);
  EXPECT_EQ(tav_cascaded_shadow.map_size, 1024);
  TAV_CascadedShadowAssignRender(CountCascade);
  TAV_CascadedShadowGenerateShadowMap(dVector(0, -1, 0, 0), GetIdentityMatrix());
  EXPECT_EQ(g_cascades, 0);
  TAV_SetShadowQuality(9);
  EXPECT_EQ(tav_cascaded_shadow.quality, 4);
  TAV_SetShadowQuality(-2);
  EXPECT_EQ(tav_cascaded_shadow.quality, 0);
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
}

}  // namespace
