// The frame timer on the monotonic high-resolution clock (nanosecond ticks).
#pragma once

#include <cstdint>

extern int64_t startclock;
extern int64_t endclock;
extern double rate_inv;  // seconds per tick
extern double framestart;
extern double frameend;
extern double frametime;  // seconds of the last measured frame

// False when the clock cannot be read.
bool TAV_InitFPS();
// Seconds since TAV_InitFPS.
double TAV_StartFPS();
// Frames per second from the time since the previous call (never a zero frame time).
double TAV_UpdateFPS();
