// The menu script's steps in flight and on foot. They press keys as a player does: the keys are
// held in the engine's key state after each event pump, where the action map and the hotkeys read
// them as they read the keyboard. Steps are timed by game time (the sum of g_rt, 60 to the second,
// stopped while paused), so any frame rate plays the same; a timed step holds for the frames that
// bring its time nearest to its seconds (at least one frame).
//   hold KEY S [until C]   the key held S seconds, or until C comes true (at most S seconds)
//   down KEY, up KEY       the key pressed until a later step lets it go
//   wait S [until C]       S seconds pass, or C comes true (at most S seconds)
//   esc, enter             the key for one frame (Esc opens the pause menu, which takes the steps
//                          after it; Enter ends the fly-by and is the use key on foot)
//   walk T R S             on foot: the walking keys (forward, back and the side steps, as bound)
//                          towards T until within R units, at most S seconds
//   head T R S             aboard: the forward cyclic held and the pedals steering the nose to T,
//                          until within R units (horizontally), at most S seconds
//   land S                 aboard: the collective-down key in short presses for a gentle descent,
//                          until the helicopter touches the ground, at most S seconds
//   hover H S [until C]    aboard: the collective keys bring the helicopter to H units above the
//                          ground and keep it there, S seconds, or until C comes true (at most S)
// T is "X Z" (world units) or "door" (the helicopter's nearer door). Conditions C: "rotor" (the
// main rotor at full speed), "aboard", "above H" (units above the ground), "slower V" (horizontal
// speed in units a second), "collective N" (the collective at N or more, of -50..50), "landed",
// "part N" (the mission's part N or a later one runs), "success" (the mission's success is
// booked). Keys carry the names of the engine's key-name table
// ("W", "Up", "Num 4", "LShift"). A step that runs out of time before its goal ends the run with
// exit code 1, as does a script that runs out in flight. Each step's start is logged with where
// the pilot and the helicopter are. Leans on the menu script's step list, the engine's key state,
// the action map's bindings and the flight, pilot and mission state a player sees.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "init.h"
#include "menu_input.h"
#include "missions.h"
#include "missions_run.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

std::vector<int> s_down;     // keys pressed by "down" and not yet let go
std::vector<int> s_held;     // keys the script held in the last frame
int s_started = 0;           // number of the step whose start was seen
bool s_first = false;        // the current step plays its first frame
float s_step_time = 0.0f;    // game seconds the current step has played
float s_total = 0.0f;        // game seconds of flight since the first flight step
float s_screen_wait = 0.0f;  // game seconds a screen's step has waited in flight
// A screen's step met in flight waits for the screen an earlier step opens; past this the script
// is wrong and the run ends instead of flying on for ever.
constexpr float kScreenWaitLimit = 10.0f;

constexpr int kEnter = 13, kEscape = 27;
constexpr float kProgressEvery = 5.0f;  // game seconds between the progress lines of a long step
constexpr float kRadToDeg = 57.29578f;
// How far a "head" step lets the height stray from where it started before it touches the
// collective.
constexpr float kHeightBand = 5.0f;
constexpr float kHeightLead = 4.0f;  // seconds
constexpr float kTapEvery = 1.0f;
constexpr float kHoverBand = 1.0f;  // how far a "hover" step lets the height stray
float s_next_tap = 0.0f;  // step time of the next collective touch a "head" step may make
float s_start_height = 0.0f;  // the helicopter's height when the current step started

// The code of a key named as the engine's key-name table names it (any case), or its number;
// 0 when there is none that the key state holds.
int KeyCode(const std::string& name) {
  for (int code = 1; code < 256; code++) {
    const char* n = TAV_GetKeyboardKeyName(code);
    if (n && strcasecmp(n, name.c_str()) == 0) return code;
  }
  char* end = nullptr;
  const long v = strtol(name.c_str(), &end, 10);
  return end != name.c_str() && *end == 0 && v > 0 && v < 256 ? static_cast<int>(v) : 0;
}

// The keyboard key bound to an action (0 when it is bound to none the key state holds).
int ActionKey(int action) {
  const int code = g_player_input ? g_player_input->GetIndex(action, PLAYER_INPUT_COLUMN_KEYBOARD) : 0;
  return code > 0 && code < 256 ? code : 0;
}

[[noreturn]] void Fail(const char* what) {
  char line[200];
  snprintf(line, sizeof line, "menu script: step %d %s", MenuScriptStepNumber(), what);
  MenuScriptEnd(line);
}

btRigidBody* Helicopter() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }
btRigidBody* Pilot() { return g_player_active && g_physic_player ? g_physic_player->body : nullptr; }

// A step's words after the verb: "A B until C" gives "A B" and "C".
void SplitUntil(const std::string& arg, std::string& head, std::string& cond) {
  const size_t at = arg.find(" until ");
  head = arg.substr(0, at);
  cond = at == std::string::npos ? std::string() : arg.substr(at + 7);
}

// Whether a step's condition is true, as a player sees it on the screen and hears it.
bool Condition(const std::string& cond) {
  char word[16] = {};
  float v = 0.0f;
  const int n = sscanf(cond.c_str(), "%15s %f", word, &v);
  btRigidBody* heli = Helicopter();
  const dMatrix m = heli ? TAV_PhysicBodyGetMatrix(heli) : dMatrix();
  const dVector vel = heli ? TAV_PhysicBodyGetLinearVelocity(heli) : dVector(0, 0, 0, 0);
  const std::string w = n >= 1 ? word : "";
  if (w == "rotor") return g_heli_add_rot_accelerate >= 20.0f;
  if (w == "aboard") return !g_player_active;
  if (w == "landed") return g_helicopter.touching != 0;
  if (w == "success") return g_mission_success_booked;
  if (n == 2 && w == "above") return heli && m.posit.y - GetLandHeight(m.posit.x, m.posit.z) >= v;
  if (n == 2 && w == "slower") return std::hypot(vel.x, vel.z) < v;
  if (n == 2 && w == "part") return g_mission.part_index >= static_cast<int>(v);
  if (n == 2 && w == "collective") return player.collective >= v;
  Fail("has a condition the script does not know");
}

// A step's target: "X Z" or "door" (the helicopter's door nearer to the pilot). The words after
// it are read into `rest`. False when the words are not a target.
bool Target(const std::string& words, float& x, float& z, std::string& rest) {
  char first[16] = {};
  int used = 0;
  if (sscanf(words.c_str(), "%15s%n", first, &used) == 1 && strcmp(first, "door") == 0) {
    rest = words.substr(used);
    btRigidBody* heli = Helicopter();
    btRigidBody* pilot = Pilot();
    if (!heli) return false;
    const dVector p = pilot ? TAV_PhysicBodyGetMatrix(pilot).posit : TAV_PhysicBodyGetMatrix(heli).posit;
    bool found = false;
    float best = 0.0f;
    for (int joint : {g_helicopter.door0_joint, g_helicopter.door1_joint}) {
      dVector d;
      if (joint < 0 || !TAV_PhysicBodyGetJointPosition(heli, joint, d)) continue;
      const float dist = std::hypot(d.x - p.x, d.z - p.z);
      if (!found || dist < best) x = d.x, z = d.z, best = dist, found = true;
    }
    return found;
  }
  if (sscanf(words.c_str(), "%f %f%n", &x, &z, &used) != 2) return false;
  rest = words.substr(used);
  return true;
}

// Where the run is, for the log: the pilot on foot or the helicopter, the engine and the mission.
void LogStep(const MenuScriptStep& st) {
  float px = 0, py = 0, pz = 0, heading = 0;
  if (btRigidBody* pilot = Pilot()) {
    const dMatrix m = TAV_PhysicBodyGetMatrix(pilot);
    px = m.posit.x, py = m.posit.y, pz = m.posit.z;
  }
  if (btRigidBody* heli = Helicopter()) heading = TAV_PhysicBodyGetAngleXYZ(heli).x;
  char line[512];
  snprintf(line, sizeof line,
           "menu script step %d: %.40s %.60s; game %.1f s, on foot %d at %.1f %.1f %.1f, helicopter "
           "%.1f %.1f %.1f heading %.0f, engine %d, rotor %.1f, mission part %d, g_rt %.2f",
           MenuScriptStepNumber(), st.verb.c_str(), st.arg.c_str(), s_total, g_player_active ? 1 : 0, px, py,
           pz, vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2], heading,
           player.engine_on ? 1 : 0, g_heli_add_rot_accelerate, g_mission.part_index, g_rt);
  AddToLog(line);
}

void Remove(std::vector<int>& keys, int code) { keys.erase(std::remove(keys.begin(), keys.end(), code), keys.end()); }

// The script's keys in the key state: those it let go are cleared (the pump refreshes the state
// only while the window is active), those it holds are set with their generic code (Shift, Ctrl,
// Alt) as a key press sets both.
void HoldKeys(const std::vector<int>& keys) {
  for (int code : s_held) {
    if (std::find(keys.begin(), keys.end(), code) != keys.end()) continue;
    TAV_global_state[code] = 0;
    const int generic = TAV_GenericKeyCode(code);
    bool still = false;
    for (int k : keys) still = still || TAV_GenericKeyCode(k) == generic;
    if (!still) TAV_global_state[generic] = 0;
  }
  for (int code : keys) {
    TAV_global_state[code] = 1;
    TAV_global_state[TAV_GenericKeyCode(code)] = 1;
  }
  s_held = keys;
}

// Adds the key of an action when it is bound to one; false when it is not.
bool PressAction(int action, std::vector<int>& keys) {
  const int code = ActionKey(action);
  if (code) keys.push_back(code);
  return code != 0;
}

// On foot: the walking keys that bring the pilot nearer to (x, z), in the frame of his view (the
// pushes go along his body's axes: forward against `right`, a right step along `front`). Each axis
// is pressed while it holds a fair part of the way, so he walks straight or on the diagonal.
bool Walk(float x, float z, float radius, std::vector<int>& keys) {
  btRigidBody* pilot = Pilot();
  if (!pilot) Fail("walks while the pilot is not on foot");
  const dMatrix m = TAV_PhysicBodyGetMatrix(pilot);
  const float dx = x - m.posit.x, dz = z - m.posit.z;
  const float dist = std::hypot(dx, dz);
  if (dist < radius) return false;
  const float ahead = -(dx * m.right.x + dz * m.right.z), side = dx * m.front.x + dz * m.front.z;
  const float least = 0.35f * dist;
  if (ahead > least) PressAction(ACTION_WALK_FORWARD, keys);
  if (ahead < -least) PressAction(ACTION_WALK_BACK, keys);
  if (side > least) PressAction(ACTION_WALK_RIGHT, keys);
  if (side < -least) PressAction(ACTION_WALK_LEFT, keys);
  return true;
}

// The nose's error to the bearing of (x, z) in degrees, positive when the nose must turn to a
// larger heading (the left pedal), and the turn rate in degrees a second.
void HeadingError(btRigidBody* heli, float x, float z, float& error, float& rate) {
  const dMatrix m = TAV_PhysicBodyGetMatrix(heli);
  const float heading = atan2f(m.right.x, m.right.z) * kRadToDeg;  // the nose lies along `right`
  const float bearing = atan2f(x - m.posit.x, z - m.posit.z) * kRadToDeg;
  error = bearing - heading;
  while (error > 180.0f) error -= 360.0f;
  while (error < -180.0f) error += 360.0f;
  rate = TAV_PhysicBodyGetAngularVelocity(heli).y * kRadToDeg;
}

// Aboard: forward cyclic towards (x, z), the pedals keeping the nose on it. A pedal is let go a
// little before the nose comes round, as the turn runs on for a moment. The collective stays where
// it was set, unless the helicopter strays far from the height it started at: then short touches
// of the collective bring it back.
bool Head(float x, float z, float radius, float start_height, std::vector<int>& keys) {
  btRigidBody* heli = Helicopter();
  if (!heli || g_player_active) Fail("flies while the pilot is not aboard");
  const dMatrix m = TAV_PhysicBodyGetMatrix(heli);
  if (std::hypot(x - m.posit.x, z - m.posit.z) < radius) return false;
  float error = 0.0f, rate = 0.0f;
  HeadingError(heli, x, z, error, rate);
  const float ahead = error - 0.3f * rate;
  if (ahead > 1.5f) PressAction(ACTION_YAW_LEFT, keys);
  if (ahead < -1.5f) PressAction(ACTION_YAW_RIGHT, keys);
  PressAction(ACTION_PITCH_FORWARD, keys);
  // One frame of the collective key at most once a second: the collective moves on for a moment
  // after a key is let go, and the climb answers slowly.
  if (s_step_time < s_next_tap) return true;
  // Where the height will be a few seconds on, as the climb or sink shows it.
  const float soon = m.posit.y + kHeightLead * TAV_PhysicBodyGetLinearVelocity(heli).y;
  const int action = soon > start_height + kHeightBand   ? ACTION_COLLECTIVE_DOWN
                     : soon < start_height - kHeightBand ? ACTION_COLLECTIVE_UP
                                                         : -1;
  if (action >= 0 && PressAction(action, keys)) s_next_tap = s_step_time + kTapEvery;
  return true;
}

// Aboard: collective down while the helicopter sinks slower than a rate that shrinks near the
// ground, so it comes down quickly from high up and touches gently.
bool Land(std::vector<int>& keys) {
  btRigidBody* heli = Helicopter();
  if (!heli || g_player_active) Fail("lands while the pilot is not aboard");
  if (g_helicopter.touching) return false;
  const dMatrix m = TAV_PhysicBodyGetMatrix(heli);
  const float height = m.posit.y - GetLandHeight(m.posit.x, m.posit.z);
  const float sink = std::min(8.0f, std::max(1.0f, 0.25f * height));
  if (-TAV_PhysicBodyGetLinearVelocity(heli).y < sink) PressAction(ACTION_COLLECTIVE_DOWN, keys);
  return true;
}

// Aboard: the collective keys towards `height` units above the ground, each held while the
// helicopter climbs or sinks slower than a rate that shrinks near the height; between them the
// auto-hover's own collective holds the height.
void Hover(float height, std::vector<int>& keys) {
  btRigidBody* heli = Helicopter();
  if (!heli || g_player_active) Fail("hovers while the pilot is not aboard");
  const dMatrix m = TAV_PhysicBodyGetMatrix(heli);
  const float off = m.posit.y - GetLandHeight(m.posit.x, m.posit.z) - height;
  const float climb = TAV_PhysicBodyGetLinearVelocity(heli).y;
  const float rate = std::min(4.0f, std::max(0.5f, 0.25f * std::fabs(off)));
  if (off > kHoverBand && -climb < rate) PressAction(ACTION_COLLECTIVE_DOWN, keys);
  if (off < -kHoverBand && climb < rate) PressAction(ACTION_COLLECTIVE_UP, keys);
}

// "KEY S": the key's code and the seconds (the key's name may hold blanks: "Num 4 1.5").
int HoldArgs(const std::string& arg, float& seconds) {
  const size_t sp = arg.find_last_of(" \t");
  if (sp == std::string::npos) return 0;
  seconds = MenuScriptSeconds(arg.substr(sp + 1));
  const size_t key_end = arg.find_last_not_of(" \t", sp);
  return key_end == std::string::npos ? 0 : KeyCode(arg.substr(0, key_end + 1));
}

// Whether a timed step still takes this frame: the frame counts when it brings the step's time
// nearer to `seconds` than stopping would.
bool TimeLeft(float seconds, float dt) { return s_step_time + 0.5f * dt < seconds; }

// Plays the current step for this frame: true when it holds the frame, false when it ended and
// the next step goes on in the same frame. Adds the keys it holds to `keys`.
bool PlayStep(const MenuScriptStep& st, float dt, std::vector<int>& keys) {
  const std::string& v = st.verb;
  if (v == "down" || v == "up") {
    const int code = KeyCode(st.arg);
    if (!code) Fail("names no key");
    Remove(s_down, code);
    Remove(keys, code);
    if (v == "down") {
      s_down.push_back(code);
      keys.push_back(code);
    }
    return false;
  }
  if (v == "hold" || v == "wait" || v == "hover") {
    std::string head, cond;
    SplitUntil(st.arg, head, cond);
    float seconds = 0.0f, height = 0.0f;
    const int code = v == "hold" ? HoldArgs(head, seconds) : 0;
    if (v == "wait") seconds = MenuScriptSeconds(head);
    if (v == "hover" && sscanf(head.c_str(), "%f %f", &height, &seconds) != 2) Fail("lacks its height or time");
    if (v == "hold" && !code) Fail("has no key and time");
    if (!cond.empty() && Condition(cond)) return false;
    if (!(s_first && code) && !TimeLeft(seconds, dt)) {
      if (!cond.empty()) Fail("ran out of time");
      return false;
    }
    if (code) keys.push_back(code);
    if (v == "hover") {
      if (std::floor((s_step_time + dt) / kProgressEvery) > std::floor(s_step_time / kProgressEvery)) LogStep(st);
      Hover(height, keys);
    }
    s_step_time += dt;
    return true;
  }
  if (v == "esc" || v == "enter") {
    // One frame; the step is done at once, so a screen the key opens takes the steps after it.
    keys.push_back(v == "esc" ? kEscape : kEnter);
    MenuScriptAdvance();
    return true;
  }
  if (v == "walk" || v == "head" || v == "land") {
    float x = 0.0f, z = 0.0f, radius = 0.0f, seconds = 0.0f;
    std::string rest;
    if (v == "land" ? sscanf(st.arg.c_str(), "%f", &seconds) != 1
                    : !Target(st.arg, x, z, rest) || sscanf(rest.c_str(), "%f %f", &radius, &seconds) != 2)
      Fail("lacks its target, distance or time");
    std::vector<int> step_keys;
    // A long step tells the log where it has got to now and then.
    if (std::floor((s_step_time + dt) / kProgressEvery) > std::floor(s_step_time / kProgressEvery)) LogStep(st);
    const bool going = v == "walk" ? Walk(x, z, radius, step_keys)
                                   : v == "head" ? Head(x, z, radius, s_start_height, step_keys) : Land(step_keys);
    if (!going) return false;
    if (!TimeLeft(seconds, dt)) Fail("ran out of time");
    keys.insert(keys.end(), step_keys.begin(), step_keys.end());
    s_step_time += dt;
    return true;
  }
  if (v == "fly") return true;  // counted by MenuScriptFlightEsc in the hotkeys
  // A screen's step: it waits for the screen an earlier step opens.
  s_screen_wait += dt;
  if (s_screen_wait > kScreenWaitLimit) Fail("waited in flight for a screen");
  return true;
}

}  // namespace

void MenuScriptFlightReset() {
  HoldKeys({});
  s_down.clear();
  s_started = 0;
  s_first = false;
  s_step_time = s_total = s_screen_wait = 0.0f;
}

void MenuScriptFlightFrame() {
  if (!MenuScriptActive()) return;
  const float dt = g_pause ? 0.0f : (g_rt > 0.0f ? g_rt : 0.0f) / 60.0f;
  s_total += dt;
  std::vector<int> keys = s_down;
  // Steps that take no time follow one another within the frame; the bound only guards the loop.
  for (int n = 0; n < 1000; n++) {
    const MenuScriptStep* st = MenuScriptCurrent();
    if (!st) MenuScriptEnd("menu script ended in flight");
    if (MenuScriptStepNumber() != s_started) {
      s_started = MenuScriptStepNumber();
      s_first = true;
      s_step_time = 0.0f;
      s_screen_wait = 0.0f;
      s_start_height = Helicopter() ? TAV_PhysicBodyGetMatrix(Helicopter()).posit.y : 0.0f;
      s_next_tap = 0.0f;
      LogStep(*st);
    }
    const bool holds = PlayStep(*st, dt, keys);
    s_first = false;
    if (holds) break;
    MenuScriptAdvance();
  }
  HoldKeys(keys);
}
