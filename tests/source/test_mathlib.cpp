// Tests of the 3x4 math library: bounds, Euler angles to matrices and quaternions, transform
// chains and their inverses, and the scalar-last quaternion slerp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "dMatrix.h"
#include "dQuaternion.h"
#include "math_test_util.h"
#include "mathlib.h"

using tavtest::Mat34Near;
using tavtest::MathRandom;

namespace {

// Random rotation within ±3.1 radians per axis plus a translation within ±50. The translation is
// written after AngleMatrix because that call zeroes column 3.
void RandomTransform(MathRandom& rnd, float m[3][4]) {
  const float angles[3] = {rnd.Uniform(-3.1f, 3.1f), rnd.Uniform(-3.1f, 3.1f), rnd.Uniform(-3.1f, 3.1f)};
  AngleMatrix(angles, m);
  for (int i = 0; i < 3; i++) m[i][3] = rnd.Uniform(-50.0f, 50.0f);
}

// Presets every entry so a test can tell which entries a function writes and which it leaves
// alone.
void Fill(float m[3][4], float value) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++) m[i][j] = value;
}

}  // namespace

TEST(MathlibTest, Bounds) {
  float mins[3], maxs[3];
  // The start values are 99999 for mins and -99999 for maxs, so any point inside that range
  // replaces both ends.
  ClearBounds(mins, maxs);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(mins[i], 99999.0f);
    EXPECT_EQ(maxs[i], -99999.0f);
  }
  const float points[][3] = {{1, 5, -2}, {-3, 2, 4}, {0, 7, 0}};
  // Per axis: x takes 1, -3, 0, giving min -3 and max 1. The y and z axes follow the same way,
  // giving the emin and emax rows.
  for (const auto& p : points) AddPointToBounds(p, mins, maxs);
  const float emin[3] = {-3, 2, -2}, emax[3] = {1, 7, 4};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(mins[i], emin[i]);
    EXPECT_EQ(maxs[i], emax[i]);
  }
  // The first point sets both ends on every axis.
  ClearBounds(mins, maxs);
  AddPointToBounds(points[0], mins, maxs);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(mins[i], points[0][i]);
    EXPECT_EQ(maxs[i], points[0][i]);
  }
}

TEST(MathlibTest, AngleMatrixIsRzRyRxAndZeroesTranslation) {
  const float ax = 0.3f, ay = -0.7f, az = 1.2f;
  const float rx[3][4] = {{1, 0, 0, 0}, {0, std::cos(ax), -std::sin(ax), 0}, {0, std::sin(ax), std::cos(ax), 0}};
  const float ry[3][4] = {{std::cos(ay), 0, std::sin(ay), 0}, {0, 1, 0, 0}, {-std::sin(ay), 0, std::cos(ay), 0}};
  const float rz[3][4] = {{std::cos(az), -std::sin(az), 0, 0}, {std::sin(az), std::cos(az), 0, 0}, {0, 0, 1, 0}};
  float ryx[3][4], expected[3][4];
  R_ConcatTransforms(ry, rx, ryx);
  // R_ConcatTransforms(a, b) applies b first, so expected is Rz * Ry * Rx, with Rx applied first.
  R_ConcatTransforms(rz, ryx, expected);
  float m[3][4];
  // Filling with 9 shows AngleMatrix overwrites the translation column with 0.
  Fill(m, 9.0f);
  const float angles[3] = {ax, ay, az};
  AngleMatrix(angles, m);
  EXPECT_TRUE(Mat34Near(m, expected, 1e-6f));
  for (int i = 0; i < 3; i++) EXPECT_EQ(m[i][3], 0.0f);
}

TEST(MathlibTest, AngleQuaternionThenQuaternionMatrixEqualsAngleMatrix) {
  MathRandom rnd(301);
  for (int n = 0; n < 1000; n++) {
    const float angles[3] = {rnd.Uniform(-6.3f, 6.3f), rnd.Uniform(-6.3f, 6.3f), rnd.Uniform(-6.3f, 6.3f)};
    float q[4], fromQ[3][4], direct[3][4];
    AngleQuaternion(angles, q);
    ASSERT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    // QuaternionMatrix writes only the 3 x 3 rotation part, unlike AngleMatrix, so the preset 42
    // in column 3 must survive.
    Fill(fromQ, 42.0f);
    QuaternionMatrix(q, fromQ);
    AngleMatrix(angles, direct);
    ASSERT_TRUE(Mat34Near(fromQ, direct, 2e-5f, 3));
    for (int i = 0; i < 3; i++) ASSERT_EQ(fromQ[i][3], 42.0f);  // translation left as it was
  }
}

TEST(MathlibTest, ScalarLastQuaternionIsTheSameRotationAsScalarFirst) {
  // (x, y, z, w) here and (w, x, y, z) in dQuaternion: the 3x4 matrix is the transpose of the
  // row-vector dMatrix.
  MathRandom rnd(302);
  for (int n = 0; n < 200; n++) {
    const dQuaternion d = rnd.UnitQuaternion();
    // Reorders the scalar-first dQuaternion into this library's scalar-last layout.
    const float q[4] = {d.q1, d.q2, d.q3, d.q0};
    float m[3][4];
    QuaternionMatrix(q, m);
    const dMatrix r(d, dVector(0, 0, 0, 1));
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) ASSERT_NEAR(m[i][j], r[j][i], 1e-5f);
  }
}

TEST(MathlibTest, TransformChains) {
  MathRandom rnd(303);
  for (int n = 0; n < 500; n++) {
    float a[3][4], b[3][4], c[3][4], ab[3][4], ab_c[3][4], bc[3][4], a_bc[3][4];
    RandomTransform(rnd, a);
    RandomTransform(rnd, b);
    RandomTransform(rnd, c);
    const float v[3] = {rnd.Uniform(-10, 10), rnd.Uniform(-10, 10), rnd.Uniform(-10, 10)};
    R_ConcatTransforms(a, b, ab);
    float vb[3], vab[3], direct[3];
    VectorTransform(v, b, vb);
    VectorTransform(vb, a, vab);
    // Transforming by ab must equal applying b and then a, which fixes the order in which
    // R_ConcatTransforms composes.
    VectorTransform(v, ab, direct);
    for (int i = 0; i < 3; i++) ASSERT_NEAR(direct[i], vab[i], 1e-3f);
    // Associative chains of three joints.
    R_ConcatTransforms(ab, c, ab_c);
    R_ConcatTransforms(b, c, bc);
    R_ConcatTransforms(a, bc, a_bc);
    ASSERT_TRUE(Mat34Near(ab_c, a_bc, 1e-3f));
    // Inverses.
    float back[3];
    // VectorITransform undoes both rotation and translation, and VectorIRotate undoes the rotation
    // only.
    VectorITransform(direct, ab, back);
    for (int i = 0; i < 3; i++) ASSERT_NEAR(back[i], v[i], 1e-3f);
    float r[3], ir[3];
    VectorRotate(v, a, r);
    VectorIRotate(r, a, ir);
    for (int i = 0; i < 3; i++) ASSERT_NEAR(ir[i], v[i], 1e-4f);
    // Rotate ignores the translation column; Transform adds it.
    float t[3];
    VectorTransform(v, a, t);
    for (int i = 0; i < 3; i++) ASSERT_NEAR(t[i], r[i] + a[i][3], 1e-4f);
  }
}

TEST(MathlibTest, QuaternionSlerpEnds) {
  const float angles0[3] = {0.1f, 0.2f, 0.3f}, angles1[3] = {-0.4f, 0.9f, 1.3f};
  float p[4], q[4], out[4];
  AngleQuaternion(angles0, p);
  AngleQuaternion(angles1, q);
  // The ends are exact: t = 0 gives p, and t = 1 gives q.
  QuaternionSlerp(p, q, 0.0f, out);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], p[i], 1e-6f);
  QuaternionSlerp(p, q, 1.0f, out);
  for (int i = 0; i < 4; i++) EXPECT_NEAR(out[i], q[i], 1e-5f);
}

TEST(MathlibTest, QuaternionSlerpOfNegatedEndReturnsStartAndFlipsCallerArray) {
  const float angles[3] = {0.5f, -0.2f, 0.8f};
  float p[4];
  AngleQuaternion(angles, p);
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    // q is -p, the same rotation. The slerp negates q in place to take the shorter arc, so q
    // becomes p and the result is p for every t.
    float q[4] = {-p[0], -p[1], -p[2], -p[3]};
    float out[4];
    QuaternionSlerp(p, q, t, out);
    for (int i = 0; i < 4; i++) {
      EXPECT_NEAR(out[i], p[i], 1e-6f) << "t " << t;
      EXPECT_EQ(q[i], p[i]) << "t " << t;
    }
  }
}

TEST(MathlibTest, QuaternionSlerpTakesTheShorterArcAndMatchesDQuaternion) {
  MathRandom rnd(304);
  for (int n = 0; n < 300; n++) {
    const dQuaternion a = rnd.UnitQuaternion(), b = rnd.UnitQuaternion();
    const float t = rnd.Uniform(0.0f, 1.0f);
    const float p[4] = {a.q1, a.q2, a.q3, a.q0};
    float q[4] = {b.q1, b.q2, b.q3, b.q0};
    float out[4];
    QuaternionSlerp(p, q, t, out);
    dQuaternion bb = b;
    // The reference negates b in the same case, so both follow the shorter arc. After the call the
    // caller's q has a non-negative dot product with p.
    if (a.DotProduct(b) < 0.0f) bb.Scale(-1.0f);
    ASSERT_GE(p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3], 0.0f);
    const dQuaternion ref = a.Slerp(bb, t);
    ASSERT_NEAR(out[0], ref.q1, 2e-3f);
    ASSERT_NEAR(out[1], ref.q2, 2e-3f);
    ASSERT_NEAR(out[2], ref.q3, 2e-3f);
    ASSERT_NEAR(out[3], ref.q0, 2e-3f);
  }
}

TEST(MathlibTest, QuaternionSlerpIsNotRenormalised) {
  // Equal non-unit ends take the linear branch and keep their length.
  float p[4] = {0.0f, 0.0f, 0.0f, 2.0f};
  float q[4] = {0.0f, 0.0f, 0.0f, 2.0f};
  float out[4];
  // 0.7 * 2 + 0.3 * 2 = 2, so the result keeps length 2 because no normalisation step follows the
  // blend.
  QuaternionSlerp(p, q, 0.3f, out);
  EXPECT_FLOAT_EQ(out[3], 2.0f);
}
