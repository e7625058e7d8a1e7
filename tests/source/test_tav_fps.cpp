// Tests of the frame timer: start-up, seconds since start-up and frame rates that are never
// infinite.
#include <gtest/gtest.h>

#include <cmath>

#include "tav_fps.h"
#include "tav_sys.h"

// Must run first: the timer has not been started yet.
TEST(FrameTimer, UpdateBeforeInitDoesNotHang) {
  double fps = TAV_UpdateFPS();
  EXPECT_TRUE(std::isfinite(fps));
  EXPECT_GT(fps, 0.0);
}

TEST(FrameTimer, MeasuresFrames) {
  ASSERT_TRUE(TAV_InitFPS());
  EXPECT_GT(rate_inv, 0.0);
  EXPECT_EQ(framestart, 0.0);
  double t0 = TAV_StartFPS();
  EXPECT_GE(t0, 0.0);
  EXPECT_LT(t0, 1.0);

  // The first update measures from the start-up.
  double fps = TAV_UpdateFPS();
  EXPECT_TRUE(std::isfinite(fps));
  EXPECT_GT(frametime, 0.0);
  EXPECT_EQ(framestart, frameend);

  TAV_Delay(2);
  double before = framestart;
  fps = TAV_UpdateFPS();
  EXPECT_GE(frametime, 0.002);
  EXPECT_NEAR(fps, 1.0 / frametime, 1e-9 * fps);
  EXPECT_GT(framestart, before);

  // Back-to-back updates still see the clock move: never a zero frame time.
  for (int i = 0; i < 1000; ++i) {
    TAV_UpdateFPS();
    ASSERT_GT(frametime, 0.0);
  }
  EXPECT_GE(TAV_StartFPS(), framestart);
}
