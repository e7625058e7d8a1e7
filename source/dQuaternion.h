// Rotation quaternion with the scalar first (q0, then the vector part q1, q2, q3): algebra,
// conversion to and from dMatrix, spherical interpolation, Euler angles and angular velocity.
// The product composes like the row-vector matrices of dMatrix.h (left operand applied first).
// Leans on dMatrix.h and <cmath>.
#pragma once

#include "dMatrix.h"

class dQuaternion {
 public:
  dQuaternion() : q0(1.0f), q1(0.0f), q2(0.0f), q3(0.0f) {}
  dQuaternion(float q0_, float q1_, float q2_, float q3_) : q0(q0_), q1(q1_), q2(q2_), q3(q3_) {}
  // cos(angle/2) and sin(angle/2)*axis; the axis is taken as given, not normalised.
  dQuaternion(const dVector& unitAxis, float angle);
  // Rotation part of a matrix (trace branch, else the largest diagonal element's branch).
  dQuaternion(const dMatrix& matrix);

  dQuaternion& Scale(float scale);
  dQuaternion& Normalize();  // a zero quaternion is left unchanged

  float DotProduct(const dQuaternion& b) const;
  dQuaternion Inverse() const;  // the conjugate, not divided by the squared length

  dQuaternion operator+(const dQuaternion& b) const;
  dQuaternion operator-(const dQuaternion& b) const;
  // a * b: a applied first, then b.
  dQuaternion operator*(const dQuaternion& b) const;

  dVector RotateVector(const dVector& v) const;    // w = 1
  dVector UnrotateVector(const dVector& v) const;  // w = 1

  // Spherical interpolation toward b; no shortest-arc flip (the caller flips).
  dQuaternion Slerp(const dQuaternion& b, float t) const;
  // (pitch, yaw, roll, 1).
  dVector GetXYZ_EulerAngles() const;
  // Angular velocity (w = 1) turning this orientation into b in dt; (0, 0, 0, 0) when they match.
  dVector CalcAverageOmega(const dQuaternion& b, float dt) const;

  float q0;
  float q1;
  float q2;
  float q3;
};

static_assert(sizeof(dQuaternion) == 4 * sizeof(float), "dQuaternion must be four packed floats");
