// The overlay stage of the frame ("ending stuff: "): mission hints into the console, the console
// and the controls help, the clock, instruments and flight statistics, the mission update, the
// fly-by caption and its end, the free-flight tutorial and restart hint, the warning sounds, and
// the developer statistics overlay after the stage. Leans on the fonts and screen quads, the
// helicopter, pilot, aeroplane and mission state, the localized texts and the action map.
#include <GL/glew.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "PlayerInput.h"
#include "TAV_CascadedShadow.h"
#include "TAV_Physic.h"
#include "airplane.h"
#include "buildings.h"
#include "collision.h"
#include "dlc.h"
#include "flares.h"
#include "font.h"
#include "gui.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "menu.h"
#include "missions.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav.h"
#include "tav_sound_openal.h"
#include "terrain.h"
#include "vehicles.h"

// Adds rt to *since and reports whether the panel should be redrawn: in the cockpit every call is
// due, while outside it a call is due only once 15 has built up. For example, outside with rt 4
// the calls give false, false, false, then true at 16, and *since restarts from 0 after each due
// call.
bool PanelRefreshDue(bool cockpit, float rt, float* since) {
  *since += rt;
  if (!cockpit && *since < 15.0f) return false;
  *since = 0.0f;
  return true;
}

namespace {

// A flown-body move longer than this in one frame is a teleport (level start, reset, quick
// load), not flown distance.
constexpr float kTeleportDistance = 100.0f;

// Turns a missing input name into an empty string, so the result can always be passed to a %s
// format.
const char* KeyName(int action) {
  const char* name = PlayerInputGetInputName(action);
  return name ? name : "";
}

// A text record as shown inside a composed line: the records keep the file's line end, which in
// the middle of a hint ended the box's line there and pushed the hint's last line out of the box.
std::string Shown(const char* record, size_t size) {
  // strnlen stops at the record's size, so a record that fills its array without a terminator is
  // still cut at its end.
  std::string s(record, strnlen(record, size));
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

std::string Tut(int k) { return Shown(text[k].tutorial, sizeof text[k].tutorial); }
std::string Menu(int k) { return Shown(text[k].menu, sizeof text[k].menu); }

// Null-safe access, so callers only have to test the returned body.
btRigidBody* Body(TAV_PhysicRigid* r) { return r ? r->body : nullptr; }

// The body the player flies: the aeroplane, the pilot on foot or the helicopter fuselage.
btRigidBody* FlownBody() {
  // The aeroplane takes precedence over the pilot on foot, and the pilot over the helicopter.
  if (g_heli_dlc.active) return Body(g_plane_object.body);
  if (g_player_active) return Body(g_physic_player);
  return Body(g_helicopter.body);
}

// Forward plus sideways velocity of the fuselage in its own axes (nose along `right`).
float FuselageVelocitySum() {
  btRigidBody* b = Body(g_helicopter.body);
  // With no fuselage body, the sum is 0.
  if (!b) return 0.0f;
  dMatrix m = TAV_PhysicBodyGetMatrix(b);
  btVector3 v = b->getLinearVelocity();
  // A w of 0 makes the velocity a direction for the readout rather than a point.
  dVector vel(v.x(), v.y(), v.z(), 0.0f);
  t_instrument_readout r = InstrumentReadout(m, vel, 0.0f);
  return r.forward + r.side;
}

// The height is measured for vehicle[0] only, not for whichever body is being flown.
float HeightAboveGround() { return vehicle[0].posit[1] - vehicle[0].land_height; }

// The point a mission part's hint belongs to; false when the part has none to offer.
void HintPoint(const game_missions_part_t& p, float& x, float& z) {
  // The origin is left as the answer when the part has no search point and there are no parts or
  // no targets.
  x = z = 0.0f;
  if (p.search_point) {
    x = p.search_point_x;
    z = p.search_point_z;
    return;
  }
  if (g_mission.part_max <= 0) return;
  // Caps the part's target count at the array size before indexing.
  int targets = p.target_max < MISSION_MAX_TARGETS ? p.target_max : MISSION_MAX_TARGETS;
  if (p.type == 3) {
    // Each valid building overwrites x and z, so the last valid target in the list decides the
    // point.
    for (int t = 0; t < targets; t++) {
      int b = p.target[t].target_object_index;
      // Indices outside either building limit are skipped.
      if (b < 0 || b >= MAXBUILDINGS || b >= MAX_BUILDINGS) continue;
      btRigidBody* body = Body(g_physic_building[b].body);
      // A building with a physics body is taken where the body now is; otherwise its stored matrix
      // is used.
      dMatrix m = body ? TAV_PhysicBodyGetMatrix(body) : building[b].matrix;
      x = m.posit.x;
      z = m.posit.z;
    }
  } else if (targets > 0) {
    // Other part types point at their last target's point; [0] and [2] are its x and z.
    x = p.target[targets - 1].target_point[0];
    z = p.target[targets - 1].target_point[2];
  }
}

void MissionHint() {
  if (!g_mission_in_progress) return;
  int index = g_mission.part_index;
  if (!MissionPart(index)) return;
  const game_missions_part_t& p = *MissionPart(index);
  btRigidBody* body = Body(g_helicopter.body);
  if (!body) return;
  float hx, hz;
  HintPoint(p, hx, hz);
  dMatrix m = TAV_PhysicBodyGetMatrix(body);
  // The hint is offered only when the helicopter is within 100 units of the hint point on the
  // ground plane.
  if (!PointCollisionRadius2d(m.posit.x, m.posit.z, hx, hz, 100.0f)) return;
  int i = MissionHintIndex(p);
  if (i < 0) return;
  // AddTextToConsole can still drop the hint while the pilot is on foot or the rotor is spinning
  // slowly.
  AddTextToConsole(text[i].ingame);
}

void DrawConsole() {
  // console[1].value acts as the switch for the whole console.
  if (console[1].value <= 0.0f) return;
  UseFont(font_mini, 2);
  for (int i = 0; i < CONSOLE_LINES; i++) {
    float alpha, y;
    // ConsoleLine gives each visible line its fade alpha and its height as a fraction of the
    // screen.
    if (!ConsoleLine(i, alpha, y)) continue;
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glPrint2d(static_cast<int>(0.02f * scwidth), static_cast<int>(y * scheight), console[i].text, 0, 0.3f);
  }
  // The console is advanced only on frames where it is drawn.
  ConsoleAdvance(g_rt);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  // Restores white and the script font, which the later overlays expect.
  UseFont(font_script, 1);
}

void DrawControlsHelp() {
  if (!ingame_help) return;
  char lines[ACTION_COUNT][200];
  size_t longest = 0;
  // All lines are composed first, so the box can be sized to the longest one before anything is
  // drawn.
  for (int k = 0; k < ACTION_COUNT; k++) {
    snprintf(lines[k], sizeof(lines[k]), "%s - %s", text[k].key, KeyName(k));
    size_t n = strlen(lines[k]);
    if (n > longest) longest = n;
  }
  // Width grows with the longest line. For example, 21 characters on a screen 1000 wide give
  // 20·31·1000·0.00065·0.3 = 120.9 pixels.
  float w = (static_cast<float>(longest) - 1.0f) * 31.0f * scwidth * 0.00065f * 0.3f;
  UseFont(font_mini, 2);
  // The box runs from 0.79 of the screen height down to (0.72 − 0.403) = 0.317 of it.
  DrawBQuad(gTexture[94], 0, 1, 0, 1, 0.02f * scwidth, 0.05f * scwidth + w, 0.79f * scheight,
            (0.72f - 0.013f * 31.0f) * scheight);
  for (int k = 0; k < ACTION_COUNT; k++)
    glPrint2d(static_cast<int>(0.025f * scwidth), static_cast<int>(0.74f * scheight - 0.013f * scheight * k),
              lines[k], 0, 0.3f);
  UseFont(font_script, 1);
}

void InstrumentsAndClock() {
  // During pause and the fly-by, nothing here runs, and that includes the sun's advance at the
  // end.
  if (g_pause || cinematicmode) return;
  if (!g_helicopter.up_rotor_joint && !g_heli_dlc.active) return;
  // The minimap is drawn only while flying, and its samples are counted under "minimap".
  if (!g_player_active) {
    BeginPassSamples("minimap");
    RenderMap();
    EndPassSamples();
  }
  int hours, minutes, seconds;
  SunToClock(possx, hours, minutes, seconds);
  btRigidBody* body = FlownBody();
  // Uses the x angle of the flown body, or 0 when there is none.
  float heading = body ? TAV_PhysicBodyGetAngleXYZ(body).x : 0.0f;
  // The meter is a 2-D overlay in the state the flight's overlays leave: on foot, with no minimap
  // drawn before it, the scene's face culling (its quads wind clockwise on the screen), depth test,
  // alpha test and colour were still set and hid it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_ALPHA_TEST);
  glColor4f(1, 1, 1, 1);
  DrawTimMeter(heading, hours, minutes, seconds);
  if (!editmode && !g_player_active && !cinematicmode) {
    // The panel pass costs about a full-screen pass: outside the cockpit a few a second will do.
    static float panel_since = 1e9f;
    // In camera mode 0 the panel is never redrawn. Because panel_since starts huge, the first
    // check in any other mode is due.
    const bool panel = g_camera_mode != 0 && PanelRefreshDue(CockpitView(), g_rt, &panel_since);
    DrawCockpitCircles(panel, hours, minutes, seconds);
    dVector p(xlotu, 0, zlotu, 1);
    // Without a body, the last recorded position is passed, so FlightStatistics adds a step of
    // zero.
    if (body) p = TAV_PhysicBodyGetMatrix(body).posit;
    FlightStatistics(seconds, p.x, p.z);
  }
  // The sun, and with it the clock, moves 1.2e-6 per unit of rt, but only on frames that reach
  // this line.
  possx -= 1.2e-6 * g_rt;
}

void FlyBy() {
  if (!cinematicmode) return;
  UseFont(font_mini, 2);
  glPrint2d(static_cast<int>(0.025f * scwidth), static_cast<int>(0.05f * scheight), text[33].menu, 0, 0.4f);
  UseFont(font_script, 1);
  // The fly-by counts down 1.8 per unit of rt.
  cinematictime -= 1.8f * g_rt;
  // lektorsound latches, so the voice plays once, on the first frame below 1300.
  if (!lektorsound && cinematictime < 1300.0f) {
    TAV_PlaySound(sfx[28]);
    lektorsound = true;
  }
  SetCinematicCam();
  // Any key held, or an Esc tapped within the last event pump (too quick to be seen held at a few
  // frames a second), ends the fly-by.
  if (PlayerInputGetAnyInput() != 0 || TAV_GetKeyboardPress(27) || cinematictime < 0.0f) {
    if (mblur) {
      // Copies the last fly-by frame into mblur, and the fade starts from that image.
      glBindTexture(GL_TEXTURE_2D, mblur);
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
    }
    g_game_fade_texture = mblur;
    g_game_fade = 1.0f;
    g_game_fade_status = 2;
    g_game_fade_done = false;
    g_game_fade_speed = 0.05f;
    g_game_fade_action = GAME_FADE_ACTION_NONE;
    // The fly-by is ended and the camera is moved to the map's start position and heading.
    cinematictime = 0.0f;
    cinematicmode = false;
    cam.x = mapstartgx;
    cam.z = mapstartgz;
    cam.yaw = mapstartgr;
    but_esc = true;  // the key that ended the fly-by must not open the pause menu
  }
}

void RestartHint() {
  // Shown only in free flight and not while paused.
  if (g_pause || !czyfreefly) return;
  // Counts as wrecked when the rotor joint is gone or the contact force has put the mission into
  // its failed state 2.
  bool wrecked = !g_helicopter.up_rotor_joint || g_contact_force_mission_failed == 2;
  if (!wrecked) return;
  // When flying the aeroplane, the hint waits until the plane has crashed.
  if (g_heli_dlc.active && !g_plane_object.crash) return;
  char line[2048];
  snprintf(line, sizeof(line), "%s [%s]  %s%s [%s]  %s", Menu(36).c_str(), KeyName(ACTION_RESTART),
           Menu(35).c_str(), Menu(66).c_str(), "ESCAPE", Menu(67).c_str());
  DialogLabel(line, 150.0f, 0);
  // Keeps the dialog timer at 300 on every frame, so the label stays up while the wreck lasts.
  dialog[0] = 300.0f;
}

void WarningSounds() {
  btRigidBody* body = Body(g_helicopter.body);
  // Checks are made only with a fuselage, an attached rotor, the engine on and the previous
  // warning's delay used up.
  if (body && g_helicopter.up_rotor_joint && player.engine_on && nextwarnsound <= 0.0f) {
    dMatrix m = TAV_PhysicBodyGetMatrix(body);
    btVector3 v = body->getLinearVelocity();
    t_instrument_readout r = InstrumentReadout(m, dVector(v.x(), v.y(), v.z(), 0.0f), 0.0f);
    // Roll beyond 35 on either side.
    if (std::fabs(r.roll) > 35.0f) {
      nextwarnsound = 300.0f;
      TAV_PlaySound(sfx[20]);
    }
    // Fast and low at once: a forward plus sideways speed above 30 with less than 30 above the
    // ground. Both sounds can play in the same frame.
    if (r.forward + r.side > 30.0f && HeightAboveGround() < 30.0f) {
      nextwarnsound = 300.0f;
      TAV_PlaySound(sfx[21]);
    }
  }
  // The delay runs down even when no check was made, and it stops at 0.
  if (nextwarnsound > 0.0f) {
    nextwarnsound -= g_rt;
    if (nextwarnsound < 0.0f) nextwarnsound = 0.0f;
  }
}

}  // namespace

int MissionHintIndex(const game_missions_part_t& p) {
  // The hint index is the part type minus one.
  int i = p.type - 1;
  if (p.type == 12 || i < 0) return -1;
  // A type-2 part whose first actor is hoisted gets no hint.
  if (p.type == 2 && p.target_max > 0 && p.target[0].target_actor_max > 0 &&
      p.target[0].target_actor_assign && p.target[0].target_actor_assign[0].hoist)
    return -1;
  // For example, type 4 gives 3 without a search point and 13 with one, while type 5 stays at 4
  // either way.
  if (p.type != 5 && p.type != 6 && p.type != 10 && p.search_point) i = 13;
  if (i == 11 || i >= 1000) return -1;
  return i;
}

void FlightStatistics(int seconds, float x, float z) {
  // stats[0] counts the changes of the clock's second, one per flown second.
  if (seconds != timerlotu) stats[0] += 1;
  timerlotu = seconds;
  float dx = xlotu - x, dz = zlotu - z;
  float step = std::sqrt(dx * dx + dz * dz);
  // Steps of 100 or more are left out of the distance, but the position below is still updated. So
  // a jump of 150 adds nothing, and the next step is measured from the new place.
  if (step < kTeleportDistance) SetStatsDistance(GetStatsDistance() + step);
  xlotu = x;
  zlotu = z;
}

void AddTextToConsole(const char* message) {
  // Messages are dropped while on foot or while the rotor spin is below 20.
  if (g_player_active || g_heli_add_rot_accelerate < 20.0f) return;
  ConsolePush(message);
}

void TutorialText(int step, char* out, size_t size) {
  if (!out || size == 0) return;
  // Unknown steps leave an empty string. snprintf cuts any text that is too long to fit size.
  out[0] = '\0';
  switch (step) {
    case 0: snprintf(out, size, "%s", Tut(0).c_str()); break;
    case 1:
      snprintf(out, size, "%s [%s %s %s %s]  %s", Tut(1).c_str(), KeyName(ACTION_WALK_FORWARD),
               KeyName(ACTION_WALK_BACK), KeyName(ACTION_WALK_LEFT), KeyName(ACTION_WALK_RIGHT), Tut(2).c_str());
      break;
    case 2: snprintf(out, size, "%s [%s] .", Tut(3).c_str(), KeyName(ACTION_USE)); break;
    case 3: snprintf(out, size, "%s [%s]  %s", Tut(4).c_str(), KeyName(ACTION_ENGINE), Tut(5).c_str()); break;
    case 4: snprintf(out, size, "%s", Tut(6).c_str()); break;
    case 5: snprintf(out, size, "%s [%s] .", Tut(7).c_str(), KeyName(ACTION_COLLECTIVE_UP)); break;
    case 6: snprintf(out, size, "%s", Tut(8).c_str()); break;
    case 7:
      snprintf(out, size, "%s [%s] . %s [%s %s]  %s", Tut(9).c_str(), KeyName(ACTION_AUTOHOVER), Tut(1).c_str(),
               KeyName(ACTION_YAW_LEFT), KeyName(ACTION_YAW_RIGHT), Tut(20).c_str());
      break;
    case 8:
      snprintf(out, size, "%s [%s %s %s %s] .", Tut(10).c_str(), KeyName(ACTION_PITCH_FORWARD),
               KeyName(ACTION_PITCH_BACK), KeyName(ACTION_ROLL_LEFT), KeyName(ACTION_ROLL_RIGHT));
      break;
    case 9:
      snprintf(out, size, "%s [%s]  %s [%s]  %s", Tut(11).c_str(), KeyName(ACTION_COLLECTIVE_UP), Tut(12).c_str(),
               KeyName(ACTION_COLLECTIVE_DOWN), Tut(13).c_str());
      break;
    case 10: snprintf(out, size, "%s", Tut(14).c_str()); break;
    case 11: snprintf(out, size, "%s", Tut(15).c_str()); break;
    case 12: snprintf(out, size, "%s", Tut(16).c_str()); break;
    case 13: snprintf(out, size, "%s [%s] .", Tut(17).c_str(), KeyName(ACTION_ENGINE)); break;
    case 14: snprintf(out, size, "%s [%s] .", Tut(18).c_str(), KeyName(ACTION_USE)); break;
    case 15: snprintf(out, size, "%s", Tut(19).c_str()); break;
    case 16: snprintf(out, size, "%s [%s]  %s", Tut(4).c_str(), KeyName(ACTION_RESTART), Tut(21).c_str()); break;
    default: break;
  }
}

void UpdateTutorial() {
  t_tutorial_input in;
  // Gathers this frame's rotor, height, speed and dialog timer for TutorialAdvance to decide the
  // step.
  in.rotor_spin = g_heli_add_rot_accelerate;
  in.height = HeightAboveGround();
  in.velocity_sum = FuselageVelocitySum();
  in.dialog_time = dialog[0];
  in.rt = g_rt;
  bool finished = false;
  tutorialtext = TutorialAdvance(tutorialtext, in, &finished);
  // stats[10] set to 1 stops RenderEndingStuff from calling this function again.
  if (finished) stats[10] = 1;
  if (TutorialTextFrame(g_rt)) DialogLabel(txtv, dialog[0], 0);
}

bool TutorialTextFrame(float rt) {
  // Only a step beyond the last one shown composes new text into txtv and restarts the timers, so
  // a step that goes back is not shown again.
  if (tutorialtext > remtutorialtext) {
    dialog[0] = 300.0f;
    nexttutorialdelay = 10.0f;
    TutorialText(tutorialtext, txtv, sizeof(txtv));
    remtutorialtext = tutorialtext;
  }
  // The label waits 10 units of rt. With rt 4 the delay goes 10→6 (false), 6→2 (false), then 2→−2
  // is set to 0 (true). After that, every frame returns true until the next step.
  if (nexttutorialdelay > 0.0f) {
    nexttutorialdelay -= rt;
    if (nexttutorialdelay > 0.0f) return false;
    nexttutorialdelay = 0.0f;
    return true;
  }
  return nexttutorialdelay == 0.0f;
}

// The overlays are textured quads and glyphs: the post-processing stage ends with texturing off
// (its last quads are plain), so turn it back on, on unit 0 with no program, before drawing.
static void OverlayTextureState() {
  // GLEW entry points can be null when the driver lacks them, so each is checked before it is
  // called.
  if (glUseProgram) glUseProgram(0);
  if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
}

void RenderEndingStuff() {
  OverlayTextureState();
  RenderMissionProgressTime();
  // The console follows the mission part before this frame's hint is pushed into it. −1 stands for
  // no mission.
  ConsoleFollowMissionPart(g_mission_in_progress ? g_mission.part_index : -1);
  MissionHint();
  DrawConsole();
  DrawControlsHelp();
  InstrumentsAndClock();
  // Missions advance only outside free flight.
  if (!czyfreefly) UpdateMission();
  // The blend and alpha state is set after the instruments for the fly-by caption and the labels
  // that follow.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  FlyBy();
  CheckBforBigtexture();
  if (editmode && g_pcf_shadow && g_cascaded_shadow_debug)
    TAV_CascadedShadowDebugShadowMap(static_cast<int>(0.25f * TAV_WIN_H));
  if (czyfreefly) {
    CheckSightseeingPointsToPlayerCollision();
    // The tutorial runs only until it is finished and only while the rotor is attached.
    if (stats[10] == 0 && g_helicopter.up_rotor_joint) UpdateTutorial();
  }
  RestartHint();
  WarningSounds();
  // Labelled last, so the stage's time covers everything above.
  SetCounterTime("ending stuff: ");
}

void RenderDeveloperStats() {
  if (!showstats) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  RenderDebugMissionTime();

  // Frame-rate chart: a dark shadow one unit lower, then the gradient line.
  for (int pass = 0; pass < 2; pass++) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, gTexture[pass == 0 ? 43 : 38]);
    glBegin(GL_LINE_STRIP);
    // 30 samples are drawn right to left, 0.0025 of the width apart, starting at 0.8 of the width.
    for (int i = 0; i < 30; i++) {
      float c = wykres_fps[i];
      float t = 0.016f * c;
      // Selects the gradient row: 0.016 per frame-rate unit, kept within 0.05–0.95. For example, a
      // value of 30 gives t = 0.48 and texture v = 0.52.
      t = t < 0.05f ? 0.05f : (t > 0.95f ? 0.95f : t);
      glTexCoord2f(0.03333f * i, 1.0f - t);
      glVertex2f(0.8f * scwidth - 0.0025f * scwidth * i, 0.55f * scheight + 0.001f * scheight * c - (pass == 0 ? 1.0f : 0.0f));
    }
    glEnd();
  }
  PasteCountersData(100, 500);

  char line[300];
  const int x = static_cast<int>(0.7f * scwidth);
  auto print = [&](float y) { glPrint2d(x, static_cast<int>(y * scheight), line, 0, 0.3f); };
  snprintf(line, sizeof(line), "FPS: %.1f   %.2f  %.2f", granica_fps, 1.0f - mnoznik, raysvis);
  print(0.50f);
  snprintf(line, sizeof(line), "CAMPOS: X:%.1f  Y:%.1f  Z:%.1f", cam.x, cam.y, cam.z);
  print(0.48f);
  snprintf(line, sizeof(line), "CAMANGL: X:%.1f  Y:%.1f  Z:%.1f", cam.yaw, cam.pitch, cam.roll);
  print(0.46f);
  snprintf(line, sizeof(line), "LAND HEIGHT: %.1f", GetLandHeight(cam.x, cam.z));
  print(0.44f);
  dVector hp(0, 0, 0, 1);
  if (btRigidBody* b = FlownBody()) hp = TAV_PhysicBodyGetMatrix(b).posit;
  snprintf(line, sizeof(line), "HELIPOS: X:%.1f  Y:%.1f  Z:%.1f", hp.x, hp.y, hp.z);
  print(0.42f);
  snprintf(line, sizeof(line), "BLE: %d  %d  %d", ble1, ble2, ble3);
  print(0.40f);
  snprintf(line, sizeof(line), "FRAME_TIME: %0.07f", CheckPerf2());
  print(0.20f);
  snprintf(line, sizeof(line), "PHYSICS TIME: %0.7f", std::fabs(g_physic_time));
  print(0.18f);

  char details[300];
  snprintf(details, sizeof(details), "DETAILS:%s%s%s%s%s%s%s%s", GFXDETAILS == 0 ? " GFX-LOW" : (GFXDETAILS == 1 ? " GFX-MEDIUM" : " GFX-HIGH"),
           texturedetails == 1 ? " SHA-MEDIUM" : " SHA-HIGH", showmotionblur ? " MOTIONBLUR" : "", showdof ? " DOF" : "",
           anisotropy ? " ANISO" : "", showbloom ? " BLOOM" : "", ssao_enabled ? " SSAO" : "",
           DRAWRANGE == 100 ? " DRAWRANGE:LOW" : (DRAWRANGE == 200 ? " DRAWRANGE:MEDIUM" : " DRAWRANGE:HIGH"));
  // Right-aligned: for example, 60 characters start at (1 − 0.5) of the width.
  glPrint2d(static_cast<int>((1.0f - 0.00833334f * strlen(details)) * scwidth), static_cast<int>(0.36f * scheight),
            details, 0, 0.3f);
  snprintf(line, sizeof(line), "FLARES:%d", ileflar);
  print(0.34f);

  if (!editmode) return;
  // Any negative index is shown as −1.
  int picked = g_building_index < 0 ? -1 : g_building_index;
  // Turns the touch point into 25-unit grid cells, with anything outside −1..498 shown as −1, −1.
  int cx = static_cast<int>(g_touch_point.x / 25.0f), cz = static_cast<int>(g_touch_point.z / 25.0f);
  if (cx < -1 || cx > 498 || cz < -1 || cz > 498) cx = cz = -1;
  snprintf(line, sizeof(line), "DYNAMIC INDEX: %d, POLE[%d][%d]", picked, cx, cz);
  print(0.30f);
  snprintf(line, sizeof(line), "TOUCH POINT: %.2f %.2f %.2f", g_touch_point.x, g_touch_point.y, g_touch_point.z);
  print(0.28f);
  // The editor's key help is drawn only while the editor is active.
  if (!editor.active) return;
  const int ex = static_cast<int>(0.01f * scwidth);
  auto eprint = [&](float y) { glPrint2d(ex, static_cast<int>(y * scheight), line, 0, 0.3f); };
  auto on_off = [](int flag) { return flag ? "ON" : "OFF"; };
  snprintf(line, sizeof(line), "Plus/Minus - CHANGE MODEL: %d/%d", editor.model, 299);
  eprint(0.875f);
  snprintf(line, sizeof(line), "Enter - ADD : %d/%d", MAXBUILDINGS, 2999);
  eprint(0.85f);
  if (picked >= 0)
    snprintf(line, sizeof(line), "Delete - REMOVE : %d", picked);
  else
    snprintf(line, sizeof(line), "Delete - REMOVE : %s", "NO SELECTED");
  eprint(0.825f);
  snprintf(line, sizeof(line), "LSHIFT/LCTRL/WHEEL/WHEEL BUTTON");
  eprint(0.775f);
  snprintf(line, sizeof(line), "X,Y,Z - ROTATE (%.01f, %.01f, %.01f)", editor.rotate[0], editor.rotate[1], editor.rotate[2]);
  eprint(0.75f);
  snprintf(line, sizeof(line), "F5 - CALC NORMAL (%s)", on_off(editor.calc_normal));
  eprint(0.7f);
  snprintf(line, sizeof(line), "F6 - AUTO GROUND (%s)", on_off(editor.auto_ground));
  eprint(0.675f);
  snprintf(line, sizeof(line), "F7 - FORCE GROUND (%s)", on_off(editor.force_ground));
  eprint(0.65f);
  // The Y position is listed only when forced grounding is on.
  if (editor.force_ground) {
    snprintf(line, sizeof(line), "NUM8, NUM2 - POS Y (%.03f)", editor.pos_y);
    eprint(0.625f);
  }
  snprintf(line, sizeof(line), "F8 - ALL BUILDING TO LAND");
  eprint(0.6f);
}
