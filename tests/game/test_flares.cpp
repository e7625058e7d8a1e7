// The particle pool: first free slot, nothing at or below the sea, a full pool dropping new
// particles, the list, motion, growth, wind drift, fade, ageing, smoke born from dying fire, and
// the buffers of one frame.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

#include "flares.h"
#include "gl_env.h"
#include "missions.h"
#include "startup.h"

namespace {

class FlarePool : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFlares();
    g_rt = 1.0f;
    wind.angle = 0.0f;
    wind.speed = 0.0f;
  }
  void TearDown() override { ResetFlares(); }
  static int Active() {
    int n = 0;
    for (const flara_t& f : flara) n += f.active ? 1 : 0;
    return n;
  }
  // One frame of the pool as the frame loop runs it.
  static void Frame() {
    UpdateFlares();
    UpdateMathFlares();
  }
};

TEST_F(FlarePool, AddsToTheFirstFreeSlot) {
  AddFlare(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  ASSERT_EQ(Active(), 1);
  const flara_t& f = flara[0];
  EXPECT_EQ(f.type, 3);
  EXPECT_EQ(f.y, 2.0f);
  EXPECT_EQ(f.size, 4.0f);
  EXPECT_EQ(f.life, 5.0f);
  EXPECT_EQ(f.max_life, 5.0f);
  EXPECT_EQ(f.start_life, 5.0f);
  EXPECT_EQ(f.angle1, 6.0f);
  EXPECT_EQ(f.angle2, 7.0f);
  EXPECT_EQ(f.speed, 8.0f);
  EXPECT_EQ(f.growth, 9.0f);
  EXPECT_EQ(f.wind, 10.0f);
  EXPECT_EQ(f.alpha, 0.0f);
  AddFlare(4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  flara[0].active = 0;
  AddFlare(5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(flara[0].type, 5);
  EXPECT_EQ(flara[1].type, 4);
}

TEST_F(FlarePool, NothingAtOrBelowTheSea) {
  AddFlare(1, 0, 0.0f, 0, 1, 1, 0, 0, 0, 0, 0);
  AddFlare(1, 0, -5.0f, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(Active(), 0);
}

TEST_F(FlarePool, AFullPoolDropsNewParticlesAndKeepsTheLiveOnes) {
  for (int i = 0; i < MAX_FLARES; i++) AddFlare(7, static_cast<float>(i), 1, 0, 1, 100, 0, 0, 0, 0, 0);
  AddFlare(9, -1, 1, 0, 1, 100, 0, 0, 0, 0, 0);
  EXPECT_EQ(Active(), MAX_FLARES);
  for (int i = 0; i < MAX_FLARES; i++) {
    ASSERT_EQ(flara[i].type, 7) << i;
    ASSERT_EQ(flara[i].x, static_cast<float>(i)) << i;
  }
  UpdateFlares();
  EXPECT_EQ(ileflar, MAX_FLARES);
  ResetFlares();
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(ileflar, 0);
}

TEST_F(FlarePool, RotationStartsAtZeroOnlyForType1) {
  for (int i = 0; i < 20; i++) AddFlare(1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
  for (int i = 0; i < 20; i++) EXPECT_EQ(flara[i].rotation, 0.0f);
  ResetFlares();
  bool turned = false;
  for (int i = 0; i < 20; i++) {
    AddFlare(2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
    EXPECT_GE(flara[i].rotation, 0.0f);
    EXPECT_LT(flara[i].rotation, 360.0f);
    turned = turned || flara[i].rotation != 0.0f;
  }
  EXPECT_TRUE(turned);
}

TEST_F(FlarePool, MovesAlongItsAnglesAndGrows) {
  // Straight up at speed 0.5: one frame lifts it by 0.5.
  AddFlare(2, 100, 10, 200, 2, 100, 0, -90, 0.5f, 1.0f, 0.0f);
  // Horizontal at bearing 90 degrees: x falls, y and z stay.
  AddFlare(2, 100, 10, 200, 2, 100, 90, 0.0001f, 1.0f, 0.0f, 0.0f);
  Frame();
  EXPECT_NEAR(flara[0].y, 10.5f, 1e-4);
  EXPECT_NEAR(flara[0].x, 100.0f, 1e-4);
  EXPECT_NEAR(flara[0].z, 200.0f, 1e-4);
  EXPECT_NEAR(flara[0].size, 2.0f * 1.004f, 1e-5);
  EXPECT_NEAR(flara[1].x, 99.0f, 1e-4);
  EXPECT_NEAR(flara[1].z, 200.0f, 1e-4);
  EXPECT_NEAR(flara[1].y, 10.0f, 1e-4);
  EXPECT_EQ(flara[1].size, 2.0f);
  EXPECT_NEAR(flara[0].life, 99.5f, 1e-5);
}

TEST_F(FlarePool, BothAnglesZeroMovesOnlyWithTheWindScaledBySize) {
  wind.angle = 0.0f;  // blows toward -z
  wind.speed = 0.5f;
  AddFlare(2, 100, 10, 200, 4, 100, 0, 0, 5.0f, 0.0f, 1.0f);   // speed ignored without angles
  AddFlare(2, 100, 10, 200, 4, 100, 0, 0, 0.0f, 0.0f, 0.0f);   // no wind factor: stays
  g_rt = 2.0f;
  Frame();
  const float k = 4.0f * 0.5f * 0.004f * 1.0f * 2.0f;
  EXPECT_NEAR(flara[0].z, 200.0f - k, 1e-5);
  EXPECT_NEAR(flara[0].x, 100.0f, 1e-5);
  EXPECT_EQ(flara[0].y, 10.0f);
  EXPECT_EQ(flara[1].x, 100.0f);
  EXPECT_EQ(flara[1].z, 200.0f);
  wind.angle = 90.0f;
  Frame();
  EXPECT_NEAR(flara[0].x, 100.0f - k, 1e-4);
}

TEST_F(FlarePool, FadesInOverFortyAndOutOverTheLastFiftyLifeUnits) {
  AddFlare(2, 0, 10, 0, 1, 200, 0, 0, 0, 0, 0);
  struct Case {
    float life;
    float alpha;
  } cases[] = {{200, 0.0f}, {180, 0.5f}, {161, 0.975f}, {100, 1.0f}, {40, 0.8f}, {10, 0.2f}};
  for (const Case& c : cases) {
    flara[0].life = c.life;
    Frame();
    EXPECT_NEAR(flara[0].alpha, c.alpha, 1e-5) << c.life;
    EXPECT_NEAR(flara[0].life, c.life - 0.5f, 1e-5);
  }
}

TEST_F(FlarePool, DiesAfterItsLifeRanOutAndDyingFireMaySmoke) {
  AddFlare(2, 0, 10, 0, 1, 0.4f, 0, 0, 0, 0, 0);
  Frame();  // life 0.4 -> -0.1: still alive this frame
  EXPECT_TRUE(flara[0].active);
  Frame();  // life was below 0 at the start of the step
  EXPECT_FALSE(flara[0].active);

  // Fire: about one in three dying particles leaves a smoke puff of size 7 and 3.5 x its life.
  for (int i = 0; i < 300; i++) AddFlare(0, 5, 20, 5, 1, 0.4f, 0, 0, 0, 0, 0);
  Frame();
  Frame();
  int smoke = 0;
  for (const flara_t& f : flara) {
    if (!f.active) continue;
    ++smoke;
    EXPECT_GE(f.type, 2);
    EXPECT_LE(f.type, 4);
    EXPECT_EQ(f.size, 7.0f);
    EXPECT_FLOAT_EQ(f.life, 0.4f * 3.5f);
    EXPECT_EQ(f.y, 20.0f);
  }
  EXPECT_GT(smoke, 40);
  EXPECT_LE(smoke, MAX_FLARES_ADD);
}

TEST_F(FlarePool, ASunkenParticleIsNotListedNorAgedAndFreesItsSlot) {
  AddFlare(2, 0, 10, 0, 1, 100, 0, 0, 0, 0, 0);
  AddFlare(2, 0, 10, 0, 1, 100, 0, 0, 0, 0, 0);
  flara[0].y = -1.0f;
  Frame();
  EXPECT_EQ(ileflar, 1);
  EXPECT_EQ(drawmaxflares[0], 1);
  EXPECT_EQ(flara[0].life, 100.0f);
  EXPECT_FALSE(flara[0].active);
  AddFlare(3, 0, 10, 0, 1, 100, 0, 0, 0, 0, 0);
  EXPECT_EQ(flara[0].type, 3);
}

// A level that keeps dropping debris into the sea never fills the pool.
TEST_F(FlarePool, SinkingParticlesNeverFillThePool) {
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < MAX_FLARES; i++) AddFlare(7, 0, 10, 0, 1, 1000, 0, 0, 0, 0, 0);
    for (flara_t& f : flara) f.y = -5.0f;
    Frame();
  }
  AddFlare(0, 0, 10, 0, 1, 100, 0, 0, 0, 0, 0);
  EXPECT_TRUE(flara[0].active);
  EXPECT_EQ(flara[0].type, 0);
}

class FlareBuffers : public tavtest::GlTest {
 protected:
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    GenFlaresData();
  }
  void TearDown() override {
    if (!IsSkipped()) KillFlaresData();
  }
};

TEST_F(FlareBuffers, FourVerticesPerListedParticleAndTheAtlasTile) {
  EXPECT_EQ(txc[6], 0.5f);
  EXPECT_EQ(tyc[6], 0.25f);
  EXPECT_EQ(txc[15], 0.75f);
  EXPECT_EQ(tyc[15], 0.75f);
  AddFlare(6, 1, 2, 3, 4, 100, 0, 0, 0, 0, 0);
  AddFlare(1, 1, 2, 3, 4, 100, 0, 0, 0, 0, 0);
  AddFlare(1, 1, 2, 3, 4, 100, 0, 0, 0, 0, 0);
  flara[2].y = -3.0f;
  UpdateFlares();
  UpdateFlaresVBO();
  EXPECT_EQ(fmaxvbo, 8);
  const GLint bytes = 8 * 4 * static_cast<GLint>(sizeof(float));
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_fvertex), bytes);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_fcolor), bytes);
  EXPECT_EQ(tavtest::ArrayBufferBytes(vbo_ftexture), bytes);
  DrawFlaresVBO();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Nothing listed: nothing uploaded or drawn.
  ResetFlares();
  UpdateFlares();
  UpdateFlaresVBO();
  EXPECT_EQ(fmaxvbo, 0);
  DrawFlaresVBO();
  DrawFlare(0, 0, -10, 1, 45);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
