// Clouds, rain and snow: the generated field, the range and far-to-near sort, the drift of
// listed clouds only, the wrap, the counts held to the records by the weather amounts, the rain
// sheets following the camera and the stream buffers of one frame.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "clouds.h"
#include "gl_env.h"
#include "loading.h"
#include "missions.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "terrain.h"

namespace {

class Clouds : public ::testing::Test {
 protected:
  void SetUp() override {
    srand(7);
    g_rt = 1.0f;
    g_pause = false;
    wind.angle = 0.0f;
    wind.speed = 0.0f;
    cam = t_camera{};
    skyboxchange = 1.0f;
    raindensity = 0.0f;
    atmtype = 0;
    GenerateClouds();
  }
  void TearDown() override {
    skyboxchange = 0.0f;
    raindensity = 0.0f;
    atmtype = 0;
  }
  // All clouds at one spot, spaced along z, for range and sort checks.
  static void Line(int count, float spacing) {
    for (int i = 0; i < MAX_CLOUDS; i++) {
      cloud[i] = cloud_t{};
      cloud[i].size = 100.0f;
      cloud[i].z = i < count ? -1000.0f - spacing * static_cast<float>((i * 7) % count) : 1e6f;
    }
  }
};

TEST_F(Clouds, GeneratedInClumpsOfSixWithTheirTextureColumns) {
  for (int clump = 0; clump < MAX_CLOUDS / 6; clump++) {
    const cloud_t& first = cloud[clump * 6];
    for (int k = 1; k < 6; k++) {
      const cloud_t& c = cloud[clump * 6 + k];
      EXPECT_EQ(c.x, first.x);
      EXPECT_EQ(c.z, first.z);
    }
  }
  for (int i = 0; i < MAX_CLOUDS; i++) {
    const cloud_t& c = cloud[i];
    ASSERT_EQ(c.u0, 0.25f * static_cast<float>(i % 4)) << i;
    ASSERT_EQ(c.u1, c.u0 + 0.25f);
    ASSERT_GE(c.x, -37500.0f);
    ASSERT_LT(c.x, 37500.0f);
    ASSERT_GT(c.size, 0.0f);
    ASSERT_GE(c.oy, 0.0f);
  }
}

TEST_F(Clouds, TheOvercastChoosesHowManyRecordsAreConsidered) {
  struct Case {
    float overcast;
    int considered;
  } cases[] = {{0.0f, 180}, {0.5f, 540}, {1.0f, 900}, {-3.0f, 180}, {7.0f, 900}};
  for (const Case& c : cases) {
    Line(MAX_CLOUDS, 1.0f);
    skyboxchange = c.overcast;
    UpdateCloudsRange();
    EXPECT_EQ(cloudsrange, static_cast<float>(c.considered)) << c.overcast;
    EXPECT_EQ(drawclouds, c.considered) << c.overcast;
    for (int k = 0; k < drawclouds; k++) ASSERT_LT(tabclouds[k], c.considered);
  }
}

TEST_F(Clouds, OnlyCloudsNearThePointAheadAreListedFarToNear) {
  Line(50, 100.0f);
  cam.yaw = 0.0f;  // looking toward -z: the reference point lies at z -17250
  cloud[3].z = 40000.0f;  // behind the camera, beyond reach
  UpdateCloudsRange();
  EXPECT_EQ(drawclouds, 49);
  for (int k = 0; k < drawclouds; k++) EXPECT_NE(tabclouds[k], 3);
  for (int k = 1; k < drawclouds; k++)
    ASSERT_GE(cloud[tabclouds[k - 1]].dist, cloud[tabclouds[k]].dist) << k;
  EXPECT_NEAR(cloud[tabclouds[drawclouds - 1]].dist, 1000.0f, 1e-2);
  // Turned round, the cloud behind is in reach and the far ones ahead are not.
  cam.yaw = 180.0f;
  UpdateCloudsRange();
  bool listed = false;
  for (int k = 0; k < drawclouds; k++) listed = listed || tabclouds[k] == 3;
  EXPECT_TRUE(listed);
}

TEST_F(Clouds, OnlyListedCloudsDriftAndTheyWrap) {
  Line(2, 10.0f);
  UpdateCloudsRange();
  ASSERT_EQ(drawclouds, 2);
  wind.angle = 90.0f;
  wind.speed = 10.0f;
  const float z = cloud[0].z;
  UpdateClouds();
  EXPECT_NEAR(cloud[0].x, -4.0f, 1e-4);  // 10 x 0.4 toward -x
  EXPECT_NEAR(cloud[0].z, z, 1e-3);
  EXPECT_EQ(cloud[5].x, 0.0f);           // not listed: stays
  EXPECT_EQ(cmaxvbo, 8);
  cloud[0].x = -29999.0f;
  UpdateClouds();
  EXPECT_NEAR(cloud[0].x, -30003.0f + 70000.0f, 1e-2);
  g_pause = true;
  const float x = cloud[1].x;
  UpdateClouds();
  EXPECT_EQ(cloud[1].x, x);
}

TEST_F(Clouds, TheCameraBearingAndElevationAreStoredForTheNextUpdate) {
  Line(1, 10.0f);
  cloud[0].z = -1000.0f;
  cloud[0].y = 1000.0f;
  UpdateCloudsRange();
  UpdateClouds();
  EXPECT_NEAR(cloud[0].yaw, 3.14159265f + 3.14159265f, 0.01f);  // straight ahead along -z
  EXPECT_NEAR(cloud[0].pitch, 0.785398f, 0.01f);
}

class Rain : public Clouds {
 protected:
  void SetUp() override {
    Clouds::SetUp();
    for (int i = 0; i < MAX_RAIN; i++) rain[i] = rain_t{1e5f, 1e5f, 0.0f, false};
  }
};

TEST_F(Rain, TheRainAmountChoosesTheRecordsInUse) {
  struct Case {
    float density;
    int in_use;
  } cases[] = {{0.0f, 0}, {0.5f, 10000}, {1.0f, 20000}, {4.0f, 20000}, {-1.0f, 0}};
  for (const Case& c : cases) {
    raindensity = c.density;
    EXPECT_EQ(RainInUse(), c.in_use) << c.density;
  }
}

TEST_F(Rain, SheetsInRangeFollowTheCameraAndRecordsBeyondTheAmountKeepTheirState) {
  raindensity = 0.5f;
  rain[10] = rain_t{cam.x + 100.0f, cam.z, 0.0f, false};
  rain[11] = rain_t{cam.x + 900.0f, cam.z, 0.0f, true};
  rain[15000] = rain_t{cam.x, cam.z, 0.0f, false};  // beyond the amount in use
  UpdateRainRange();
  EXPECT_TRUE(rain[10].in_range);
  EXPECT_FALSE(rain[11].in_range);
  EXPECT_FALSE(rain[15000].in_range);
  // The camera moves on: the near sheet falls out of range, the far one comes in.
  cam.x += 900.0f;
  UpdateRainRange();
  EXPECT_FALSE(rain[10].in_range);
  EXPECT_TRUE(rain[11].in_range);
  UpdateRain();
  EXPECT_EQ(rainmaxvbo, 4);
}

TEST_F(Rain, RainDriftsAndSnowFallsSlower) {
  raindensity = 1.0f;
  rain[0] = rain_t{0.0f, 0.0f, 0.0f, false};
  rain[1] = rain_t{24999.9f, 0.0f, 0.0f, false};
  CountRain();
  EXPECT_FLOAT_EQ(rain[0].x, 0.125f);
  EXPECT_FLOAT_EQ(rain[0].z, 0.0625f);
  EXPECT_NEAR(rain[1].x, 25000.025f - 30000.0f, 1e-2);
  atmtype = 1;
  rain[0] = rain_t{0.0f, 0.0f, 0.0f, false};
  CountRain();
  EXPECT_FLOAT_EQ(rain[0].x, 0.125f * 0.25f);
  EXPECT_FLOAT_EQ(rain[0].z, 0.0625f * 0.025f);
  atmtype = 2;  // other weather types draw snow at rain speeds
  rain[0] = rain_t{0.0f, 0.0f, 0.0f, false};
  CountRain();
  EXPECT_FLOAT_EQ(rain[0].x, 0.125f);
}

// The texture left bound on unit 1 (the soft edges read the scene's depth there; it is also the
// frame's depth and stencil target), with unit 0 active again.
GLint SceneDepthLeftOnUnitOne() {
  GLint unit = 0, bound = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glActiveTexture(GL_TEXTURE0);
  return bound;
}

class CloudBuffers : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    GenCloudsData();
    cam = t_camera{};
    skyboxchange = 1.0f;
    srand(3);
    GenerateClouds();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    KillCloudsData();
    skyboxchange = 0.0f;
    raindensity = 0.0f;
  }
};

TEST_F(CloudBuffers, FourVerticesPerListedCloudAndRainSheet) {
  UpdateCloudsRange();
  UpdateClouds();
  ASSERT_GT(drawclouds, 0);
  EXPECT_EQ(cmaxvbo, 4 * drawclouds);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_clvertex), cmaxvbo * 3 * static_cast<GLint>(sizeof(float)));
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_cltexture), cmaxvbo * 4 * static_cast<GLint>(sizeof(float)));
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_ccolor), cmaxvbo * 3 * static_cast<GLint>(sizeof(float)));
  DrawClouds(false);
  DrawClouds(true);
  raindensity = 1.0f;
  for (int i = 0; i < MAX_RAIN; i++) rain[i] = rain_t{static_cast<float>(i % 100), 0.0f, 0.0f, false};
  UpdateRainRange();
  UpdateRain();
  EXPECT_EQ(rainmaxvbo, 4 * MAX_RAIN);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_rainvertex), rainmaxvbo * 3 * static_cast<GLint>(sizeof(float)));
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_raintexture), rainmaxvbo * 2 * static_cast<GLint>(sizeof(float)));
  const GLuint saved_depth = texturez;
  glGenTextures(1, &texturez);
  DrawRain();
  EXPECT_EQ(SceneDepthLeftOnUnitOne(), 0);
  glDeleteTextures(1, &texturez);
  texturez = saved_depth;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The sprites' squares show only where the cloud texture is opaque, whether or not the caller
// drew with blending (the water reflection's sky did not): the sky between the clouds keeps its
// colour, and the caller's blending comes back as it was.
TEST_F(CloudBuffers, OnlyTheOpaqueTexelsCoverTheSkyWhateverTheCallersBlending) {
  LoadShaders();
  ASSERT_NE(fx_clouds, 0u);
  // Three clouds straight ahead of the eye, the rest far out of range.
  for (int i = 0; i < MAX_CLOUDS; i++) {
    cloud[i] = cloud_t{};
    cloud[i].size = 150.0f;
    cloud[i].x = i < 3 ? 100.0f * static_cast<float>(i - 1) : 1e6f;
    cloud[i].z = i < 3 ? -1000.0f - 50.0f * static_cast<float>(i) : 1e6f;
  }
  UpdateCloudsRange();
  UpdateClouds();
  UpdateClouds();  // the corners take the bearing stored by the update before
  ASSERT_EQ(drawclouds, 3);
  const int w = tavtest::kGlWindowWidth, h = tavtest::kGlWindowHeight;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, 1.0, 1.0, 100000.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  auto texture = [](uint8_t alpha) {
    GLuint t = 0;
    const uint8_t texel[4] = {255, 255, 255, alpha};
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return t;
  };
  const GLuint saved_clouds = gTexture[40], saved_depth = texturez;
  texturez = texture(255);  // the scene's depth: far everywhere, so no sprite is softened away
  const GLuint clear_texels = texture(0), solid_texels = texture(255);
  struct Case {
    GLuint texels;
    bool blend_on;
    bool sky_everywhere;
  };
  const Case cases[] = {{clear_texels, false, true}, {clear_texels, true, true}, {solid_texels, false, false}};
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "texels " << (c.sky_everywhere ? "clear" : "solid")
                                    << ", blending " << (c.blend_on ? "on" : "off"));
    gTexture[40] = c.texels;
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (c.blend_on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    DrawClouds(false);
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend_on ? GL_TRUE : GL_FALSE);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ZERO);
    EXPECT_EQ(SceneDepthLeftOnUnitOne(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int sky = 0;
    for (size_t i = 0; i < px.size(); i += 4)
      sky += std::abs(px[i] - 51) <= 1 && std::abs(px[i + 1] - 102) <= 1 && std::abs(px[i + 2] - 204) <= 1;
    if (c.sky_everywhere)
      EXPECT_EQ(sky, w * h);
    else
      EXPECT_LT(sky, w * h - 4000);  // the sprites are in view: opaque ones cover thousands of pixels
  }
  glDisable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  const GLuint made[3] = {texturez, clear_texels, solid_texels};
  glDeleteTextures(3, made);
  gTexture[40] = saved_clouds;
  texturez = saved_depth;
  RemoveShaders();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
