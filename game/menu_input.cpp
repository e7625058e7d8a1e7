// Input of the modal screens: one frame of mouse, keys and typed characters, from the devices
// (with the once-per-press latches) or from a menu script for automated runs. The script comes
// from ROTORVIGIL_MENU_SCRIPT, or from the file it names after '@': steps separated by ',' or line
// ends ('#' starts a comment). In a screen each step acts for one frame and is followed by a frame
// with nothing pressed: "row R [F]" (mouse onto panel row R at fraction F of its width), "mouse X
// Y" (fractions of the window from the top-left), "click", "rclick", "hold S" and "rhold S" (left
// or right button held S seconds), "enter", "esc", "left", "right", "type TEXT", "look K" (hangar
// item K), "wait S", "fly N" (N flight frames, then Esc opens the pause menu). Durations are
// seconds of game time (the sum of g_rt), so any frame rate plays the same. The steps met in
// flight are played by menu_script_flight.cpp. A script that runs out inside a screen ends the
// program with exit code 1. Leans on the engine's input.
#include "menu_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "init.h"
#include "keys.h"
#include "loading.h"
#include "menu.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "tav_string.h"

namespace {

std::vector<MenuScriptStep> s_steps;
size_t s_next = 0;
bool s_parsed = false;
bool s_active = false;
bool s_release = false;  // the frame after a step has nothing pressed
float s_wait = 0.0f;     // game seconds left of a "wait" or a button "hold"
bool s_hold_left = false, s_hold_right = false;
int s_mx = 0, s_my = 0;
int s_fly_left = -1;  // flight frames left of a "fly" step, -1 not started

// Device latches.
bool s_latch_enter = false, s_latch_esc = false, s_latch_left = false, s_latch_right = false;
bool s_latch_lbutton = true, s_latch_rbutton = true;

// A script file is read line by line with bounded lines; a longer line is cut, a huge file stops
// at this many steps.
constexpr size_t kMaxSteps = 10000;
constexpr size_t kMaxLine = 256;

void AddSteps(const std::string& text) {
  size_t pos = 0;
  while (pos <= text.size() && s_steps.size() < kMaxSteps) {
    size_t end = text.find_first_of(",\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string tok = text.substr(pos, end - pos);
    size_t first = tok.find_first_not_of(" \t\r");
    size_t last = tok.find_last_not_of(" \t\r");
    tok = first == std::string::npos ? std::string() : tok.substr(first, last - first + 1);
    if (!tok.empty()) {
      size_t sp = tok.find_first_of(" \t");
      MenuScriptStep st;
      st.verb = tok.substr(0, sp);
      if (sp != std::string::npos) st.arg = tok.substr(tok.find_first_not_of(" \t", sp));
      s_steps.push_back(st);
    }
    pos = end + 1;
  }
}

// The steps of a script file, without the comments ('#' to the line end). False when it cannot be
// opened.
bool AddFileSteps(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  char line[kMaxLine];
  while (TAV_ReadLine(line, sizeof line, f) && s_steps.size() < kMaxSteps) {
    if (char* hash = strchr(line, '#')) *hash = 0;
    AddSteps(line);
  }
  fclose(f);
  return true;
}

void Parse() {
  if (s_parsed) return;
  s_parsed = true;
  MenuScriptLoad(getenv("ROTORVIGIL_MENU_SCRIPT"));
}

int ArgInt(const std::string& a, int fallback) {
  char* end = nullptr;
  long v = strtol(a.c_str(), &end, 10);
  if (end == a.c_str() || v < 0 || v > 1000000) return fallback;
  return static_cast<int>(v);
}

// The game time of this screen frame in seconds (screens leave g_rt unclamped).
float ScreenFrameSeconds() {
  const float rt = g_rt > 0.0f ? (g_rt < 60.0f ? g_rt : 60.0f) : 0.0f;
  return rt / 60.0f;
}

void ScriptInput(MenuInput& in) {
  in.mx = s_mx, in.my = s_my;
  if (s_wait > 0.0f) {
    s_wait -= ScreenFrameSeconds();
    in.lheld = s_hold_left;
    in.rheld = s_hold_right;
    return;
  }
  s_hold_left = s_hold_right = false;
  if (s_release) {
    s_release = false;
    return;
  }
  if (s_next >= s_steps.size()) MenuScriptEnd("menu script ended inside a screen");
  const MenuScriptStep& st = s_steps[s_next];
  s_next++;
  s_release = true;
  if (st.verb == "row") {
    float f = 0.3f;
    int row = 0;
    sscanf(st.arg.c_str(), "%d %f", &row, &f);
    MenuRowPoint(row, scwidth, scheight, f, s_mx, s_my);
  } else if (st.verb == "mouse") {
    float x = 0, y = 0;
    sscanf(st.arg.c_str(), "%f %f", &x, &y);
    s_mx = static_cast<int>(x * scwidth);
    s_my = static_cast<int>(y * scheight);
  } else if (st.verb == "click") {
    in.click = in.lheld = true;
  } else if (st.verb == "rclick") {
    in.rclick = in.rheld = true;
  } else if (st.verb == "hold" || st.verb == "rhold") {
    (st.verb == "hold" ? s_hold_left : s_hold_right) = true;
    in.lheld = s_hold_left;
    in.rheld = s_hold_right;
    s_wait = MenuScriptSeconds(st.arg) - ScreenFrameSeconds();
  } else if (st.verb == "enter") {
    in.enter = true;
    in.typed[0] = '\r';
  } else if (st.verb == "esc") {
    in.esc = true;
  } else if (st.verb == "left") {
    in.left = true;
  } else if (st.verb == "right") {
    in.right = true;
  } else if (st.verb == "type") {
    snprintf(in.typed, sizeof in.typed, "%s", st.arg.c_str());
  } else if (st.verb == "look") {
    in.look = ArgInt(st.arg, -1);
  } else if (st.verb == "wait") {
    s_wait = MenuScriptSeconds(st.arg);
    s_release = false;
  } else if (st.verb == "fly") {
    AddToLog("menu script: no flight runs for step", static_cast<int>(s_next));
  } else {
    AddToLog("menu script: unknown step", static_cast<int>(s_next));
  }
  in.mx = s_mx, in.my = s_my;
}


// The window's close button leaves the program from any screen, as it does in flight.
[[noreturn]] void QuitOnClose() {
  AddToLog("window closed");
  musicmenu = false;
  TAV_StopSound(music[0]);
  done = true;
  FreeAndExit();
}

void DeviceInput(MenuInput& in) {
  if (TAV_GetMessage() == TAV_MSG_CLOSE) QuitOnClose();
  TAV_GetMouseState(in.mx, in.my);
  in.lheld = TAV_GetMouseButton(0);
  in.rheld = TAV_GetMouseButton(2);
  // Once per press, also for a click or tap released within the frame (a few frames a second).
  in.click = KeyPressOnce(1, s_latch_lbutton);
  in.rclick = KeyPressOnce(2, s_latch_rbutton);
  in.enter = KeyPressOnce(0x0D, s_latch_enter);
  in.esc = KeyPressOnce(0x1B, s_latch_esc);
  in.left = KeyPressOnce(0x25, s_latch_left);
  in.right = KeyPressOnce(0x27, s_latch_right);
  // In the order typed, repeats kept: at a few frames a second a name arrives in one frame.
  unsigned char typed[sizeof in.typed];
  const int n = TAV_GetKeyboardTyped(typed, static_cast<int>(sizeof typed));
  for (int k = 0; k <= n; k++) in.typed[k] = static_cast<char>(typed[k]);
}

}  // namespace

bool MenuScriptActive() {
  Parse();
  return s_active;
}

void MenuPollInput(MenuInput& in) {
  in = MenuInput();
  PlayerInputUpdate();
  if (MenuScriptActive())
    ScriptInput(in);
  else
    DeviceInput(in);
}

void MenuInputHoldButtons() {
  // A button or key held when a screen opens acts only after it was let go.
  s_latch_lbutton = s_latch_rbutton = true;
  s_latch_enter = TAV_GetKeyboardState(0x0D);
  s_latch_esc = TAV_GetKeyboardState(0x1B);
}

bool MenuScriptFlightEsc() {
  if (!MenuScriptActive() || s_next >= s_steps.size() || s_steps[s_next].verb != "fly") return false;
  if (s_fly_left < 0) s_fly_left = ArgInt(s_steps[s_next].arg, 1);
  if (s_fly_left-- > 0) return false;
  s_fly_left = -1;
  s_next++;
  s_release = false;
  return true;
}

void MenuScriptLoad(const char* script) {
  s_parsed = true;
  s_steps.clear();
  s_next = 0;
  s_release = false;
  s_wait = 0.0f;
  s_hold_left = s_hold_right = false;
  s_fly_left = -1;
  MenuScriptFlightReset();
  s_active = script && *script;
  if (!s_active) return;
  if (script[0] == '@') {
    // A file that cannot be read leaves no steps: the first screen ends the run with code 1.
    if (!AddFileSteps(script + 1)) {
      char line[300];
      snprintf(line, sizeof line, "menu script: cannot read %.250s", script + 1);
      AddToLog(line);
    }
  } else {
    AddSteps(script);
  }
}

const MenuScriptStep* MenuScriptCurrent() {
  if (!MenuScriptActive() || s_next >= s_steps.size()) return nullptr;
  return &s_steps[s_next];
}

int MenuScriptStepNumber() { return static_cast<int>(s_next) + 1; }

void MenuScriptAdvance() {
  if (s_next < s_steps.size()) s_next++;
  s_release = false;
}

float MenuScriptSeconds(const std::string& arg) {
  char* end = nullptr;
  const float v = strtof(arg.c_str(), &end);
  // A day of game time is far beyond any run; a word or a negative count is no wait.
  if (end == arg.c_str() || !(v > 0.0f)) return 0.0f;
  return v < 86400.0f ? v : 86400.0f;
}

void MenuScriptEnd(const char* why) {
  AddToLog(why);
  g_exit_code = 1;
  done = true;
  FreeAndExit();
}
