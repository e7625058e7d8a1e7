// The 3x4 math library used by the model code for joints, keyframes and skinning: plain functions
// over float arrays. A 3x4 matrix float[3][4] holds the rotation rows in elements 0..2 and the
// translation in element 3 and transforms column vectors (out = M*v, implied fourth row 0 0 0 1).
// Quaternions here are float[4] with the scalar LAST (x, y, z, w), unlike dQuaternion.
// Euler angles are radians about X, Y, Z. Outputs come last and must not alias an input.
// Leans on <cmath> only.
#pragma once

// mins = (99999, 99999, 99999), maxs = (-99999, -99999, -99999).
void ClearBounds(float mins[3], float maxs[3]);
// Widens the bounds on each axis independently to take in v.
void AddPointToBounds(const float v[3], float mins[3], float maxs[3]);

// Rotation Rz*Ry*Rx of the angles; the translation column is zeroed.
void AngleMatrix(const float angles[3], float matrix[3][4]);
// out = in1 * in2 (with the implied fourth rows).
void R_ConcatTransforms(const float in1[3][4], const float in2[3][4], float out[3][4]);

void VectorRotate(const float in[3], const float matrix[3][4], float out[3]);
// Rotation by the transpose.
void VectorIRotate(const float in[3], const float matrix[3][4], float out[3]);
void VectorTransform(const float in[3], const float matrix[3][4], float out[3]);
// Inverse of an orthonormal transform.
void VectorITransform(const float in[3], const float matrix[3][4], float out[3]);

// Quaternion of the same rotation as AngleMatrix.
void AngleQuaternion(const float angles[3], float quaternion[4]);
// Writes the 3x3 rotation part only; the translation column is left as it is.
void QuaternionMatrix(const float quaternion[4], float matrix[3][4]);
// Slerp along the shorter arc; may negate q in place. The result is not renormalised.
void QuaternionSlerp(const float p[4], float q[4], float t, float qt[4]);
