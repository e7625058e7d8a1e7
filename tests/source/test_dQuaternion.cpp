// Tests of dQuaternion: the product against the matrix product, matrix round trips through every
// branch, the slerp table, Euler angles against the matrix form, angular velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "dMatrix.h"
#include "dQuaternion.h"
#include "math_test_util.h"

using tavtest::MatNear;
using tavtest::MathRandom;
using tavtest::QuatNear;
using tavtest::VecNear;

namespace {

// Origin point with w = 1, used as every test matrix's position so that matrix comparisons depend
// on the rotation alone.
const dVector kOrigin(0.0f, 0.0f, 0.0f, 1.0f);

// q and -q give the same rotation matrix, so conversions back from a matrix are accepted with
// either sign.
dQuaternion Neg(const dQuaternion& q) { return dQuaternion(-q.q0, -q.q1, -q.q2, -q.q3); }

// Which conversion branch a rotation matrix takes: -1 the trace branch, else the axis index.
int Branch(const dMatrix& m) {
  // A positive trace selects the scalar branch; otherwise the largest diagonal entry wins, and the
  // strict comparisons send ties to the lower index. Example: a half turn about y has diagonal
  // (-1, 1, -1), trace -1, so index 1 is chosen.
  if (m[0][0] + m[1][1] + m[2][2] > 0.0f) return -1;
  int i = 0;
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  return i;
}

}  // namespace

TEST(dQuaternionTest, BasicAlgebra) {
  const dQuaternion id;
  // Inverse only negates the vector part without dividing by the norm, since a is not unit length.
  // Normalize of the zero quaternion leaves it zero rather than producing NaN.
  EXPECT_TRUE(QuatNear(id, dQuaternion(1, 0, 0, 0), 0.0f));
  const dQuaternion a(1, 2, 3, 4), b(0.5f, -1, 2, 0.25f);
  EXPECT_FLOAT_EQ(a.DotProduct(b), 0.5f - 2 + 6 + 1);
  EXPECT_TRUE(QuatNear(a.Inverse(), dQuaternion(1, -2, -3, -4), 0.0f));
  EXPECT_TRUE(QuatNear(a + b, dQuaternion(1.5f, 1, 5, 4.25f), 0.0f));
  EXPECT_TRUE(QuatNear(a - b, dQuaternion(0.5f, 3, 1, 3.75f), 0.0f));
  dQuaternion s = a;
  EXPECT_EQ(&s.Scale(2.0f), &s);
  EXPECT_TRUE(QuatNear(s, dQuaternion(2, 4, 6, 8), 0.0f));
  dQuaternion n = a;
  EXPECT_EQ(&n.Normalize(), &n);
  EXPECT_NEAR(n.DotProduct(n), 1.0f, 1e-6f);
  dQuaternion z(0, 0, 0, 0);
  z.Normalize();
  EXPECT_TRUE(QuatNear(z, dQuaternion(0, 0, 0, 0), 0.0f));
  // The product formula term by term.
  const dQuaternion p = a * b;
  // The scalar part is a0b0 - a1b1 - a2b2 - a3b3 = 0.5 + 2 - 6 - 1 = -4.5.
  EXPECT_FLOAT_EQ(p.q0, 1 * 0.5f - 2 * -1 - 3 * 2 - 4 * 0.25f);
  EXPECT_FLOAT_EQ(p.q1, 1 * -1 + 2 * 0.5f - 3 * 0.25f + 4 * 2);
  EXPECT_FLOAT_EQ(p.q2, 1 * 2 + 2 * 0.25f + 3 * 0.5f - 4 * -1);
  EXPECT_FLOAT_EQ(p.q3, 1 * 0.25f - 2 * 2 + 3 * -1 + 4 * 0.5f);
  // Axis and angle: the axis is not normalised.
  const dQuaternion aa(dVector(0, 2, 0, 0), 1.0f);
  // The axis (0, 2, 0) has length 2, so the vector part comes out 2 * sin(0.5) rather than
  // sin(0.5).
  EXPECT_NEAR(aa.q0, std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(aa.q2, 2 * std::sin(0.5f), 1e-6f);
}

TEST(dQuaternionTest, ProductComposesLikeRowVectorMatrices) {
  MathRandom rnd(201);
  for (int n = 0; n < 500; n++) {
    const dQuaternion a = rnd.UnitQuaternion(), b = rnd.UnitQuaternion();
    // The matrix of a * b must equal the product of the two matrices taken in the same order.
    ASSERT_TRUE(MatNear(dMatrix(a * b, kOrigin), dMatrix(a, kOrigin) * dMatrix(b, kOrigin), 1e-5f));
  }
}

TEST(dQuaternionTest, MatrixRoundTripThroughEveryBranch) {
  MathRandom rnd(202);
  // Indexed by branch + 1, so slot 0 counts the trace branch.
  int hits[4] = {0, 0, 0, 0};
  for (int n = 0; n < 2000; n++) {
    const dQuaternion q = rnd.UnitQuaternion();
    // A random position goes into the matrix so the conversion must ignore the translation row.
    const dMatrix m(q, rnd.Position(10.0f));
    const int branch = Branch(m);
    hits[branch + 1]++;
    const dQuaternion back(m);
    ASSERT_NEAR(back.DotProduct(back), 1.0f, 1e-4f);
    ASSERT_TRUE(QuatNear(back, q, 1e-4f) || QuatNear(back, Neg(q), 1e-4f));
    // Rebuilding the matrix from the result must reproduce m whichever sign was returned.
    dMatrix again(back, m.posit);
    ASSERT_TRUE(MatNear(again, m, 1e-4f));
    // Each branch returns the sign that makes its own pivot component positive.
    if (branch == -1) {
      ASSERT_GT(back.q0, 0.0f);
    } else {
      const float v[3] = {back.q1, back.q2, back.q3};
      ASSERT_GT(v[branch], 0.0f);
    }
  }
  // Each of the four branches must occur more than 50 times in 2000 samples, so the round trip is
  // exercised on all of them.
  for (int b = 0; b < 4; b++) EXPECT_GT(hits[b], 50) << "branch " << b - 1;
  // Half turns about each axis sit exactly on the three non-trace branches.
  const dVector axes[3] = {dVector(1, 0, 0, 0), dVector(0, 1, 0, 0), dVector(0, 0, 1, 0)};
  for (int i = 0; i < 3; i++) {
    // A half turn gives trace -1, with +1 on diagonal entry i and -1 on the other two, so Branch
    // returns i.
    const dMatrix m(dQuaternion(axes[i], 3.14159265f), kOrigin);
    EXPECT_EQ(Branch(m), i);
    EXPECT_TRUE(MatNear(dMatrix(dQuaternion(m), kOrigin), m, 1e-5f));
  }
}

TEST(dQuaternionTest, TraceBranchReturnsPositiveScalar) {
  // q0 = 0.9 dominates, so the trace is positive. Negating u gives the same matrix, and the
  // conversion still returns +u because the scalar branch returns a positive q0.
  const dQuaternion q(0.9f, 0.1f, -0.3f, 0.2f);
  dQuaternion u = q;
  u.Normalize();
  EXPECT_TRUE(QuatNear(dQuaternion(dMatrix(u, kOrigin)), u, 1e-5f));
  EXPECT_TRUE(QuatNear(dQuaternion(dMatrix(Neg(u), kOrigin)), u, 1e-5f));
}

TEST(dQuaternionTest, DegenerateMatrixGivesFiniteQuaternion) {
  // The zero matrix has trace 0, which is not above 0, so the trace branch is skipped even though
  // nothing is rotated. The output only has to be finite.
  const dQuaternion z(GetZeroMatrix());
  EXPECT_TRUE(std::isfinite(z.q0) && std::isfinite(z.q1) && std::isfinite(z.q2) && std::isfinite(z.q3));
  dMatrix odd = GetZeroMatrix();
  // All three diagonal entries are negative and the matrix is not a rotation.
  odd.front.x = -1.0f;
  odd.up.y = -2.0f;
  odd.right.z = -3.0f;
  const dQuaternion o(odd);
  EXPECT_TRUE(std::isfinite(o.q0) && std::isfinite(o.q1) && std::isfinite(o.q2) && std::isfinite(o.q3));
}

TEST(dQuaternionTest, RotateAndUnrotateMatchTheMatrix) {
  MathRandom rnd(203);
  for (int n = 0; n < 200; n++) {
    const dQuaternion q = rnd.UnitQuaternion();
    const dVector v(rnd.Uniform(-5, 5), rnd.Uniform(-5, 5), rnd.Uniform(-5, 5), 0.0f);
    const dMatrix m(q, kOrigin);
    ASSERT_TRUE(VecNear(q.RotateVector(v), m.RotateVector(v), 1e-5f));
    ASSERT_TRUE(VecNear(q.UnrotateVector(v), m.UnrotateVector(v), 1e-5f));
    // RotateVector sets w to 1 even for a direction with w = 0, so the round trip is compared
    // against v with w = 1.
    ASSERT_EQ(q.RotateVector(v).w, 1.0f);
    ASSERT_TRUE(VecNear(q.UnrotateVector(q.RotateVector(v)), dVector(v.x, v.y, v.z, 1.0f), 1e-4f));
  }
}

TEST(dQuaternionTest, SlerpTable) {
  // Both rotations are about y, at 0.2 and 1.4 rad. Along the arc the angle is 0.2 + t * 1.2,
  // which is 0.8 at t = 0.5 and 0.5 at t = 0.25.
  const dQuaternion a(dVector(0, 1, 0, 0), 0.2f), b(dVector(0, 1, 0, 0), 1.4f);
  struct Case {
    const char* name;
    dQuaternion p, q;
    float t;
    dQuaternion expected;
  };
  // 1 / sqrt(2), so (h, h, 0, 0) has unit length.
  const float h = 0.70710678f;
  const Case cases[] = {
      {"t=0 gives this", a, b, 0.0f, a},
      {"t=1 gives other", a, b, 1.0f, b},
      {"midpoint on the arc", a, b, 0.5f, dQuaternion(dVector(0, 1, 0, 0), 0.8f)},
      {"quarter on the arc", a, b, 0.25f, dQuaternion(dVector(0, 1, 0, 0), 0.5f)},
      {"opposite ends at t=1", dQuaternion(h, h, 0, 0), dQuaternion(-h, -h, 0, 0), 1.0f,
       dQuaternion(0, -0.0f, h, h)},
      {"opposite ends at t=0", dQuaternion(h, h, 0, 0), dQuaternion(-h, -h, 0, 0), 0.0f,
       dQuaternion(h, h, 0, 0)},
      {"near ends, linear, long result unchanged", dQuaternion(1.5f, 0.1f, 0, 0),
       dQuaternion(1.45f, 0.12f, 0, 0), 0.5f, dQuaternion(1.475f, 0.11f, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(QuatNear(c.p.Slerp(c.q, c.t), c.expected, 1e-5f)) << c.name;
  }
  // Short inputs far apart come back normalised.
  const dQuaternion s = dQuaternion(0.5f, 0.1f, 0, 0).Slerp(dQuaternion(0.45f, 0.12f, 0, 0), 0.5f);
  EXPECT_NEAR(s.DotProduct(s), 1.0f, 1e-5f);
  // Opposite ends at t = 1 give (q3, -q2, q1, q0) of this one.
  const dQuaternion p(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_TRUE(QuatNear(p.Slerp(Neg(p), 1.0f), dQuaternion(p.q3, -p.q2, p.q1, p.q0), 1e-5f));
}

TEST(dQuaternionTest, SlerpStaysOnTheArc) {
  MathRandom rnd(204);
  for (int n = 0; n < 200; n++) {
    const dQuaternion a = rnd.UnitQuaternion();
    dQuaternion b = rnd.UnitQuaternion();
    // b is flipped into a's hemisphere so the arc between them is the shorter one.
    if (a.DotProduct(b) < 0.0f) b.Scale(-1.0f);
    const float t = rnd.Uniform(0.0f, 1.0f);
    const dQuaternion s = a.Slerp(b, t);
    ASSERT_NEAR(s.DotProduct(s), 1.0f, 1e-4f);
    // Angle from a is t times the whole angle.
    const float whole = std::acos(std::fmin(1.0f, a.DotProduct(b)));
    const float part = std::acos(std::fmin(1.0f, a.DotProduct(s)));
    ASSERT_NEAR(part, t * whole, 2e-3f);
  }
}

TEST(dQuaternionTest, EulerAnglesMatchTheMatrixForm) {
  MathRandom rnd(205);
  for (int n = 0; n < 500; n++) {
    const dQuaternion q = rnd.UnitQuaternion();
    const dMatrix m(q, kOrigin);
    // Samples near the pitch lock are skipped because the angles there are ill-conditioned.
    if (std::fabs(m.front.z) > 0.999f) continue;
    const dVector eq = q.GetXYZ_EulerAngles();
    const dVector em = m.GetXYZ_EulerAngles();
    // Only the matrix's x, y and z are compared; the quaternion version reports w = 1.
    ASSERT_TRUE(VecNear(eq, dVector(em.x, em.y, em.z, 1.0f), 2e-3f));
  }
  // Locks: yaw reported as +-1.570796, the rest as pitch.
  const dQuaternion up(dVector(0, 1, 0, 0), 1.5707963f);
  // A quarter turn about y reaches the lock: yaw is pi/2, z is exactly 0, and the x rotation folds
  // into pitch.
  const dVector e1 = (dQuaternion(dVector(1, 0, 0, 0), 0.3f) * up).GetXYZ_EulerAngles();
  EXPECT_NEAR(e1.y, 1.570796f, 1e-6f);
  EXPECT_EQ(e1.z, 0.0f);
  EXPECT_EQ(e1.w, 1.0f);
  const dQuaternion down(dVector(0, 1, 0, 0), -1.5707963f);
  const dQuaternion qd = down;
  const dVector e2 = qd.GetXYZ_EulerAngles();
  EXPECT_NEAR(e2.y, -1.570796f, 1e-6f);
  // qd is a pure y rotation, so q1 = 0 and q0 > 0, which makes the expected pitch 0.
  EXPECT_NEAR(e2.x, 2.0f * std::atan2(qd.q1, qd.q0), 1e-6f);
}

TEST(dQuaternionTest, AverageOmega) {
  const dQuaternion q = dQuaternion(0.3f, 0.4f, 0.5f, 0.6f).Normalize();
  // Identical start and end give exactly zero with w = 0, while a real rotation reports w = 1.
  EXPECT_TRUE(VecNear(q.CalcAverageOmega(q, 0.1f), dVector(0, 0, 0, 0), 0.0f));
  const dQuaternion b(dVector(0, 0, 1, 0), 0.6f);
  // 0.6 rad about z over dt 0.5 gives 0.6 / 0.5 = 1.2 rad/s about z.
  EXPECT_TRUE(VecNear(dQuaternion().CalcAverageOmega(b, 0.5f), dVector(0, 0, 1.2f, 1.0f), 1e-5f));
  // Relative to a rotated start: magnitude is angle / dt.
  MathRandom rnd(206);
  for (int n = 0; n < 100; n++) {
    const dQuaternion a = rnd.UnitQuaternion();
    const float ang = rnd.Uniform(0.05f, 2.0f);
    // The axis (0.6, 0, 0.8) has unit length, so step turns by exactly ang.
    const dQuaternion step(dVector(0.6f, 0.0f, 0.8f, 0), ang);
    const dVector w = a.CalcAverageOmega(a * step, 2.0f);
    // dt is 2, so the angular speed must be ang / 2.
    ASSERT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), ang / 2.0f, 1e-3f);
    ASSERT_EQ(w.w, 1.0f);
  }
}
