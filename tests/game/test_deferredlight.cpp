// Deferred point lights with a real context (under Xvfb): the light record, culling of the light
// volumes against the view frustum, the light and quad passes over a wall in the scene depth, the
// frame without lights, the light-buffer size at any screen size and the switch-off when the light
// framebuffer is incomplete.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "deferredlight.h"
#include "gl_env.h"
#include "init.h"
#include "TAV_Ms3d_model.h"
#include "loading.h"
#include "menu.h"
#include "physic_update.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "screen_targets.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "test_util.h"

namespace {

using tavtest::TextureBrightness;

constexpr int kSize = 256;

std::string LogPath() { return tavtest::TempDir() + "/TUVO/debug.txt"; }

// Light at p with a plain white colour.
void AddLight(float x, float y, float z, float radius, float power = 1.0f) {
  ASSERT_LT(g_light_max, MAX_LIGHTS);
  TAV_Light& l = g_light[g_light_max++];
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(x, y, z, 1.0f);
  l = TAV_Light(nullptr, dVector(1, 1, 1, 1), m, radius, power, true);
  l.visible = true;
  g_visible_light = true;
}

class DeferredLightGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    ASSERT_TRUE(tavtest::MakeScreenTargets(kSize, kSize));
    g_useFBO = true;
    graphicsisintel = false;
    antialias = 0;
    LoadShaders();
    TAV_Ms3d_Init(true);  // models drawn from buffer objects, as in the game
    ASSERT_TRUE(g_model_defaultsmallsphere.Load("models/smallsphere.ms3d", false));
    g_perspective = 60.0f;
    minpersp = 1.0f;
    maxpersp = 1000.0f;
    g_camera_mode = 0;
    g_deferred_light = true;
    g_light_max = 0;
    g_visible_light = false;
    DrawWall();
  }
  void TearDown() override {
    g_model_defaultsmallsphere.Unload(0);
    TAV_Ms3d_Init(false);
    RemoveShaders();
    tavtest::FreeScreenTargets();
    g_useFBO = false;
    g_light_max = 0;
    g_visible_light = false;
    g_deferred_light = true;
    antialias = 0;
  }

  static void DrawWall() { tavtest::DrawWallScene(); }

  static void RunPasses() {
    DeferredLightsRenderNormal();
    DeferredLightsRender();
    DeferredLightsRenderQuad();
  }
};

TEST(DeferredLight, RecordDefaultsAndAccessors) {
  const TAV_Light d;
  EXPECT_FALSE(d.on);
  EXPECT_FALSE(d.visible);
  EXPECT_FLOAT_EQ(d.radius, 1.0f);
  EXPECT_FLOAT_EQ(d.power, 1.0f);
  EXPECT_FLOAT_EQ(d.color.x + d.color.y + d.color.z + d.color.w, 4.0f);
  EXPECT_EQ(d.body, nullptr);
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(1, 2, 3, 1);
  TAV_Light l(nullptr, dVector(0.5f, 0.25f, 0, 1), m, 4, 2, true);
  EXPECT_TRUE(l.GetOnOff());
  EXPECT_FALSE(l.visible);
  EXPECT_FLOAT_EQ(l.GetRadius(), 4);
  EXPECT_FLOAT_EQ(l.GetPower(), 2);
  EXPECT_FLOAT_EQ(l.GetColor().y, 0.25f);
  EXPECT_FLOAT_EQ(l.GetMatrix().posit.z, 3);
  l.SetOnOff(false);
  l.SetRadius(9);
  EXPECT_FALSE(l.GetOnOff());
  EXPECT_FLOAT_EQ(l.GetRadius(), 9);
}

// Each light's sphere against the view (eye at the origin looking down -z, 60 degrees): a light
// outside the view is dropped from the frame (visible cleared), one whose sphere reaches into the
// view is kept, however far its centre lies outside.
TEST_F(DeferredLightGl, LightsAreCulledAgainstTheFrustum) {
  const struct {
    float x, y, z, radius;
    bool kept;
  } cases[] = {
      {0, 0, -19, 3, true},      // ahead
      {0, 0, 30, 3, false},      // behind the eye
      {0, 0, 3, 5, true},        // behind, but the eye is inside its sphere
      {-60, 0, -19, 3, false},   // far to the left
      {-60, 0, -19, 50, true},   // far to the left, but wide enough to reach the view
      {0, 40, -19, 3, false},    // above
      {0, 0, -1200, 50, false},  // beyond the far plane
      {0, 0, -1200, 250, true},  // its sphere reaches back over the far plane
  };
  for (const auto& c : cases) AddLight(c.x, c.y, c.z, c.radius);
  while (glGetError() != GL_NO_ERROR) {
  }
  RunPasses();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
    EXPECT_EQ(g_light[i].visible, cases[i].kept)
        << "light at " << cases[i].x << " " << cases[i].y << " " << cases[i].z << " radius "
        << cases[i].radius;
}

// A light just in front of the wall's centre lights the wall there and not at the corner, in the
// light buffer and, through the quad pass, in the frame; with and without the final program.
TEST_F(DeferredLightGl, ALightInViewLightsTheWallAroundIt) {
  for (int aa : {-1, 0, 8}) {
    SCOPED_TRACE(aa);
    antialias = aa;
    DrawWall();
    const int before = TextureBrightness(textureframe, 0.5f, 0.5f);
    g_light_max = 0;
    AddLight(0, 0, -18, 6, 2);
    while (glGetError() != GL_NO_ERROR) {
    }
    RunPasses();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(TextureBrightness(gt_deferred_light, 0.5f, 0.5f), 150);
    EXPECT_EQ(TextureBrightness(gt_deferred_light, 0.02f, 0.02f), 0);
    EXPECT_GT(TextureBrightness(textureframe, 0.5f, 0.5f), before + 100);
    EXPECT_EQ(TextureBrightness(textureframe, 0.02f, 0.02f), TextureBrightness(textureframe, 0.02f, 0.98f));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sFBO) << "the passes end on the screen framebuffer";
    // Nothing the overlays drawn later would meet: the spheres' buffer, the scene's depth (the
    // frame's depth and stencil target) on unit 1, another unit active.
    GLint unit = 0, array = -1, on_unit_one = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &on_unit_one);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(array, 0);
    EXPECT_NE(static_cast<GLuint>(on_unit_one), texturez);
  }
}

// With the eye inside a light's sphere the wall ahead is still lit: the volume is drawn from its
// far side.
TEST_F(DeferredLightGl, TheEyeInsideALightVolumeStillSeesItsLight) {
  AddLight(0, 0, -5, 30, 2);
  RunPasses();
  EXPECT_GT(TextureBrightness(gt_deferred_light, 0.5f, 0.5f), 30);
}

// The screen area the light passes keep to holds every lit texel of the light buffer; a small light
// keeps it to a small part of the screen, an eye inside a light's sphere to the whole screen.
TEST_F(DeferredLightGl, TheLightAreaHoldsEveryLitTexel) {
  const struct {
    float x, y, z, radius;
    bool whole;
  } cases[] = {{0, 0, -18, 3, false}, {4, -3, -18.5f, 2.5f, false}, {0, 0, -5, 30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    g_light_max = 0;
    AddLight(c.x, c.y, c.z, c.radius, 2);
    RunPasses();
    int w = 0, h = 0;
    const std::vector<unsigned char> rgb = tavtest::TextureRgb(gt_deferred_light, &w, &h);
    float a[4];
    DeferredLightsScreenArea(static_cast<float>(w), static_cast<float>(h), a);
    int lit = 0, outside = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const size_t at = (static_cast<size_t>(y) * w + x) * 3;
        if (rgb[at] + rgb[at + 1] + rgb[at + 2] == 0) continue;
        ++lit;
        const float fx = (x + 0.5f) / w, fy = (y + 0.5f) / h;
        if (fx < a[0] || fx > a[2] || fy < a[1] || fy > a[3]) ++outside;
      }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(outside, 0);
    const float covered = (a[2] - a[0]) * (a[3] - a[1]);
    if (c.whole)
      EXPECT_FLOAT_EQ(covered, 1.0f);
    else
      EXPECT_LT(covered, 0.5f);
  }
}

// A slot below the count that is not marked visible is skipped.
TEST_F(DeferredLightGl, SlotsNotMarkedVisibleAreSkipped) {
  AddLight(0, 0, -18, 6, 2);
  g_light[0].visible = false;
  AddLight(40, 40, -18, 1);  // in no pixel's reach of the centre
  RunPasses();
  EXPECT_EQ(TextureBrightness(gt_deferred_light, 0.5f, 0.5f), 0);
}

// A frame without lights touches no framebuffer: the bound one stays bound and the light buffer
// keeps what the last lit frame left.
TEST_F(DeferredLightGl, AFrameWithoutLightsTouchesNothing) {
  AddLight(0, 0, -18, 6, 2);
  RunPasses();
  const int lit = TextureBrightness(gt_deferred_light, 0.5f, 0.5f);
  ASSERT_GT(lit, 0);
  g_light_max = 0;
  g_visible_light = false;
  DrawWall();
  const int frame = TextureBrightness(textureframe, 0.5f, 0.5f);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  RunPasses();
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(TextureBrightness(gt_deferred_light, 0.5f, 0.5f), lit);
  EXPECT_EQ(TextureBrightness(textureframe, 0.5f, 0.5f), frame);
}

// The light buffers are 768 x 576 whatever the screen size.
TEST_F(DeferredLightGl, LightBuffersKeepTheirSizeAtEveryScreenSize) {
  for (int w : {320, 1280, 1920}) {
    scwidth = w;
    scheight = w * 3 / 4;
    RenewShader();
    for (GLuint t : {gt_deferred_light, gt_normal}) {
      int tw = 0, th = 0;
      tavtest::TextureRgb(t, &tw, &th);
      EXPECT_EQ(tw, 768);
      EXPECT_EQ(th, 576);
    }
  }
  scwidth = scheight = kSize;
}

// An incomplete light framebuffer keeps the lights off with one log line; the frame is left as it
// was and no GL error remains. Complete targets made later (a shader reload) bring them back.
TEST_F(DeferredLightGl, AnIncompleteLightFramebufferKeepsTheLightsOffUntilRemade) {
  remove(LogPath().c_str());
  GLuint empty = 0;
  glGenTextures(1, &empty);  // a texture without an image cannot be drawn into
  glBindTexture(GL_TEXTURE_2D, empty);
  const GLuint kept = gt_deferred_light;
  gt_deferred_light = empty;
  const int frame = TextureBrightness(textureframe, 0.5f, 0.5f);
  AddLight(0, 0, -18, 6, 2);
  while (glGetError() != GL_NO_ERROR) {
  }
  RunPasses();
  RunPasses();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(DeferredLightsActive());
  EXPECT_EQ(TextureBrightness(textureframe, 0.5f, 0.5f), frame);
  const std::string log = tavtest::ReadText(LogPath());
  const std::string line = "deferred lights switched off";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
  EXPECT_EQ(log.find("deferred-light framebuffer incomplete"), std::string::npos) << log;
  gt_deferred_light = kept;
  glDeleteTextures(1, &empty);
  // A reload builds complete targets: the light is drawn again.
  RenewShader();
  AddLight(0, 0, -18, 6, 2);
  EXPECT_TRUE(DeferredLightsActive());
  RunPasses();
  EXPECT_GT(TextureBrightness(textureframe, 0.5f, 0.5f), frame);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
