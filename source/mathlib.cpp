// The 3x4 math library: bounds, Euler angles to 3x4 matrices and scalar-last quaternions,
// quaternion slerp, composing and applying 3x4 transforms. Leans on mathlib.h and <cmath>.
#include "mathlib.h"

#include <cmath>

// The sentinels make an empty box with mins above maxs. For coordinates inside plus or minus
// 99999, the first added point sets both ends of each axis.
void ClearBounds(float mins[3], float maxs[3]) {
  mins[0] = mins[1] = mins[2] = 99999.0f;
  maxs[0] = maxs[1] = maxs[2] = -99999.0f;
}

void AddPointToBounds(const float v[3], float mins[3], float maxs[3]) {
  // Two separate tests rather than else-if, because right after ClearBounds a single point must
  // move both mins and maxs.
  for (int i = 0; i < 3; i++) {
    if (v[i] < mins[i]) mins[i] = v[i];
    if (v[i] > maxs[i]) maxs[i] = v[i];
  }
}

void AngleMatrix(const float angles[3], float matrix[3][4]) {
  const float sx = std::sin(angles[0]), cx = std::cos(angles[0]);
  const float sy = std::sin(angles[1]), cy = std::cos(angles[1]);
  const float sz = std::sin(angles[2]), cz = std::cos(angles[2]);
  // Column 0 is the image of the X axis: angles (0, 0, pi/2) give column 0 = (0, 1, 0), turning X
  // onto Y.
  matrix[0][0] = cy * cz;
  matrix[1][0] = cy * sz;
  matrix[2][0] = -sy;
  matrix[0][1] = sx * sy * cz - cx * sz;
  matrix[1][1] = sx * sy * sz + cx * cz;
  matrix[2][1] = sx * cy;
  matrix[0][2] = cx * sy * cz + sx * sz;
  matrix[1][2] = cx * sy * sz - sx * cz;
  matrix[2][2] = cx * cy;
  matrix[0][3] = 0.0f;
  matrix[1][3] = 0.0f;
  matrix[2][3] = 0.0f;
}

void R_ConcatTransforms(const float in1[3][4], const float in2[3][4], float out[3][4]) {
  for (int i = 0; i < 3; i++) {
    for (int j = 0; j < 3; j++) {
      out[i][j] = in1[i][0] * in2[0][j] + in1[i][1] * in2[1][j] + in1[i][2] * in2[2][j];
    }
    // in1's rotation carries in2's translation before in1's own translation is added, so in2 acts
    // on the point first. For example, pure translations (1, 0, 0) and (0, 2, 0) combine to (1, 2,
    // 0).
    out[i][3] = in1[i][0] * in2[0][3] + in1[i][1] * in2[1][3] + in1[i][2] * in2[2][3] + in1[i][3];
  }
}

void VectorRotate(const float in[3], const float matrix[3][4], float out[3]) {
  for (int i = 0; i < 3; i++) {
    out[i] = in[0] * matrix[i][0] + in[1] * matrix[i][1] + in[2] * matrix[i][2];
  }
}

void VectorIRotate(const float in[3], const float matrix[3][4], float out[3]) {
  for (int i = 0; i < 3; i++) {
    // Reads column i instead of row i, which undoes VectorRotate only when the rotation part is
    // orthonormal.
    out[i] = in[0] * matrix[0][i] + in[1] * matrix[1][i] + in[2] * matrix[2][i];
  }
}

void VectorTransform(const float in[3], const float matrix[3][4], float out[3]) {
  for (int i = 0; i < 3; i++) {
    out[i] = in[0] * matrix[i][0] + in[1] * matrix[i][1] + in[2] * matrix[i][2] + matrix[i][3];
  }
}

void VectorITransform(const float in[3], const float matrix[3][4], float out[3]) {
  // The translation comes off before the inverse rotation, since R*v + t is undone by R^T*(v - t);
  // the other order would rotate the translation as well.
  const float t[3] = {in[0] - matrix[0][3], in[1] - matrix[1][3], in[2] - matrix[2][3]};
  VectorIRotate(t, matrix, out);
}

// Uses half angles and puts the scalar in element 3, so zero angles give (0, 0, 0, 1).
void AngleQuaternion(const float angles[3], float quaternion[4]) {
  const float sx = std::sin(angles[0] * 0.5f), cx = std::cos(angles[0] * 0.5f);
  const float sy = std::sin(angles[1] * 0.5f), cy = std::cos(angles[1] * 0.5f);
  const float sz = std::sin(angles[2] * 0.5f), cz = std::cos(angles[2] * 0.5f);
  quaternion[0] = sx * cy * cz - cx * sy * sz;
  quaternion[1] = cx * sy * cz + sx * cy * sz;
  quaternion[2] = cx * cy * sz - sx * sy * cz;
  quaternion[3] = cx * cy * cz + sx * sy * sz;
}

// q[3] is the scalar. The diagonal assumes unit length, since it uses 1 minus two squares instead
// of the full squared sum.
void QuaternionMatrix(const float q[4], float matrix[3][4]) {
  matrix[0][0] = 1.0f - 2.0f * q[1] * q[1] - 2.0f * q[2] * q[2];
  matrix[1][0] = 2.0f * (q[0] * q[1] + q[3] * q[2]);
  matrix[2][0] = 2.0f * (q[0] * q[2] - q[3] * q[1]);
  matrix[0][1] = 2.0f * (q[0] * q[1] - q[3] * q[2]);
  matrix[1][1] = 1.0f - 2.0f * q[0] * q[0] - 2.0f * q[2] * q[2];
  matrix[2][1] = 2.0f * (q[1] * q[2] + q[3] * q[0]);
  matrix[0][2] = 2.0f * (q[0] * q[2] + q[3] * q[1]);
  matrix[1][2] = 2.0f * (q[1] * q[2] - q[3] * q[0]);
  matrix[2][2] = 1.0f - 2.0f * q[0] * q[0] - 2.0f * q[1] * q[1];
}

void QuaternionSlerp(const float p[4], float q[4], float t, float qt[4]) {
  // Take the shorter arc: q and -q are the same rotation.
  float a = 0.0f;
  float b = 0.0f;
  for (int i = 0; i < 4; i++) {
    a += (p[i] - q[i]) * (p[i] - q[i]);
    b += (p[i] + q[i]) * (p[i] + q[i]);
  }
  // a - b equals -4 times the dot product, so the flip fires exactly when p·q is negative; for
  // example, p·q = -0.5 gives a - b = 2.
  if (a > b) {
    for (int i = 0; i < 4; i++) q[i] = -q[i];
  }
  const float cosom = p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
  float sclp;
  float sclq;
  // Nearly equal ends have sin(omega) near 0, so a linear blend replaces the division; the same
  // fallback applies below when sinom is not positive.
  if ((1.0f - cosom) > 1e-8f) {
    // Clamp against rounding of non-unit inputs so acos stays defined.
    const float omega = std::acos(cosom < -1.0f ? -1.0f : cosom);
    const float sinom = std::sin(omega);
    if (sinom > 0.0f) {
      sclp = std::sin((1.0f - t) * omega) / sinom;
      sclq = std::sin(t * omega) / sinom;
    } else {
      sclp = 1.0f - t;
      sclq = t;
    }
  } else {
    sclp = 1.0f - t;
    sclq = t;
  }
  for (int i = 0; i < 4; i++) qt[i] = sclp * p[i] + sclq * q[i];
}
