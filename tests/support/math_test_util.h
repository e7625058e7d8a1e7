// Helpers for the math tests: seeded random rotations and positions, and near-equality checks
// for dVector, dMatrix and 3x4 arrays with readable failure messages.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "dMatrix.h"
#include "dQuaternion.h"

namespace tavtest {

// Deterministic source of test inputs; every property test seeds its own.
class MathRandom {
 public:
  explicit MathRandom(unsigned seed) : gen_(seed) {}

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen_); }

  // Unit quaternion, uniform over rotations, scalar first.
  dQuaternion UnitQuaternion() {
    // Four independent standard normals divided by their length give a point spread evenly over
    // the unit 4-sphere. That is why no rejection of the corners of a cube is needed.
    std::normal_distribution<float> n(0.0f, 1.0f);
    for (;;) {
      const float a = n(gen_), b = n(gen_), c = n(gen_), d = n(gen_);
      const float len = std::sqrt(a * a + b * b + c * c + d * d);
      // A length at or below 1e-3 is redrawn, so the division never blows up a near-zero sample.
      if (len > 1e-3f) return dQuaternion(a / len, b / len, c / len, d / len);
    }
  }

  dVector Position(float range) {
    // The position's w is always 1.
    return dVector(Uniform(-range, range), Uniform(-range, range), Uniform(-range, range), 1.0f);
  }

  // Rigid matrix: random rotation and translation.
  dMatrix Rigid(float range = 100.0f) { return dMatrix(UnitQuaternion(), Position(range)); }

  // Drawing through the engine directly moves the same seeded sequence on. Every later Uniform,
  // Position or UnitQuaternion result in that test changes with it.
  std::mt19937& Engine() { return gen_; }

 private:
  std::mt19937 gen_;
};

inline std::string Str(const dVector& v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
  return s.str();
}

inline std::string Str(const dMatrix& m) {
  // Rows are written in the order front, up, right, posit.
  return Str(m.front) + " " + Str(m.up) + " " + Str(m.right) + " " + Str(m.posit);
}

inline ::testing::AssertionResult VecNear(const dVector& a, const dVector& b, float tol) {
  for (int i = 0; i < 4; i++) {
    // The test is written as a negation so that a NaN on either side fails. fabs(NaN) <= tol is
    // false, and a plain > test would let it pass.
    if (!(std::fabs(a[i] - b[i]) <= tol)) {
      return ::testing::AssertionFailure() << Str(a) << " vs " << Str(b) << " (tolerance " << tol
                                           << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatNear(const dMatrix& a, const dMatrix& b, float tol) {
  for (int i = 0; i < 4; i++) {
    for (int j = 0; j < 4; j++) {
      // Only the first element outside the tolerance is named, scanning row by row. Both whole
      // matrices are printed so the other elements can still be seen.
      if (!(std::fabs(a[i][j] - b[i][j]) <= tol)) {
        return ::testing::AssertionFailure() << "element [" << i << "][" << j << "]: " << Str(a)
                                             << " vs " << Str(b) << " (tolerance " << tol << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult QuatNear(const dQuaternion& a, const dQuaternion& b, float tol) {
  // The components are compared as they are. q and -q are the same rotation but fail here, so a
  // caller comparing rotations has to match their signs first.
  const float d[4] = {a.q0 - b.q0, a.q1 - b.q1, a.q2 - b.q2, a.q3 - b.q3};
  for (float x : d) {
    if (!(std::fabs(x) <= tol)) {
      return ::testing::AssertionFailure() << "(" << a.q0 << ", " << a.q1 << ", " << a.q2 << ", "
                                           << a.q3 << ") vs (" << b.q0 << ", " << b.q1 << ", "
                                           << b.q2 << ", " << b.q3 << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// 3x4 arrays compared element by element over the given columns.
inline ::testing::AssertionResult Mat34Near(const float a[3][4], const float b[3][4], float tol,
                                            int columns = 4) {
  for (int i = 0; i < 3; i++) {
    // columns limits j, so passing 3 leaves the last column of each row out of the comparison.
    for (int j = 0; j < columns; j++) {
      if (!(std::fabs(a[i][j] - b[i][j]) <= tol)) {
        return ::testing::AssertionFailure() << "element [" << i << "][" << j << "]: " << a[i][j]
                                             << " vs " << b[i][j];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavtest
