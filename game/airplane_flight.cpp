// The extra aircraft's flight: the per-frame model (engine run-up, keyboard or mouse steering,
// throttle, automatic levelling, part animation, speed with the ceiling band, brakes and air
// resistance, push and torques, ground clamp, contact crash and wreck smoke), the crash effect and
// the chase camera around the aircraft. Leans on the physics layer and the controller, the action
// map, the terrain height, the particle pool and the camera record.
#include <cmath>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "flares.h"
#include "menu.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "tav_sys.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

const float kDegToRad = 0.017453292f;
// The crash test is strict: an impulse of exactly 400 does not wreck the aircraft.
const float kCrashImpulse = 400.0f;

// Without an input object every action reads 0, so all controls stay idle.
float Action(int action) { return g_player_input ? g_player_input->GetState(action) : 0.0f; }

// Once per press: true on the first frame the value is above 0; the latch clears on a frame in
// which the value reads exactly 0.
bool Pressed(bool& latch, float value) {
  // A negative value neither fires nor clears the latch. The values 1, 1, 0, 1 give true, false,
  // false, true.
  if (value > 0.0f) {
    if (latch) return false;
    latch = true;
    return true;
  }
  if (value == 0.0f) latch = false;
  return false;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Moves v toward target by step without passing it.
float Toward(float v, float target, float step) {
  // Example: v = 0.3, target 0 and step 0.5 give 0, not -0.2.
  if (v < target) return v + step > target ? target : v + step;
  if (v > target) return v - step < target ? target : v - step;
  return v;
}

// Only parts that have both a hinge and a body count. Drawn-only parts, and parts whose joint line
// made no body, never register contact.
bool HingedPartBody(const TAV_PlaneObject* plane, const btCollisionObject* o) {
  if (!plane->part) return false;
  for (int i = 0; i < plane->part_num && i < plane->max_part; i++) {
    const t_plane_part& p = plane->part[i];
    if (p.hinge && p.body && p.body->body == o) return true;
  }
  return false;
}

void ClampToGround(btRigidBody* body, const TAV_Ms3d_model& model) {
  dMatrix m = TAV_PhysicBodyGetMatrix(body);
  float ground = GetLandHeight(m.posit.x, m.posit.z);
  // The body is lifted only when its origin is below the terrain. It is then placed so that its
  // lowest box extent sits on the ground: ground 10 and box_min[1] = -1.5 give y = 11.5.
  // Orientation is kept.
  if (m.posit.y < ground) {
    m.posit.y = ground + fabsf(model.box_min[1]);
    TAV_PhysicBodySetMatrix(body, m);
  }
}

// One set of latches persists across frames for every aircraft updated here.
struct Latches {
  bool fr = false, autohover = false, fsm = false;
};
Latches s_latch;

}  // namespace

bool TAV_PlaneCrashImpulse(float impulse) { return impulse > kCrashImpulse; }

float TAV_PlaneHeightFactor(const TAV_PlaneObject* plane, float vy, float y) {
  // The factor is 1 when not climbing or at or below maximum_height_beg. With beg 100 and end 200,
  // a climb at y = 150 gives 0.5, and at y = 250 the top is capped at 200, giving 0.
  if (!(vy > 0.0f) || !(y > plane->maximum_height_beg)) return 1.0f;
  float band = plane->maximum_height_end - plane->maximum_height_beg;
  // Equal (or reversed) bounds make the band a step: no push at all above it.
  if (!(band > 0.0f)) return 0.0f;
  float top = y < plane->maximum_height_end ? y : plane->maximum_height_end;
  return 1.0f - (top - plane->maximum_height_beg) / band;
}

bool TAV_PhysicTestCollision(btDynamicsWorld* world, TAV_PlaneObject* plane) {
  if (!world || !plane) return false;
  btDispatcher* d = world->getDispatcher();
  for (int i = 0; i < d->getNumManifolds(); i++) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    // A manifold with any contact touching a hinged part's body is enough: the contact partner is
    // not checked.
    if (m->getNumContacts() < 1) continue;
    if (HingedPartBody(plane, m->getBody0()) || HingedPartBody(plane, m->getBody1())) return true;
  }
  return false;
}

// The result is the largest applied impulse among the penetrating points (distance below 0) of
// this body's manifolds. It is 0 when there are none.
float GetCollisionPower(TAV_PhysicRigid* rigid) {
  if (!rigid || !rigid->body || !rigid->world) return 0.0f;
  const btCollisionObject* body = rigid->body;
  const btCollisionObject* pilot = g_physic_player ? g_physic_player->body : nullptr;
  btDispatcher* d = rigid->world->getDispatcher();
  float power = 0.0f;
  for (int i = 0; i < d->getNumManifolds(); i++) {
    btPersistentManifold* m = d->getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a != body && b != body) continue;
    const btCollisionObject* other = a == body ? b : a;
    // Contacts with the pilot's body never add to the crash power.
    if (pilot && other == pilot) continue;
    for (int k = 0; k < m->getNumContacts(); k++) {
      const btManifoldPoint& p = m->getContactPoint(k);
      if (p.getDistance() < 0.0f && p.getAppliedImpulse() > power) power = p.getAppliedImpulse();
    }
  }
  return power;
}

void TAV_SetCrashPlaneObject(TAV_PlaneObject* plane, bool crash) {
  if (!plane) return;
  plane->crash = crash ? 1 : 0;
  // Clearing the crash returns the camera to view 0. Setting it switches to view 5, the orbit
  // driven by g_rot_x and g_rot_y.
  if (!crash) {
    g_camera_view = 0;
    return;
  }
  g_camera_view = 5;
  if (!plane->body) return;
  dVector P = TAV_PhysicBodyGetMatrix(plane->body->body).posit;
  // There are 20 kind-0 flares of size 1.25 to 3.725 and 10 larger ones of kinds 2 to 4. In both
  // sets the second angle falls in -149..-30.
  for (int i = 0; i < 20; i++) {
    float size = 1.25f + 0.025f * (TAV_Rand() % 100);
    float life = 100.0f + TAV_Rand() % 50;
    float a = (float)(TAV_Rand() % 360);
    float b = (float)(-(TAV_Rand() % 120) - 30);
    float speed = 0.25f + 0.025f * (TAV_Rand() % 10);
    AddFlare(0, P.x, P.y, P.z, size, life, a, b, speed, 1, 1);
  }
  for (int i = 0; i < 10; i++) {
    int kind = 2 + TAV_Rand() % 3;
    float size = 5.0f + 0.1f * (TAV_Rand() % 200);
    float life = 100.0f + TAV_Rand() % 50;
    float a = (float)(TAV_Rand() % 360);
    float b = (float)(-(TAV_Rand() % 120) - 30);
    float speed = 0.125f + 0.0125f * (TAV_Rand() % 10);
    AddFlare(kind, P.x, P.y, P.z, size, life, a, b, speed, 1, 1);
  }
}

void TAV_UpdatePlaneObject(TAV_PlaneObject* plane) {
  // An aircraft without a body (missing or unusable definition) has nothing to fly.
  if (!plane || !plane->body || !plane->body->body || !plane->control) return;
  btRigidBody* body = plane->body->body;
  TAV_PhysicControl* control = plane->control;
  // k scales only the keyboard-driven steps: pitch, roll, throttle and the manual brake.
  const float k = g_keyboard_sensitive;
  const float rt = g_rt;

  // 1-3. Placement, contact of the hinged parts, angles and speed.
  dMatrix M = TAV_PhysicBodyGetMatrix(body);
  // vy and the contact flag come from the state left by the previous physics step, before this
  // frame's forces are applied.
  float vy = body->getLinearVelocity().y();
  g_plane_wheel_contact = TAV_PhysicTestCollision(plane->body->world, plane);
  dVector angles = TAV_PhysicMatrixGetAngleXYZ(&M.front.x);
  g_test_angle[0] = angles.x;
  g_test_angle[1] = angles.y;
  g_test_angle[2] = angles.z;
  float s = body->getLinearVelocity().length();
  // s, capped at speed_max, scales every torque below. Steering authority therefore grows with
  // speed, and it is zero when the aircraft is at rest.
  if (s > plane->speed_max) s = plane->speed_max;

  // 4. Engine run-up.
  if (!plane->engine_on || plane->crash)
    plane->engine_spool = plane->engine_spool - 0.01f * rt < 0 ? 0 : plane->engine_spool - 0.01f * rt;
  else
    plane->engine_spool = plane->engine_spool + 0.1f * rt > 10 ? 10 : plane->engine_spool + 0.1f * rt;

  if (!plane->crash) {
    bool roll_in = false, pitch_in = false;
    // 5. Controls (the pilot at the controls).
    if (!g_player_active) {
      // The engine can always be switched off, but it starts only while fuel is above 0. Input is
      // read only while g_player_active is false.
      if (Pressed(s_latch.fr, Action(ACTION_ENGINE))) {
        if (plane->engine_on)
          TAV_SetEnginePlaneObject(plane, false);
        else if (plane->fuel > 0)
          TAV_SetEnginePlaneObject(plane, true);
      }
      float hover = Action(ACTION_AUTOHOVER);
      // Mouse button 1 works like the autohover action.
      if (TAV_GetMouseButton(1)) hover = 1.0f;
      if (Pressed(s_latch.autohover, hover)) plane->autohover = plane->autohover ? 0 : 1;
      if (Pressed(s_latch.fsm, Action(ACTION_ZOOM))) g_steer_type = g_steer_type ? 0 : 1;

      if (g_steer_type == 0) {
        float a;
        if ((a = Action(ACTION_PITCH_FORWARD)) > 0) {
          // Each key clamps only the side it moves toward. At a = 1, k = 1 and a rate of 0.05, the
          // input goes from 0 to -1 in 20 frames of rt = 1. Pitch is not recentred here; only
          // autohover pulls it back.
          plane->pitch_input = Clamp(plane->pitch_input - k * plane->rudder_angular_right * a * rt, -1, 1e30f);
          pitch_in = true;
        } else if ((a = Action(ACTION_PITCH_BACK)) > 0) {
          plane->pitch_input = Clamp(plane->pitch_input + k * plane->rudder_angular_right * a * rt, -1e30f, 1);
          pitch_in = true;
        }
        // Roll and yaw move together by the same step, so banking also turns the aircraft.
        if ((a = Action(ACTION_ROLL_LEFT)) > 0) {
          float d = a * k * plane->rudder_angular_up * rt;
          plane->roll_input = Clamp(plane->roll_input - d, -1, 1e30f);
          plane->yaw_input = Clamp(plane->yaw_input - d, -1, 1e30f);
          roll_in = true;
        } else if ((a = Action(ACTION_ROLL_RIGHT)) > 0) {
          float d = a * k * plane->rudder_angular_up * rt;
          plane->roll_input = Clamp(plane->roll_input + d, -1e30f, 1);
          plane->yaw_input = Clamp(plane->yaw_input + d, -1e30f, 1);
          roll_in = true;
        }
      } else {
        // Mouse steering scales by 20 / screen size. With both sensitivities at 1, a 54-pixel move
        // on a 1080-high screen adds 54 * 0.1 * 20 / 1080 = 0.1 to pitch.
        float m = 0.1f * mousesens * g_mouse_sensitive;
        float my = invertyaxis ? -g_mouse_speed_y : g_mouse_speed_y;
        // A zero screen size gives no input instead of a division by zero.
        float pitch = scheight > 0 ? my * m * 20.0f / scheight : 0.0f;
        if (pitch != 0) {
          plane->pitch_input = Clamp(plane->pitch_input + pitch, -1, 1);
          pitch_in = true;
        }
        float roll = scwidth > 0 ? m * g_mouse_speed_x * 20.0f / scwidth : 0.0f;
        if (roll != 0) {
          plane->roll_input = Clamp(plane->roll_input + roll, -1, 1);
          plane->yaw_input = Clamp(plane->yaw_input + roll, -1, 1);
          roll_in = true;
        }
      }
      // Without roll input, roll drifts back to 0 at rudder_angular_up per rt. Yaw is left as it
      // is; autohover is what drains it.
      if (!roll_in) plane->roll_input = Toward(plane->roll_input, 0, plane->rudder_angular_up * rt);

      float u = Action(ACTION_COLLECTIVE_UP), d = Action(ACTION_COLLECTIVE_DOWN);
      // With the engine off, throttle drains to 0. Otherwise it rises to 1 or falls to 0. A raw
      // key pressed without an action value steps at the full rate of 1.
      if (!plane->engine_on) {
        plane->throttle = Clamp(plane->throttle - plane->engine_accelerate * rt, 0, 1e30f);
      } else if (TAV_GetKeyboardState(0x21) || u > 0) {
        plane->throttle = Clamp(plane->throttle + k * plane->engine_accelerate * (u > 0 ? u : 1) * rt, -1e30f, 1);
      } else if (TAV_GetKeyboardState(0x22) || d > 0) {
        plane->throttle = Clamp(plane->throttle - k * plane->engine_accelerate * (d > 0 ? d : 1) * rt, 0, 1e30f);
      }
    }

    // 6. Automatic levelling.
    if (plane->autohover) {
      // When there is no roll input, yaw and roll shrink by |yaw| * rate, so a larger yaw unwinds
      // faster. For example, yaw 0.5 at rate 0.1 and rt 1 becomes 0.45. The clamps stop both at 0
      // so the sign never flips.
      if (!roll_in) {
        float r = fabsf(plane->yaw_input) * plane->rudder_angular_up * rt;
        if (plane->yaw_input > 0) {
          plane->roll_input = Clamp(plane->roll_input - r, 0, 1e30f);
          plane->yaw_input = Clamp(plane->yaw_input - r, 0, 1e30f);
        } else if (plane->yaw_input < 0) {
          plane->roll_input = Clamp(plane->roll_input + r, -1e30f, 0);
          plane->yaw_input = Clamp(plane->yaw_input + r, -1e30f, 0);
        }
        roll_in = true;
      }
      // Roll is driven toward |angle| / 90, capped at 1, with the sign of the angle: 45 degrees
      // aims at 0.5. It is only pushed up to that target, never pulled back from beyond it.
      float y = g_test_angle[1];
      float r = fminf(fabsf(y), 90.0f) / 90.0f;
      float step = plane->autohover_speed_angular_up * rt;
      if (y > 0 && plane->roll_input < r) plane->roll_input = fminf(plane->roll_input + step, r);
      if (y < 0 && plane->roll_input > -r) plane->roll_input = fmaxf(plane->roll_input - step, -r);
      // Pitch uses the opposite sign: a negative angle pushes pitch_input upward.
      float z = g_test_angle[2];
      r = fminf(fabsf(z), 90.0f) / 90.0f;
      step = plane->autohover_speed_angular_right * rt;
      if (z < 0 && plane->pitch_input < r) plane->pitch_input = fminf(plane->pitch_input + step, r);
      if (z > 0 && plane->pitch_input > -r) plane->pitch_input = fmaxf(plane->pitch_input - step, -r);
      // pitch_in is set so that pitch-driven parts follow the levelling.
      if (y != 0 || z != 0) pitch_in = true;
    }

    // 7. Part animation.
    for (int i = 0; plane->part && i < plane->part_num && i < plane->max_part; i++) {
      t_plane_part& p = plane->part[i];
      // The axis indexes rot, so a value outside 0..2 skips the part.
      if (p.axis < 0 || p.axis > 2) continue;
      // A kind-1 part accumulates angle at control_value * spool per rt. Spool rises 0.1 and falls
      // 0.01 per rt within 0..10, so control_value 2 at full spool adds 20 degrees per rt. Kinds 2
      // and 3 set an absolute angle only on frames with input and otherwise hold their last angle.
      if (p.control_kind == 1)
        p.rot[p.axis] += p.control_value * plane->engine_spool * rt;
      else if (p.control_kind == 2 && roll_in)
        p.rot[p.axis] = p.deflection * plane->yaw_input * p.control_value;
      else if (p.control_kind == 3 && pitch_in)
        p.rot[p.axis] = p.deflection * plane->pitch_input * p.control_value;
    }

    // 8-12. Roll torque, speed with the ceiling band, brakes, push, yaw and pitch.
    control->SetAngularUp(s * plane->roll_input * plane->angular_up_multiplier);
    // Speed is integrated rather than set. With a multiplier of 0.5, throttle 1, h 1 and air
    // resistance 0.1, it gains 0.4 per rt until it reaches speed_max.
    float h = TAV_PlaneHeightFactor(plane, vy, M.posit.y);
    plane->speed = fminf(plane->speed + plane->linear_front_multiplier * plane->throttle * h * rt,
                         plane->speed_max);
    plane->braking = 0;
    if (g_plane_wheel_contact) {
      // The manual brake needs ground contact and nonzero speed. The contact brake applies on
      // every frame with contact. Speed never goes below 0.
      if (TAV_GetKeyboardState(0x42) && plane->speed != 0) {
        plane->speed = fmaxf(plane->speed - k * plane->manual_brake * rt, 0);
        plane->braking = 1;
      }
      plane->speed = fmaxf(plane->speed - plane->contact_brake * rt, 0);
    }
    plane->speed = fmaxf(plane->speed - plane->air_resistance * rt, 0);
    // h is applied twice in the ceiling band, once to the gain and once to the push: h = 0.5 and
    // speed 40 give a thrust of -20.
    plane->thrust = -plane->speed * h;
    control->SetLinearRight(plane->thrust);
    // Yaw is subtracted straight from input_torque.y, so it adds to whatever that component
    // already holds this frame.
    control->input_torque.y -= plane->yaw_input * s * plane->angular_front_multiplier;
    control->SetAngularRight(s * plane->pitch_input * plane->angular_right_multiplier);
  }

  // 13. Ground clamp of the aircraft and its hinged parts.
  ClampToGround(body, plane->model);
  // Drawn-only parts have no body and need no clamp.
  for (int i = 0; plane->part && i < plane->part_num && i < plane->max_part; i++) {
    t_plane_part& p = plane->part[i];
    if (p.hinge && p.body && p.body->body) ClampToGround(p.body->body, p.model);
  }
  // The flown aircraft is the game's vehicle: crash effects, sounds and the high-exit check read
  // its position from there.
  if (plane == &g_plane_object) {
    // The matrix is read again so that vehicle[0] gets the clamped position.
    const dMatrix at = TAV_PhysicBodyGetMatrix(body);
    for (int c = 0; c < 3; c++) vehicle[0].posit[c] = at.posit[c];
  }

  if (!plane->crash) {
    // 14. Forces to the body, then the crash test on the contacts of this body.
    control->Update();
    // Once the crash is set, no further control or controller updates run, and the spool decays.
    if (TAV_PlaneCrashImpulse(GetCollisionPower(plane->body))) TAV_SetCrashPlaneObject(plane, true);
  } else {
    // 15. The wreck smokes.
    dVector P = TAV_PhysicBodyGetMatrix(body).posit;
    // The unsigned difference keeps the 25-tick spacing correct when g_timer wraps. Smoke is made
    // only while the wreck is above y = 0.
    if (P.y > 0 && (uint32_t)(g_timer - plane->smoke_time) > 25) {
      plane->smoke_time = g_timer;
      float size = 0.625f + 0.025f * (TAV_Rand() % 50);
      float life = 15.0f + TAV_Rand() % 25;
      float a = (float)(TAV_Rand() % 360);
      float b = (float)(-(TAV_Rand() % 20) - 80);
      float speed = 0.05f + 0.005f * (TAV_Rand() % 10);
      AddFlare(0, P.x, P.y, P.z, size, life, a, b, speed, 1, 1);
    }
  }
}

// The eye is placed d away in the mode chosen by g_camera_view. Views 0 and 2 sit behind or ahead
// along the front axis, 1 and 3 use the heading angle, 4 is overhead and 5 orbits. Any other value
// moves nothing but still aims the camera.
void GetCameraData() {
  TAV_PlaneObject& plane = g_plane_object;
  if (!plane.body || !plane.body->body) return;
  dMatrix M = TAV_PhysicBodyGetMatrix(plane.body->body);
  dVector P = M.posit;
  const dVector& F = M.front;
  float d = g_camera_dist;
  float x = g_test_angle[0] * kDegToRad;
  dVector E(P.x, P.y, P.z, 1);
  switch (g_camera_view) {
    // The offset uses the front axis's x and z as they are: with d 18 and front (0.6, 0, 0.8) the
    // eye sits 10.8 and 14.4 back, and a steeper nose brings it closer horizontally.
    case 0: E = dVector(P.x - d * F.x, P.y + 6, P.z - d * F.z, 1); break;
    case 1: E = dVector(P.x - d * sinf(x), P.y + 6, P.z - d * cosf(x), 1); break;
    case 2: E = dVector(P.x + d * F.x, P.y + 6, P.z + d * F.z, 1); break;
    case 3: E = dVector(P.x + d * sinf(x), P.y + 6, P.z + d * cosf(x), 1); break;
    case 4: E = dVector(P.x, P.y + d, P.z, 1); break;
    case 5: {
      float rx = g_rot_x * kDegToRad, ry = g_rot_y * kDegToRad;
      // A positive g_rot_y lowers the eye, since the y offset is subtracted.
      E = dVector(P.x + d * sinf(rx) * cosf(ry), P.y - d * sinf(ry), P.z + d * cosf(rx) * cosf(ry), 1);
      break;
    }
    default: break;
  }
  if (g_camera_view >= 0 && g_camera_view <= 5) {
    dVector from(P.x, P.y, P.z, 1);
    // View 0 sweeps from the eye's x and z at the aircraft's height, and the other views sweep
    // from the aircraft's centre. A 0.5 sphere is swept against static geometry, and out starts at
    // E.
    if (g_camera_view == 0) from = dVector(E.x, P.y, E.z, 1);
    dVector out = E;
    if (m_dynamicsWorld)
      TAV_PhysicSphereTest(m_dynamicsWorld, from, E, 0.5f, COLLISION_BROADPHASE_STATIC, out);
    cam.x = out.x;
    cam.y = out.y;
    cam.z = out.z;
  }
  // The yaw is mirrored as 180 minus the look-at angle from the camera to the aircraft.
  cam.yaw = 180.0f - TAV_LookAtX(cam.x, cam.z, P.x, P.z);
  cam.pitch = TAV_LookAtY(P.x, P.y, P.z, cam.x, cam.y, cam.z);
}
