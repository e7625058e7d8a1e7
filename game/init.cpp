// The shell's game clock, profiling counters (timings, and the samples of counted passes) and
// clamp, and the input-device facts. Leans on the engine's frame timer and OpenGL (glFinish while
// counters are timed, occlusion queries while samples are counted); the log is in init_log.cpp
// and the counter table's drawing in init_paste.cpp so that few modules come along with them.
#include "init.h"

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "startup.h"
#include "tav.h"

bool czyjoypad = false;
int steeringtype = 0;

uint64_t ticksPerSecond = 1000;
double timeAtGameStart = 0.0;
double fpspart12 = 0.0;

t_time_counter ft_counter[MAX_TIME_COUNTERS];
int ft_check_counter = 0;
double ft_part1 = 0.0;
int roundmax = 20;
bool timestesting = false;

t_pass_samples g_pass_samples[MAX_PASS_SAMPLES];
int g_pass_samples_count = 0;
bool g_count_pass_samples = false;

namespace {

// One reading of the clock in seconds since InitGameTime.
double Reading() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const uint64_t ticks =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond) - timeAtGameStart;
}

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Processor time at the previous label: on a loaded machine it tells a stage's own work where the
// wall time also holds the waits for other programs.
double s_cpu_part = 0.0, s_main_part = 0.0;

// Seconds from *part to now (0 when negative); *part becomes now.
float Since(double now, double* part) {
  double d = now - *part;
  *part = now;
  return d < 0.0 ? 0.0f : static_cast<float>(d);
}

}  // namespace

void InitGameTime() {
  ticksPerSecond = 1000000000ull;  // the steady clock's readings are nanoseconds
  timeAtGameStart = 0.0;
  timeAtGameStart = Reading();
}

double GetGameTime() { return Reading(); }

float CheckPerf2() {
  const double t = Reading();
  double d = t - fpspart12;
  if (d < 0.0) d = 0.0;
  fpspart12 = t;
  return static_cast<float>(d);
}

void InitFPS() {
  if (!TAV_InitFPS()) {
    AddToLog("Can't start the game.");
    exit(0);
  }
  TAV_StartFPS();
}

void ZeroCounters() {
  for (auto& c : ft_counter) c.last = 0.0f;
  ft_check_counter = 0;
  g_pass_samples_count = 0;
}

namespace {
GLuint s_pass_query = 0;
int s_pass_index = -1;   // the record the open query adds to
int s_pass_nested = 0;   // passes begun inside the open one
}  // namespace

void BeginPassSamplesQuery(const char* name) {
  // Queries of one kind do not nest: a pass inside another counts toward the outer one.
  if (s_pass_query) {
    ++s_pass_nested;
    return;
  }
  if (!name || !glBeginQuery) return;
  int i = 0;
  while (i < g_pass_samples_count && strcmp(g_pass_samples[i].name, name) != 0) ++i;
  if (i == g_pass_samples_count) {
    if (i >= MAX_PASS_SAMPLES) return;
    snprintf(g_pass_samples[i].name, sizeof(g_pass_samples[i].name), "%s", name);
    g_pass_samples[i].samples = 0;
    ++g_pass_samples_count;
  }
  glGenQueries(1, &s_pass_query);
  if (!s_pass_query) return;
  s_pass_index = i;
  glBeginQuery(GL_SAMPLES_PASSED, s_pass_query);
}

void EndPassSamplesQuery() {
  if (s_pass_nested > 0) {
    --s_pass_nested;
    return;
  }
  if (!s_pass_query) return;
  glEndQuery(GL_SAMPLES_PASSED);
  // Waits for the pass to be drawn: counting is for benchmarks and tests, not for play.
  GLuint samples = 0;
  glGetQueryObjectuiv(s_pass_query, GL_QUERY_RESULT, &samples);
  glDeleteQueries(1, &s_pass_query);
  s_pass_query = 0;
  if (s_pass_index >= 0 && s_pass_index < g_pass_samples_count) g_pass_samples[s_pass_index].samples += samples;
  s_pass_index = -1;
}

int64_t PassSamples(const char* name) {
  for (int i = 0; i < g_pass_samples_count; ++i)
    if (name && strcmp(g_pass_samples[i].name, name) == 0) return static_cast<int64_t>(g_pass_samples[i].samples);
  return -1;
}

float SetCounterTime(const char* label) {
  // Untimed, a label alone would fill the log with empty lines at every flight start.
  if (!timestesting) return 0.0f;
  glFinish();
  const double t = Reading();
  double d = t - ft_part1;
  if (d < 0.0) d = 0.0;
  ft_part1 = t;
  // The first frame of a flight leaves its stage times in the log.
  if (g_first_game_frame_test && label) {
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof line, "%s%.6f", label, d);
    AddToLog(line);
  }
  const float cpu = Since(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), &s_cpu_part);
  const float main_cpu = Since(CpuSeconds(CLOCK_THREAD_CPUTIME_ID), &s_main_part);
  // A frame with more labels than records still measures, but files nothing more.
  if (ft_check_counter >= MAX_TIME_COUNTERS) return static_cast<float>(d);
  t_time_counter& c = ft_counter[ft_check_counter];
  snprintf(c.name, sizeof(c.name), "%s", label ? label : "");
  c.last = static_cast<float>(d);
  c.cpu_last = cpu;
  c.main_last = main_cpu;
  const int rounds = roundmax > 0 ? roundmax : 1;
  c.accum += c.last / static_cast<float>(rounds);
  c.count += 1.0f;
  if (c.count >= static_cast<float>(rounds)) {
    c.avg = c.accum;
    c.accum = 0.0f;
    c.count = 0.0f;
  }
  ft_check_counter++;
  return static_cast<float>(d);
}

float GetCounterTime(int i) {
  if (i < 0) return 0.0f;
  if (i >= ft_check_counter || i >= MAX_TIME_COUNTERS) return -1.0f;
  return ft_counter[i].last;
}

float clamp(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
