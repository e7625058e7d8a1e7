// Tests of the view frustum: plane extraction from given matrices (no GL), classification against
// a clip-space test, the containment tests' boundaries, heading and elevation angles, and under a
// GL context the reads of the current matrices, window/world round trips, the depth-buffer
// occlusion test and the screen-radius test.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>


#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gl_env.h"
#include "math_test_util.h"
#include "tav_frustum.h"

using tavtest::MathRandom;

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Symmetric GL perspective as a column-major array.
void Perspective(float fovDeg, float aspect, float n, float f, float out[16]) {
  const float t = 1.0f / std::tan(fovDeg * 3.14159265f / 360.0f);
  std::memset(out, 0, 16 * sizeof(float));
  out[0] = t / aspect;
  out[5] = t;
  out[10] = (f + n) / (n - f);
  out[11] = -1.0f;
  out[14] = 2.0f * f * n / (n - f);
}

// A rigid view matrix as the column-major modelview array (a dMatrix has that memory layout).
void ViewArray(const dMatrix& m, float out[16]) { std::memcpy(out, &m, 16 * sizeof(float)); }

// Clip coordinates of a world point: P * M * p with column-major arrays.
void Clip(const float proj[16], const float modl[16], const dVector& p, double out[4]) {
  double eye[4];
  for (int r = 0; r < 4; r++) {
    eye[r] = modl[r] * p.x + modl[4 + r] * p.y + modl[8 + r] * p.z + modl[12 + r];
  }
  for (int r = 0; r < 4; r++) {
    out[r] = proj[r] * eye[0] + proj[4 + r] * eye[1] + proj[8 + r] * eye[2] + proj[12 + r] * eye[3];
  }
}

// 1 strictly inside the clip volume by a margin, -1 outside by a margin, 0 too close to call.
int ClipSide(const double c[4]) {
  const double w = c[3];
  if (w <= 0.0) return -1;
  const double m = 1e-3 * w;
  bool in = true;
  for (int i = 0; i < 3; i++) {
    if (c[i] > w + m || c[i] < -w - m) return -1;
    if (!(c[i] < w - m && c[i] > -w + m)) in = false;
  }
  return in ? 1 : 0;
}

float PlaneValue(const TAV_Frustum& f, int plane, const dVector& p) {
  return f.planes[plane][0] * p.x + f.planes[plane][1] * p.y + f.planes[plane][2] * p.z + f.planes[plane][3];
}

}  // namespace

TEST(FrustumTest, IdentityMatricesGiveTheUnitCube) {
  TAV_Frustum f;
  f.UpdateFrustum(kIdentity, kIdentity);
  const float expected[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1},  {0, 1, 0, 1},
                                {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 6; i++)
    for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(f.planes[i][k], expected[i][k]) << "plane " << i;

  EXPECT_TRUE(f.PointInFrustum(dVector(0, 0, 0, 1)));
  EXPECT_FALSE(f.PointInFrustum(dVector(1, 0, 0, 1)));  // on a plane is outside
  EXPECT_TRUE(f.PointInFrustum(dVector(0.99f, -0.99f, 0.99f, 123)));  // w ignored
  EXPECT_FALSE(f.SphereInFrustum(dVector(1.5f, 0, 0, 1), 0.5f));  // touching from outside
  EXPECT_TRUE(f.SphereInFrustum(dVector(1.5f, 0, 0, 1), 0.6f));
  EXPECT_TRUE(f.SphereInFrustum(dVector(0, 0, 0, 1), 0.0f));
  EXPECT_FALSE(f.SphereInFrustum(dVector(0, 0, -3, 1), 1.9f));
  EXPECT_TRUE(f.CubeInFrustum(dVector(0, 0, 0, 1), 10.0f));
  EXPECT_FALSE(f.CubeInFrustum(dVector(5, 0, 0, 1), 1.0f));
  EXPECT_TRUE(f.CubeInFrustum(dVector(1.5f, 0, 0, 1), 0.6f));
  EXPECT_FALSE(f.CubeInFrustum(dVector(0, 5, 0, 1), dVector(0.5f, 3.9f, 0.5f, 0)));
  EXPECT_TRUE(f.CubeInFrustum(dVector(0, 5, 0, 1), dVector(0.5f, 4.1f, 0.5f, 0)));
  EXPECT_TRUE(f.BoxInFrustum(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(f.BoxInFrustum(0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f));  // corners in any order
  EXPECT_FALSE(f.BoxInFrustum(-0.5f, -0.5f, 1.0f, 0.5f, 0.5f, 2.0f));  // face on the plane
}

TEST(FrustumTest, NormalizePlane) {
  float planes[6][4] = {};
  planes[2][0] = 3;
  planes[2][1] = 4;
  planes[2][3] = 10;
  NormalizePlane(planes, 2);
  EXPECT_FLOAT_EQ(planes[2][0], 0.6f);
  EXPECT_FLOAT_EQ(planes[2][1], 0.8f);
  EXPECT_FLOAT_EQ(planes[2][3], 2.0f);
  NormalizePlane(planes, -1);  // outside the table: nothing happens
  NormalizePlane(planes, 6);
  EXPECT_FLOAT_EQ(planes[2][0], 0.6f);
}

TEST(FrustumTest, ClassificationAgreesWithClipSpace) {
  MathRandom rnd(701);
  int inside = 0, outside = 0;
  for (int view = 0; view < 20; view++) {
    float proj[16], modl[16];
    Perspective(rnd.Uniform(30, 100), rnd.Uniform(0.5f, 2.0f), rnd.Uniform(0.1f, 2.0f), rnd.Uniform(50, 500), proj);
    ViewArray(rnd.Rigid(20.0f), modl);
    TAV_Frustum f, ff;
    f.UpdateFrustum(proj, modl);
    ff.UpdateFrustumF(proj, modl);
    for (int i = 0; i < 6; i++) {
      ASSERT_NEAR(f.planes[i][0] * f.planes[i][0] + f.planes[i][1] * f.planes[i][1] + f.planes[i][2] * f.planes[i][2], 1.0f, 1e-5f);
      for (int k = 0; k < 4; k++) ASSERT_NEAR(ff.planes[i][k], f.planes[i][k], 1e-4f * (1 + std::fabs(f.planes[i][k])));
    }
    for (int n = 0; n < 2000; n++) {
      const dVector p = rnd.Position(300.0f);
      double c[4];
      Clip(proj, modl, p, c);
      const int side = ClipSide(c);
      if (side == 0) continue;
      ASSERT_EQ(f.PointInFrustum(p), side > 0);
      ASSERT_EQ(f.SphereInFrustum(p, 0.0f), side > 0);
      const float r = rnd.Uniform(0.1f, 20.0f);
      const bool sphere = f.SphereInFrustum(p, r);
      const bool box = f.CubeInFrustum(p, r);
      ASSERT_EQ(box, f.BoxInFrustum(p.x - r, p.y - r, p.z - r, p.x + r, p.y + r, p.z + r));
      ASSERT_EQ(box, f.CubeInFrustum(p, dVector(r, r, r, 0)));
      if (side > 0) {
        ASSERT_TRUE(sphere);
        ASSERT_TRUE(box);
        inside++;
      } else {
        outside++;
      }
      // Conservative: any sampled point of the sphere or box inside means the test says inside.
      for (int s = 0; s < 8; s++) {
        dMatrix dir = dgGrammSchmidt(dVector(rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), rnd.Uniform(-1, 1), 0));
        const dVector q(p.x + dir.front.x * r * 0.999f, p.y + dir.front.y * r * 0.999f, p.z + dir.front.z * r * 0.999f, 1);
        double cq[4];
        Clip(proj, modl, q, cq);
        if (ClipSide(cq) > 0) {
          ASSERT_TRUE(sphere);
          ASSERT_TRUE(box);
        }
      }
      // A plane's value is the distance: moving along its normal changes it by the same amount.
      const int plane = n % 6;
      const dVector moved(p.x + 2.5f * f.planes[plane][0], p.y + 2.5f * f.planes[plane][1], p.z + 2.5f * f.planes[plane][2], 1);
      ASSERT_NEAR(PlaneValue(f, plane, moved) - PlaneValue(f, plane, p), 2.5f, 1e-3f);
    }
  }
  EXPECT_GT(inside, 500);
  EXPECT_GT(outside, 500);
}

TEST(FrustumTest, PlaneOrderOfAPerspectiveView) {
  float proj[16];
  Perspective(90, 1, 1, 100, proj);
  TAV_Frustum f;
  f.UpdateFrustum(proj, kIdentity);
  // Looking down -z: right plane faces -x, left +x, bottom +y, top -y, far +z, near -z.
  EXPECT_LT(f.planes[0][0], 0);
  EXPECT_GT(f.planes[1][0], 0);
  EXPECT_GT(f.planes[2][1], 0);
  EXPECT_LT(f.planes[3][1], 0);
  EXPECT_NEAR(f.planes[4][2], 1, 1e-6f);
  EXPECT_NEAR(f.planes[4][3], 100, 1e-3f);
  EXPECT_NEAR(f.planes[5][2], -1, 1e-6f);
  EXPECT_NEAR(f.planes[5][3], -1, 1e-5f);
}

TEST(FrustumTest, HeadingAndElevation) {
  EXPECT_FLOAT_EQ(TAV_LookAtX(0, 0, 1, 0), 90.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtX(0, 0, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtX(0, 0, 0, -1), 180.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtX(0, 0, -1, 0), -90.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtX(5, 5, 6, 6), 45.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtY(0, 0, 0, 1, 1, 0), 45.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtY(0, 0, 0, 0, 5, 0), 90.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtY(0, 0, 0, 0, -5, 0), -90.0f);
  EXPECT_FLOAT_EQ(TAV_LookAtY(1, 1, 1, 4, 1, 5), 0.0f);
  EXPECT_EQ(TAV_LookAtX(3, 3, 3, 3), 0.0f);  // same point: no crash, a plain zero
  EXPECT_EQ(TAV_LookAtY(3, 3, 3, 3, 3, 3), 0.0f);
}

class FrustumGlTest : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void TearDown() override {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
  }
  // A perspective camera at eye looking at the origin.
  void Camera(float ex, float ey, float ez) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.0, 1.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(ex, ey, ez, 0, 0, 0, 0, 1, 0);
  }
};

TEST_F(FrustumGlTest, UpdateReadsTheCurrentMatrices) {
  TAV_Frustum f;
  f.UpdateFrustum();
  EXPECT_FLOAT_EQ(f.planes[0][0], -1.0f);
  EXPECT_FLOAT_EQ(f.planes[5][2], 1.0f);
  Camera(10, 20, 30);
  float proj[16], modl[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  TAV_Frustum pure, fromGl, fromGlF;
  pure.UpdateFrustum(proj, modl);
  fromGl.UpdateFrustum();
  fromGlF.UpdateFrustumF();
  for (int i = 0; i < 6; i++) {
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(fromGl.planes[i][k], pure.planes[i][k]);
      EXPECT_NEAR(fromGlF.planes[i][k], pure.planes[i][k], 1e-4f * (1 + std::fabs(pure.planes[i][k])));
    }
  }
  EXPECT_TRUE(fromGl.SphereInFrustum(dVector(0, 0, 0, 1), 1));
  EXPECT_FALSE(fromGl.SphereInFrustum(dVector(20, 40, 60, 1), 1));  // behind the camera
  EXPECT_FALSE(fromGl.SphereInFrustum(dVector(-100, -200, -300, 1), 1));  // beyond the far plane
}

TEST_F(FrustumGlTest, TheGameFrustumFollowsTheCameraItWasUpdatedFor) {
  Camera(10, 20, 30);
  g_Frustum.UpdateFrustum();
  TAV_Frustum expected;
  expected.UpdateFrustum();
  for (int i = 0; i < 6; i++)
    for (int k = 0; k < 4; k++) EXPECT_EQ(g_Frustum.planes[i][k], expected.planes[i][k]);
  // It keeps those planes until the next update, whatever the GL matrices do meanwhile.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  EXPECT_EQ(g_Frustum.planes[0][0], expected.planes[0][0]);
  EXPECT_FALSE(g_Frustum.SphereInFrustum(dVector(20, 40, 60, 1), 1));
  g_Frustum.UpdateFrustum();
  EXPECT_FLOAT_EQ(g_Frustum.planes[0][0], -1.0f);
}

TEST_F(FrustumGlTest, ScreenToWorldWithIdentityMatrices) {
  glViewport(0, 0, 100, 100);
  const dVector p = TAV_ScreenToWorld(50, 50, 0);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 0.0f, 1e-6f);
  EXPECT_NEAR(p.z, -1.0f, 1e-6f);
  EXPECT_EQ(p.w, 1.0f);
  const dVector far = TAV_ScreenToWorld(50, 50, 1);
  EXPECT_NEAR(far.z, 1.0f, 1e-6f);
  // y counts from the top: row 0 is the top edge.
  EXPECT_NEAR(TAV_ScreenToWorld(0, 0, 0).y, 1.0f, 1e-6f);
  EXPECT_NEAR(TAV_ScreenToWorld(0, 0, 0).x, -1.0f, 1e-6f);
}

TEST_F(FrustumGlTest, ScreenWorldRoundTrips) {
  const float eye[3] = {10, 20, 30};
  Camera(eye[0], eye[1], eye[2]);
  const int h = tavtest::kGlWindowHeight;
  std::mt19937 gen(702);
  std::uniform_int_distribution<int> pix(0, tavtest::kGlWindowWidth - 1);
  for (int n = 0; n < 200; n++) {
    const int x = pix(gen), y = pix(gen);
    const dVector nearP = TAV_ScreenToWorld(x, y, 0);
    const dVector farP = TAV_ScreenToWorld(x, y, 1);
    // Both lie on one line through the eye.
    const double ax = nearP.x - eye[0], ay = nearP.y - eye[1], az = nearP.z - eye[2];
    const double bx = farP.x - eye[0], by = farP.y - eye[1], bz = farP.z - eye[2];
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    const double lenA = std::sqrt(ax * ax + ay * ay + az * az), lenB = std::sqrt(bx * bx + by * by + bz * bz);
    ASSERT_LT(std::sqrt(cx * cx + cy * cy + cz * cz) / (lenA * lenB), 1e-4);
    ASSERT_NEAR(lenA, 1.0, 0.8);  // the near plane is 1 unit out, further at the corners
    // A point between them projects back onto the same window point (y from the bottom).
    const float t = std::uniform_real_distribution<float>(0.001f, 0.05f)(gen);
    double wx = 0, wy = 0, wz = 0;
    ASSERT_EQ(TAV_WorldToScreen(nearP.x + t * (farP.x - nearP.x), nearP.y + t * (farP.y - nearP.y),
                                nearP.z + t * (farP.z - nearP.z), &wx, &wy, &wz),
              GL_TRUE);
    ASSERT_NEAR(wx, x, 2e-2);
    ASSERT_NEAR(wy, h - y, 2e-2);
    ASSERT_GT(wz, 0.0);
    ASSERT_LT(wz, 1.0);
  }
}

TEST_F(FrustumGlTest, WorldToScreenReportsTheEyePlane) {
  Camera(0, 0, 10);
  double wx = 0, wy = 0, wz = 0;
  // A point on the eye plane has clip w = 0: GLU reports failure.
  EXPECT_EQ(TAV_WorldToScreen(3, 0, 10, &wx, &wy, &wz), GL_FALSE);
  EXPECT_EQ(TAV_WorldToScreen(0, 0, 0, &wx, &wy, &wz), GL_TRUE);
  EXPECT_NEAR(wx, tavtest::kGlWindowWidth / 2.0, 1e-3);
  EXPECT_NEAR(wy, tavtest::kGlWindowHeight / 2.0, 1e-3);
}

TEST_F(FrustumGlTest, OcclusionAgainstTheDepthBuffer) {
  Camera(0, 0, 10);
  // A wall at z = 0 over the middle of the view, written as a scissored depth clear (the window
  // depth of a point 10 units out under the camera's 1..200 perspective).
  const double n = 1.0, f = 200.0, dist = 10.0;
  const double wallDepth = 0.5 * ((f + n) / (f - n) - 2.0 * f * n / ((f - n) * dist) + 1.0);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(tavtest::kGlWindowWidth / 2 - 20, tavtest::kGlWindowHeight / 2 - 20, 40, 40);
  glClearDepth(wallDepth);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(1.0);
  glFinish();
  TAV_Frustum fr;
  fr.UpdateFrustum();
  EXPECT_TRUE(fr.IsOccluded(dVector(0, 0, -3, 1)));      // behind the wall
  EXPECT_FALSE(fr.IsOccluded(dVector(0, 0, 3, 1)));      // in front of it
  EXPECT_FALSE(fr.IsOccluded(dVector(0.5f, 0.5f, 1, 1)));
  EXPECT_FALSE(fr.IsOccluded(dVector(4, 4, -3, 1)));     // beside it: only the clear depth
  EXPECT_FALSE(fr.IsOccluded(dVector(500, 0, 0, 1)));    // far outside the window

  // A point outside the view's rectangle is not occluded even where the window beside the view
  // holds a nearer depth.
  glClearDepth(wallDepth);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);
  glViewport(0, 0, tavtest::kGlWindowWidth / 2, tavtest::kGlWindowHeight);
  glFinish();
  fr.UpdateFrustum();
  EXPECT_TRUE(fr.IsOccluded(dVector(0, 0, -3, 1)));   // inside the view, behind the depth
  EXPECT_FALSE(fr.IsOccluded(dVector(15, 0, -3, 1)));  // right of the view, inside the window
  glViewport(0, 0, tavtest::kGlWindowWidth, tavtest::kGlWindowHeight);
}

TEST_F(FrustumGlTest, ScreenRadiusOfASphere) {
  Camera(0, 0, 10);
  const int cx = tavtest::kGlWindowWidth / 2, cy = tavtest::kGlWindowHeight / 2;
  // A sphere of radius 1 at 10 units with a 60 degree view covers about 22 pixels of radius.
  EXPECT_TRUE(TAV_GetWorldToScreenRadius(dVector(0, 0, 0, 1), cx, cy, 1.0f));
  EXPECT_TRUE(TAV_GetWorldToScreenRadius(dVector(0, 0, 0, 1), cx + 15, cy - 10, 1.0f));
  EXPECT_FALSE(TAV_GetWorldToScreenRadius(dVector(0, 0, 0, 1), cx + 40, cy, 1.0f));
  // The y of the window point counts from the top: a sphere up in the world is up on screen.
  // (3 units up projects about 66 pixels above the centre.)
  EXPECT_TRUE(TAV_GetWorldToScreenRadius(dVector(0, 3, 0, 1), cx, cy - 66, 1.0f));
  EXPECT_FALSE(TAV_GetWorldToScreenRadius(dVector(0, 3, 0, 1), cx, cy + 66, 1.0f));
}
