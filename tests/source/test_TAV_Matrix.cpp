// Tests of the dMatrix helpers for game code: product and position transform, the inverse of the
// biased projection against a forward projection, and the matrix slerp.
#include <gtest/gtest.h>

#include <cmath>

#include "TAV_Matrix.h"
#include "math_test_util.h"

using tavtest::MatNear;
using tavtest::MathRandom;
using tavtest::VecNear;

namespace {

// Row vector times the full 4x4 matrix.
dVector RowTimes(const dVector& v, const dMatrix& m) {
  dVector r;
  for (int j = 0; j < 4; j++) r[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + v.w * m[3][j];
  return r;
}

}  // namespace

TEST(TAVMatrixTest, MultiplyAndTransformPosition) {
  MathRandom rnd(401);
  const dMatrix a = rnd.Rigid(), b = rnd.Rigid();
  EXPECT_TRUE(MatNear(TAV_MatrixMultiply(a, b), a * b, 0.0f));
  dMatrix m = rnd.Rigid();
  m.posit.w = 3.0f;
  const dVector v(1, 2, 3, 0);
  const dVector t = TAV_MatrixTransformPosition(m, v);
  EXPECT_TRUE(VecNear(t, m.TransformVector(v), 0.0f));
  EXPECT_EQ(t.w, 3.0f);
}

TEST(TAVMatrixTest, ProjectionBiasInverseExample) {
  const dMatrix m = TAV_MatrixGetProjectionBiasInverse(60.0f, 1280.0f, 720.0f, 0.5f, 1000.0f);
  EXPECT_TRUE(VecNear(m.front, dVector(2.052801f, 0, 0, 0), 1e-5f));
  EXPECT_TRUE(VecNear(m.up, dVector(0, 1.154701f, 0, 0), 1e-5f));
  EXPECT_TRUE(VecNear(m.right, dVector(0, 0, 0, -1.999f), 1e-5f));
  EXPECT_TRUE(VecNear(m.posit, dVector(-1.0264f, -0.57735f, -1, 2), 1e-4f));
}

TEST(TAVMatrixTest, ProjectionBiasInverseUsesWidthAloneWithoutHeight) {
  for (float h : {0.0f, -5.0f}) {
    const dMatrix m = TAV_MatrixGetProjectionBiasInverse(90.0f, 1.5f, h, 1.0f, 10.0f);
    EXPECT_NEAR(m.front.x, 2.0f * 1.5f, 1e-5f);  // f = 1 at 90 degrees
    EXPECT_NEAR(m.posit.x, -1.5f, 1e-5f);
  }
}

TEST(TAVMatrixTest, ProjectionBiasInverseUndoesTheForwardProjection) {
  MathRandom rnd(402);
  struct Setup {
    float fov, w, h, n, f;
  };
  const Setup setups[] = {{60, 1280, 720, 0.5f, 1000}, {45, 800, 600, 1, 100}, {90, 1024, 1024, 0.1f, 50}};
  for (const Setup& s : setups) {
    const dMatrix inv = TAV_MatrixGetProjectionBiasInverse(s.fov, s.w, s.h, s.n, s.f);
    const double f = 1.0 / std::tan(s.fov * 3.14159265358979 / 360.0);
    const double a = s.w / s.h;
    for (int k = 0; k < 200; k++) {
      // A view-space point inside the frustum (the camera looks down -z).
      const double z = -rnd.Uniform(s.n * 1.01f, s.f * 0.5f);
      const double x = rnd.Uniform(-0.9f, 0.9f) * (-z) * a / f;
      const double y = rnd.Uniform(-0.9f, 0.9f) * (-z) / f;
      // Symmetric GL perspective, then the bias from -1..1 to 0..1.
      const double cw = -z;
      const double ndcX = (f / a) * x / cw;
      const double ndcY = f * y / cw;
      const double ndcZ = (((s.f + s.n) / (s.n - s.f)) * z + (2.0 * s.f * s.n / (s.n - s.f))) / cw;
      const dVector tex(static_cast<float>(ndcX * 0.5 + 0.5), static_cast<float>(ndcY * 0.5 + 0.5),
                        static_cast<float>(ndcZ * 0.5 + 0.5), 1.0f);
      const dVector h = RowTimes(tex, inv);
      const double tol = 2e-3 * (-z);
      ASSERT_NEAR(h.x / h.w, x, tol) << s.fov;
      ASSERT_NEAR(h.y / h.w, y, tol) << s.fov;
      // Depth precision falls with distance; compare the reciprocal depth instead.
      ASSERT_NEAR(h.w / h.z, 1.0 / z, 1e-3 / s.n) << s.fov;
    }
  }
}

TEST(TAVMatrixTest, SlerpEndsMidpointAndPosition) {
  dMatrix a = dYawMatrix(0.2f);
  a.posit = dVector(1, 2, 3, 1);
  dMatrix b = dYawMatrix(1.0f);
  b.posit = dVector(-5, -5, -5, 1);
  dMatrix expect0 = a;
  EXPECT_TRUE(MatNear(TAV_MatrixSlerp(a, b, 0.0f), expect0, 1e-5f));
  dMatrix expect1 = dYawMatrix(1.0f);
  expect1.posit = a.posit;  // the position is a's, not interpolated
  EXPECT_TRUE(MatNear(TAV_MatrixSlerp(a, b, 1.0f), expect1, 1e-5f));
  dMatrix expectHalf = dYawMatrix(0.6f);
  expectHalf.posit = a.posit;
  EXPECT_TRUE(MatNear(TAV_MatrixSlerp(a, b, 0.5f), expectHalf, 1e-5f));
}

TEST(TAVMatrixTest, SlerpTakesTheShorterArc) {
  // Yaw 170 and -170 degrees: the short way crosses 180, the midpoint is a half turn.
  const float deg = 3.14159265f / 180.0f;
  dMatrix a = dYawMatrix(170 * deg);
  a.posit = dVector(0, 0, 0, 1);
  const dMatrix b = dYawMatrix(-170 * deg);
  dMatrix expected = dYawMatrix(180 * deg);
  EXPECT_TRUE(MatNear(TAV_MatrixSlerp(a, b, 0.5f), expected, 1e-4f));
  MathRandom rnd(403);
  for (int n = 0; n < 200; n++) {
    const dMatrix x = rnd.Rigid(), y = rnd.Rigid();
    const dMatrix s = TAV_MatrixSlerp(x, y, rnd.Uniform(0, 1));
    ASSERT_TRUE(s.SanityCheck());
    ASSERT_TRUE(VecNear(s.posit, x.posit, 0.0f));
  }
}
