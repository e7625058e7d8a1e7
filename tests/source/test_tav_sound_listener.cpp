// The listener's heading taken from the OpenGL modelview matrix, with the shared GL test window
// current, on OpenAL Soft's null device.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "gl_env.h"
#include "tav_sound_openal.h"

namespace {

class ListenerTest : public tavtest::GlTest {
 protected:
  // Returns early when the base fixture marks the test skipped, before any sound is opened. The
  // modelview matrix starts from identity, so each test's rotations are its own.
  void SetUp() override {
    tavtest::GlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_GT(TAV_InitSound(), 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  // 2-D mode is global, so it is turned off before closing, for the tests that follow.
  void TearDown() override {
    TAV_SoundSet2dMode(false);
    TAV_CloseSound();
  }
  static void Orientation(ALfloat o[6]) { alGetListenerfv(AL_ORIENTATION, o); }
};

TEST_F(ListenerTest, HeadingFollowsTheModelviewMatrix) {
  // Turning about y swings the at-vector from -z at 0 degrees to +x at 90, +z at 180 and -x at
  // -90. The up vector stays +y, read at o[4].
  struct { float angle, ax, ay, az; float at[3]; } table[] = {
      {0, 0, 1, 0, {0, 0, -1}},
      {90, 0, 1, 0, {1, 0, 0}},
      {180, 0, 1, 0, {0, 0, 1}},
      {-90, 0, 1, 0, {-1, 0, 0}},
  };
  float pos[3] = {10, 20, 30};
  float vel[3] = {1, 0, 0};
  for (auto& row : table) {
    SCOPED_TRACE(row.angle);
    glLoadIdentity();
    glRotatef(row.angle, row.ax, row.ay, row.az);
    TAV_UpdateListener(pos, vel);
    ALfloat o[6];
    Orientation(o);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], row.at[k], 1e-5f);
    EXPECT_FLOAT_EQ(o[4], 1.0f);
  }
  ALfloat p[3], v[3];
  alGetListenerfv(AL_POSITION, p);
  alGetListenerfv(AL_VELOCITY, v);
  EXPECT_EQ(p[1], 20.0f);
  EXPECT_EQ(v[0], 1.0f);
}

TEST_F(ListenerTest, StraightDownKeepsTheLastHeading) {
  float pos[3] = {0, 0, 0};
  // The first update faces +x. Rotating 90 degrees about x then points the view straight down, and
  // the heading kept is still +x.
  glRotatef(90, 0, 1, 0);
  TAV_UpdateListener(pos);
  glLoadIdentity();
  glRotatef(90, 1, 0, 0);  // at-vector would be zero
  TAV_UpdateListener(pos);
  ALfloat o[6];
  Orientation(o);
  EXPECT_NEAR(o[0], 1.0f, 1e-5f);
  EXPECT_NEAR(o[2], 0.0f, 1e-5f);
}

TEST_F(ListenerTest, TwoDimensionalModeIgnoresUpdates) {
  TAV_SoundSet2dMode(true);
  float pos[3] = {5, 5, 5};
  TAV_UpdateListener(pos);
  ALfloat p[3];
  alGetListenerfv(AL_POSITION, p);
  EXPECT_EQ(p[0], 0.0f);
}

}  // namespace
