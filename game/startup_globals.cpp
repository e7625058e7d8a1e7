// The shell's start-up and frame-loop state and the small pure steps of the frame clock (time step,
// pause key, command line, window-size choice, an automated run's settings). No dependencies beyond
// the C library, so a module that reads one of these globals does not pull the frame loop into its
// link.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "startup.h"

bool devmode = false;
bool editmode = false;
int scwidth = 1024, scheight = 768;
int rozmx = 358, rozmy = 268;
float globalminsize = 0.35f;
int level = 1;
int remlevel = 1;
int numheli = 0;
bool gradopieroodpalona = true;
int firstload = 0;
bool musicmenu = false;
GLUquadric* quadric = nullptr;
const float g_versionofthegame = 1.068f;
bool guimode = false;
float mousespeed = 0.15f;
float curr_xxx = 0.0f, last_xxx = 0.0f, ast_y = 180.0f;
int g_camera_mode = 1;
bool czywmisji = false;
float possxhack = 179.6f, posmxhack = 182.6f;

unsigned int cockpittex = 0, texturetablet = 0, backgroundtexture = 0, textureframe = 0,
             gt_hangar_map = 0, texturebloom = 0, textureshadow = 0, rainglasstex = 0,
             textureblow = 0, blur2 = 0, texrays = 0, mblur = 0, texturerefl = 0, reflections = 0,
             texturerefr = 0, texturez = 0, ssao_texture = 0, ssao_texture_normal_depth = 0,
             ssao_depth = 0;

t_localization_name g_localization_name[20] = {};
int g_localization_max = 8;
int g_localization_id = 2;

float g_rt = 1.0f;
uint32_t g_timer = 0;
bool g_pause = false;
uint32_t g_time_real = 0;
uint32_t g_time_pause = 0;
uint32_t g_time_pause_start = 0;
float fps = 30.0f;
float badan_fps[20] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
float suma_fps = 600.0f, granica_fps = 30.0f, renum_fps = 2.0f;
float wykres_fps[30] = {30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30,
                        30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
float ilebadanwykres = 0.0f;
float updatetime2 = 0.666f, updatetime3 = 0.1222f;
int ramx = 0, ramz = 0;
float ramr = 0.0f;
int firstrenderforcedupdate = 0;
float windparam = 0.0f;
bool g_first_game_frame_test = true;

int g_exit_code = 0;
int g_script_frames = 0;

// Latch of the pause key: one press toggles once.
static bool s_pause_latch = false;

const char* LocalizationCode() {
  if (g_localization_id < 0 || g_localization_id >= 20) return "";
  return g_localization_name[g_localization_id].code;
}

bool ParseDevmode(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] && strstr(argv[i], "devmode")) devmode = true;
  return devmode;
}

// A whole number from lo to hi written in digits alone (no sign, blank or unit): true with *value set.
static bool ParseWholeNumber(const char* text, long long lo, long long hi, long long* value) {
  if (!text || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = strtoll(text, &end, 10);
  if (errno != 0 || *end != 0 || v < lo || v > hi) return false;
  *value = v;
  return true;
}

double ParseFrameMs(const char* text) {
  long long ms = 0;
  return ParseWholeNumber(text, 1, 1000, &ms) ? static_cast<double>(ms) / 1000.0 : 0.0;
}

bool ParseSeed(const char* text, unsigned* seed) {
  long long v = 0;
  if (!seed || !ParseWholeNumber(text, 0, 2147483647LL, &v)) return false;
  *seed = static_cast<unsigned>(v);
  return true;
}

bool ChooseWindowSize(const int* widths, const int* heights, int count, int& width, int& height) {
  for (int i = 0; i < count; ++i) {
    if (widths[i] <= 0) continue;
    float ratio = static_cast<float>(heights[i]) / static_cast<float>(widths[i]);
    if (ratio < 0.74f && widths[i] > 1024) {
      width = widths[i];
      height = heights[i];
      return true;
    }
  }
  return false;
}

void TimeStep(float frameRate) {
  fps = frameRate;
  for (int i = 0; i < 19; ++i) badan_fps[i] = badan_fps[i + 1];
  badan_fps[19] = fps;
  suma_fps = 0.0f;
  for (int i = 0; i < 20; ++i) suma_fps += badan_fps[i];
  granica_fps = suma_fps * 0.05f;
  // A mean of zero (or less) means the frames take forever: the upper clamp.
  renum_fps = granica_fps > 0.0f ? 60.0f / granica_fps : 60.0f;
  g_rt = renum_fps;
  if (!(g_rt >= 0.01f)) g_rt = 0.01f;
  if (g_rt > 60.0f) g_rt = 60.0f;
  if (granica_fps <= 0.0f) g_rt = 60.0f;
  // The chart of the developer overlay takes one sample per 20 frame units.
  ilebadanwykres += g_rt;
  if (ilebadanwykres > 20.0f) {
    ilebadanwykres = 0.0f;
    for (int i = 0; i < 29; ++i) wykres_fps[i] = wykres_fps[i + 1];
    wykres_fps[29] = granica_fps;
  }
}

void PauseKey(bool endPressed, bool endHeld) {
  // A press recorded by the last pump toggles even when the key was let go within it (a tap
  // shorter than a frame is never seen held); a key held on toggles once.
  const bool held_edge = endHeld && !s_pause_latch;
  s_pause_latch = endHeld;
  if (!endPressed && !held_edge) return;
  g_pause = !g_pause;
  if (g_pause)
    g_time_pause_start = g_time_real;
  else
    g_time_pause += g_time_real - g_time_pause_start;
}

void FrameClock(uint32_t now, bool endPressed, bool endHeld) {
  g_time_real = now;
  if (!g_pause) g_timer = g_time_real - g_time_pause;
  PauseKey(endPressed, endHeld);
}

void ResetFrameClock() {
  for (float& f : badan_fps) f = 30.0f;
  for (float& f : wykres_fps) f = 30.0f;
  suma_fps = 600.0f;
  granica_fps = 30.0f;
  renum_fps = 2.0f;
  g_rt = 1.0f;
  ilebadanwykres = 0.0f;
  g_pause = false;
  s_pause_latch = false;
  g_time_real = g_time_pause = g_time_pause_start = 0;
  g_timer = 0;
}
