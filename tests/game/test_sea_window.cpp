// Tests of the sea's read box on the small water targets: every texel the water program can read
// from any sea point in view lies inside it, it stays clear of what no sea can reach, and the
// camera alone is recovered from the modelview it was multiplied onto.
#include <gtest/gtest.h>

#include <cmath>

#include "sea_window.h"

namespace {

const double kPi = 3.14159265358979323846;

// Column-major products and the camera of the fixed-function view (pitch about x, yaw about y,
// then the move to the eye), as the game's standard view builds it.
void Mul(const double* a, const double* b, double* out) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) {
      double s = 0;
      for (int k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

void Rotation(double degrees, int axis, double* m) {
  const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 16; i++) m[i] = i % 5 == 0 ? 1.0 : 0.0;
  const int p = (axis + 1) % 3, q = (axis + 2) % 3;
  m[p * 4 + p] = c;
  m[q * 4 + p] = -s;
  m[p * 4 + q] = s;
  m[q * 4 + q] = c;
}

void Camera(double x, double y, double z, double pitch, double yaw, double* out) {
  double rx[16], ry[16], t[16], a[16];
  Rotation(pitch, 0, rx);
  Rotation(yaw, 1, ry);
  for (int i = 0; i < 16; i++) t[i] = i % 5 == 0 ? 1.0 : 0.0;
  t[12] = -x, t[13] = -y, t[14] = -z;
  Mul(rx, ry, a);
  Mul(a, t, out);
}

struct View {
  const char* what;
  double x, y, z, pitch, yaw;
  bool sea;
};

const int kW = 448, kH = 252;

// Every sea point in view, read with the largest ripple offset each way and filtered, touches only
// texels of the box widened by `across`.
void ExpectReadsInside(const double* vp, const SeaTexelBox& box, int across, const char* what) {
  int inside = 0;
  for (double x = -25000; x <= 37500; x += 125)
    for (double z = -25000; z <= 37500; z += 125) {
      double c[4];
      for (int r = 0; r < 4; r++) c[r] = vp[r] * x + vp[8 + r] * z + vp[12 + r];
      if (!(c[3] > 0) || std::fabs(c[0]) > c[3] || std::fabs(c[1]) > c[3] || std::fabs(c[2]) > c[3]) continue;
      inside++;
      const double u = c[0] / c[3] * 0.5 + 0.5, v = c[1] / c[3] * 0.5 + 0.5;
      for (double du : {-0.02, 0.02})
        for (double dv : {-0.02, 0.02}) {
          const int tx = static_cast<int>(std::floor((u + du) * kW - 0.5));
          const int ty = static_cast<int>(std::floor((v + dv) * kH - 0.5));
          const int x0 = std::max(tx - across, 0), x1 = std::min(tx + 1 + across, kW - 1);
          const int y0 = std::max(ty, 0), y1 = std::min(ty + 1, kH - 1);
          ASSERT_GE(x0, box.x) << what;
          ASSERT_LT(x1, box.x + box.w) << what;
          ASSERT_GE(y0, box.y) << what;
          ASSERT_LT(y1, box.y + box.h) << what;
        }
    }
  EXPECT_EQ(inside > 0, box.w > 0) << what;
}

}  // namespace

TEST(SeaWindowTest, EverySeaReadFallsInsideTheBox) {
  const View views[] = {
      {"low hover, level", 6250, 20, 6250, 0, 30, true},
      {"low hover, a little down", 6250, 12, 6250, 10, 200, true},
      {"high, straight down", 6250, 3000, 6250, 90, 0, true},
      {"high, steep", -1000, 800, 100, 50, 300, true},
      {"near the water, level", 37000, 1, -24000, 0, 135, true},
      {"looking up", 6250, 50, 6250, -60, 0, false},
  };
  for (const View& v : views) {
    double mv[16], vp[16];
    Camera(v.x, v.y, v.z, v.pitch, v.yaw, mv);
    SeaViewProjection(45.0, 16.0 / 9.0, 0.05, 200000.0, mv, vp);
    for (int across : {0, 7}) {
      const SeaTexelBox box = SeaReadBox(vp, kW, kH, across);
      EXPECT_EQ(box.w > 0 && box.h > 0, v.sea) << v.what;
      EXPECT_GE(box.x, 0);
      EXPECT_GE(box.y, 0);
      EXPECT_LE(box.x + box.w, kW);
      EXPECT_LE(box.y + box.h, kH);
      ExpectReadsInside(vp, box, across, v.what);
    }
  }
}

TEST(SeaWindowTest, ALevelViewLeavesTheSkyAboveTheHorizonOut) {
  double mv[16], vp[16];
  Camera(6250, 20, 6250, 0, 30, mv);
  SeaViewProjection(45.0, 16.0 / 9.0, 0.05, 200000.0, mv, vp);
  const SeaTexelBox box = SeaReadBox(vp, kW, kH, 0);
  // The horizon runs just under the middle row; above it only the ripple reach and filtering.
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.w, kW);
  EXPECT_GT(box.h, kH / 2);
  EXPECT_LT(box.h, kH / 2 + 0.025 * kH + 4);
}

TEST(SeaWindowTest, ProjectionMatchesThePerspectiveOfTheMainPass) {
  double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, p[16];
  SeaViewProjection(90.0, 2.0, 1.0, 3.0, identity, p);
  const double expected[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
  for (int i = 0; i < 16; i++) EXPECT_NEAR(p[i], expected[i], 1e-12) << i;
}

TEST(SeaWindowTest, TheCameraIsTakenOutOfTheModelviewItWasMultipliedOnto) {
  double outer[16], camera[16], both[16], back[16];
  Camera(10, 20, 30, 15, 40, outer);
  Camera(6250, 40, 100, 5, 250, camera);
  Mul(outer, camera, both);
  float before[16], after[16];
  for (int i = 0; i < 16; i++) before[i] = static_cast<float>(outer[i]), after[i] = static_cast<float>(both[i]);
  ASSERT_TRUE(SeaCameraModelview(before, after, back));
  for (int i = 0; i < 16; i++) EXPECT_NEAR(back[i], camera[i], 1e-3 * (1.0 + std::fabs(camera[i]))) << i;
  const float flat[16] = {0};
  EXPECT_FALSE(SeaCameraModelview(flat, after, back));
}
