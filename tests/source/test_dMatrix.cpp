// Tests of dVector and dMatrix: builders, the row-vector convention, inverses, the w rules,
// frames from one direction, look-at frames, Euler angles, sanity check and batch transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dMatrix.h"
#include "dQuaternion.h"
#include "math_test_util.h"

using tavtest::MatNear;
using tavtest::MathRandom;
using tavtest::VecNear;

namespace {

// Default tolerance for comparisons whose results should match to float rounding.
const float kTol = 1e-5f;

dVector V(float x, float y, float z, float w) { return dVector(x, y, z, w); }

// Helpers ignore w so that checks on directions are not disturbed by what a builder leaves in w.
float Dot3(const dVector& a, const dVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

dVector Cross3(const dVector& a, const dVector& b) {
  return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// Orthonormal rows, right = front x up, w column (0, 0, 0, 1).
void ExpectRigid(const dMatrix& m, float tol) {
  // Each row has unit length and the three rows are pairwise at right angles.
  EXPECT_NEAR(Dot3(m.front, m.front), 1.0f, tol);
  EXPECT_NEAR(Dot3(m.up, m.up), 1.0f, tol);
  EXPECT_NEAR(Dot3(m.right, m.right), 1.0f, tol);
  EXPECT_NEAR(Dot3(m.front, m.up), 0.0f, tol);
  EXPECT_NEAR(Dot3(m.front, m.right), 0.0f, tol);
  EXPECT_NEAR(Dot3(m.up, m.right), 0.0f, tol);
  // Fixes the handedness: right must equal front cross up, so a mirrored frame fails here.
  EXPECT_TRUE(VecNear(Cross3(m.front, m.up), V(m.right.x, m.right.y, m.right.z, 0.0f), tol));
  // Direction rows carry w = 0 and posit carries w = 1.
  EXPECT_NEAR(m.front.w, 0.0f, tol);
  EXPECT_NEAR(m.up.w, 0.0f, tol);
  EXPECT_NEAR(m.right.w, 0.0f, tol);
  EXPECT_NEAR(m.posit.w, 1.0f, tol);
}

}  // namespace

TEST(dVectorTest, ConstructorsScaleAndAddLeaveW) {
  const dVector v(1.0f, 2.0f, 3.0f, 1.0f);
  // Scale multiplies x, y and z only and keeps w at 1.
  EXPECT_TRUE(VecNear(v.Scale(2.0f), V(2.0f, 4.0f, 6.0f, 1.0f), 0.0f));
  dVector a(1.0f, 1.0f, 1.0f, 5.0f);
  // += adds x, y and z, keeps the left operand's w (5, not 14) and returns the left operand
  // itself.
  dVector& r = (a += V(1.0f, 2.0f, 3.0f, 9.0f));
  EXPECT_EQ(&r, &a);
  EXPECT_TRUE(VecNear(a, V(2.0f, 3.0f, 4.0f, 5.0f), 0.0f));
  // TemplateVector<float> behaves the same as dVector: 0.5 halves z from 6 to 3 and w stays 7.
  const TemplateVector<float> t(4.0f, 5.0f, 6.0f, 7.0f);
  EXPECT_EQ(t.Scale(0.5f).w, 7.0f);
  EXPECT_EQ(t.Scale(0.5f).z, 3.0f);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[3], 1.0f);
  const dVector zero{};
  EXPECT_TRUE(VecNear(zero, V(0, 0, 0, 0), 0.0f));
}

TEST(dMatrixTest, MemoryLayoutIsRowAfterRowAsOpenGLExpects) {
  dMatrix m = GetIdentityMatrix();
  m.posit = V(7.0f, 8.0f, 9.0f, 1.0f);
  float a[16];
  // Sixteen floats in row order: posit lands at indices 12 to 15, where an OpenGL column-major
  // matrix keeps its translation.
  std::memcpy(a, &m, sizeof(a));
  EXPECT_EQ(a[12], 7.0f);
  EXPECT_EQ(a[13], 8.0f);
  EXPECT_EQ(a[14], 9.0f);
  EXPECT_EQ(a[15], 1.0f);
  EXPECT_EQ(&m[0], &m.front);
  EXPECT_EQ(&m[1], &m.up);
  EXPECT_EQ(&m[2], &m.right);
  EXPECT_EQ(&m[3], &m.posit);
  // Indexing a row then a column writes the named row field directly.
  m[2][1] = 4.0f;
  EXPECT_EQ(m.right.y, 4.0f);
}

TEST(dMatrixTest, BuilderTables) {
  const float a = 0.3f, c = std::cos(a), s = std::sin(a);
  const dMatrix id(V(1, 0, 0, 0), V(0, 1, 0, 0), V(0, 0, 1, 0), V(0, 0, 0, 1));
  EXPECT_TRUE(MatNear(GetIdentityMatrix(), id, 0.0f));
  const dMatrix zero = GetZeroMatrix();
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_EQ(zero[i][j], 0.0f);
  // Row convention: yaw turns about Y, pitch about X and roll about Z, each with +s and -s placed
  // as in these tables.
  EXPECT_TRUE(MatNear(dYawMatrix(a), dMatrix(V(c, 0, -s, 0), V(0, 1, 0, 0), V(s, 0, c, 0), V(0, 0, 0, 1)), kTol));
  EXPECT_TRUE(MatNear(dPitchMatrix(a), dMatrix(V(1, 0, 0, 0), V(0, c, s, 0), V(0, -s, c, 0), V(0, 0, 0, 1)), kTol));
  EXPECT_TRUE(MatNear(dRollMatrix(a), dMatrix(V(c, s, 0, 0), V(-s, c, 0, 0), V(0, 0, 1, 0), V(0, 0, 0, 1)), kTol));
  ExpectRigid(dYawMatrix(1.1f), kTol);
  ExpectRigid(dPitchMatrix(-2.0f), kTol);
  ExpectRigid(dRollMatrix(0.7f), kTol);
}

TEST(dMatrixTest, QuaternionConstructorMatchesAxisBuildersAndForcesPositW) {
  const float a = 0.8f;
  const dVector pos(1.0f, 2.0f, 3.0f, 9.0f);
  dMatrix yaw = dYawMatrix(a);
  yaw.posit = V(1.0f, 2.0f, 3.0f, 1.0f);
  // The w of 9 passed in is replaced by 1 in posit.
  EXPECT_TRUE(MatNear(dMatrix(dQuaternion(V(0, 1, 0, 0), a), pos), yaw, kTol));
  dMatrix pitch = dPitchMatrix(a);
  pitch.posit = yaw.posit;
  EXPECT_TRUE(MatNear(dMatrix(dQuaternion(V(1, 0, 0, 0), a), pos), pitch, kTol));
  dMatrix roll = dRollMatrix(a);
  roll.posit = yaw.posit;
  EXPECT_TRUE(MatNear(dMatrix(dQuaternion(V(0, 0, 1, 0), a), pos), roll, kTol));
}

// With row vectors, A * B applied to p equals A applied first, then B.
TEST(dMatrixTest, ProductAppliesLeftOperandFirst) {
  MathRandom rnd(101);
  for (int n = 0; n < 200; n++) {
    const dMatrix A = rnd.Rigid(), B = rnd.Rigid();
    const dVector p = rnd.Position(50.0f);
    const dVector viaProduct = (A * B).TransformVector(p);
    const dVector stepwise = B.TransformVector(A.TransformVector(p));
    ASSERT_TRUE(VecNear(viaProduct, stepwise, 1e-3f));
    // A product of two rigid matrices stays rigid.
    ExpectRigid(A * B, 1e-5f);
  }
}

TEST(dMatrixTest, ProductComputesTheWColumn) {
  dMatrix A = GetIdentityMatrix();
  A.front.w = 0.5f;
  dMatrix B = GetIdentityMatrix();
  B.posit = V(1, 2, 3, 2);
  const dMatrix C = A * B;
  // front = (1,0,0,0.5) * B = front of B + 0.5 * posit of B.
  EXPECT_TRUE(VecNear(C.front, V(1.5f, 1.0f, 1.5f, 1.0f), kTol));
  EXPECT_TRUE(VecNear(C.posit, V(1, 2, 3, 2), kTol));
}

TEST(dMatrixTest, RigidInverseGivesIdentity) {
  MathRandom rnd(102);
  for (int n = 0; n < 200; n++) {
    const dMatrix m = rnd.Rigid();
    // Checked in both orders, since a one-sided inverse would not show up in only one.
    ASSERT_TRUE(MatNear(m.Inverse() * m, GetIdentityMatrix(), 1e-4f));
    ASSERT_TRUE(MatNear(m * m.Inverse(), GetIdentityMatrix(), 1e-4f));
  }
}

TEST(dMatrixTest, InverseOfScaledAxesKeepsTheTransposeFormula) {
  const dMatrix m(V(2, 0, 0, 0), V(0, 3, 0, 0), V(0, 0, 4, 0), V(1, 1, 1, 1));
  const dMatrix inv = m.Inverse();
  // The inverse transposes the 3x3 part and sets posit to minus the dot products of posit with the
  // rows: for (1, 1, 1) and a diagonal of 2, 3, 4 that gives (-2, -3, -4). This is exact only for
  // orthonormal rows.
  EXPECT_TRUE(MatNear(inv, dMatrix(V(2, 0, 0, 0), V(0, 3, 0, 0), V(0, 0, 4, 0), V(-2, -3, -4, 1)), 0.0f));
  // So for scaled rows inv * m is not the identity: its diagonal is 4, 9, 16.
  EXPECT_FALSE(MatNear(inv * m, GetIdentityMatrix(), 0.1f));
}

TEST(dMatrixTest, Transposes) {
  dMatrix m;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) m[i][j] = static_cast<float>(4 * i + j + 1);
  const dMatrix t = m.Transpose();
  const dMatrix t4 = m.Transpose4X4();
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      EXPECT_EQ(t4[i][j], m[j][i]);
      if (i < 3 && j < 3) {
        // Transpose swaps only the 3x3 part and puts identity values in the rest; Transpose4X4
        // swaps all sixteen entries.
        EXPECT_EQ(t[i][j], m[j][i]);
      } else {
        EXPECT_EQ(t[i][j], (i == 3 && j == 3) ? 1.0f : 0.0f);
      }
    }
  }
}

TEST(dMatrixTest, VectorTransformsAndTheirW) {
  dMatrix m = dYawMatrix(0.4f) * dPitchMatrix(0.2f);
  m.posit = V(5.0f, -3.0f, 2.0f, 2.5f);
  const dVector v(1.0f, 2.0f, 3.0f, 7.0f);
  const dVector r = m.RotateVector(v);
  EXPECT_TRUE(VecNear(r, V(v.x * m.front.x + v.y * m.up.x + v.z * m.right.x,
                           v.x * m.front.y + v.y * m.up.y + v.z * m.right.y,
                           v.x * m.front.z + v.y * m.up.z + v.z * m.right.z, 1.0f), kTol));
  // The rotate and untransform calls set w to 1 whatever w the input has, while TransformVector
  // takes w from posit.w, 2.5 here.
  EXPECT_EQ(m.UnrotateVector(v).w, 1.0f);
  EXPECT_EQ(m.UntransformVector(v).w, 1.0f);
  EXPECT_EQ(m.TransformVector(v).w, 2.5f);
  EXPECT_TRUE(VecNear(m.UnrotateVector(m.RotateVector(v)), V(1, 2, 3, 1), kTol));
  // The round trip works because yaw * pitch is rigid, so the transpose inverse holds; w comes
  // back as 1 either way.
  EXPECT_TRUE(VecNear(m.UntransformVector(m.TransformVector(v)), V(1, 2, 3, 1), 1e-4f));
  EXPECT_TRUE(VecNear(m.TransformVector(v), V(r.x + 5.0f, r.y - 3.0f, r.z + 2.0f, 2.5f), kTol));
}

TEST(dMatrixTest, PlanesFollowTheirPoints) {
  MathRandom rnd(103);
  for (int n = 0; n < 100; n++) {
    const dMatrix m = rnd.Rigid();
    const dVector p = rnd.Position(20.0f);
    const dMatrix frame = dgGrammSchmidt(rnd.Position(1.0f));
    const dVector normal = frame.front;
    // A plane is its unit normal plus w = -normal . p, so every point q on it has normal . q + w =
    // 0.
    const dVector plane(normal.x, normal.y, normal.z, -Dot3(normal, p));
    // A point on the plane and a point 3 units in front of it keep their distances.
    const dVector onPlane = V(p.x + frame.up.x, p.y + frame.up.y, p.z + frame.up.z, 1.0f);
    const dVector ahead = V(p.x + 3 * normal.x, p.y + 3 * normal.y, p.z + 3 * normal.z, 1.0f);
    const dVector tp = m.TransformPlane(plane);
    const dVector a = m.TransformVector(onPlane), b = m.TransformVector(ahead);
    // The transformed plane must give the transformed points the same signed distances as before:
    // 0 for the point on the plane and 3 for the point ahead of it.
    ASSERT_NEAR(Dot3(tp, a) + tp.w, 0.0f, 1e-3f);
    ASSERT_NEAR(Dot3(tp, b) + tp.w, 3.0f, 1e-3f);
    ASSERT_TRUE(VecNear(m.UntransformPlane(tp), V(plane.x, plane.y, plane.z, plane.w), 1e-3f));
  }
}

TEST(dMatrixTest, TransformTriplexStridesAndCounts) {
  dMatrix m = dRollMatrix(0.5f);
  m.posit = V(10, 20, 30, 1);
  // Source: 4 floats per element (16 bytes); destination packed (12 bytes); low stride bits dropped.
  const float src[8] = {1, 2, 3, -1, 4, 5, 6, -1};
  std::vector<float> dst(6, -7.0f);
  // Strides are in bytes with the low bits cleared: 15 becomes 12 and 18 becomes 16, so elements
  // are read 4 floats apart and written 3 floats apart.
  m.TransformTriplex(dst.data(), 12 + 3, src, 16 + 2, 2);
  for (int e = 0; e < 2; e++) {
    const dVector t = m.TransformVector(V(src[4 * e], src[4 * e + 1], src[4 * e + 2], 1));
    EXPECT_NEAR(dst[3 * e], t.x, kTol);
    EXPECT_NEAR(dst[3 * e + 1], t.y, kTol);
    EXPECT_NEAR(dst[3 * e + 2], t.z, kTol);
  }
  std::vector<float> untouched(3, -7.0f);
  m.TransformTriplex(untouched.data(), 12, src, 16, 0);
  // A count of zero or below writes nothing.
  m.TransformTriplex(untouched.data(), 12, src, 16, -3);
  for (float f : untouched) EXPECT_EQ(f, -7.0f);
  // In place with equal strides.
  float inplace[3] = {1, 2, 3};
  // Each element is read whole before it is written, so equal source and destination pointers give
  // the correct result.
  m.TransformTriplex(inplace, 12, inplace, 12, 1);
  const dVector t = m.TransformVector(V(1, 2, 3, 1));
  EXPECT_NEAR(inplace[0], t.x, kTol);
  EXPECT_NEAR(inplace[2], t.z, kTol);
}

TEST(dMatrixTest, SanityCheckCases) {
  struct Case {
    const char* name;
    dMatrix m;
    bool expected;
  };
  const dMatrix id = GetIdentityMatrix();
  dMatrix positW2 = id;
  positW2.posit.w = 2.0f;
  dMatrix positWm1 = id;
  positWm1.posit.w = -1.0f;
  dMatrix mirrored = id;
  mirrored.right = V(0, 0, -1, 0);
  dMatrix frontW = id;
  frontW.front.w = 5.0f;
  dMatrix upW = id;
  upW.up.w = 0.1f;
  dMatrix rightW = id;
  rightW.right.w = 0.1f;
  dMatrix scaled = id;
  scaled.front = V(0.5f, 0, 0, 0);
  // Results checked case by case: posit.w of -1 passes but 2 fails, a mirrored frame passes,
  // front.w is not looked at while up.w and right.w are, and a row of length 0.5 fails.
  const Case cases[] = {
      {"identity", id, true},           {"posit.w 2", positW2, false}, {"posit.w -1", positWm1, true},
      {"mirrored", mirrored, true},     {"front.w ignored", frontW, true}, {"up.w", upW, false},
      {"right.w", rightW, false},       {"scaled axis", scaled, false},
      {"rotation", dYawMatrix(0.3f) * dRollMatrix(1.0f), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.m.SanityCheck(), c.expected) << c.name;
}

TEST(dMatrixTest, EulerAnglesExampleAndLock) {
  // Composed as pitch, then yaw, then roll: the angles come back in x, y and z.
  const dMatrix m = dPitchMatrix(0.3f) * dYawMatrix(0.2f) * dRollMatrix(0.1f);
  EXPECT_TRUE(VecNear(m.GetXYZ_EulerAngles(), V(0.3f, 0.2f, 0.1f, 0.0f), kTol));
  // front.z = -1: yaw near +90 degrees, the rest reported as pitch.
  const dMatrix lock = dPitchMatrix(0.4f) * dYawMatrix(1.5707963f);
  ASSERT_NEAR(lock.front.z, -1.0f, 1e-6f);
  const dVector e = lock.GetXYZ_EulerAngles();
  // The reported yaw is asin(0.999999), slightly under pi/2; roll is set to 0 and all the turn
  // about X is given as pitch from atan2(up.x, up.y).
  EXPECT_NEAR(e.y, std::asin(0.999999f), 1e-6f);
  EXPECT_EQ(e.z, 0.0f);
  EXPECT_NEAR(e.x, std::atan2(lock.up.x, lock.up.y), 1e-6f);
  const dMatrix exact(V(0, 0, -1, 0), V(0, 1, 0, 0), V(1, 0, 0, 0), V(0, 0, 0, 1));
  // An exactly locked matrix is handled the same way as one that is only near the lock.
  EXPECT_NEAR(exact.GetXYZ_EulerAngles().y, std::asin(0.999999f), 1e-7f);
  EXPECT_EQ(exact.GetXYZ_EulerAngles().z, 0.0f);
  // The other lock: yaw near -90 degrees.
  const dMatrix lock2 = dPitchMatrix(0.4f) * dYawMatrix(-1.5707963f);
  const dVector e2 = lock2.GetXYZ_EulerAngles();
  EXPECT_NEAR(e2.y, -std::asin(0.999999f), 1e-6f);
  // At the negative lock the signs flip: yaw is -asin(0.999999) and pitch is -atan2(up.x, up.y).
  EXPECT_NEAR(e2.x, -std::atan2(lock2.up.x, lock2.up.y), 1e-6f);
  EXPECT_EQ(e2.z, 0.0f);
}

TEST(dMatrixTest, EulerAnglesRoundTripOverRandomAngles) {
  MathRandom rnd(104);
  for (int n = 0; n < 500; n++) {
    const float pitch = rnd.Uniform(-3.1f, 3.1f);
    // Yaw stays within 1.5 radians so the samples never reach the lock cases above, where the
    // angles can't be recovered.
    const float yaw = rnd.Uniform(-1.5f, 1.5f);
    const float roll = rnd.Uniform(-3.1f, 3.1f);
    const dMatrix m = dPitchMatrix(pitch) * dYawMatrix(yaw) * dRollMatrix(roll);
    const dVector e = m.GetXYZ_EulerAngles();
    // The matrices are compared, not the angles, since different angle triples can build the same
    // matrix.
    ASSERT_TRUE(MatNear(dPitchMatrix(e.x) * dYawMatrix(e.y) * dRollMatrix(e.z), m, 1e-4f));
    ASSERT_EQ(e.w, 0.0f);
  }
}

TEST(dMatrixTest, GrammSchmidtCases) {
  struct Case {
    dVector dir, front, up, right;
  };
  // Front is the normalised direction; up and right come out as listed for these axis-aligned
  // inputs, and w and length do not matter.
  const Case cases[] = {
      {V(0, 0, 1, 0), V(0, 0, 1, 0), V(0, 1, 0, 0), V(-1, 0, 0, 0)},
      {V(1, 0, 0, 0), V(1, 0, 0, 0), V(0, 1, 0, 0), V(0, 0, 1, 0)},
      {V(5, 0, 0, 3), V(1, 0, 0, 0), V(0, 1, 0, 0), V(0, 0, 1, 0)},  // w and length ignored
      {V(0, 0, 0.25f, 1), V(0, 0, 1, 0), V(0, 1, 0, 0), V(-1, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    const dMatrix m = dgGrammSchmidt(c.dir);
    EXPECT_TRUE(VecNear(m.front, c.front, kTol)) << tavtest::Str(c.dir);
    EXPECT_TRUE(VecNear(m.up, c.up, kTol)) << tavtest::Str(c.dir);
    EXPECT_TRUE(VecNear(m.right, c.right, kTol)) << tavtest::Str(c.dir);
    EXPECT_TRUE(VecNear(m.posit, V(0, 0, 0, 1), 0.0f));
  }
  MathRandom rnd(105);
  for (int n = 0; n < 500; n++) {
    const dVector dir = rnd.Position(10.0f);
    const dMatrix m = dgGrammSchmidt(dir);
    ExpectRigid(m, 1e-5f);
    const float len = std::sqrt(Dot3(dir, dir));
    // For random directions, front is always dir / |dir| and the frame is rigid.
    ASSERT_TRUE(VecNear(m.front, V(dir.x / len, dir.y / len, dir.z / len, 0.0f), 1e-5f));
  }
  // A zero direction has no frame: the identity, finite.
  EXPECT_TRUE(MatNear(dgGrammSchmidt(V(0, 0, 0, 1)), GetIdentityMatrix(), 0.0f));
}

TEST(dMatrixTest, LookAtFrames) {
  const dVector eye(1, 2, 3, 1), target(4, 6, 3, 0), up(0, 1, 0, 0);
  const dMatrix m = dMatrixLootAt(eye, target, up);
  // The eye-to-target offset (3, 4, 0) has length 5, giving right = (0.6, 0.8, 0): the frame looks
  // along its right row, not its front row.
  EXPECT_TRUE(VecNear(m.right, V(0.6f, 0.8f, 0.0f, 0.0f), kTol));  // looks along local Z
  EXPECT_TRUE(VecNear(m.posit, eye, 0.0f));
  ExpectRigid(m, 1e-5f);
  const dMatrix inv = dMatrixLootAtInverse(eye, target, up);
  // The inverse form keeps front, negates up and right, gives every row w = 1 and keeps posit at
  // the eye.
  EXPECT_TRUE(VecNear(inv.front, V(m.front.x, m.front.y, m.front.z, 1.0f), kTol));
  EXPECT_TRUE(VecNear(inv.up, V(-m.up.x, -m.up.y, -m.up.z, 1.0f), kTol));
  EXPECT_TRUE(VecNear(inv.right, V(-m.right.x, -m.right.y, -m.right.z, 1.0f), kTol));
  EXPECT_TRUE(VecNear(inv.posit, eye, 0.0f));
  // The rows' w follows target.w.
  const dMatrix w7 = dMatrixLootAt(eye, V(4, 6, 3, 7), up);
  EXPECT_EQ(w7.front.w, 7.0f);
  EXPECT_EQ(w7.up.w, 7.0f);
  EXPECT_EQ(w7.right.w, 7.0f);
  // Eye on the target or looking along up: finite, no crash.
  for (const dMatrix& d : {dMatrixLootAt(eye, eye, up), dMatrixLootAt(eye, V(1, 5, 3, 0), up),
                           dMatrixLootAtInverse(eye, eye, up)}) {
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) EXPECT_TRUE(std::isfinite(d[i][j]));
  }
}
