// Birds: the two flocks as placed, the limited turn toward the target heading, retargeting that
// pulls wandering targets back onto the map, the height band over the ground, the wing beat,
// steps scaled by the frame time, the buffers of one frame and the birds a view draws.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "birds.h"
#include "gl_env.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "vegetation_grid.h"

namespace {

class Birds : public ::testing::Test {
 protected:
  void SetUp() override {
    srand(11);
    g_rt = 1.0f;
    machniecie = 0.0f;
    wktora = true;
    AddBirds();
  }
  // A bird that never retargets, flying at heading h toward target heading th.
  static bird_t Steady(float heading, float target_heading, float rate = 1.0f) {
    bird_t b{};
    b.x = b.z = 6000.0f;
    b.y = GetLandHeight(6000.0f, 6000.0f) + 100.0f;
    b.heading = heading;
    b.target_heading = target_heading;
    b.speed = 1.0f;
    b.turn_rate = rate;
    b.retarget = 1 << 30;
    b.wing = 1.0f;
    return b;
  }
  tavtest::VegetationGrid grid{30.0f, 50.0f};
};

TEST_F(Birds, TwoFlocksAsPlaced) {
  for (int i = 0; i < MAX_BIRDS; i++) {
    const bird_t& b = bird[i];
    ASSERT_GE(b.x, 0.0f);
    ASSERT_LT(b.x, 12500.0f);
    const float g = GetLandHeight(b.x, b.z);
    if (i < LARGE_BIRDS) {
      ASSERT_EQ(b.speed, 0.45f);
      ASSERT_EQ(b.retarget, 200);
      ASSERT_FALSE(b.wanderer);
      ASSERT_GE(b.y, g + 300.0f);
      ASSERT_LT(b.y, g + 500.0f);
    } else {
      ASSERT_EQ(b.speed, 1.5f);
      ASSERT_EQ(b.turn_rate, 3.0f);
      ASSERT_EQ(b.wing, 1.0f);
      ASSERT_TRUE(b.wanderer);
      ASSERT_GE(b.y, g + 20.0f);
      ASSERT_LT(b.y, g + 50.0f);
      ASSERT_LE(std::abs(b.tx - b.x), 50.0f);
    }
  }
}

TEST_F(Birds, TurnsAtItsRateTowardTheTargetHeadingWithoutWrapping) {
  struct Case {
    float heading, target, rate, g_rt, after;
    bool turning;
  } cases[] = {
      {10, 350, 1, 1, 11, false},   // up through 20, 30 ... rather than down through 0
      {100, 90, 3, 1, 97, false},
      {91, 90, 1, 1, 91, true},     // within two turn rates: straight on
      {10, 350, 1, 2, 12, false},   // the frame time doubles the step
  };
  for (const Case& c : cases) {
    bird[0] = Steady(c.heading, c.target, c.rate);
    g_rt = c.g_rt;
    UpdateBirds();
    EXPECT_FLOAT_EQ(bird[0].heading, c.after) << c.heading << " " << c.target;
    EXPECT_EQ(bird[0].turning, c.turning);
  }
}

TEST_F(Birds, MovesAlongItsHeadingScaledByTheFrameTime) {
  bird[0] = Steady(90.0f, 90.0f);
  g_rt = 2.0f;
  UpdateBirds();
  EXPECT_NEAR(bird[0].x, 6000.0f - 2.0f, 1e-3);
  EXPECT_NEAR(bird[0].z, 6000.0f, 1e-3);
  EXPECT_FLOAT_EQ(machniecie, -0.25f);
}

TEST_F(Birds, AWandererWhoseTargetLeftTheMapIsPulledBack) {
  struct Case {
    float tx, tz;
    float min_tx, max_tx, min_tz, max_tz;
  } cases[] = {
      {-10, 6000, 440, 540, 5950, 6050},
      {12600, 6000, 12050, 12150, 5950, 6050},
      {6000, -10, 5950, 6050, 440, 540},
      {6000, 12510, 5950, 6050, 11960, 12060},
  };
  for (const Case& c : cases) {
    bird[0] = Steady(0, 0);
    bird[0].wanderer = true;
    bird[0].retarget = 1;  // every step
    bird[0].tx = c.tx;
    bird[0].tz = c.tz;
    UpdateBirds();
    EXPECT_GE(bird[0].tx, c.min_tx) << c.tx;
    EXPECT_LT(bird[0].tx, c.max_tx) << c.tx;
    EXPECT_GE(bird[0].tz, c.min_tz) << c.tz;
    EXPECT_LT(bird[0].tz, c.max_tz) << c.tz;
  }
}

TEST_F(Birds, ANewHeadingPointsAtTheOldTarget) {
  bird[0] = Steady(0, 0);
  bird[0].retarget = 1;
  bird[0].tx = 6000.0f;
  bird[0].tz = 7000.0f;  // straight along +z from the bird: heading 180 + 0
  UpdateBirds();
  EXPECT_NEAR(bird[0].target_heading, 180.0f, 0.5f);
  EXPECT_GE(bird[0].tx, 0.0f);  // a large bird picks anywhere on the map
  EXPECT_LT(bird[0].tx, 12500.0f);
}

TEST_F(Birds, FlocksStayInTheirHeightBandAndTargetsOnTheMap) {
  for (int frame = 0; frame < 600; frame++) UpdateBirds();
  int inside = 0;
  for (int i = 0; i < MAX_BIRDS; i++) {
    const bird_t& b = bird[i];
    if (b.x <= 0.0f || b.x >= 12500.0f || b.z <= 0.0f || b.z >= 12500.0f) continue;
    ++inside;
    const float g = GetLandHeight(b.x, b.z);  // flat ground
    EXPECT_GE(b.y, g + 20.0f - 1e-3f) << i;
    EXPECT_LE(b.y, g + 200.0f + 1e-3f) << i;
    if (i < LARGE_BIRDS) {
      EXPECT_GE(b.tx, 0.0f);
      EXPECT_LT(b.tx, 12500.0f);
    } else {
      EXPECT_GT(b.tx, -600.0f);
      EXPECT_LT(b.tx, 13100.0f);
    }
  }
  EXPECT_GT(inside, MAX_BIRDS * 9 / 10);
}

TEST_F(Birds, TheWingBeatSwingsBetweenBounds) {
  float low = 0.0f, high = 0.0f;
  for (int i = 0; i < 100; i++) {
    UpdateBirds();
    low = std::min(low, machniecie);
    high = std::max(high, machniecie);
  }
  EXPECT_NEAR(low, -0.875f, 1e-4);
  EXPECT_NEAR(high, 0.875f, 1e-4);
}

class BirdBuffers : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    grid_ = std::make_unique<tavtest::VegetationGrid>(30.0f, 50.0f);
    GenBirdsData();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    KillBirdsData();
    grid_.reset();
  }
  std::unique_ptr<tavtest::VegetationGrid> grid_;
};

TEST_F(BirdBuffers, AllBirdsAreUploadedAndDrawnInOneCall) {
  RenderBirds();  // nothing before the first update
  AddBirds();
  UpdateBirds();
  EXPECT_EQ(bmaxvbo, 4 * MAX_BIRDS);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_bvertex), bmaxvbo * 16);
  RenderBirds();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Only the birds inside the view are drawn, every bird whose place lies inside it among them;
// a view over the whole map draws them all.
TEST_F(BirdBuffers, DrawsTheBirdsInsideTheView) {
  AddBirds();
  bird_t before[MAX_BIRDS];
  std::copy(bird, bird + MAX_BIRDS, before);  // the places the update uploads
  UpdateBirds();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  struct View {
    const char* name;
    bool whole_map;
  };
  for (const View& v : {View{"narrow", false}, View{"whole map", true}}) {
    SCOPED_TRACE(v.name);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (v.whole_map) glOrtho(-100.0, 12600.0, -100.0, 12600.0, -2000.0, 2000.0);
    else gluPerspective(40.0, 1.0, 1.0, 3000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (v.whole_map) {
      glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);  // along the y axis: x across, z up the screen
    } else {
      const bird_t& b = before[0];
      gluLookAt(b.x - 200.0, b.y, b.z, b.x, b.y, b.z, 0.0, 1.0, 0.0);
    }
    TAV_Frustum view;
    view.UpdateFrustum();
    int inside = 0;
    for (const bird_t& b : before) inside += view.PointInFrustum(dVector(b.x, b.y, b.z, 1.0f)) ? 1 : 0;
    RenderBirds();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (v.whole_map) {
      EXPECT_EQ(inside, MAX_BIRDS);
      EXPECT_EQ(bdrawnvbo, bmaxvbo);
    } else {
      EXPECT_GE(inside, 1);
      EXPECT_GE(bdrawnvbo, 4 * inside);
      EXPECT_LT(bdrawnvbo, bmaxvbo / 2);
    }
  }
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

}  // namespace
