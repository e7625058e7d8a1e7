// The helicopter's share of every frame: it measures the rotor and the fuselage, weighs the
// world's contacts, decides crashes, load damage and a pilot's fatal fall, hands the controller's
// inputs to the fuselage, spins the rotors, applies wind and auto-hover, limits a dead
// helicopter's fall, lets a wreck set trees on fire and aims the spotlight. Leans on the engine's
// physics layer and controller, the physics world, the mission and fire records, the terrain grid
// and the flight's control state.
#include <GL/glew.h>

#include <cmath>

#include "PlayerInput.h"
#include "TAV_Matrix.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "buildings.h"
#include "hud.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "profiles.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "init.h"
#include "vehicles.h"

namespace {

// Factor from degrees to radians, used for the rotor rates, the wind angle and the spotlight
// angles.
const float kDegToRad = 0.017453292f;

float Length(const btVector3& v) { return v.length(); }

// Returns the rigid wrapper stored in the collision object's user data when its kind is rigid; any
// other object keeps the owner found before, so an unwrapped body leaves the previous answer,
// which starts as null for each manifold.
TAV_PhysicRigid* OwnerOf(const btCollisionObject* obj, TAV_PhysicRigid* previous) {
  const auto* data = static_cast<const tav_physic_user_data*>(obj->getUserPointer());
  if (data && data->kind == TAV_PHYSIC_KIND_RIGID) return static_cast<TAV_PhysicRigid*>(data->owner);
  return previous;
}

// These return null when their object is absent, so the scan treats a missing rope end, hook or
// pilot as not there.
btRigidBody* RopeEndBody() { return g_physic_rope_alt ? g_physic_rope_alt->body : nullptr; }
bool LoadHooked() { return g_physic_target_rope_joint != nullptr; }
btRigidBody* PilotBody() { return g_physic_player ? g_physic_player->body : nullptr; }

}  // namespace

// Walks every contact manifold of the world and returns the largest weighed impulse among
// penetrating points of the fuselage or the target. touching is cleared first, so it only shows
// this call's contacts; the four flags are only ever set to true, so callers pass them false. With
// no world it returns 0 after clearing touching.
float HelicopterContactScan(btDynamicsWorld* world, TAV_PhysicRigid* fuselage,
                            TAV_PhysicRigid* main_rotor, TAV_PhysicRigid* rear_rotor,
                            TAV_PhysicRigid* target, btRigidBody* pilot, btRigidBody* rope_end,
                            bool& rotor_hit, bool& fuselage_hit, bool& target_hit,
                            bool& pilot_hit) {
  g_helicopter.touching = 0;
  float max = 0;
  if (!world) return 0;
  btDispatcher* dispatcher = world->getDispatcher();
  int manifolds = dispatcher->getNumManifolds();
  for (int m = 0; m < manifolds; m++) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const btCollisionObject* B0 = manifold->getBody0();
    const btCollisionObject* B1 = manifold->getBody1();
    TAV_PhysicRigid* O0 = nullptr;
    TAV_PhysicRigid* O1 = nullptr;
    for (int p = 0; p < manifold->getNumContacts(); p++) {
      btManifoldPoint& pt = manifold->getContactPoint(p);
      // Points with a distance of zero or more are not penetrating, so bodies that only lie close
      // are neither weighed nor flagged.
      if (pt.getDistance() >= 0) continue;
      // Owners are resolved at the first penetrating point and carried to the manifold's later
      // points, since one manifold always pairs the same two bodies.
      O0 = OwnerOf(B0, O0);
      O1 = OwnerOf(B1, O1);
      // The null test keeps a missing rotor or target from matching an unresolved null owner.
      auto is = [&](const TAV_PhysicRigid* r) { return r && (O0 == r || O1 == r); };
      auto pilot_owner = [&]() {
        return pilot && ((O0 && O0->body == pilot) || (O1 && O1->body == pilot));
      };
      bool weigh = false;
      // The fuselage branch wins, so a fuselage-to-load contact is weighed once and still marks
      // the target hit below.
      if (is(fuselage)) {
        g_helicopter.touching = 1;
        weigh = true;
      } else if (is(target)) {
        weigh = true;
      } else if (pilot_owner()) {
        // Keeps only the highest of the two contact points, and only raises the stored y; its w is
        // preserved. A point at y 3.2 over a stored 2.0 replaces x, y and z.
        const btVector3& a = pt.getPositionWorldOnA();
        const btVector3& b = pt.getPositionWorldOnB();
        const btVector3& top = a.y() > b.y() ? a : b;
        if (top.y() > g_player_contact_max.y)
          g_player_contact_max = dVector(top.x(), top.y(), top.z(), g_player_contact_max.w);
      }
      if (weigh) {
        // Power is the solver's applied impulse scaled by the normal's length; only the maximum
        // survives the loop.
        float power = (float)(pt.getAppliedImpulse() * Length(pt.m_normalWorldOnB));
        if (power > max) max = power;
        if (is(target)) target_hit = true;
      }
      // Contacts of the pilot or the rope end are not counted as rotor or fuselage hits, so a
      // hanging pilot or rope cannot set off a crash.
      bool rope_pair = rope_end && (B0 == rope_end || B1 == rope_end);
      if (!pilot_owner() && !rope_pair) {
        if (is(main_rotor) || is(rear_rotor))
          rotor_hit = true;
        else if (is(fuselage))
          fuselage_hit = true;
      }
      // A pilot hit means the pilot body touched something that is neither helicopter part nor
      // load, such as the ground.
      if (pilot && (B0 == pilot || B1 == pilot) && !is(fuselage) && !is(main_rotor) &&
          !is(rear_rotor) && !is(target))
        pilot_hit = true;
    }
  }
  return max;
}

// Binds the scan to the global world, the pilot body and the rope end.
float GetCollisionPower(TAV_PhysicRigid* fuselage, TAV_PhysicRigid* main_rotor,
                        TAV_PhysicRigid* rear_rotor, TAV_PhysicRigid* target, bool& rotor_hit,
                        bool& fuselage_hit, bool& target_hit, bool& pilot_hit) {
  return HelicopterContactScan(m_dynamicsWorld, fuselage, main_rotor, rear_rotor, target,
                               PilotBody(), RopeEndBody(), rotor_hit, fuselage_hit, target_hit,
                               pilot_hit);
}

// Linear plus angular speed must exceed 5 strictly: v 3.5 and w 2 give 5.5 and crash, v 4 and w 1
// give exactly 5 and do not. In difficult mode any rotor hit crashes.
bool HelicopterCrashTest(bool has_main_rotor, bool fuselage_hit, float v, float w,
                         bool difficult, bool rotor_hit) {
  return (has_main_rotor && fuselage_hit && v + w > 5.0f) || (difficult && rotor_hit);
}

// The unsigned subtraction survives a timer wrap: now 1000 after hook 4294967000 gives 1296, so a
// load hooked just before the wrap is still protected. A strength of 0 never damages.
bool HelicopterLoadDamageTest(bool mission_failed, bool target_hit, float power, float strength,
                              uint32_t now, uint32_t hook_time) {
  return !mission_failed && target_hit && power != 0.0f && strength > 0.0f &&
         (uint32_t)(now - hook_time) > 5000u && power > strength;
}

// Only downward speed is capped: -55 becomes -40, -12 and any upward speed stay.
float HelicopterFallLimit(float vy) { return vy < -40.0f ? -40.0f : vy; }

// Returns without work when the fuselage body is absent. Contacts are judged before the controller
// runs, and wind, hover and the fall cap write the fuselage velocity after it.
void HelicopterUpdate(bool engine_on, float rotor_rate) {
  TAV_Helicopter& h = g_helicopter;
  if (!h.body || !h.body->body) return;
  btRigidBody* fuselage = h.body->body;

  // 1. Rotor measure.
  // While the hinge holds it, the rotor spins no faster than it is driven: a long frame's step can
  // leave the light rotor body with a solver spike many times that, which must not become lift.
  g_real_engine_power = 0;
  if (h.up_rotor && h.up_rotor->body) {
    float spin = Length(h.up_rotor->body->getAngularVelocity());
    if (h.up_rotor_joint) spin = fminf(spin, fabsf(rotor_rate) * kDegToRad);
    // Example: rotor_rate 600 with the hinge holding caps spin at 10.47 rad/s, giving 10.47 x 2 x
    // 0.01745 / 0.61, about 0.60.
    g_real_engine_power = spin * 2.0f * kDegToRad / 0.61f;
  }
  // Sleep mode needs the engine off and a measured power of exactly zero, which also holds when
  // there is no upper rotor.
  if (!engine_on && g_real_engine_power == 0.0f) HelicopterSetSleepMode(true);

  // 2. Speed.
  h.speed = Length(fuselage->getLinearVelocity());
  if (h.control) {
    // 3. Inverted push toward the ground.
    if (engine_on && g_heli_add_rot_accelerate >= 20) {
      // Past 270 or below 90 the push grows with the distance: 315 gives 0.5 and 0 gives 1; from
      // 90 to 270 nothing is set.
      float a = TAV_PhysicBodyGetAngleXYZ(fuselage).y + 180.0f;
      if (a > 270.0f)
        h.control->SetLinearUp((a - 270.0f) / 90.0f);
      else if (a < 90.0f)
        h.control->SetLinearUp((90.0f - a) / 90.0f);
    }

    // 4. The hooked load of the current mission part.
    TAV_PhysicRigid* target = nullptr;
    float strength = 0;
    // strength stays 0 unless a load is hooked for a live mission part with a valid target and
    // building index, which disables load damage below.
    if (LoadHooked() && !g_mission_failed && MissionPart(g_mission.part_index)) {
      const game_missions_part_t& part = *MissionPart(g_mission.part_index);
      int t = g_mission_target_index;
      int i = (t >= 0 && t < MISSION_MAX_TARGETS) ? part.target[t].target_object_index : -1;
      if (i >= 0 && i < MAXBUILDINGS && i < MAX_BUILDINGS) {
        target = g_physic_building[i].body;
        int type = building[i].type;
        if (type >= 0 && type < MAX_BUILDING_MODELS) strength = g_building_data[type].strength;
      }
    }

    // 5. Contacts.
    bool rotor_hit = false, fuselage_hit = false, target_hit = false, pilot_hit = false;
    float v = Length(fuselage->getLinearVelocity());
    float w = Length(fuselage->getAngularVelocity());
    float power = GetCollisionPower(h.body, h.up_rotor, h.back_rotor, target, rotor_hit,
                                    fuselage_hit, target_hit, pilot_hit);

    // 6. Decisions.
    if (!g_mission_failed && pilot_hit && g_contact_force_mission_failed == 1) {
      MissionFailed();
      g_contact_force_mission_failed = 2;
      g_camera_mode = 1;
      g_rot_x = cam.yaw + 90.0f;
      g_rot_y = cam.pitch - 45.0f;
      if (czyfreefly) {
        if (stats[10] == 0)
          tutorialtext = 16;
        else
          dialog[0] = 300;
      }
    }
    if (HelicopterCrashTest(h.up_rotor != nullptr, fuselage_hit, v, w, h.difficult != 0,
                            rotor_hit)) {
      if (h.up_rotor_joint) {  // the moment the rotor is torn off, not every frame of the wreck
        char line[160];
        snprintf(line, sizeof line,
                 "helicopter crash: speed %.2f, spin %.2f, rotor hit %d, fuselage hit %d", v, w,
                 rotor_hit ? 1 : 0, fuselage_hit ? 1 : 0);
        AddToLog(line);
      }
      // Removal runs every frame the test holds; only the log line is limited to the tearing
      // moment.
      HelicopterRemoveUpRotor();
    }
    if (HelicopterLoadDamageTest(g_mission_failed, target_hit, power, strength, g_timer,
                                 h.hook_time))
      MissionFailed();

    // 7. Controller.
    if (engine_on ||
        (!player.engine_on && g_real_engine_power != 0.0f && h.up_rotor_joint != nullptr))
      h.control->Update();

    // 8. Dents of a wreck.
    if (!h.up_rotor_joint)
      TAV_PhysicModelChangeGeometry(m_dynamicsWorld, fuselage, 0.75f, 0.1f, 1000.0f, 0.00001f);
  } else {
    // Without a controller the contact scan and every decision above are skipped for this frame.
    h.speed = 0;
  }

  // 9. Wind and auto-hover, per 60 Hz frame scaled by g_rt like every other rate, so a slow
  // frame drifts and damps as much as the fast frames of the same time.
  btVector3 lv = fuselage->getLinearVelocity();
  // Example at g_rt 1, wind 10 at angle 90 without hover: x changes by -0.025 per frame and z by
  // almost nothing.
  float k = (h.autohover ? -0.001f : -0.0025f) * g_rt;
  if (wind.speed != 0.0f) {
    lv.setX(lv.x() + k * wind.speed * sinf(wind.angle * kDegToRad));
    lv.setZ(lv.z() + k * wind.speed * cosf(wind.angle * kDegToRad));
  }
  if (h.autohover) {
    // Damping 0.99 per 60 Hz frame: a frame with g_rt 2 keeps 0.9801, the same as two short
    // frames.
    lv *= powf(0.99f, g_rt);
    bool collective_keys = g_player_input && (g_player_input->GetState(ACTION_COLLECTIVE_DOWN) != 0 ||
                                              g_player_input->GetState(ACTION_COLLECTIVE_UP) != 0);
    // With no collective key and neither mouse button 3 nor 4 held, the automatic collective aims
    // at 0 with speed 0.5.
    if (!collective_keys && !TAV_GetMouseButton(3) && !TAV_GetMouseButton(4)) {
      g_collective_auto = true;
      g_collective_target = 0;
      g_collective_auto_speed = 0.5f;
    } else {
      g_collective_auto = false;
    }
    if (h.control) {
      // Pushes against each tilt with half the horizontal speed, so a level or still fuselage gets
      // no correction.
      float s = fabsf(g_hspeed) * 0.5f;
      dVector ang = TAV_PhysicBodyGetAngleXYZ(fuselage);
      if (ang.y < 0)
        h.control->SetAngularUp(-s);
      else if (ang.y > 0)
        h.control->SetAngularUp(s);
      if (ang.z < 0)
        h.control->SetAngularRight(s);
      else if (ang.z > 0)
        h.control->SetAngularRight(-s);
    }
  }
  fuselage->setLinearVelocity(lv);

  // 10. The sea wrecks it.
  dMatrix M = TAV_PhysicBodyGetMatrix(fuselage);
  // M is reused below for the fire cell and the spotlight, so it is the position before this
  // frame's step.
  if (M.posit.y < 0) HelicopterRemoveUpRotor();

  // 11. Rotor spin about each rotor's own up axis.
  float rate = rotor_rate * kDegToRad;
  if (h.up_rotor_joint && h.up_rotor) {
    dMatrix R = TAV_PhysicBodyGetMatrix(h.up_rotor->body);
    TAV_PhysicBodySetAngularVelocity(h.up_rotor->body,
                                     dVector(R.up.x * rate, R.up.y * rate, R.up.z * rate, 0));
  }
  if (h.back_rotor_joint && h.back_rotor) {
    dMatrix R = TAV_PhysicBodyGetMatrix(h.back_rotor->body);
    TAV_PhysicBodySetAngularVelocity(h.back_rotor->body,
                                     dVector(-R.up.x * rate, -R.up.y * rate, -R.up.z * rate, 0));
  }

  // 12. Fall limit of a dead helicopter.
  if (!h.up_rotor_joint || !engine_on) {
    btVector3 v = fuselage->getLinearVelocity();
    v.setY(HelicopterFallLimit(v.y()));
    fuselage->setLinearVelocity(v);
  }

  // 13. A wreck sets the tree cell under it on fire.
  if (!vehicle[0].intact && pole) {
    // Cells are 25 units on a 500 by 500 grid; x 1260 falls in cell 50.
    int ix = (int)M.posit.x / 25;
    int iz = (int)M.posit.z / 25;
    if (ix >= 0 && ix <= 499 && iz >= 0 && iz <= 499) {
      pole_cell_t& cell = pole[ix][iz];
      // Only a tree cell not yet burning is lit; the global flag tells the terrain that fire
      // exists.
      if (cell.tree && !cell.burning) {
        cell.burning = 1;
        g_terrain_fire = true;
      }
    }
  }

  // 14. Spotlight.
  if (engine_on && player.spotlight_on) {
    dMatrix s = M;
    // The beam starts at the reflector joint when the model reports it, else at the fuselage
    // origin; pitch then yaw are applied before it.
    if (h.reflector_joint >= 0 && h.source_model) {
      dVector p;
      if (TAV_MatrixGetModelJointStaticPosition(h.source_model, h.reflector_joint, M, p))
        s.posit = p;
    }
    s = dPitchMatrix(h.spotlight_pitch * kDegToRad) * s;
    s = dYawMatrix(h.spotlight_yaw * kDegToRad) * s;
    h.spotlight_matrix = s;

    // While either tested key is held, only one direction moves per frame, in the order left,
    // right, up, down; at g_rt 1 a step is 0.35 degrees, and the last key resets to yaw 0 and
    // pitch 10.
    if (TAV_GetKeyboardState(0xA3) || TAV_GetKeyboardState(0xA2)) {
      float step = 0.35f * g_rt;
      if (g_player_input && g_player_input->GetState(ACTION_LOOK_LEFT) > 0) {
        h.spotlight_yaw = fminf(h.spotlight_yaw + step, 45.0f);
      } else if (g_player_input && g_player_input->GetState(ACTION_LOOK_RIGHT) > 0) {
        h.spotlight_yaw = fmaxf(h.spotlight_yaw - step, -45.0f);
      } else if (g_player_input && g_player_input->GetState(ACTION_LOOK_UP) > 0) {
        h.spotlight_pitch = fmaxf(h.spotlight_pitch - step, -45.0f);
      } else if (g_player_input && g_player_input->GetState(ACTION_LOOK_DOWN) > 0) {
        h.spotlight_pitch = fminf(h.spotlight_pitch + step, 45.0f);
      } else if (TAV_GetKeyboardState(0x65)) {
        h.spotlight_yaw = 0;
        h.spotlight_pitch = 10;
      }
    }
    if (g_control_heli_cam_toggle == 2) {
      // The mouse aims by the distance it moved, at any frame length.
      h.spotlight_yaw -= mousespeed * xmouse;
      if (invertyaxis)
        h.spotlight_pitch -= mousespeed * ymouse;
      else
        h.spotlight_pitch += mousespeed * ymouse;
      // Both aim angles are clamped to plus or minus 45 degrees, as the key steps are.
      h.spotlight_yaw = fmaxf(-45.0f, fminf(45.0f, h.spotlight_yaw));
      h.spotlight_pitch = fmaxf(-45.0f, fminf(45.0f, h.spotlight_pitch));
    }
  }
}
