// Tests of the frame timer: start-up, seconds since start-up, frame rates that are never
// infinite, and the fixed frame time that holds the millisecond clock to the frames.
#include <gtest/gtest.h>

#include <chrono>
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
  const auto wall0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(TAV_InitFPS());
  EXPECT_GT(rate_inv, 0.0);
  EXPECT_EQ(framestart, 0.0);
  double t0 = TAV_StartFPS();
  // No longer than the wall saw pass around it, however long a busy machine held the test up.
  const double around = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  EXPECT_GE(t0, 0.0);
  EXPECT_LE(t0, around + 1e-6);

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

// A fixed frame time: every update is a frame of that length and the millisecond clock follows the
// frames, not the wall. Back on the wall clock both go on from where the frames left them.
TEST(FrameTimer, FixedFrameTimeHoldsTheClockToTheFrames) {
  ASSERT_TRUE(TAV_InitFPS());
  TAV_UpdateFPS();
  TAV_SetFixedFrameTime(0.1);
  EXPECT_DOUBLE_EQ(TAV_GetFixedFrameTime(), 0.1);
  EXPECT_TRUE(TAV_TimeHeld());
  const unsigned t0 = TAV_GetTime();
  TAV_Delay(20);
  EXPECT_EQ(TAV_GetTime(), t0) << "the wall moved the held clock";
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(TAV_UpdateFPS(), 10.0);
    EXPECT_DOUBLE_EQ(frametime, 0.1);
  }
  EXPECT_EQ(TAV_GetTime() - t0, 300u);
  // A new length while fixed; the parts of a millisecond add up.
  TAV_SetFixedFrameTime(1.0 / 60.0);
  for (int i = 0; i < 60; ++i) TAV_UpdateFPS();
  EXPECT_NEAR(static_cast<double>(TAV_GetTime() - t0), 1300.0, 1.0);

  const unsigned held = TAV_GetTime();
  const double wall_before = TAV_StartFPS();
  TAV_SetFixedFrameTime(0.0);
  EXPECT_EQ(TAV_GetFixedFrameTime(), 0.0);
  EXPECT_FALSE(TAV_TimeHeld());
  const unsigned back = TAV_GetTime();
  EXPECT_LT(back - held, 0x80000000u) << "the clock went backwards";
  TAV_Delay(3);
  EXPECT_GE(TAV_GetTime() - back, 3u);
  // The first frame on the wall clock is measured from the switch, not from the fixed frames.
  TAV_UpdateFPS();
  EXPECT_GT(frametime, 0.0);
  EXPECT_LE(frametime, TAV_StartFPS() - wall_before);
}

// Nonsense lengths leave the frames on the wall clock.
TEST(FrameTimer, FixedFrameTimeRefusesNonsense) {
  for (double seconds : {-1.0, 0.0, std::nan(""), 1.0e9}) {
    TAV_SetFixedFrameTime(seconds);
    EXPECT_EQ(TAV_GetFixedFrameTime(), 0.0) << seconds;
    EXPECT_FALSE(TAV_TimeHeld()) << seconds;
  }
}
