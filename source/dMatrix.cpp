// dMatrix operations and the free functions that build rotation, look-at and orthonormal frames.
// Dot and cross products run over x, y, z only. Leans on dMatrix.h, dQuaternion.h and <cmath>.
#include "dMatrix.h"

#include <cmath>
#include <cstring>

#include "dQuaternion.h"

namespace {

float Dot3(const dVector& a, const dVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The caller picks the w of the result.
dVector Cross3(const dVector& a, const dVector& b, float w) {
  return dVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, w);
}

// x, y, z scaled by the reciprocal square root of the squared length; a zero vector stays zero
// instead of turning into non-finite values.
dVector Normalized3(const dVector& v, float w) {
  const float len2 = Dot3(v, v);
  if (!(len2 > 0.0f)) return dVector(0.0f, 0.0f, 0.0f, w);
  const float inv = 1.0f / std::sqrt(len2);
  return dVector(v.x * inv, v.y * inv, v.z * inv, w);
}

}  // namespace

// The rows are the rotated x, y and z axes for a unit quaternion with q0 as the scalar part; the
// quaternion is not normalised here. For example, (1,0,0,0) gives the identity rotation.
dMatrix::dMatrix(const dQuaternion& q, const dVector& position) {
  const float q0 = q.q0, q1 = q.q1, q2 = q.q2, q3 = q.q3;
  front = dVector(1.0f - 2.0f * (q2 * q2 + q3 * q3), 2.0f * (q1 * q2 + q0 * q3),
                  2.0f * (q1 * q3 - q0 * q2), 0.0f);
  up = dVector(2.0f * (q1 * q2 - q0 * q3), 1.0f - 2.0f * (q1 * q1 + q3 * q3),
               2.0f * (q2 * q3 + q0 * q1), 0.0f);
  right = dVector(2.0f * (q1 * q3 + q0 * q2), 2.0f * (q2 * q3 - q0 * q1),
                  1.0f - 2.0f * (q1 * q1 + q2 * q2), 0.0f);
  posit = dVector(position.x, position.y, position.z, 1.0f);
}

// Holds only for an orthonormal rotation: the rotation is transposed, and the translation becomes
// minus its dot product with each row. Example: an identity rotation with posit (1,2,3) gives
// posit (-1,-2,-3).
dMatrix dMatrix::Inverse() const {
  return dMatrix(dVector(front.x, up.x, right.x, 0.0f), dVector(front.y, up.y, right.y, 0.0f),
                 dVector(front.z, up.z, right.z, 0.0f),
                 dVector(-Dot3(posit, front), -Dot3(posit, up), -Dot3(posit, right), 1.0f));
}

// Transposes only the 3x3 rotation and drops the translation.
dMatrix dMatrix::Transpose() const {
  return dMatrix(dVector(front.x, up.x, right.x, 0.0f), dVector(front.y, up.y, right.y, 0.0f),
                 dVector(front.z, up.z, right.z, 0.0f), dVector(0.0f, 0.0f, 0.0f, 1.0f));
}

dMatrix dMatrix::Transpose4X4() const {
  return dMatrix(dVector(front.x, up.x, right.x, posit.x), dVector(front.y, up.y, right.y, posit.y),
                 dVector(front.z, up.z, right.z, posit.z), dVector(front.w, up.w, right.w, posit.w));
}

// Row-vector convention: v.x, v.y and v.z weight the front, up and right rows. v.w is ignored and
// the result's w is 1.
dVector dMatrix::RotateVector(const dVector& v) const {
  return dVector(v.x * front.x + v.y * up.x + v.z * right.x,
                 v.x * front.y + v.y * up.y + v.z * right.y,
                 v.x * front.z + v.y * up.z + v.z * right.z, 1.0f);
}

dVector dMatrix::UnrotateVector(const dVector& v) const {
  // Dotting with each row applies the transposed rotation, which is the inverse when the rows are
  // orthonormal.
  return dVector(Dot3(v, front), Dot3(v, up), Dot3(v, right), 1.0f);
}

dVector dMatrix::TransformVector(const dVector& v) const {
  const dVector r = RotateVector(v);
  // The result's w comes from posit.w, not from v.
  return dVector(r.x + posit.x, r.y + posit.y, r.z + posit.z, posit.w);
}

dVector dMatrix::UntransformVector(const dVector& v) const {
  return UnrotateVector(dVector(v.x - posit.x, v.y - posit.y, v.z - posit.z, 0.0f));
}

dVector dMatrix::TransformPlane(const dVector& plane) const {
  dVector n = RotateVector(plane);
  // A plane n·p + w = 0 moved by rotation R and translation t keeps R·n as its normal and needs w
  // - (R·n)·t as its offset.
  n.w = plane.w - Dot3(n, posit);
  return n;
}

dVector dMatrix::UntransformPlane(const dVector& plane) const {
  dVector n = UnrotateVector(plane);
  n.w = Dot3(plane, posit) + plane.w;
  return n;
}

void dMatrix::TransformTriplex(float* dst, int dstStrideInBytes, const float* src,
                               int srcStrideInBytes, int count) const {
  // Strides are whole floats: the two low bits are dropped.
  const std::ptrdiff_t dstStride = dstStrideInBytes & ~3;
  // Example: a stride of 14 bytes becomes 12. A count of zero or less writes nothing.
  const std::ptrdiff_t srcStride = srcStrideInBytes & ~3;
  unsigned char* d = reinterpret_cast<unsigned char*>(dst);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
  for (int i = 0; i < count; i++) {
    float in[3];
    // Copying through locals avoids unaligned float access. It also lets dst equal src with equal
    // strides, because each triple is read before it is written.
    std::memcpy(in, s, sizeof(in));
    const dVector t = TransformVector(dVector(in[0], in[1], in[2], 1.0f));
    const float out[3] = {t.x, t.y, t.z};
    std::memcpy(d, out, sizeof(out));
    d += dstStride;
    s += srcStride;
  }
}

dMatrix dMatrix::operator*(const dMatrix& B) const {
  dMatrix r;
  for (int i = 0; i < 4; i++) {
    const dVector& a = (*this)[i];
    // Row i of this times B, so for a row vector the product applies this first and B second.
    r[i] = dVector(a.x * B.front.x + a.y * B.up.x + a.z * B.right.x + a.w * B.posit.x,
                   a.x * B.front.y + a.y * B.up.y + a.z * B.right.y + a.w * B.posit.y,
                   a.x * B.front.z + a.y * B.up.z + a.z * B.right.z + a.w * B.posit.z,
                   a.x * B.front.w + a.y * B.up.w + a.z * B.right.w + a.w * B.posit.w);
  }
  return r;
}

bool dMatrix::SanityCheck() const {
  const dVector n = Cross3(front, up, 0.0f);
  // front×up must be parallel or antiparallel to right, so for unit rows either handedness passes.
  if (std::fabs(Dot3(n, right)) < 0.9999f) return false;
  if (up.w != 0.0f) return false;
  if (right.w != 0.0f) return false;
  if (std::fabs(posit.w) != 1.0f) return false;
  return true;
}

dVector dMatrix::GetXYZ_EulerAngles() const {
  float t = front.z;
  // The clamp keeps asin inside its domain when rounding pushes front.z past ±1.
  if (t > 0.999999f) t = 0.999999f;
  if (t < -0.999999f) t = -0.999999f;
  const float yaw = std::asin(-t);
  float pitch;
  float roll;
  // Near ±1 the yaw is about ±90° and pitch and roll turn about the same axis. Roll is therefore
  // fixed at 0 and pitch is read from up's x and y. The result holds radians in the order pitch,
  // yaw, roll.
  if (front.z >= 0.99995f) {
    pitch = -std::atan2(up.x, up.y);
    roll = 0.0f;
  } else if (front.z > -0.99995f) {
    pitch = std::atan2(up.z, right.z);
    roll = std::atan2(front.y, front.x);
  } else {
    pitch = std::atan2(up.x, up.y);
    roll = 0.0f;
  }
  return dVector(pitch, yaw, roll, 0.0f);
}

dMatrix GetIdentityMatrix() {
  return dMatrix(dVector(1.0f, 0.0f, 0.0f, 0.0f), dVector(0.0f, 1.0f, 0.0f, 0.0f),
                 dVector(0.0f, 0.0f, 1.0f, 0.0f), dVector(0.0f, 0.0f, 0.0f, 1.0f));
}

dMatrix GetZeroMatrix() {
  const dVector z(0.0f, 0.0f, 0.0f, 0.0f);
  return dMatrix(z, z, z, z);
}

// Rotation about y in radians, leaving up unchanged: yaw(pi/2) turns front to (0,0,-1).
dMatrix dYawMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return dMatrix(dVector(c, 0.0f, -s, 0.0f), dVector(0.0f, 1.0f, 0.0f, 0.0f),
                 dVector(s, 0.0f, c, 0.0f), dVector(0.0f, 0.0f, 0.0f, 1.0f));
}

// Rotation about x; front stays (1,0,0).
dMatrix dPitchMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return dMatrix(dVector(1.0f, 0.0f, 0.0f, 0.0f), dVector(0.0f, c, s, 0.0f),
                 dVector(0.0f, -s, c, 0.0f), dVector(0.0f, 0.0f, 0.0f, 1.0f));
}

// Rotation about z; right stays (0,0,1).
dMatrix dRollMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return dMatrix(dVector(c, s, 0.0f, 0.0f), dVector(-s, c, 0.0f, 0.0f),
                 dVector(0.0f, 0.0f, 1.0f, 0.0f), dVector(0.0f, 0.0f, 0.0f, 1.0f));
}

dMatrix dgGrammSchmidt(const dVector& dir) {
  // A zero direction has no frame; the identity keeps callers finite.
  if (!(Dot3(dir, dir) > 0.0f)) return GetIdentityMatrix();
  dMatrix m;
  m.front = Normalized3(dir, 0.0f);
  dVector h;
  // The helper h must not be parallel to front. When |front.z| > 0.577, front's x and y may both
  // be near 0, so h uses front.z, and since h.z is 0 it cannot be parallel to front. Otherwise h
  // is front's x, y turned a quarter turn, which is perpendicular to front. Example: dir (0,0,5)
  // gives front (0,0,1), h (0,1,0), right (-1,0,0) and up (0,1,0).
  if (std::fabs(m.front.z) > 0.577f) {
    h = dVector(-m.front.y, m.front.z, 0.0f, 0.0f);
  } else {
    h = dVector(-m.front.y, m.front.x, 0.0f, 0.0f);
  }
  m.right = Normalized3(Cross3(m.front, h, 0.0f), 0.0f);
  // right and front are unit length and perpendicular, so their cross product is already unit
  // length.
  m.up = Cross3(m.right, m.front, 0.0f);
  m.posit = dVector(0.0f, 0.0f, 0.0f, 1.0f);
  return m;
}

dMatrix dMatrixLootAt(dVector eye, dVector target, dVector up) {
  const float w = target.w;
  // right points from eye to target, front is that direction crossed with up, and up completes the
  // frame. A target at the eye, or an up parallel to the view, gives zero rows through Normalized3
  // and Cross3.
  const dVector f = Normalized3(dVector(target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f), w);
  dMatrix m;
  m.front = Normalized3(Cross3(f, up, 0.0f), w);
  m.up = Cross3(f, m.front, w);
  m.right = f;
  m.posit = eye;
  return m;
}

dMatrix dMatrixLootAtInverse(dVector eye, dVector target, dVector up) {
  const float w = eye.w;
  // Mirrors dMatrixLootAt, but the direction points from target to eye and the given up is
  // negated.
  const dVector f = Normalized3(dVector(eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f), w);
  const dVector down(-up.x, -up.y, -up.z, 0.0f);
  dMatrix m;
  m.front = Normalized3(Cross3(f, down, 0.0f), w);
  m.up = Cross3(f, m.front, w);
  m.right = f;
  m.posit = eye;
  return m;
}
