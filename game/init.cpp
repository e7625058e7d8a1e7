// The shell's small services: log, machine description, OpenGL error probe, game clock,
// profiling counters and clamp. Leans on the engine's clocks and machine description (tav.h),
// OpenGL/GLU, and the font module's print for the counter table.
#include "init.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"

bool czyjoypad = false;
int steeringtype = 0;

char szPathlogg[LOG_PATH_SIZE];
bool graphicsisintel = false;
unsigned int errCode = 0;
const unsigned char* errString = nullptr;

uint64_t ticksPerSecond = 1000;
double timeAtGameStart = 0.0;
double fpspart12 = 0.0;

t_time_counter ft_counter[MAX_TIME_COUNTERS];
int ft_check_counter = 0;
double ft_part1 = 0.0;
int roundmax = 20;
bool timestesting = false;

namespace {

// Opens the log for appending, or null (no folder yet, no permission): the message is dropped.
FILE* OpenLog() {
  if (szPathfolder[0] == '\0') return nullptr;
  snprintf(szPathlogg, sizeof(szPathlogg), "%s/TUVO/debug.txt", szPathfolder);
  return fopen(szPathlogg, "a");
}

void WriteLine(const char* line) {
  FILE* f = OpenLog();
  if (!f) return;
  fputs(line, f);
  fputc('\n', f);
  fclose(f);
}

// One reading of the clock in seconds since InitGameTime.
double Reading() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const uint64_t ticks =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return static_cast<double>(ticks) / static_cast<double>(ticksPerSecond) - timeAtGameStart;
}

}  // namespace

void AddToLog(const char* text) { WriteLine(text ? text : "(null)"); }

void AddToLog(const char* text, int value) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof(line), "%s %d", text ? text : "(null)", value);
  WriteLine(line);
}

void AddToLog(const char* text, float value) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof(line), "%s %.3f", text ? text : "(null)", static_cast<double>(value));
  WriteLine(line);
}

bool VendorIsIntel(const char* vendor) {
  return vendor && (strstr(vendor, "Intel") || strstr(vendor, "intel"));
}

void AddCompSpecToLog() {
  FILE* f = OpenLog();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  char vendorCopy[256];
  memset(vendorCopy, 0, sizeof(vendorCopy));
  if (vendor) snprintf(vendorCopy, 255, "%s", vendor);
  if (VendorIsIntel(vendorCopy)) graphicsisintel = true;
  if (!f) return;
  fprintf(f, "%s\n", renderer ? renderer : "");
  fprintf(f, "%s\n", vendorCopy);
  fprintf(f, "%s\n", version ? version : "");
  char info[100];
  TAV_GetOSName(info, sizeof(info));
  fprintf(f, "%s\n", info);
  TAV_GetProcessorName(info, sizeof(info));
  fprintf(f, "%s\n", info);
  fprintf(f, "\n");
  fprintf(f, "Game's data in %s/TUVO/\n", szPathfolder);
  fclose(f);
}

void GetError() {
  errCode = glGetError();
  if (errCode != GL_NO_ERROR) {
    errString = gluErrorString(errCode);
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof(line), "(!)Error: %s\n",
             errString ? reinterpret_cast<const char*>(errString) : "unknown");
    WriteLine(line);
  } else {
    WriteLine("(+)");
  }
}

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
}

float SetCounterTime(const char* label) {
  if (!timestesting) {
    if (g_first_game_frame_test && label) AddToLog(label);
    return 0.0f;
  }
  glFinish();
  const double t = Reading();
  double d = t - ft_part1;
  if (d < 0.0) d = 0.0;
  ft_part1 = t;
  // A frame with more labels than records still measures, but files nothing more.
  if (ft_check_counter >= MAX_TIME_COUNTERS) return static_cast<float>(d);
  t_time_counter& c = ft_counter[ft_check_counter];
  snprintf(c.name, sizeof(c.name), "%s", label ? label : "");
  c.last = static_cast<float>(d);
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

void PasteCountersData(int x, int y) {
  if (!timestesting) return;
  for (int i = 0; i < ft_check_counter && i < MAX_TIME_COUNTERS && ft_counter[i].last >= 0.0f;
       i++) {
    glPrint2d(x, y - 15 * i, ft_counter[i].name, 0, 0.3f);
    if (ft_counter[i].avg > 0.001f) glColor4f(1.0f - ft_counter[i].avg / 1000.0f, 0.4f, 0.3f, 1.0f);
    char text[64];
    snprintf(text, sizeof(text), "%.6f", static_cast<double>(ft_counter[i].avg));
    glPrint2d(x + 200, y - 15 * i, text, 0, 0.3f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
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
