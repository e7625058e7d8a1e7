// Hotkeys: camera views and the HUD position, the pause menu on Esc, the controls help, and in
// developer mode the developer switches, the time of day and the building editor's keys; plus the
// key-binding state of the menus. Keys act once per press through latches (cleared in a frame in
// which the key or action is seen released); value keys act every frame while held, scaled by
// g_rt. Leans on the engine's key state, the action map, the camera and helicopter state, the
// editor and the menu loop.
#include "keys.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "PlayerInput.h"
#include "airplane.h"
#include "buildings.h"
#include "dlc.h"
#include "gui.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "menu_input.h"
#include "missions.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "vehicles.h"

bool g_key_already_binded[32] = {};

namespace {

using ::LatchPress;

constexpr float kDeg = 0.017453292f;

enum {
  VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
  VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_NUMPAD2 = 0x62, VK_NUMPAD4 = 0x64,
  VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67, VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69,
  VK_F11 = 0x7A, VK_F12 = 0x7B, VK_RSHIFT = 0xA1, VK_RCONTROL = 0xA3, VK_LMENU = 0xA4,
  VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD
};

// Latches of the actions and developer keys.
bool latch_prev, latch_next, latch_cockpit, latch_hud, latch_help;
bool key_latch[256];

bool Held(int vk) { return TAV_GetKeyboardState(vk); }

// Esc this frame: held, or pressed and let go within the last event pump (a quick tap at a few
// frames a second falls between two frames and is never seen held).
bool EscDown() { return Held(VK_ESCAPE) || TAV_GetKeyboardPress(VK_ESCAPE); }

// An action acts once per press; its latch clears in a frame in which it reads exactly 0.
bool ActionPressed(int action, bool& latch) {
  float v = g_player_input ? g_player_input->GetState(action) : 0.0f;
  if (v > 0.0f) {
    if (latch) return false;
    latch = true;
    return true;
  }
  if (v == 0.0f) latch = false;
  return false;
}

bool LatchPress(bool down, uint8_t& latch) {
  bool l = latch != 0;
  bool r = LatchPress(down, l);
  latch = l ? 1 : 0;
  return r;
}

bool KeyPressed(int vk) { return LatchPress(Held(vk), key_latch[vk]); }

// Left Alt + key: its latch is cleared only in frames in which left Alt is held.
bool AltPressed(int vk) {
  if (!Held(VK_LMENU)) return false;
  return LatchPress(Held(vk), key_latch[vk]);
}

void EngineSoundOutside() {
  if (!helisoundin) return;
  TAV_StopSound(sfx[17]);
  TAV_PlaySound(sfx[3]);
  helisoundin = false;
}

void EngineSoundInside() {
  if (helisoundin) return;
  TAV_StopSound(sfx[3]);
  TAV_PlaySound(sfx[17]);
  helisoundin = true;
}

// A building model slot that can be placed: loaded, and with right Shift only a dynamic one.
bool Placeable(int slot, bool dynamic_only) {
  if (slot < 0 || slot >= MAX_BUILDING_MODELS) return false;
  if (b_model[slot].num_triangles == 0) return false;
  return !dynamic_only || g_building_data[slot].mass > 0.0f;
}

void EditorNextModel() {
  bool dynamic_only = Held(VK_RSHIFT);
  int& model = editor.model;
  model += 1;
  if (model > 299) model = 299;
  for (int s = model; s <= 299; s++)
    if (Placeable(s, dynamic_only)) {
      model = s;
      return;
    }
}

void EditorPreviousModel() {
  bool dynamic_only = Held(VK_RSHIFT);
  int& model = editor.model;
  model -= 1;
  if (model < 0) {
    model = 299;
    return;
  }
  if (model == 0) return;
  for (int s = model; s >= 1; s--)
    if (Placeable(s, dynamic_only)) {
      model = s;
      return;
    }
}

void ToggleEditMode() {
  editmode = !editmode;
  if (editmode && g_editor_copy) {
    cam.x = cam.last_x = g_editor_pos.x;
    cam.y = cam.last_y = g_editor_pos.y;
    cam.z = cam.last_z = g_editor_pos.z;
    cam.yaw = g_editor_rot[0];
    cam.pitch = g_editor_rot[1];
  } else {
    g_editor_copy = true;
    g_editor_pos = dVector(cam.x, cam.y, cam.z, 1.0f);
    g_editor_rot[0] = cam.yaw;
    g_editor_rot[1] = cam.pitch;
    float h = vehicle[0].heading * kDeg, p = vehicle[0].pitch * kDeg;
    cam.x = cam.last_x = vehicle[0].posit[0] - 0.7f * std::sin(h) * std::cos(p);
    cam.y = cam.last_y = vehicle[0].posit[1] + 0.7f * std::sin(p) + 0.4f;
    cam.z = cam.last_z = vehicle[0].posit[2] - 0.7f * std::cos(h) * std::cos(p);
  }
  editor.active = false;
}

void DeveloperKeys() {
  if (KeyPressed('T')) timestesting = !timestesting;
  if (KeyPressed('Y')) RenewShader();
  if (AltPressed('S')) ssao_enabled = !ssao_enabled;
  if (AltPressed('D')) ssao_debug = !ssao_debug;
  if (AltPressed('B')) ssao_blur = !ssao_blur;
  if (KeyPressed(VK_F12)) TAV_GUIToggle();
  if (KeyPressed(VK_F11)) ToggleEditMode();
  if (KeyPressed(VK_NUMPAD7)) ble1 += 1;
  if (KeyPressed(VK_NUMPAD4)) ble1 -= 1;
  if (KeyPressed(VK_NUMPAD8)) ble2 += 1;
  if (KeyPressed(VK_NUMPAD5)) ble2 -= 1;
  if (KeyPressed(VK_NUMPAD9)) ble3 += 1;
  if (KeyPressed(VK_NUMPAD6)) ble3 -= 1;
  if (Held('U')) skyboxchange = std::fmax(0.0f, skyboxchange - 0.007f * g_rt);
  if (Held('I')) skyboxchange = std::fmin(1.0f, skyboxchange + 0.007f * g_rt);
  if (Held('L')) raindensity = std::fmin(1.0f, raindensity + 0.01f * g_rt);
  if (Held('K')) raindensity = std::fmax(0.0f, raindensity - 0.01f * g_rt);
  if (KeyPressed(VK_HOME)) showstats = !showstats;
}

// The editor's grid cell (1..499 each way) and its turn; nothing places by it, the overlay and the
// panel show it.
void EditorCellKeys() {
  auto step = [](int vk, int slot, int32_t& cell, int by) {
    if (LatchPress(Held(vk), editor.key_edge[slot])) cell = std::min(499, std::max(1, cell + by));
  };
  step(VK_NUMPAD4, EDITOR_EDGE_NUM4, editor.cell_x, -1);
  step(VK_NUMPAD6, EDITOR_EDGE_NUM6, editor.cell_x, 1);
  step(VK_NUMPAD8, EDITOR_EDGE_NUM8, editor.cell_z, 1);
  step(VK_NUMPAD2, EDITOR_EDGE_NUM2, editor.cell_z, -1);
  if (LatchPress(Held(VK_NUMPAD5), editor.key_edge[EDITOR_EDGE_NUM5])) {
    editor.cell_angle += Held(VK_RCONTROL) ? 1 : 10;
    if (editor.cell_angle > 360) editor.cell_angle -= 360;
  }
  editor.cell_height = GetLandHeight(25.0f * editor.cell_x, 25.0f * editor.cell_z);
}

void EditorKeys() {
  float s = Held(VK_RSHIFT) ? 0.2f : (Held(VK_RCONTROL) ? 10.0f : 100.0f);
  float v = s * g_rt;
  float a = cam.yaw * kDeg, p = cam.pitch * kDeg;
  if (Held(VK_UP)) {
    cam.x += v * std::sin(a) * std::cos(p);
    cam.y -= v * std::sin(p);
    cam.z -= v * std::cos(a) * std::cos(p);
  }
  if (Held(VK_DOWN)) {
    cam.x -= v * std::sin(a) * std::cos(p);
    cam.y += v * std::sin(p);
    cam.z += v * std::cos(a) * std::cos(p);
  }
  if (Held(VK_LEFT)) {
    cam.x -= v * std::sin((90.0f - cam.yaw) * kDeg);
    cam.z -= v * std::cos((90.0f - cam.yaw) * kDeg);
  }
  if (Held(VK_RIGHT)) {
    cam.x -= v * std::sin((-90.0f - cam.yaw) * kDeg);
    cam.z -= v * std::cos((-90.0f - cam.yaw) * kDeg);
  }
  if (LatchPress(Held(VK_OEM_PLUS), editor.key_edge[EDITOR_EDGE_EQUALS])) EditorNextModel();
  if (LatchPress(Held(VK_OEM_MINUS), editor.key_edge[EDITOR_EDGE_MINUS])) EditorPreviousModel();
  if (LatchPress(Held(VK_SPACE), editor.key_edge[EDITOR_EDGE_SPACE])) {
    editor.active = !editor.active;
    if (editor.active) {
      editor.cell_x = static_cast<int>(cam.x / 25.0f);
      editor.cell_z = static_cast<int>(cam.z / 25.0f);
    }
  }
  EditorCellKeys();
  if (LatchPress(Held(VK_RETURN), editor.key_edge[EDITOR_EDGE_ENTER]) && editor.active)
    AddBuilding(editor.model);
  if (LatchPress(Held(VK_DELETE), editor.key_edge[EDITOR_EDGE_DELETE]) && g_building_index >= 0)
    RemoveBuilding();
}

}  // namespace

bool LatchPress(bool down, bool& latch) {
  if (!down) {
    latch = false;
    return false;
  }
  if (latch) return false;
  latch = true;
  return true;
}

bool KeyPressOnce(int code, bool& latch) {
  const bool latched = LatchPress(TAV_GetKeyboardState(code), latch);
  return TAV_GetKeyboardPress(code) || latched;
}

void KeysResetLatches() {
  latch_prev = latch_next = latch_cockpit = latch_hud = latch_help = false;
  for (bool& l : key_latch) l = false;
  for (uint8_t& l : editor.key_edge) l = 0;
  but_esc = false;
}

bool CheckInputCameras() {
  int before = g_camera_mode;
  if (!g_mission_failed && g_helicopter.up_rotor_joint) {
    if (ActionPressed(ACTION_CAMERA_PREVIOUS, latch_prev)) {
      if (g_heli_dlc.active) {
        if (--g_camera_view < 0) g_camera_view = 6;
      } else {
        g_camera_mode = 0;
      }
      EngineSoundOutside();
    }
    if (ActionPressed(ACTION_CAMERA_NEXT, latch_next)) {
      if (g_heli_dlc.active) {
        if (++g_camera_view > 6) g_camera_view = 0;
      } else {
        g_camera_mode = 1;
        g_rot_x = cam.yaw + 90.0f;
        g_rot_y = cam.pitch - 45.0f;
      }
      EngineSoundOutside();
    }
    if (ActionPressed(ACTION_CAMERA_COCKPIT, latch_cockpit)) {
      if (g_camera_mode != 2) AddTextToConsole(text[14].ingame);
      if (!g_heli_dlc.active) g_camera_mode = 2;
      EngineSoundInside();
    }
  }
  if (ActionPressed(ACTION_HUD_POSITION, latch_hud)) {
    hudposition += 1;
    if (hudposition > 2) hudposition = 0;
  }
  return g_camera_mode != before;
}

void CheckInput() {
  if (editmode) {
    if (Held('O')) {
      possx -= 0.01 * g_rt;
      if (possx < 177.3) possx += 6.2831;
    }
    if (Held('P')) {
      possx += 0.01 * g_rt;
      if (possx > 184.5) possx -= 6.2831;
    }
  }
  if (devmode) DeveloperKeys();
  if (editmode) EditorKeys();

  if (EscDown() || MenuScriptFlightEsc()) {
    if (!but_esc) {
      but_esc = true;
      editor.active = false;
      glEnable(GL_DEPTH_TEST);
      ShowMenu(true);
    }
  } else {
    but_esc = false;
  }
  if (ActionPressed(ACTION_HELP, latch_help)) ingame_help = !ingame_help;
}
