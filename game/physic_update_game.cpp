// The per-frame game update: field of view, keys, edit-mode keys, pause, engine and rotor spin,
// ships, the helicopter, pilot and people updates, the physics step, water entry, mouse look,
// engine sounds, the flight controls, crash, trees and rotor wash, and the chase camera, in that
// order; a frame longer than 1/60 s runs the simulation as that many 60 Hz steps. Leans on the helicopter record, the controller, the physics queries, the shell's clocks
// and options, and the flight-control blocks.
#include <cmath>
#include <cstdint>

#include "PlayerInput.h"
#include "TAV_CascadedShadow.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "achievement.h"
#include "flares.h"
#include "hud.h"
#include "loading.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_controls_internal.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "sounds.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// Key latches of the update itself (the flight controls keep theirs).
struct UpdateLatches {
  bool ks = false;        // restart
  bool keyobj = false;    // message box
  bool kmtoggle = false;  // mouse mode
  bool kshadow[5] = {};   // shadow presets '1'..'5'
  bool kf5 = false;       // shadow debug view
};
UpdateLatches s_latch;

bool s_last_y = true;  // the helicopter was above the sea at the last check

// Chase camera state, taken from the helicopter the first time it is needed.
bool s_camera_init = false;
float s_camera_dist = 0.0f;
float s_camera_angle_x = 0.0f;
float s_camera_angle_y = 0.0f;

// Last posed frame of the main and tail rotor models.
int s_rotor_frame[2] = {-1, -1};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float WrapOnce(float v) {
  if (v < 0.0f) return v + 360.0f;
  if (v > 360.0f) return v - 360.0f;
  return v;
}

float MoveToward(float v, float target, float step) {
  if (v < target) return v + step > target ? target : v + step;
  if (v > target) return v - step < target ? target : v - step;
  return v;
}

bool KeyPressed(bool& latch, int vkey) {
  return FlightPressed(latch, TAV_GetKeyboardState(vkey) ? 1.0f : 0.0f);
}

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

void ResetTutorial() {
  TutorialDataZero();
  tutorialtext = 0;
  remtutorialtext = -1;
}

// Limits a sudden mouse jump to twice the last step plus a hundredth of the screen, and keeps the
// cursor position. The limit only ever shortens a step: a small movement after a still one keeps
// its size (raised to the limit, a one-pixel nudge turned the view by a hundredth of the screen).
void MouseStepLimiter() {
  auto limit = [](int& m, float& step, int screen) {
    const float most = 2.0f * step + 0.01f * screen;
    if (fabsf(static_cast<float>(m)) > most) m = static_cast<int>(m < 0 ? -most : most);
    step = fabsf(static_cast<float>(m));
  };
  limit(xmouse, cam.mouse_step_x, scwidth);
  limit(ymouse, cam.mouse_step_y, scheight);
  txm = static_cast<int32_t>(Clamp(static_cast<float>(txm + xmouse), 0.0f, static_cast<float>(scwidth)));
  tym = static_cast<int32_t>(Clamp(static_cast<float>(tym + ymouse), 0.0f, static_cast<float>(scheight)));
}

void UpdateKeys() {
  if (FlightPlaneFlown()) {
    if (FlightPressed(s_latch.ks, FlightAction(ACTION_RESTART))) {
      FlightPlaneReset();
      StopMusicAction();
      PlayMusicAction();
      if (czyfreefly) ResetTutorial();
    }
    return;
  }
  FlightControlKeys();
  if (FlightPressed(s_latch.ks, FlightAction(ACTION_RESTART))) {
    if (!czyfreefly) g_achievement.perfectionist_count = 0;
    ResetLevel();
    TAV_StopSound(sfx[29]);
    StopMusicAction();
    PlayMusicAction();
    if (czyfreefly) ResetTutorial();
  }
  if (FlightPressed(s_latch.keyobj, FlightAction(ACTION_MISSION_MESSAGE))) {
    if (czyfreefly && stats[10] == 0)
      dialog[0] = dialog[0] > 0.0f ? 0.0f : 300.0f;
    else
      g_mission.message_timer = g_mission.message_timer > 0.0f ? 0.0f : 100.0f;
    if (czyfreefly && g_contact_force_mission_failed == 2 && stats[10] == 1) dialog[0] = 300.0f;
  }
  if (devmode && FlightMemLoadSave()) {
    ResetFlares();
    FlightPilotControlReset();
    if (g_helicopter.control) g_helicopter.control->Reset();
  }
}

void UpdateEditKeys() {
  if (g_pause) {
    TAV_GetRelativeMouseState(xmouse, ymouse);
    MouseStepLimiter();
    cam.yaw = WrapOnce(cam.yaw + mousespeed * xmouse);
    cam.pitch = WrapOnce(cam.pitch + mousespeed * ymouse);
    g_rot_x = cam.yaw;
    g_rot_y = cam.pitch;
  }
  for (int i = 0; i < 5; i++)
    if (KeyPressed(s_latch.kshadow[i], 49 + i)) TAV_SetShadowQuality(i);
  if (KeyPressed(s_latch.kf5, 96)) g_cascaded_shadow_debug = !g_cascaded_shadow_debug;
}

void UpdateEngineSpin() {
  if (player.engine_on && s_enginestart < 4.0f) {
    s_enginestart = fminf(s_enginestart + 0.01f * g_rt, 4.0f);
    return;
  }
  if (player.engine_on) {
    if (g_heli_add_rot_accelerate < 20.0f) {
      g_heli_add_rot_accelerate += 0.05f * g_rt;
      if (g_heli_add_rot_accelerate >= 20.0f) {
        g_heli_add_rot_accelerate = 20.0f;
        g_collective_auto = false;
      }
    }
  } else if (g_heli_add_rot_accelerate > 0.0f) {
    g_heli_add_rot_accelerate -= 0.02f * g_rt;
    if (g_heli_add_rot_accelerate <= 0.0f) {
      g_heli_add_rot_accelerate = 0.0f;
      s_enginestart = 0.0f;
    }
  }
  // An angle: kept within one turn so it does not lose precision over a long flight.
  g_heli_add_rot = fmodf(g_heli_add_rot + g_heli_add_rot_accelerate * g_rt, 360.0f);
}

}  // namespace

void UpdateShips() {
  // Every slot: a placement may use any slot, whatever the count of placements.
  for (TAV_Ship& ship : g_ship) {
    ship.last_speed = ship.speed;
    btRigidBody* body = ship.body ? ship.body->body : nullptr;
    if (!ship.control || !body || body->getInvMass() == 0.0f) {
      ship.speed = 0.0f;
      continue;
    }
    const dVector v = TAV_PhysicBodyGetLinearVelocity(body);
    ship.speed = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    if (ship.sink_rate != 0.0f) {
      ship.target_height -= ship.sink_rate * g_rt;
      ship.control->SetLinearStabiliseTargetUp(ship.target_height);
    }
    ship.control->Update();
  }
}

namespace {

void UpdatePositions() {
  if (cinematicmode) {
    if (FlightPlaneFlown()) {
      if (btRigidBody* b = FlightPlaneBody()) {
        const dMatrix m = TAV_PhysicBodyGetMatrix(b);
        vehicle[0].posit[0] = m.posit.x;
        vehicle[0].posit[1] = m.posit.y;
        vehicle[0].posit[2] = m.posit.z;
      }
    }
    return;
  }
  if (FlightPilotOnFoot() && FlightPilotBody() && !editmode) {
    const dMatrix m = TAV_PhysicBodyGetMatrix(FlightPilotBody());
    cam.x = m.posit.x;
    cam.y = m.posit.y;
    cam.z = m.posit.z;
    return;
  }
  if (FlightPlaneFlown()) return;
  btRigidBody* body = Fuselage();
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const float y = m.posit.y;
  if (y < 0.0f && s_last_y) {
    // Into the sea: most of the speed goes at once, then it sinks slowly. The spin is damped
    // the same way (a quarter of the angular velocity, not the linear one).
    s_last_y = false;
    dVector lv = TAV_PhysicBodyGetLinearVelocity(body);
    dVector av = TAV_PhysicBodyGetAngularVelocity(body);
    TAV_PhysicBodySetLinearVelocity(body, dVector(lv.x * 0.25f, lv.y * 0.25f, lv.z * 0.25f, lv.w));
    TAV_PhysicBodySetAngularVelocity(body, dVector(av.x * 0.25f, av.y * 0.25f, av.z * 0.25f, av.w));
    TAV_PhysicBodySetGravity(body, btVector3(0.0f, -1.5f, 0.0f));
  } else if (y > 0.0f && !s_last_y) {
    s_last_y = true;
    TAV_PhysicBodySetGravity(body, btVector3(0.0f, -10.0f, 0.0f));
  }
  vehicle[0].posit[0] = m.posit.x;
  vehicle[0].posit[1] = m.posit.y;
  vehicle[0].posit[2] = m.posit.z;
}

// The frame's mouse movement, read once per frame and handed out over its 60 Hz steps, and the
// movement added for the next frame (UpdateGameAddMouse).
int s_frame_mouse_x = 0, s_frame_mouse_y = 0;
int s_added_mouse_x = 0, s_added_mouse_y = 0;

void ReadFrameMouse() {
  if (guimode) {
    TAV_GetMouseState(g_mouse_x, g_mouse_y);
    // The relative movement is not read while the panel is shown: the look stands still.
    s_frame_mouse_x = s_frame_mouse_y = 0;
  } else {
    TAV_GetRelativeMouseState(s_frame_mouse_x, s_frame_mouse_y);
    s_frame_mouse_x += s_added_mouse_x;
    s_frame_mouse_y += s_added_mouse_y;
  }
  s_added_mouse_x = s_added_mouse_y = 0;
}

// Step i of n's share of a whole movement: the shares add up to the whole, spread evenly.
int MouseShare(int whole, int i, int n) {
  const auto upto = [whole, n](int k) {
    return static_cast<int>(std::floor(static_cast<double>(whole) * k / n));
  };
  return upto(i + 1) - upto(i);
}

// The mouse moves the view by the distance it moved, at any frame length; the look keys turn it
// at a rate per 60 Hz frame, so they scale by g_rt.
void UpdateMouseLook(int step, int steps) {
  xmouse = MouseShare(s_frame_mouse_x, step, steps);
  ymouse = MouseShare(s_frame_mouse_y, step, steps);
  g_mouse_speed_x = static_cast<float>(xmouse);
  g_mouse_speed_y = static_cast<float>(ymouse);

  const bool on_foot = FlightPilotOnFoot();
  if (editmode || (on_foot && g_contact_force_mission_failed <= 1)) {
    MouseStepLimiter();
    float kx = 1.0f, ky = 1.0f;  // the mouse: a distance
    if (!editmode) {
      const float a29 = FlightAction(ACTION_LOOK_LEFT), a30 = FlightAction(ACTION_LOOK_RIGHT);
      const float a27 = FlightAction(ACTION_LOOK_UP), a28 = FlightAction(ACTION_LOOK_DOWN);
      if (a29 > 0.0f || a30 > 0.0f) {
        xmouse = static_cast<int>(a29 > 0.0f ? -80.0f * a29 : 80.0f * a30);
        kx = g_rt;
      }
      if (a27 > 0.0f || a28 > 0.0f) {
        ymouse = static_cast<int>(a27 > 0.0f ? -80.0f * a27 : 80.0f * a28);
        ky = g_rt;
      }
    }
    // At any frame rate: a frame of 1-2 frames a second (a loaded software renderer) still turns.
    const float turn_x = kx * mousespeed * xmouse, turn_y = ky * mousespeed * ymouse;
    cam.yaw += turn_x;
    cam.pitch += turn_y;
    if (czyfreefly && tutorialtext == 0) {
      remmouseangle += fabsf(turn_x + turn_y);
      if (remmouseangle > 100.0f) tutorialtext = 1;
    }
    cam.yaw = WrapOnce(cam.yaw);
    cam.pitch = WrapOnce(cam.pitch);
    g_rot_x = cam.yaw;
    if (editmode) {
      g_rot_y = cam.pitch;
    } else {
      g_rot_y = WrapOnce(g_rot_y + turn_y);
      if (g_rot_y > 90.0f && g_rot_y < 180.0f) g_rot_y = 90.0f;
      if (g_rot_y > 180.0f && g_rot_y < 270.0f) g_rot_y = 270.0f;
    }
    return;
  }

  // Helicopter: look keys and, in mouse mode 1, the mouse turn the view.
  if (!TAV_GetKeyboardState(162) && !TAV_GetKeyboardState(163)) {
    const float a29 = FlightAction(ACTION_LOOK_LEFT), a30 = FlightAction(ACTION_LOOK_RIGHT);
    const float a27 = FlightAction(ACTION_LOOK_UP), a28 = FlightAction(ACTION_LOOK_DOWN);
    if (a29 > 0.0f) g_rot_x -= a29 * g_rt;
    if (a30 > 0.0f) g_rot_x += a30 * g_rt;
    if (a27 > 0.0f) g_rot_y -= a27 * g_rt;
    if (a28 > 0.0f) g_rot_y += a28 * g_rt;
    if (TAV_GetKeyboardState(101)) {
      g_rot_x = -180.0f;
      g_rot_y = 0.0f;
    }
  }
  if (g_control_heli_cam_toggle == 1) {
    g_rot_x += xmouse * mousespeed;
    g_rot_y += (invertyaxis ? -1.0f : 1.0f) * ymouse * mousespeed;
  }
  g_rot_x = WrapOnce(g_rot_x);
  g_rot_y = Clamp(g_rot_y, -89.0f, 89.0f);
  if (!on_foot) FlightControlTilt(FlightPowerW());
}

// The engine-sound crossfade and the rotor sound are set once per frame (last); the sleep switch
// and the mouse-mode key run with every step.
void UpdateEngineSounds(bool frame_end) {
  const bool inside = FlightPilotHearsInside();
  if (frame_end && engineonoffsound == 1) {
    TAV_SetVolume(sfx[18], inside ? soundvolume : 0.0f);
    TAV_SetVolume(sfx[2], inside ? 0.0f : soundvolume);
    TAV_SetVolume(sfx[13], 0.0f);
    TAV_SetVolume(sfx[19], 0.0f);
  } else if (frame_end && engineonoffsound == 2) {
    TAV_SetVolume(sfx[19], inside ? soundvolume : 0.0f);
    TAV_SetVolume(sfx[13], inside ? 0.0f : soundvolume);
    TAV_SetVolume(sfx[2], 0.0f);
    TAV_SetVolume(sfx[18], 0.0f);
  }
  HelicopterSetSleepMode(false);
  if (FlightPressed(s_latch.kmtoggle, FlightAction(ACTION_MOUSE_MODE))) {
    g_control_heli_cam_toggle++;
    if (g_control_heli_cam_toggle > 2) g_control_heli_cam_toggle = 0;
  }
  if (frame_end && g_helicopter.up_rotor_joint) {
    float e = 0.55f * player.engine_power;
    if (g_helicopter.up_rotor && g_helicopter.up_rotor->body) {
      const dVector w = TAV_PhysicBodyGetAngularVelocity(g_helicopter.up_rotor->body);
      e = 2.0f * 0.017453292f * sqrtf(w.x * w.x + w.y * w.y + w.z * w.z);
    }
    TAV_SetVolume(sfx[3], e * soundvolume);
    TAV_SetVolume(sfx[17], e * soundvolume);
  }
}

// Poses a rotor model at the frame that matches the spin rate, when it changed.
void PoseRotor(TAV_Ms3d_model& model, int slot) {
  if (model.total_frames <= 0) return;
  const float rate = Clamp(g_heli_add_rot_accelerate, 0.0f, 20.0f);
  const int f = static_cast<int>(model.total_frames * rate / 20.0f);
  if (f == s_rotor_frame[slot]) return;
  s_rotor_frame[slot] = f;
  model.StartAnimation(static_cast<float>(f), static_cast<float>(f));
  model.UpdateAnimation(1.0f);
  model.UpdateAnimationData();
}

void UpdateChaseCamera() {
  btRigidBody* body = Fuselage();
  if (!body) return;
  const float D = vehicle[0].camera_dist;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const dVector v = TAV_PhysicBodyGetLinearVelocity(body);
  const float vf = v.x * m.right.x + v.y * m.right.y + v.z * m.right.z;
  const dVector ang = TAV_PhysicBodyGetAngleXYZ(body);
  float h = ang.x + 180.0f;
  const float e = ang.y + 180.0f;
  if (!s_camera_init) {
    s_camera_init = true;
    s_camera_angle_x = h;
    s_camera_angle_y = e;
  }
  const float d = 0.01f * fabsf(vf) + D;
  s_camera_dist = MoveToward(s_camera_dist, d, fminf(fabsf(vf - d), 45.0f) * 0.01f * g_rt);

  // Each angle follows by at most 45 degrees' worth of step, never past its target.
  auto follow = [](float& angle, float target) {
    while (target - angle > 180.0f) target -= 360.0f;
    while (target - angle < -180.0f) target += 360.0f;
    const float diff = fabsf(target - angle);
    angle = WrapOnce(MoveToward(angle, target, fminf(diff, 45.0f) * 0.075f * g_rt));
  };
  follow(s_camera_angle_x, h);
  float e2 = e;
  if (g_control_steer_low)
    e2 += -0.5f * (15.0f - (g_perspective - g_perspective_target));
  else if (g_perspective_target > g_perspective)
    e2 += -0.5f * (g_perspective_target - g_perspective);
  follow(s_camera_angle_y, e2);

  const float a = s_camera_angle_x * 0.017453292f, b = s_camera_angle_y * 0.017453292f;
  const float r = s_camera_dist;
  const dVector p(m.posit.x, m.posit.y, m.posit.z, 1.0f);
  const dVector q(p.x + sinf(a) * r, p.y + 0.3f * D + sinf(b) * r, p.z + cosf(a) * r, 1.0f);
  dVector eye = q;
  dVector hit;
  // The sweep passes through the helicopter's parts, trees and bodies without contact response.
  if (m_dynamicsWorld && TAV_PhysicSphereTest(m_dynamicsWorld, p, q, 0.5f,
                                              COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, body, hit))
    eye = hit;
  cam.x = eye.x;
  cam.y = eye.y;
  cam.z = eye.z;
  cam.yaw = 180.0f - TAV_LookAtX(eye.x, eye.z, p.x, p.z);
  cam.pitch = TAV_LookAtY(p.x, p.y, p.z, eye.x, eye.y, eye.z);
  cam.roll = 0.6f * player.pedal;
}

// A frame longer than a 60 Hz frame is simulated as that many 60 Hz steps, each with its share of
// g_rt and of the world time: the controllers' brakes and attitude holds, the roll limit, the
// collective's ramp and damping, auto-hover's push and the pilot's walking act as they do at 60
// frames a second, instead of one frame's forces and factors standing for many. At most 60 steps
// (g_rt's upper clamp); a frame of 60 Hz or shorter is one step.
constexpr int kMaxFrameSteps = 60;

int FrameSteps(float rt) {
  if (!(rt > 1.0f)) return 1;
  const int n = static_cast<int>(ceilf(rt - 1e-3f));
  return n < 1 ? 1 : (n > kMaxFrameSteps ? kMaxFrameSteps : n);
}

// Work that belongs to the frame as a whole runs with the frame's own g_rt.
template <class Work>
void WithFrameRate(float rt, Work work) {
  const float step_rt = g_rt;
  g_rt = rt;
  work();
  g_rt = step_rt;
}

// One 60 Hz step of the frame (the whole frame when it is no longer than that): the simulation in
// the order of the update. The frame's own work (people, the fade machine, the rope, sounds, the
// rotor drawing, tree contacts and rotor wash) runs in the last step, with the frame's g_rt.
void UpdateStep(int step, int steps, float rt, float frame_dt, float& physic_time) {
  const bool frame_end = step == steps - 1;
  const float dt = PhysicFrameStep(frame_dt) / static_cast<float>(steps);

  // The controllers' pushes of this step (ships, helicopter, aircraft) act over the first half of
  // the step's world time.
  TAV_PhysicControl::SetPushTime(0.5f * dt);

  // Engine and rotor spin.
  if (!FlightPlaneFlown()) UpdateEngineSpin();

  // Ships.
  UpdateShips();

  // Actors and physics.
  if (!FlightPlaneFlown() && g_helicopter.body && g_helicopter.control)
    HelicopterUpdate(player.engine_on, 50.0f * g_heli_add_rot_accelerate);
  FlightPilotUpdate(-g_rot_x);
  if (frame_end) WithFrameRate(rt, [] { ActorUpdate(); });
  physic_time += UpdatePhysicStep(dt);
  if (frame_end) {
    WithFrameRate(rt, [frame_dt] { UpdatePhysicActions(frame_dt); });
    FlightRopeUpdate();
  }

  // Positions and water.
  UpdatePositions();

  // Mouse and look.
  UpdateMouseLook(step, steps);

  // Engine and rotor sounds, mouse mode.
  UpdateEngineSounds(frame_end);

  // Flight.
  if (vehicle[0].intact) {
    if (!FlightPilotOnFoot()) FlightControlEngineSwitch();
    vehicle[0].land_height = GetLandHeight(vehicle[0].posit[0], vehicle[0].posit[2]);
    FlightControlUpdate();
    FlightControlDamping(FlightPowerW());
    vehicle[0].pitch *= powf(0.98f, g_rt);
    if (frame_end) {
      vehicle[0].yaw = fmodf(vehicle[0].yaw + 50.0f * player.engine_power, 360.0f);
      PoseRotor(m_model[1], 0);
      if (vehicle[0].back_rotor_on) PoseRotor(m_model[2], 1);
    }
    GameCrashUpdate();
    if (frame_end)
      WithFrameRate(rt, [] {
        GameTreeContactUpdate();
        GameRotorWashUpdate();
      });
  } else if (frame_end) {
    GameWreckSmokeUpdate();
  }

  // Chase camera.
  if (editmode || FlightPilotOnFoot() || cinematicmode) return;
  if (FlightPlaneFlown()) {
    if (frame_end) FlightPlaneCamera();
    return;
  }
  UpdateChaseCamera();
}

}  // namespace

void UpdateGame() {
  // Field of view.
  g_perspective = MoveToward(g_perspective, g_perspective_target, g_perspective_speed * g_rt);

  // Keys.
  if (!editmode) UpdateKeys();
  if (editmode) UpdateEditKeys();

  // Pause.
  if (g_pause) return;

  ReadFrameMouse();
  const float rt = g_rt;
  const float frame_dt = granica_fps > 0.0f ? 1.0f / granica_fps : 0.0f;
  const int steps = FrameSteps(rt);
  float physic_time = 0.0f;
  for (int i = 0; i < steps; i++) {
    g_rt = rt / static_cast<float>(steps);
    // Each step reads the keys as they were in its share of the frame: a short tap steers for
    // the steps it was held in, as it does at 60 frames a second.
    if (steps > 1)
      PlayerInputKeyWindow(static_cast<float>(i) / static_cast<float>(steps),
                           static_cast<float>(i + 1) / static_cast<float>(steps));
    UpdateStep(i, steps, rt, frame_dt, physic_time);
  }
  PlayerInputKeyWindowEnd();
  g_rt = rt;
  if (m_dynamicsWorld && frame_dt > 0.0f) g_physic_time = physic_time;
}

void UpdateGameAddMouse(int dx, int dy) {
  s_added_mouse_x += dx;
  s_added_mouse_y += dy;
}

void FlightUpdateClearState() {
  s_latch = UpdateLatches();
  s_added_mouse_x = s_added_mouse_y = 0;
  s_last_y = true;
  s_rotor_frame[0] = s_rotor_frame[1] = -1;
  s_camera_init = false;
  s_camera_dist = 0.0f;
  FlightControlClearLatches();
}
