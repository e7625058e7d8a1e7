// The frame timer on the monotonic high-resolution clock (nanosecond ticks), or at a fixed frame
// time that also holds the millisecond clock of tav_sys to the frames.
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
// A fixed frame time, for automated runs and tests that must play the same on any machine: while
// `seconds` is above 0, every TAV_UpdateFPS is a frame of exactly that length and moves the
// millisecond clock (TAV_GetTime) on by it, however long the frame really took. 0 (or anything not
// above it) returns both to the wall clock, the clock going on from where the frames left it.
void TAV_SetFixedFrameTime(double seconds);
// The fixed frame time in seconds, 0 while frames follow the wall clock.
double TAV_GetFixedFrameTime();
