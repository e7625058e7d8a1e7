// Tests of the fast approximations and distances: edge values, error bounds over sweeps, the
// integer-order comparison and sign clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "calculates.h"

namespace {

// Returns the float's raw bit pattern, so the tests can check the sign bit of -0.0 and of a NaN,
// which == comparison cannot tell apart.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof(u));
  return u;
}

}  // namespace

// The approximation lands just below the true root: 1 gives about 0.9999957 and 4 gives just under
// 2, so the tests use near and less-than checks rather than exact ones.
TEST(CalculatesTest, AssSqrtEdgeValues) {
  EXPECT_EQ(assSqrt(0.0f), 0.0f);
  EXPECT_EQ(assSqrt(-0.0f), 0.0f);  // negative zero must not upset the bit arithmetic
  EXPECT_NEAR(assSqrt(1.0f), 0.9999957f, 5e-7f);
  EXPECT_LT(assSqrt(1.0f), 1.0f);
  EXPECT_LT(assSqrt(4.0f), 2.0f);
  EXPECT_NEAR(assSqrt(4.0f), 2.0f, 1e-5f);
}

TEST(CalculatesTest, AssSqrtErrorBoundOverSweep) {
  // Over sixty decades: never above the root beyond rounding, at most ~4.7e-6 below it.
  double worstBelow = 0.0, worstAbove = 0.0;
  // Steps the decimal exponent by 0.001 from -30 to 30, about 60001 samples; rel is positive when
  // assSqrt falls below the exact root.
  for (double e = -30.0; e <= 30.0; e += 0.001) {
    const float x = static_cast<float>(std::pow(10.0, e));
    const double exact = std::sqrt(static_cast<double>(x));
    const double rel = (exact - assSqrt(x)) / exact;
    worstBelow = std::fmax(worstBelow, rel);
    worstAbove = std::fmax(worstAbove, -rel);
  }
  EXPECT_LE(worstBelow, 4.8e-6);
  EXPECT_GT(worstBelow, 1e-6);  // it is the approximation, not the library root
  EXPECT_LE(worstAbove, 3e-7);
}

// The diagonal cases expect 1.5707963 - 1/1.28, about 0.78955, not pi/4, so they check the
// approximation's own formula; other quadrants add or subtract pi from it.
TEST(CalculatesTest, FastAtan2EdgeValues) {
  struct Case {
    float y, x, expected;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},
      {-0.0f, 0.0f, 0.0f},
      {0.0f, -0.0f, 0.0f},
      {3.0f, 0.0f, 1.5707963f},
      {3.0f, -0.0f, 1.5707963f},
      {-2.0f, 0.0f, -1.5707963f},
      {0.0f, -1.0f, 3.1415927f},
      {-0.0f, -1.0f, 3.1415927f},
      {0.0f, 1.0f, 0.0f},
      {1.0f, 1.0f, 1.5707963f - 1.0f / 1.28f},
      {-1.0f, -1.0f, 1.5707963f - 1.0f / 1.28f - 3.1415927f},
      {1.0f, -1.0f, 1.5707963f + 1.0f / 1.28f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(fast_atan2f(c.y, c.x), c.expected) << c.y << ", " << c.x;
  }
  EXPECT_NEAR(fast_atan2f(1.0f, 1.0f), 0.78955f, 1e-5f);
}

TEST(CalculatesTest, FastAtan2ErrorBoundOverSweep) {
  double worst = 0.0;
  // 200001 evenly spaced angles, each at three radii, show that the error does not depend on
  // scale.
  for (int i = 0; i <= 200000; i++) {
    const double ang = -M_PI + 2.0 * M_PI * i / 200000.0;
    for (float r : {1e-3f, 1.0f, 1e4f}) {
      const float y = static_cast<float>(r * std::sin(ang));
      const float x = static_cast<float>(r * std::cos(ang));
      const float got = fast_atan2f(y, x);
      // Every result must stay within [-pi, pi].
      ASSERT_GE(got, -3.1415927f);
      ASSERT_LE(got, 3.1415927f);
      double err = std::fabs(got - std::atan2(static_cast<double>(y), static_cast<double>(x)));
      if (err > M_PI) err = std::fabs(err - 2.0 * M_PI);  // the two ends of the range meet
      worst = std::fmax(worst, err);
    }
  }
  EXPECT_LT(worst, 0.005);
}

// fast_absf clears only the sign bit, so -0.0 becomes all-zero bits and a negative NaN loses its
// sign; Bits checks this because NaN never compares equal.
TEST(CalculatesTest, FastAbs) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(fast_absf(-3.5f), 3.5f);
  EXPECT_EQ(fast_absf(2.0f), 2.0f);
  EXPECT_EQ(Bits(fast_absf(-0.0f)), 0u);
  EXPECT_EQ(fast_absf(-inf), inf);
  const float nan = -std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Bits(fast_absf(nan)) & 0x80000000u, 0u);
}

// Unlike the float < operator, float_less ranks -0.0 below +0.0 and ranks a quiet NaN above the
// largest finite float.
TEST(CalculatesTest, FloatLessTable) {
  struct Case {
    float a, b;
    bool expected;
  };
  const Case cases[] = {
      {-0.0f, 0.0f, true}, {0.0f, -0.0f, false}, {-1.0f, -2.0f, false}, {-2.0f, -1.0f, true},
      {-1.0f, 1.0f, true}, {1.0f, -1.0f, false}, {1.0f, 2.0f, true},    {2.0f, 2.0f, false},
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(float_less(c.a, c.b), c.expected) << c.a << " < " << c.b;
}

TEST(CalculatesTest, FloatLessAgreesWithFloatOrder) {
  // The fixed seed keeps the run repeatable; every tenth pair is equal, so the check also covers a
  // strict comparison that returns false.
  std::mt19937 gen(501);
  std::uniform_real_distribution<float> d(-1e6f, 1e6f);
  for (int n = 0; n < 100000; n++) {
    const float a = d(gen), b = (n % 10 == 0) ? a : d(gen);
    ASSERT_EQ(float_less(a, b), a < b) << a << " " << b;
  }
}

// (1,1)-(4,5) has sides 3 and 4, giving 5; the 3D case has sides 2, 3 and 6, giving 7; neither
// result exceeds the exact value.
TEST(CalculatesTest, Distances) {
  EXPECT_NEAR(CheckDistance(1, 1, 4, 5), 5.0f, 5e-5f);
  EXPECT_LE(CheckDistance(1, 1, 4, 5), 5.0f);
  EXPECT_EQ(CheckDistance(3, 3, 3, 3), 0.0f);
  EXPECT_NEAR(CheckDistance3(1, 2, 3, 3, 5, 9), 7.0f, 5e-5f);
  EXPECT_LE(CheckDistance3(1, 2, 3, 3, 5, 9), 7.0f);
  EXPECT_EQ(CheckDistance3(1, 2, 3, 1, 2, 3), 0.0f);
  // The same steps as assSqrt on the sum of squares.
  EXPECT_EQ(CheckDistance(0, 0, 2, 3), assSqrt(13.0f));
  EXPECT_EQ(CheckDistance3(0, 0, 0, 2, 3, 4), assSqrt(29.0f));
}
