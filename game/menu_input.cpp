// Input of the modal screens: one frame of mouse, keys and typed characters, from the devices
// (with the once-per-press latches) or from a menu script for automated runs. The script comes
// from ROTORVIGIL_MENU_SCRIPT: steps separated by ',' each acting for one frame and followed by a
// frame with nothing pressed. Steps: "row R [F]" (mouse onto panel row R at fraction F of its
// width), "mouse X Y" (fractions of the window from the top-left), "click", "rclick", "hold N"
// (left button held N frames), "rhold N", "enter", "esc", "left", "right", "type TEXT", "look K"
// (hangar item K), "wait N", "fly N" (N flight frames, then Esc opens the pause menu). A script
// that runs out inside a screen ends the program with exit code 1. Leans on the engine's input.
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

namespace {

struct Step {
  std::string verb;
  std::string arg;
};

std::vector<Step> s_steps;
size_t s_next = 0;
bool s_parsed = false;
bool s_active = false;
bool s_release = false;  // the frame after a step has nothing pressed
int s_wait = 0;          // frames left of a "wait", "hold" or "fly"
bool s_hold_left = false, s_hold_right = false;
int s_mx = 0, s_my = 0;
int s_fly_left = -1;  // flight frames left of a "fly" step, -1 not started

// Device latches.
bool s_latch_enter = false, s_latch_esc = false, s_latch_left = false, s_latch_right = false;
bool s_latch_lbutton = true, s_latch_rbutton = true;

void Parse() {
  if (s_parsed) return;
  s_parsed = true;
  const char* env = getenv("ROTORVIGIL_MENU_SCRIPT");
  if (!env || !*env) return;
  s_active = true;
  std::string all(env);
  size_t pos = 0;
  while (pos <= all.size()) {
    size_t end = all.find(',', pos);
    if (end == std::string::npos) end = all.size();
    std::string tok = all.substr(pos, end - pos);
    while (!tok.empty() && tok[0] == ' ') tok.erase(0, 1);
    if (!tok.empty()) {
      size_t sp = tok.find(' ');
      Step st;
      st.verb = tok.substr(0, sp);
      if (sp != std::string::npos) st.arg = tok.substr(sp + 1);
      s_steps.push_back(st);
    }
    pos = end + 1;
  }
}

int ArgInt(const std::string& a, int fallback) {
  char* end = nullptr;
  long v = strtol(a.c_str(), &end, 10);
  if (end == a.c_str() || v < 0 || v > 1000000) return fallback;
  return static_cast<int>(v);
}

[[noreturn]] void ScriptEnded() {
  AddToLog("menu script ended inside a screen");
  g_exit_code = 1;
  done = true;
  FreeAndExit();
}

void ScriptInput(MenuInput& in) {
  in.mx = s_mx, in.my = s_my;
  if (s_wait > 0) {
    s_wait--;
    in.lheld = s_hold_left;
    in.rheld = s_hold_right;
    return;
  }
  s_hold_left = s_hold_right = false;
  if (s_release) {
    s_release = false;
    return;
  }
  if (s_next >= s_steps.size()) ScriptEnded();
  const Step& st = s_steps[s_next];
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
    s_wait = ArgInt(st.arg, 1);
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
    s_wait = ArgInt(st.arg, 1);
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
  size_t n = 0;
  for (int c = 0; c < 256 && n + 1 < sizeof in.typed; c++)
    if (TAV_GetKeyboardAscii(c)) in.typed[n++] = static_cast<char>(c);
  in.typed[n] = 0;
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
