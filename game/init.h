// The shell's small services: the text log debug.txt in the per-user folder, the machine
// description and OpenGL error probe, the game clock on the high-resolution timer, the named
// per-frame profiling counters with their on-screen table, the per-pass sample counters, and the
// two clamp functions. Also the start-up facts about the player's input devices. Leans on the
// engine's clocks and machine description, OpenGL for the error probe and the sample counts, and
// the font module for the counter table.
#pragma once

#include <cstdint>

// Set by the input set-up when the pad answered or at least one joystick was opened.
extern bool czyjoypad;
// 0: the player binds and sees keyboard-and-mouse bindings; any other value: controller bindings.
extern int steeringtype;

// ---- Log ----
constexpr int LOG_PATH_SIZE = 1024;
constexpr int LOG_LINE_SIZE = 300;  // formatted log lines never exceed LOG_LINE_SIZE - 1 chars
extern char szPathlogg[LOG_PATH_SIZE];  // rebuilt from szPathfolder before every write
extern bool graphicsisintel;            // the OpenGL vendor is Intel: lighter assets and passes
extern unsigned int errCode;            // last OpenGL error recorded by GetError
extern const unsigned char* errString;  // its text, or null

// One line: the text verbatim, "%s %d", or "%s %.3f". Each call opens, appends and closes.
void AddToLog(const char* text);
void AddToLog(const char* text, int value);
void AddToLog(const char* text, float value);
// A line for the log that a person running the program from a terminal must see too: also on
// the error stream the program was started with, unless that stream already goes into the log.
void AddToLogAndStderr(const char* text);
// Keeps the error stream as it is now, before start-up sends it into the log, for the lines above.
void KeepTerminalErrorStream();
// Renderer, vendor, version, system, processor, an empty line and the data folder.
void AddCompSpecToLog();
// Whether a vendor string names Intel ("Intel" or "intel"; not "INTEL").
bool VendorIsIntel(const char* vendor);
// Logs "(+)" or "(!)Error: <text>" and an empty line.
void GetError();

// ---- Game clock (seconds, double precision so hours of play keep their milliseconds) ----
extern uint64_t ticksPerSecond;
extern double timeAtGameStart;
extern double fpspart12;
void InitGameTime();
double GetGameTime();
// Seconds since the previous call (0 when the clock went backwards).
float CheckPerf2();
// Starts the engine's frame timer; logs "Can't start the game." and exits with 0 when it cannot.
void InitFPS();

// ---- Profiling counters ----
constexpr int MAX_TIME_COUNTERS = 100;
struct t_time_counter {
  float last;   // seconds of the interval closed most recently
  float accum;  // running sum of intervals / roundmax
  float avg;    // published average
  float count;  // samples in the running sum
  float cpu_last;   // processor seconds of every thread (the renderer's too) in that interval
  float main_last;  // processor seconds of the calling thread in that interval
  char name[100];
};
extern t_time_counter ft_counter[MAX_TIME_COUNTERS];
extern int ft_check_counter;
extern double ft_part1;
extern int roundmax;
extern bool timestesting;             // developer switch: counter timing on
// g_first_game_frame_test (start-up module): while set and timing is on, each label goes to the
// log with its time.

void ZeroCounters();
// Closes the interval since the previous call under label; its seconds (0 with timing off).
float SetCounterTime(const char* label);
// last of counter i this frame; -1 when i >= ft_check_counter, 0 for negative i.
float GetCounterTime(int i);
void PasteCountersData(int x, int y);

// ---- Per-pass sample counters (a developer switch like the timing; off in the game) ----
// With the switch on, an occlusion query around a pass counts the samples it wrote into the bound
// target: a pass that runs but puts nothing on the screen shows 0. The frame's records are cleared
// by ZeroCounters; a name drawn twice in a frame adds up.
constexpr int MAX_PASS_SAMPLES = 16;
struct t_pass_samples {
  char name[32];
  uint64_t samples;
};
extern t_pass_samples g_pass_samples[MAX_PASS_SAMPLES];
extern int g_pass_samples_count;
extern bool g_count_pass_samples;
void BeginPassSamplesQuery(const char* name);
void EndPassSamplesQuery();
// The hooks the render stages wrap around a pass: a flag test with counting off.
inline void BeginPassSamples(const char* name) {
  if (g_count_pass_samples) BeginPassSamplesQuery(name);
}
inline void EndPassSamples() {
  if (g_count_pass_samples) EndPassSamplesQuery();
}
// Samples the named pass wrote this frame; -1 when it was not counted.
int64_t PassSamples(const char* name);

// low when value < low, high when value > high, else value (a NaN passes through).
float clamp(float value, float low, float high);
int clamp(int value, int low, int high);
