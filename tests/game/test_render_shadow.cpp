// Cascaded shadow maps: split distances, the crop of each cascade for a known camera and sun, the
// caster bounds' stretch, the far bounds and texture matrices, the maps' array, the quality
// presets and the framebuffer they make.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <vector>

#include "TAV_CascadedShadow.h"
#include "gl_env.h"
#include "render_stages.h"

namespace {

void Settings(int split, float near, float far, float step) {
  tav_cascaded_shadow.split = split;
  tav_cascaded_shadow.near = near;
  tav_cascaded_shadow.far = far;
  tav_cascaded_shadow.step = step;
}

TEST(CascadedShadow, SplitDistancesOverlapByHalfAPercent) {
  Settings(4, 0.1f, 350.0f, 0.875f);
  TAV_CascadedShadowUpdateSplitDistance();
  const float want[4][2] = {{0.1f, 11.68f}, {11.62f, 27.19f}, {27.06f, 73.00f}, {72.63f, 350.0f}};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(tav_cascaded_shadow.frustum[i].near, want[i][0], 0.01f) << i;
    EXPECT_NEAR(tav_cascaded_shadow.frustum[i].far, want[i][1], 0.01f) << i;
  }
  for (int i = 1; i < 4; i++)
    EXPECT_FLOAT_EQ(tav_cascaded_shadow.frustum[i - 1].far, 1.005f * tav_cascaded_shadow.frustum[i].near);
  // An even split (factor 0) with three cascades.
  Settings(3, 0.0f, 300.0f, 0.0f);
  TAV_CascadedShadowUpdateSplitDistance();
  EXPECT_NEAR(tav_cascaded_shadow.frustum[1].near, 100.0f, 1e-3f);
  EXPECT_NEAR(tav_cascaded_shadow.frustum[2].near, 200.0f, 1e-3f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.frustum[2].far, 300.0f);
}

// The frame loop's settings: higher above the ground the shadows reach farther and split more
// evenly.
TEST(CascadedShadow, FrameSettingsFollowTheHeight) {
  g_cascaded_shadow_far = 350.0f;
  g_cascaded_shadow_step = 0.875f;
  g_cascaded_shadow_near = 0.1f;
  g_cascaded_shadow_size = 1024;
  g_cascaded_shadow_split = 4;
  CascadedShadowFrameSettings(1.5f, 60.0f, 40.0f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.far, 350.0f + 50.0f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.step, 0.875f - 0.0015f * 50.0f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.sphere_factor, 150.0f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.near, 0.1f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.ratio, 1.5f);
  EXPECT_FLOAT_EQ(tav_cascaded_shadow.fov, 60.0f);
  EXPECT_EQ(tav_cascaded_shadow.size, 1024);
  EXPECT_EQ(tav_cascaded_shadow.split, 4);
}

// High above the ground the split factor stays within 0..1 and the slices stay in order, each
// ending farther than the one before and none past the shadow distance.
TEST(CascadedShadow, SplitsStayOrderedHighAboveTheGround) {
  g_cascaded_shadow_far = 350.0f;
  g_cascaded_shadow_step = 0.875f;
  g_cascaded_shadow_near = 0.1f;
  g_cascaded_shadow_split = 4;
  for (float height : {470.0f, 650.0f, 1300.0f}) {
    CascadedShadowFrameSettings(1.5f, 60.0f, height);
    EXPECT_GE(tav_cascaded_shadow.step, 0.0f) << height;
    EXPECT_LE(tav_cascaded_shadow.step, 1.0f) << height;
    TAV_CascadedShadowUpdateSplitDistance();
    const tav_cascaded_shadow_t& cs = tav_cascaded_shadow;
    for (int i = 0; i < 4; i++) {
      EXPECT_LT(cs.frustum[i].near, cs.frustum[i].far) << height << " slice " << i;
      EXPECT_LE(cs.frustum[i].far, cs.far) << height << " slice " << i;
      if (i > 0) {
        EXPECT_GT(cs.frustum[i].near, cs.frustum[i - 1].near) << height << " slice " << i;
        EXPECT_GT(cs.frustum[i].far, cs.frustum[i - 1].far) << height << " slice " << i;
      }
    }
  }
  // A factor set out of range by hand is clamped by the split itself.
  Settings(4, 0.1f, 2000.0f, -1.0f);
  TAV_CascadedShadowUpdateSplitDistance();
  for (int i = 1; i < 4; i++) EXPECT_GT(tav_cascaded_shadow.frustum[i].far, tav_cascaded_shadow.frustum[i - 1].far);
}

TEST(CascadedShadow, RigidInverse) {
  // A turn of 90 degrees about y and a move.
  const float m[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 5, 6, 7, 1};
  float inv[16], back[16];
  TAV_CascadedShadowCameraInverse(inv, m);
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) {
      float s = 0;
      for (int k = 0; k < 4; k++) s += m[k * 4 + r] * inv[c * 4 + k];
      back[c * 4 + r] = s;
    }
  for (int i = 0; i < 16; i++) EXPECT_NEAR(back[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
}

float g_near_plane[4];
int g_casters = 0;
int g_updates = 0;
// The caster callback sees the cascade's projection; its near plane is where the depth range
// starts (eye z = -near maps to -1).
void Caster(int cascade) {
  float p[16];
  glGetFloatv(GL_PROJECTION_MATRIX, p);
  g_near_plane[cascade] = (p[14] + 1.0f) / p[10];
  g_casters++;
}
void Update() { g_updates++; }

class ShadowGl : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    TAV_CascadedShadowInit(12500, 100, 12500, 256);
    TAV_CascadedShadowAssignRender(Caster);
    TAV_CascadedShadowAssignUpdate(Update);
    Settings(4, 0.1f, 350.0f, 0.875f);
    tav_cascaded_shadow.ratio = 4.0f / 3.0f;
    tav_cascaded_shadow.fov = 60.0f;
    tav_cascaded_shadow.size = 256;
    g_casters = g_updates = 0;
  }
  void TearDown() override {
    TAV_CascadedShadowFreeTexure();
    TAV_CascadedShadowFreeFBO();
    TAV_CascadedShadowAssignRender(nullptr);
    TAV_CascadedShadowAssignUpdate(nullptr);
  }
  // A camera at (6000, 50, 6000) looking along +z; the sun straight above.
  static dMatrix Camera() {
    return dMatrix(dVector(-1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0), dVector(6000, 50, 6000, 1));
  }
  static float TopOfSlice(int i) {
    float top = -1e30f;
    for (const float* p : tav_cascaded_shadow.frustum[i].point) top = std::fmax(top, p[1]);
    return top;
  }
};

TEST_F(ShadowGl, EachCascadeIsCroppedToItsSlice) {
  ASSERT_TRUE(TAV_CascadedShadowReady());
  TAV_CascadedShadowGenerateShadowMap(dVector(0, 1, 0, 0), Camera());
  EXPECT_EQ(g_casters, 4);
  EXPECT_EQ(g_updates, 4);
  for (int i = 0; i < 4; i++) {
    const float* m = tav_cascaded_shadow.light_matrix[i];
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (const float* p : tav_cascaded_shadow.frustum[i].point) {
      float q[4];
      for (int r = 0; r < 4; r++) q[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
      minx = std::fmin(minx, q[0]), maxx = std::fmax(maxx, q[0]);
      miny = std::fmin(miny, q[1]), maxy = std::fmax(maxy, q[1]);
      EXPECT_GE(q[2], -1.0001f);
      EXPECT_LE(q[2], 1.0001f);
    }
    // The slice fills the map exactly.
    EXPECT_NEAR(minx, -1.0f, 1e-3f) << i;
    EXPECT_NEAR(maxx, 1.0f, 1e-3f) << i;
    EXPECT_NEAR(miny, -1.0f, 1e-3f) << i;
    EXPECT_NEAR(maxy, 1.0f, 1e-3f) << i;
  }
  // The slices lie along the view: slice 0 starts 0.1 ahead of the eye.
  EXPECT_NEAR(tav_cascaded_shadow.frustum[0].point[0][2], 6000.1f, 1e-2f);
  // Without a stretch factor the depth range reaches exactly to the casters' bounds (height 100,
  // radius 1), or to the slice's top where that is higher.
  for (int i = 0; i < 4; i++) EXPECT_NEAR(g_near_plane[i], -std::fmax(TopOfSlice(i), 101.0f), 1e-2f) << i;
  EXPECT_LT(TopOfSlice(0), 101.0f);
  EXPECT_GT(TopOfSlice(3), 101.0f);
  // The frame loop's state is left as it was.
  GLint fbo = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &fbo);
  EXPECT_EQ(fbo, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowGl, StretchFactorReachesPastTheSlice) {
  tav_cascaded_shadow.sphere_factor = 150.0f;
  TAV_CascadedShadowGenerateShadowMap(dVector(0, 1, 0, 0), Camera());
  // A slice below the casters' bounds reaches 150 radii past its own top; one that rises above
  // them keeps its own top.
  for (int i = 0; i < 4; i++) {
    const float top = TopOfSlice(i);
    EXPECT_NEAR(g_near_plane[i], -(top < 101.0f ? top + 150.0f : top), 1e-2f) << i;
  }
  tav_cascaded_shadow.sphere_factor = 0.0f;
}

TEST_F(ShadowGl, FarBoundsAndTextureMatrices) {
  TAV_CascadedShadowGenerateShadowMap(dVector(0.3f, 1, 0.2f, 0), Camera());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double n = 0.1, f = 1000.0;
  glFrustum(-0.1, 0.1, -0.075, 0.075, n, f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  tav_cascaded_shadow.split = 3;
  TAV_CascadedShadowUpdateFarBound();
  EXPECT_EQ(tav_cascaded_shadow.far_bound[3], 0.0f);
  for (int i = 0; i < 3; i++) {
    const double d = tav_cascaded_shadow.frustum[i].far;
    const double window = 0.5 * ((f + n) / (f - n) - 2.0 * f * n / ((f - n) * d)) + 0.5;
    EXPECT_NEAR(tav_cascaded_shadow.far_bound[i], window, 1e-4) << i;
    // Unit 16 + i holds the map; texture matrix 2 + i is bias x light matrix (the view is identity).
    glActiveTexture(GL_TEXTURE16 + i);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), tav_cascaded_shadow.texture[i]);
    glActiveTexture(GL_TEXTURE2 + i);
    float t[16];
    glGetFloatv(GL_TEXTURE_MATRIX, t);
    const float* l = tav_cascaded_shadow.light_matrix[i];
    for (int c = 0; c < 4; c++) {
      EXPECT_NEAR(t[c * 4 + 0], 0.5f * l[c * 4 + 0] + 0.5f * l[c * 4 + 3], 1e-5f);
      EXPECT_NEAR(t[c * 4 + 2], 0.5f * l[c * 4 + 2] + 0.5f * l[c * 4 + 3], 1e-5f);
    }
  }
  // Each cascade's map position is the first cascade's, scaled and moved per axis.
  float first[16];
  glActiveTexture(GL_TEXTURE2);
  glGetFloatv(GL_TEXTURE_MATRIX, first);
  const float* scale = TAV_CascadedShadowCascadeScale();
  const float* offset = TAV_CascadedShadowCascadeOffset();
  const float points[3][4] = {{0, 0, -1, 1}, {3, -2, -40, 1}, {-20, 5, -200, 1}};
  for (int i = 0; i < 3; i++) {
    float t[16];
    glActiveTexture(GL_TEXTURE2 + i);
    glGetFloatv(GL_TEXTURE_MATRIX, t);
    for (const float* p : points)
      for (int r = 0; r < 3; r++) {
        const float want = t[r] * p[0] + t[4 + r] * p[1] + t[8 + r] * p[2] + t[12 + r] * p[3];
        const float base = first[r] * p[0] + first[4 + r] * p[1] + first[8 + r] * p[2] + first[12 + r] * p[3];
        EXPECT_NEAR(base * scale[i * 3 + r] + offset[i * 3 + r], want, 1e-4f) << i << " " << r;
      }
  }
  // A cascade beyond the count keeps the first cascade's place.
  for (int r = 0; r < 3; r++) {
    EXPECT_EQ(scale[9 + r], 1.0f);
    EXPECT_EQ(offset[9 + r], 0.0f);
  }
  glActiveTexture(GL_TEXTURE0);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  TAV_CascadedShadowResetTexureMatrix();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

GLint Width(GLuint texture) {
  GLint w = 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glBindTexture(GL_TEXTURE_2D, 0);
  return w;
}

TEST_F(ShadowGl, QualityPresets) {
  struct Preset {
    int quality, size, split;
    float far, step;
  } presets[] = {{1, 1024, 3, 300, 0.85f}, {2, 1024, 4, 350, 0.875f}, {3, 2048, 3, 400, 0.9f}, {4, 2048, 4, 500, 0.95f}};
  for (const Preset& p : presets) {
    TAV_SetShadowQuality(0);
    EXPECT_FALSE(g_pcf_shadow);
    EXPECT_EQ(tav_cascaded_shadow.fbo, 0u);
    for (unsigned int t : tav_cascaded_shadow.texture) EXPECT_EQ(t, 0u);
    TAV_SetShadowQuality(p.quality);
    EXPECT_TRUE(g_pcf_shadow) << p.quality;
    EXPECT_EQ(g_cascaded_shadow_size, p.size);
    EXPECT_EQ(g_cascaded_shadow_split, p.split);
    EXPECT_FLOAT_EQ(g_cascaded_shadow_far, p.far);
    EXPECT_FLOAT_EQ(g_cascaded_shadow_step, p.step);
    ASSERT_NE(tav_cascaded_shadow.fbo, 0u);
    for (unsigned int t : tav_cascaded_shadow.texture) EXPECT_EQ(Width(t), p.size);
    // The framebuffer is complete with a map attached.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, tav_cascaded_shadow.fbo);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              tav_cascaded_shadow.texture[1], 0);
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  }
  // Quality 5 changes nothing.
  const unsigned int fbo = tav_cascaded_shadow.fbo;
  TAV_SetShadowQuality(5);
  EXPECT_EQ(tav_cascaded_shadow.fbo, fbo);
  EXPECT_EQ(g_cascaded_shadow_size, 2048);
  EXPECT_TRUE(g_pcf_shadow);
  // Back to the defaults for the other tests.
  TAV_SetShadowQuality(2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A framebuffer GL cannot draw into is refused and freed, and the presets leave shadows off.
TEST_F(ShadowGl, IncompleteFramebufferSwitchesShadowsOff) {
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  TAV_CascadedShadowInitTexure(0);  // maps without texels cannot be attached
  EXPECT_FALSE(TAV_CascadedShadowInitFBO());
  EXPECT_FALSE(TAV_CascadedShadowReady());
  EXPECT_EQ(tav_cascaded_shadow.fbo, 0u);
  for (unsigned int t : tav_cascaded_shadow.texture) EXPECT_EQ(t, 0u);
  // Nothing is drawn and nothing breaks while there is no framebuffer.
  TAV_CascadedShadowGenerateShadowMap(dVector(0, 1, 0, 0), Camera());
  EXPECT_EQ(g_casters, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each cascade clears its map to its own depth, so the maps tell which cascade filled them.
void ClearToCascadeDepth(int cascade) {
  glClearDepth(0.125 * (cascade + 1));
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
}

// The maps are also the layers of one array texture, bound on unit 20: whether the maps share the
// array's memory or are copied into it, layer i holds what cascade i drew, and so does map i.
TEST_F(ShadowGl, ArrayLayersHoldTheCascadeMaps) {
  for (bool views : {true, false}) {
    SCOPED_TRACE(views ? "views" : "copies");
    TAV_CascadedShadowAllowViews(views);
    TAV_CascadedShadowRegenerateTexure(32);
    TAV_CascadedShadowAssignRender(ClearToCascadeDepth);
    tav_cascaded_shadow.size = 32;
    TAV_CascadedShadowGenerateShadowMap(dVector(0, 1, 0, 0), Camera());
    const GLuint array = TAV_CascadedShadowArray();
    ASSERT_NE(array, 0u);
    std::vector<float> layers(32 * 32 * 4, -1.0f), map(32 * 32, -1.0f);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, array);
    glGetTexImage(GL_TEXTURE_2D_ARRAY_EXT, 0, GL_DEPTH_COMPONENT, GL_FLOAT, layers.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, 0);
    for (int i = 0; i < 4; i++) {
      const float depth = 0.125f * static_cast<float>(i + 1);
      EXPECT_NEAR(layers[static_cast<size_t>(i) * 32 * 32 + 5 * 32 + 7], depth, 1e-6f) << i;
      glBindTexture(GL_TEXTURE_2D, tav_cascaded_shadow.texture[i]);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, map.data());
      EXPECT_NEAR(map[5 * 32 + 7], depth, 1e-6f) << i;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    TAV_CascadedShadowUpdateFarBound();
    glActiveTexture(GL_TEXTURE20);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY_EXT, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), array);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  TAV_CascadedShadowAllowViews(true);
  TAV_CascadedShadowFreeTexure();
  EXPECT_EQ(TAV_CascadedShadowArray(), 0u);
}

TEST_F(ShadowGl, DebugViewDrawsWithoutTheViewProgram) {
  tav_cascaded_shadow.program = 0;
  TAV_CascadedShadowDebugShadowMap(64);  // nothing to draw with: nothing happens
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
