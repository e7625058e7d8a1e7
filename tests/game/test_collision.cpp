// Tests of the overlap functions and the elastic exchange: radius tests at their boundaries,
// axis-aligned boxes, the same-side test, quadrilaterals in both windings, rotated rectangles
// against a local-frame test, the rectangle pair forms (plus-sign overlap) and the exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "collision.h"

namespace {

struct Quad {
  float x[4], y[4];
};

bool InQuad(float px, float py, const Quad& q, bool reversed) {
  if (!reversed) {
    return MousePointCollisionQuad2d(px, py, q.x[0], q.y[0], q.x[1], q.y[1], q.x[2], q.y[2], q.x[3], q.y[3]);
  }
  return MousePointCollisionQuad2d(px, py, q.x[3], q.y[3], q.x[2], q.y[2], q.x[1], q.y[1], q.x[0], q.y[0]);
}

// Where a point lies relative to a rotated rectangle, in its own frame: 1 inside, -1 outside,
// 0 too close to the outline to call.
int LocalSide(float px, float py, float cx, float cy, float w, float f, float g, float a) {
  const double r = a * 3.141592653589793 / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  const double dx = px - cx, dy = py - cy;
  const double u = dx * c + dy * s;   // along the rectangle's own axis
  const double v = -dx * s + dy * c;  // along the perpendicular
  const double margin = 1e-3;
  if (std::fabs(u) < w - margin && v < f - margin && v > -g + margin) return 1;
  if (std::fabs(u) > w + margin || v > f + margin || v < -g - margin) return -1;
  return 0;
}

}  // namespace

TEST(CollisionTest, RadiusTestsAtTheirBoundaries) {
  // Exactly at the radius counts as inside: the approximate distance falls short.
  EXPECT_TRUE(PointCollisionRadius3d(3, 4, 0, 0, 0, 0, 5));
  EXPECT_TRUE(PointCollisionRadius2d(3, 4, 0, 0, 5));
  EXPECT_TRUE(Radius3dCollisionRadius3d(0, 0, 0, 1, 2, 0, 0, 1));
  EXPECT_TRUE(Radius2dCollisionRadius2d(0, 0, 1, 0, 2, 1));
  struct Case {
    float px, py, pz, cx, cy, cz, r;
    bool expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, 1, true},        {1.01f, 0, 0, 0, 0, 0, 1, false},
      {0, 0, 0.99f, 0, 0, 0, 1, true},    {10, 10, 10, 11, 11, 11, 1.8f, true},
      {10, 10, 10, 11, 11, 11, 1.7f, false}, {0, 0, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointCollisionRadius3d(c.px, c.py, c.pz, c.cx, c.cy, c.cz, c.r), c.expected);
    EXPECT_EQ(Radius3dCollisionRadius3d(c.px, c.py, c.pz, c.r * 0.5f, c.cx, c.cy, c.cz, c.r * 0.5f), c.expected);
  }
  EXPECT_FALSE(PointCollisionRadius2d(3, 4.1f, 0, 0, 5));
  EXPECT_FALSE(Radius2dCollisionRadius2d(0, 0, 1, 0, 2.01f, 1));
}

TEST(CollisionTest, AxisAlignedBoxes) {
  EXPECT_FALSE(PointCollisionQuad2d(8, 20, 10, 20, 4, 6));   // on the face
  EXPECT_TRUE(PointCollisionQuad2d(8.01f, 20, 10, 20, 4, 6));
  EXPECT_FALSE(PointCollisionQuad2d(12, 20, 10, 20, 4, 6));  // the other face
  EXPECT_TRUE(PointCollisionQuad2d(11.99f, 22.9f, 10, 20, 4, 6));
  EXPECT_FALSE(PointCollisionQuad2d(10, 23, 10, 20, 4, 6));
  EXPECT_TRUE(PointCollisionQuad3d(1, 2, 3, 1, 2, 3, 2, 2, 2));
  EXPECT_FALSE(PointCollisionQuad3d(1, 2, 4, 1, 2, 3, 2, 2, 2));
  EXPECT_TRUE(PointCollisionQuad3d(1.9f, 1.1f, 3.5f, 1, 2, 3, 2, 2, 2));
  EXPECT_FALSE(PointCollisionQuad3d(1.9f, 1.1f, 4.1f, 1, 2, 3, 2, 2, 2));
}

TEST(CollisionTest, SameSideOfALine) {
  struct Case {
    float ax, ay, l1x, l1y, l2x, l2y, bx, by;
    bool expected;
    const char* name;
  };
  const Case cases[] = {
      {0, 1, -1, 0, 1, 0, 5, 3, true, "both above"},
      {0, 1, -1, 0, 1, 0, 5, -3, false, "either side"},
      {0, 0, -1, 0, 1, 0, 5, -3, true, "first on the line"},
      {0, 0, -1, 0, 1, 0, 5, 3, true, "first on the line, other above"},
      {0, 5, -1, 0, 1, 0, 3, 0, true, "second on the line"},
      {0, 2, 0, 0, 1, 1, 5, 0, false, "diagonal line"},
      {2, -100, 1, 0, 1, 5, 3, 100, true, "vertical line: only x compared"},
      {0, 0, 1, 0, 1, 5, 3, 0, false, "vertical line, either side"},
      {1, 7, 1, 0, 1, 5, -3, 0, true, "vertical line, first on it"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CPCQ2d(c.ax, c.ay, c.l1x, c.l1y, c.l2x, c.l2y, c.bx, c.by), c.expected) << c.name;
  }
}

TEST(CollisionTest, ConvexQuadrilateralBothWindings) {
  const Quad square = {{0, 10, 10, 0}, {0, 0, 10, 10}};
  struct Case {
    float x, y;
    bool expected;
  };
  const Case cases[] = {{0, 5, true},  {10, 10, true},   {5, 5, true},    {-0.1f, 5, false},
                        {5, 10.1f, false}, {10.1f, 0, false}, {0, 0, true}, {9.9f, 0.1f, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(InQuad(c.x, c.y, square, false), c.expected) << c.x << ", " << c.y;
    EXPECT_EQ(InQuad(c.x, c.y, square, true), c.expected) << c.x << ", " << c.y << " reversed";
  }
  // A slanted quadrilateral (a kite) against a dense grid, both windings agree.
  const Quad kite = {{0, 4, 0, -3}, {-5, 0, 6, 0}};
  for (float x = -6; x <= 6; x += 0.37f) {
    for (float y = -7; y <= 7; y += 0.41f) {
      ASSERT_EQ(InQuad(x, y, kite, false), InQuad(x, y, kite, true)) << x << ", " << y;
    }
  }
  EXPECT_TRUE(InQuad(0, 0, kite, false));
  EXPECT_FALSE(InQuad(3, 4, kite, false));
}

TEST(CollisionTest, RotatedRectangleExample) {
  // Centre (0, 0), w 2, f 1, g 3, angle 0: x from -2 to 2, y from -3 to 1.
  EXPECT_TRUE(PointCollisionQuad2d(0, -2.9f, 0, 0, 2, 1, 3, 0));
  EXPECT_TRUE(PointCollisionQuad2d(0, 0.9f, 0, 0, 2, 1, 3, 0));
  EXPECT_FALSE(PointCollisionQuad2d(0, 1.1f, 0, 0, 2, 1, 3, 0));
  EXPECT_TRUE(PointCollisionQuad2d(1.9f, 0, 0, 0, 2, 1, 3, 0));
  EXPECT_FALSE(PointCollisionQuad2d(2.1f, 0, 0, 0, 2, 1, 3, 0));
  // At 90 degrees the extent f lies toward -x and g toward +x.
  EXPECT_TRUE(PointCollisionQuad2d(-0.9f, 0, 0, 0, 2, 1, 3, 90));
  EXPECT_TRUE(PointCollisionQuad2d(2.9f, 1.9f, 0, 0, 2, 1, 3, 90));
  EXPECT_FALSE(PointCollisionQuad2d(-1.1f, 0, 0, 0, 2, 1, 3, 90));
}

TEST(CollisionTest, RotatedRectangleAgainstItsLocalFrame) {
  std::mt19937 gen(601);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  int inside = 0, outside = 0;
  for (int n = 0; n < 20000; n++) {
    const float cx = 50 * d(gen), cy = 50 * d(gen);
    const float w = 1 + 5 * (d(gen) + 1), f = 0.5f + 4 * (d(gen) + 1), g = 0.5f + 4 * (d(gen) + 1);
    const float a = 360 * d(gen);
    const float px = cx + 12 * d(gen), py = cy + 12 * d(gen);
    const int side = LocalSide(px, py, cx, cy, w, f, g, a);
    if (side == 0) continue;
    ASSERT_EQ(PointCollisionQuad2d(px, py, cx, cy, w, f, g, a), side > 0)
        << px << ", " << py << " rect " << cx << ", " << cy << " w " << w << " f " << f << " g " << g << " a " << a;
    // The symmetric forms agree with each other and with f = g.
    const bool sym = PointCollisionQuad2d(px, py, cx, cy, w, f, a);
    ASSERT_EQ(sym, PointCollisionQuad2d(px, py, cx, cy, w, f, f, a));
    ASSERT_EQ(sym, PointCollisionQuad2dv(px, py, cx, cy, w, f, a));
    (side > 0 ? inside : outside)++;
  }
  EXPECT_GT(inside, 1000);
  EXPECT_GT(outside, 1000);
}

TEST(CollisionTest, RectanglePairs) {
  struct Case {
    const char* name;
    float cx1, cy1, w1, l1, a1, cx2, cy2, w2, l2, a2;
    bool full, cornersOnly;
  };
  const Case cases[] = {
      {"plus sign, same centre", 0, 0, 5, 1, 0, 0, 0, 5, 1, 90, true, false},
      {"plus sign by extents", 0, 0, 5, 1, 0, 0, 0, 1, 5, 0, true, false},
      {"apart", 0, 0, 1, 1, 0, 10, 0, 1, 1, 0, false, false},
      {"corner overlap", 0, 0, 1, 1, 0, 1.5f, 1.5f, 1, 1, 0, true, true},
      {"small inside big", 0, 0, 10, 10, 0, 1, 1, 1, 1, 30, true, true},
      {"big around small", 1, 1, 1, 1, 30, 0, 0, 10, 10, 0, true, true},
      {"rotated diamond touching", 0, 0, 1, 1, 0, 2.2f, 0, 1, 1, 45, true, true},
      {"rotated diamond apart", 0, 0, 1, 1, 0, 2.5f, 0, 1, 1, 45, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Quad2dCollisionQuad2d(c.cx1, c.cy1, c.w1, c.l1, c.a1, c.cx2, c.cy2, c.w2, c.l2, c.a2), c.full) << c.name;
    EXPECT_EQ(Quad2dCollisionQuad2d(c.cx1, c.cy1, c.w1, c.l1, c.l1, c.a1, c.cx2, c.cy2, c.w2, c.l2, c.l2, c.a2), c.full) << c.name;
    EXPECT_EQ(Quad2dCollisionQuad2dv(c.cx1, c.cy1, c.w1, c.l1, c.a1, c.cx2, c.cy2, c.w2, c.l2, c.a2), c.cornersOnly) << c.name;
    // The test is symmetric in its two rectangles.
    EXPECT_EQ(Quad2dCollisionQuad2d(c.cx2, c.cy2, c.w2, c.l2, c.a2, c.cx1, c.cy1, c.w1, c.l1, c.a1), c.full) << c.name;
  }
  // Uneven extents: rectangle 1 spans y -3..1, rectangle 2 sits above y 1.5.
  EXPECT_FALSE(Quad2dCollisionQuad2d(0, 0, 2, 1, 3, 0, 0, 2.5f, 2, 0.5f, 0.5f, 0));
  EXPECT_TRUE(Quad2dCollisionQuad2d(0, 0, 2, 3, 1, 0, 0, 2.5f, 2, 0.5f, 0.5f, 0));
}

TEST(CollisionTest, ElasticExchange) {
  // Equal masses swap the parts along the line of centres and keep the rest.
  float v1[3] = {-2, 1, 0}, v2[3] = {3, 0, 5};
  Radius3dReaction(1, 0, 0, v1[0], v1[1], v1[2], 2, -1, 0, 0, v2[0], v2[1], v2[2], 2);
  EXPECT_NEAR(v1[0], 3, 1e-4f);
  EXPECT_NEAR(v1[1], 1, 1e-4f);
  EXPECT_NEAR(v1[2], 0, 1e-4f);
  EXPECT_NEAR(v2[0], -2, 1e-4f);
  EXPECT_NEAR(v2[1], 0, 1e-4f);
  EXPECT_NEAR(v2[2], 5, 1e-4f);
  // Momentum and kinetic energy are kept for any masses and directions.
  std::mt19937 gen(602);
  std::uniform_real_distribution<float> d(-5.0f, 5.0f);
  for (int n = 0; n < 500; n++) {
    float p1[3] = {d(gen), d(gen), d(gen)}, p2[3] = {d(gen), d(gen), d(gen)};
    float a[3] = {d(gen), d(gen), d(gen)}, b[3] = {d(gen), d(gen), d(gen)};
    const float m1 = 0.5f + d(gen) + 5, m2 = 0.5f + d(gen) + 5;
    const float before[3] = {m1 * a[0] + m2 * b[0], m1 * a[1] + m2 * b[1], m1 * a[2] + m2 * b[2]};
    const float e0 = m1 * (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) + m2 * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    Radius3dReaction(p1[0], p1[1], p1[2], a[0], a[1], a[2], m1, p2[0], p2[1], p2[2], b[0], b[1], b[2], m2);
    for (int i = 0; i < 3; i++) ASSERT_NEAR(m1 * a[i] + m2 * b[i], before[i], 1e-2f);
    const float e1 = m1 * (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) + m2 * (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    ASSERT_NEAR(e1, e0, 1e-3f * e0 + 1e-2f);
  }
}

TEST(CollisionTest, ElasticExchangeDegenerateInputsLeaveVelocities) {
  // Coincident centres and a zero total mass: nothing to exchange, nothing non-finite.
  float a[3] = {1, 2, 3}, b[3] = {-1, 0, 4};
  Radius3dReaction(5, 5, 5, a[0], a[1], a[2], 1, 5, 5, 5, b[0], b[1], b[2], 1);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[2], 3);
  EXPECT_EQ(b[0], -1);
  Radius3dReaction(0, 0, 0, a[0], a[1], a[2], 1, 1, 0, 0, b[0], b[1], b[2], -1);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(b[2], 4);
}
