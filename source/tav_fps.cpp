// The frame timer: seconds since start-up and frames per second, on the monotonic clock read in
// nanoseconds (the high-resolution counter of this platform).
#include "tav_fps.h"

#include <time.h>

#include "tav_sys.h"

int64_t startclock = 0;
int64_t endclock = 0;
double rate_inv = 0.0;
double framestart = 0.0;
double frameend = 0.0;
double frametime = 0.0;

namespace {

double fixed_frame_time = 0.0;  // seconds, 0 while frames follow the wall clock

const int64_t kTicksPerSecond = 1000000000;

bool ReadCounter(int64_t& ticks) {
  timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return false;
  ticks = int64_t(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec;
  return true;
}

}  // namespace

bool TAV_InitFPS() {
  timespec res;
  if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return false;
  rate_inv = 1.0 / double(kTicksPerSecond);
  if (!ReadCounter(startclock)) return false;
  framestart = 0.0;
  frameend = 0.0;
  frametime = 0.0;
  return true;
}

double TAV_StartFPS() {
  ReadCounter(endclock);
  return double(endclock - startclock) * rate_inv;
}

double TAV_UpdateFPS() {
  if (fixed_frame_time > 0.0) {
    frametime = fixed_frame_time;
    framestart += fixed_frame_time;
    frameend = framestart;
    TAV_AdvanceTime(fixed_frame_time * 1000.0);
    return 1.0 / fixed_frame_time;
  }
  // Without a started timer the clock would never seem to move; start it here instead.
  if (rate_inv <= 0.0 && !TAV_InitFPS()) return 0.0;
  // Spin until the clock has moved, so a frame time is never 0.
  do {
    frameend = TAV_StartFPS();
  } while (frameend == framestart);
  frametime = frameend - framestart;
  framestart = frameend;
  return 1.0 / frametime;
}

void TAV_SetFixedFrameTime(double seconds) {
  const bool fixed = seconds > 0.0 && seconds < 1.0e6;
  if (!fixed && fixed_frame_time > 0.0) {
    // The next frame is measured from now, not from where the fixed frames took the timer.
    if (rate_inv > 0.0) framestart = frameend = TAV_StartFPS();
  }
  fixed_frame_time = fixed ? seconds : 0.0;
  TAV_HoldTime(fixed);
}

double TAV_GetFixedFrameTime() { return fixed_frame_time; }
