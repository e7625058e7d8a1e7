// dQuaternion operations (scalar first). Leans on dQuaternion.h, dMatrix.h and <cmath>.
#include "dQuaternion.h"

#include <cmath>

// Half angles, because a quaternion turns by twice its own angle: angle = pi about (0, 0, 1) gives
// (0, 0, 0, 1).
dQuaternion::dQuaternion(const dVector& unitAxis, float angle) {
  const float s = std::sin(angle * 0.5f);
  q0 = std::cos(angle * 0.5f);
  q1 = unitAxis.x * s;
  q2 = unitAxis.y * s;
  q3 = unitAxis.z * s;
}

dQuaternion::dQuaternion(const dMatrix& matrix) {
  static const int kNext[3] = {1, 2, 0};
  const float trace = matrix[0][0] + matrix[1][1] + matrix[2][2];
  float v[3];
  // A positive trace makes |q0| greater than 0.5, because trace + 1 = 4*q0*q0 for a rotation, so
  // dividing by 4*q0 stays well conditioned. The identity has trace 3, which gives s = 2, q0 = 1
  // and a zero vector part.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    q0 = s * 0.5f;
    s = 0.5f / s;
    v[0] = (matrix[1][2] - matrix[2][1]) * s;
    v[1] = (matrix[2][0] - matrix[0][2]) * s;
    v[2] = (matrix[0][1] - matrix[1][0]) * s;
  } else {
    // Otherwise the vector component at the largest diagonal element is built first and the others
    // are divided by it, with kNext cycling i, j, k through 0, 1, 2. A half turn about X has
    // diagonal (1, -1, -1), which picks i = 0 and gives s = 2, v[0] = 1 and q0 = 0.
    int i = 0;
    if (matrix[1][1] > matrix[0][0]) i = 1;
    if (matrix[2][2] > matrix[i][i]) i = 2;
    const int j = kNext[i];
    const int k = kNext[j];
    float s = std::sqrt(matrix[i][i] - matrix[j][j] - matrix[k][k] + 1.0f);
    if (!(s > 0.0f)) {
      // Not a rotation (e.g. a degenerate matrix): answer the identity rather than non-finite values.
      q0 = 1.0f;
      q1 = q2 = q3 = 0.0f;
      return;
    }
    v[i] = s * 0.5f;
    s = 0.5f / s;
    q0 = (matrix[j][k] - matrix[k][j]) * s;
    v[j] = (matrix[i][j] + matrix[j][i]) * s;
    v[k] = (matrix[i][k] + matrix[k][i]) * s;
  }
  q1 = v[0];
  q2 = v[1];
  q3 = v[2];
}

// Scales in place and returns *this, so Normalize can return its call directly.
dQuaternion& dQuaternion::Scale(float scale) {
  q0 *= scale;
  q1 *= scale;
  q2 *= scale;
  q3 *= scale;
  return *this;
}

dQuaternion& dQuaternion::Normalize() {
  // A zero quaternion has no direction; it is left as it is instead of turning non-finite.
  const float len2 = DotProduct(*this);
  // The negated test also catches a NaN length.
  if (!(len2 > 0.0f)) return *this;
  return Scale(1.0f / std::sqrt(len2));
}

float dQuaternion::DotProduct(const dQuaternion& b) const {
  return q0 * b.q0 + q1 * b.q1 + q2 * b.q2 + q3 * b.q3;
}

dQuaternion dQuaternion::Inverse() const { return dQuaternion(q0, -q1, -q2, -q3); }

dQuaternion dQuaternion::operator+(const dQuaternion& b) const {
  return dQuaternion(q0 + b.q0, q1 + b.q1, q2 + b.q2, q3 + b.q3);
}

dQuaternion dQuaternion::operator-(const dQuaternion& b) const {
  return dQuaternion(q0 - b.q0, q1 - b.q1, q2 - b.q2, q3 - b.q3);
}

// The cross-product terms carry the opposite sign to the Hamilton product a·b, which gives b·a in
// Hamilton terms; that order is what applies the left operand first.
dQuaternion dQuaternion::operator*(const dQuaternion& b) const {
  return dQuaternion(q0 * b.q0 - q1 * b.q1 - q2 * b.q2 - q3 * b.q3,
                     q0 * b.q1 + q1 * b.q0 - q2 * b.q3 + q3 * b.q2,
                     q0 * b.q2 + q1 * b.q3 + q2 * b.q0 - q3 * b.q1,
                     q0 * b.q3 - q1 * b.q2 + q2 * b.q1 + q3 * b.q0);
}

// Each call rebuilds the rotation from the quaternion through a temporary dMatrix; the position
// only fills posit.
dVector dQuaternion::RotateVector(const dVector& v) const {
  return dMatrix(*this, dVector(0.0f, 0.0f, 0.0f, 1.0f)).RotateVector(v);
}

dVector dQuaternion::UnrotateVector(const dVector& v) const {
  return dMatrix(*this, dVector(0.0f, 0.0f, 0.0f, 1.0f)).UnrotateVector(v);
}

dQuaternion dQuaternion::Slerp(const dQuaternion& b, float t) const {
  dQuaternion q;
  const float dot = DotProduct(b);
  // Ends that are not nearly opposite take this branch. A dot of 0 gives ang = pi/2, and at t =
  // 0.5 both weights are sin(pi/4) = 0.7071.
  if (dot + 1.0f > 0.00001f) {
    float sclp;
    float sclq;
    // Close to a dot of 1, sin(ang) is too small to divide by, so the weights fall back to a
    // linear blend.
    if (dot < 0.995f) {
      const float ang = std::acos(dot);
      const float invSin = 1.0f / std::sin(ang);
      sclp = std::sin((1.0f - t) * ang) * invSin;
      sclq = std::sin(t * ang) * invSin;
    } else {
      sclp = 1.0f - t;
      sclq = t;
    }
    q = dQuaternion(q0 * sclp + b.q0 * sclq, q1 * sclp + b.q1 * sclq, q2 * sclp + b.q2 * sclq,
                    q3 * sclp + b.q3 * sclq);
  } else {
    // Nearly opposite ends: turn through a right angle toward a perpendicular quaternion.
    const dQuaternion that(q3, -q2, q1, q0);
    // 1.570796 is pi/2, so the weights run from (1, 0) at t = 0 to (0, 1) at t = 1.
    const float sclp = std::sin((1.0f - t) * 1.570796f);
    const float sclq = std::sin(t * 1.570796f);
    q = dQuaternion(q0 * sclp + that.q0 * sclq, q1 * sclp + that.q1 * sclq,
                    q2 * sclp + that.q2 * sclq, q3 * sclp + that.q3 * sclq);
  }
  const float len2 = q.DotProduct(q);
  // Only short results are rescaled. A halfway linear blend of unit ends with dot 0.995 has len2 =
  // 0.9975 and is brought back to length 1.
  if (len2 < 0.9999f && len2 > 0.0f) q.Scale(1.0f / std::sqrt(len2));
  return q;
}

dVector dQuaternion::GetXYZ_EulerAngles() const {
  // s is the sine of yaw. At yaw = plus or minus pi/2, pitch and roll cannot be told apart, so
  // roll is set to 0 and pitch takes the whole turn.
  const float s = 2.0f * (q0 * q2 - q1 * q3);
  if (s >= 0.99995f) return dVector(2.0f * std::atan2(q1, q0), 1.570796f, 0.0f, 1.0f);
  if (s <= -0.99995f) return dVector(2.0f * std::atan2(q1, q0), -1.570796f, 0.0f, 1.0f);
  const float pitch = std::atan2(2.0f * (q1 * q0 + q2 * q3), 1.0f - 2.0f * (q1 * q1 + q2 * q2));
  // asin stays defined because the two returns above removed every s within 0.00005 of plus or
  // minus 1.
  const float yaw = std::asin(s);
  const float roll = std::atan2(2.0f * (q3 * q0 + q2 * q1), 1.0f - 2.0f * (q2 * q2 + q3 * q3));
  return dVector(pitch, yaw, roll, 1.0f);
}

dVector dQuaternion::CalcAverageOmega(const dQuaternion& b, float dt) const {
  // r is the turn from this orientation to b, since this * r = b for unit quaternions.
  const dQuaternion r = Inverse() * b;
  const float len2 = r.q1 * r.q1 + r.q2 * r.q2 + r.q3 * r.q3;
  // A vector part shorter than 1e-5 counts as no turn, which also keeps the division by len
  // finite.
  if (len2 < 1.0e-10f) return dVector(0.0f, 0.0f, 0.0f, 0.0f);
  const float len = std::sqrt(len2);
  // atan2 gives half the turn angle, and k divides the vector part by len and scales it by the
  // full angle over dt. For example, a 90 degree turn about Z in dt = 0.5 gives r = (0.7071, 0, 0,
  // 0.7071), angle = pi/4 and an omega z of pi.
  const float angle = std::atan2(len, r.q0);
  const float k = 2.0f * angle / (dt * len);
  return dVector(r.q1 * k, r.q2 * k, r.q3 * k, 1.0f);
}
