// The engine's math value types: dVector (four floats) and dMatrix (four dVector rows, row-vector
// convention, translation in posit), plus the free functions that build rotation, look-at and
// orthonormal frames. Plain values with no heap use; the 16 floats of a dMatrix are laid out as the
// column-major array OpenGL's matrix calls expect. Angles are radians. Leans on <cmath> only.
#pragma once

#include <cstddef>
#include <type_traits>

class dQuaternion;

// Four contiguous single-precision components. A position carries w = 1, a direction w = 0 and a
// plane (normal, distance term w); nothing here normalises or checks w.
template <typename T>
class TemplateVector {
 public:
  TemplateVector() = default;  // components left unset (value-initialise with {} for zeros)
  TemplateVector(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

  // Component i (0 x, 1 y, 2 z, 3 w), so matrix elements read m[i][j]; no bounds check.
  T& operator[](int i) { return this->*kComponents[i]; }
  const T& operator[](int i) const { return this->*kComponents[i]; }

  // x, y and z added; w is left as it is.
  TemplateVector& operator+=(const TemplateVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }

  // x, y and z scaled; w is copied unscaled.
  TemplateVector Scale(T s) const { return TemplateVector(x * s, y * s, z * s, w); }

  T x, y, z, w;

 private:
  static constexpr T TemplateVector::*kComponents[4] = {&TemplateVector::x, &TemplateVector::y,
                                                        &TemplateVector::z, &TemplateVector::w};
};

class dVector : public TemplateVector<float> {
 public:
  dVector() = default;  // components left unset
  dVector(float x_, float y_, float z_, float w_) : TemplateVector<float>(x_, y_, z_, w_) {}
  dVector(const TemplateVector<float>& v) : TemplateVector<float>(v) {}

  dVector& operator+=(const TemplateVector<float>& v) {
    TemplateVector<float>::operator+=(v);
    return *this;
  }
  dVector Scale(float s) const { return dVector(x * s, y * s, z * s, w); }
};

// A 4x4 transform as four rows: front (local X), up (local Y), right (local Z), posit (translation).
// A point p maps to p.x*front + p.y*up + p.z*right + posit; in A*B the transform A applies first.
class dMatrix {
 public:
  dMatrix() = default;  // elements left unset
  dMatrix(const dVector& front_, const dVector& up_, const dVector& right_, const dVector& posit_)
      : front(front_), up(up_), right(right_), posit(posit_) {}
  // Rotation of a unit quaternion (scalar q0 first; not normalised here) placed at position;
  // posit.w is set to 1 whatever position.w holds.
  dMatrix(const dQuaternion& rotation, const dVector& position);

  // Row i (0 front, 1 up, 2 right, 3 posit); no bounds check.
  dVector& operator[](int i) { return this->*kRows[i]; }
  const dVector& operator[](int i) const { return this->*kRows[i]; }

  // Rigid inverse: transposed 3x3 part and the translation brought back through it. Correct only
  // for orthonormal rows with a w column of (0, 0, 0, 1).
  dMatrix Inverse() const;
  // 3x3 part transposed, w column 0, posit (0, 0, 0, 1).
  dMatrix Transpose() const;
  // All 16 elements transposed.
  dMatrix Transpose4X4() const;

  dVector RotateVector(const dVector& v) const;       // w = 1
  dVector UnrotateVector(const dVector& v) const;     // w = 1
  dVector TransformVector(const dVector& v) const;    // w = posit.w
  dVector UntransformVector(const dVector& v) const;  // w = 1
  dVector TransformPlane(const dVector& plane) const;
  dVector UntransformPlane(const dVector& plane) const;

  // Transforms count points of three floats from src to dst; strides are in bytes (the two low bits
  // are cleared). Nothing is written for count <= 0.
  void TransformTriplex(float* dst, int dstStrideInBytes, const float* src, int srcStrideInBytes,
                        int count) const;

  // Full 4x4 product, w column and posit included.
  dMatrix operator*(const dMatrix& B) const;

  // True for a right- or left-handed orthonormal frame with up.w = right.w = 0 and |posit.w| = 1.
  bool SanityCheck() const;

  // (pitch, yaw, roll, 0) with this = dPitchMatrix(pitch) * dYawMatrix(yaw) * dRollMatrix(roll).
  dVector GetXYZ_EulerAngles() const;

  dVector front;
  dVector up;
  dVector right;
  dVector posit;

 private:
  static constexpr dVector dMatrix::*kRows[4] = {&dMatrix::front, &dMatrix::up, &dMatrix::right,
                                                  &dMatrix::posit};
};

static_assert(sizeof(dVector) == 4 * sizeof(float), "dVector must be four packed floats");
static_assert(sizeof(dMatrix) == 16 * sizeof(float), "dMatrix must be sixteen packed floats");
static_assert(std::is_standard_layout<dMatrix>::value, "dMatrix is viewed as float[4][4]");
static_assert(std::is_trivially_copyable<dMatrix>::value, "dMatrix is copied as plain memory");
static_assert(offsetof(dMatrix, posit) == 12 * sizeof(float), "rows must be contiguous");

dMatrix GetIdentityMatrix();
dMatrix GetZeroMatrix();

dMatrix dYawMatrix(float angle);    // about Y
dMatrix dPitchMatrix(float angle);  // about X
dMatrix dRollMatrix(float angle);   // about Z

// Orthonormal frame whose front is the given direction (w and length of dir do not matter).
// A zero direction gives the identity frame rather than non-finite values.
dMatrix dgGrammSchmidt(const dVector& dir);

// Look-at frame at eye looking along its local Z axis toward target.
dMatrix dMatrixLootAt(dVector eye, dVector target, dVector up);
// The same frame with its up and right rows negated.
dMatrix dMatrixLootAtInverse(dVector eye, dVector target, dVector up);
