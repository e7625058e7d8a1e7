// The pilot's per-frame step: slope probe, jump, floating at the sea surface and the terrain
// clamp, walking pushes, stepping up low edges, the free-flight tutorial step, friction while
// walking, the view bob, keeping the capsule upright and facing the camera, and the use input
// that asks the fade machine to let him leave or board the helicopter or the aeroplane. Leans on
// the physics layer and controller, the physics world, the action map, the ground height, the
// helicopter and aeroplane records and the fade machine.
#include <cmath>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "collision.h"
#include "dlc.h"
#include "menu.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "startup.h"
#include "tav.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// Latches and phases of the step, kept from frame to frame.
struct PilotState {
  bool first = true;
  dVector last_posit{0, 0, 0, 0};
  bool kjump = false;
  bool ken = false;
  bool changezero = false;
  float aangle = 0, apos = 0, ypos = 0;
};
PilotState s;

float Action(int action) { return g_player_input ? g_player_input->GetState(action) : 0.0f; }

float Wrap360(float a) { return a > 360.0f ? a - 360.0f : a; }

void PlaceAtHeight(btRigidBody* body, float y) {
  dMatrix m = TAV_PhysicBodyGetMatrix(body);
  m.posit.y = y;
  TAV_PhysicBodySetMatrix(body, m);
}

// A low edge in his way (a kerb, the start pad's slab) is stepped up as he walks into it: the
// capsule alone cannot climb a third of a unit, so a helicopter standing on its pad was out of
// reach. Only an edge is stepped (a face touching him at the ankles with a flat top at most
// kStepUp higher), not a slope, and only while he stands on something: he is set on the top just
// past the edge.
constexpr float kRadius = 0.8f;   // capsule radius
constexpr float kFeet = 0.95f;    // capsule centre above the soles: radius + half height 0.15
constexpr float kStepUp = 0.5f;   // the highest edge stepped up

void StepUp(btRigidBody* body) {
  if (!m_dynamicsWorld) return;
  const dVector& push = g_control_player->input_linear_force;
  const float len = sqrtf(push.x * push.x + push.z * push.z);
  if (len <= 0.0f) return;
  const btVector3 dir(push.x / len, 0.0f, push.z / len);
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const btVector3 centre(m.posit.x, m.posit.y, m.posit.z);
  const float feet = m.posit.y - kFeet;
  const int mask = COLLISION_MASK_RAY_IGNORE_NO_RESPONSE;
  btVector3 point, normal;
  if (!TAV_PhysicGetRayBody(m_dynamicsWorld, centre, btVector3(centre.x(), feet - 0.15f, centre.z()), mask,
                            body, point, normal))
    return;  // in the air
  const btVector3 ankle(centre.x(), feet + 0.1f, centre.z());
  if (!TAV_PhysicGetRayBody(m_dynamicsWorld, ankle, ankle + dir * (kRadius + 0.1f), mask, body, point, normal) ||
      std::fabs(normal.y()) > 0.5f)
    return;  // nothing at his feet
  const float to_edge = (point - ankle).dot(dir);
  const btVector3 over = point + dir * 0.2f;
  if (!TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(over.x(), feet + kStepUp + 0.1f, over.z()),
                            btVector3(over.x(), feet, over.z()), mask, body, point, normal) ||
      normal.y() < 0.9f)
    return;  // a wall, or a slope
  const float rise = point.y() - feet;
  if (rise <= 0.0f || rise > kStepUp + 0.01f) return;
  dMatrix placed = m;
  placed.posit.x += dir.x() * (to_edge + 0.1f);
  placed.posit.y += rise + 0.02f;
  placed.posit.z += dir.z() * (to_edge + 0.1f);
  TAV_PhysicBodySetMatrix(body, placed);
}

// Movement steps; returns nothing, writes the view outputs.
void Walk(btRigidBody* body) {
  const dMatrix p = TAV_PhysicBodyGetMatrix(body);
  const dVector q(p.posit.x, p.posit.y + 0.4f, p.posit.z, 0.0f);
  if (s.first) {
    s.last_posit = q;
    s.first = false;
  }

  // Slope: nothing pushes uphill beyond 15 degrees.
  float k = 1.0f;
  if (m_dynamicsWorld) {
    float ground = 1.0f;
    k = TAV_PhysicGetSpeedReduction(
        m_dynamicsWorld, btVector3(q.x, q.y, q.z),
        btVector3(g_player_contact_max.x, g_player_contact_max.y - 0.1f, g_player_contact_max.z),
        15.0f, btVector3(q.x - s.last_posit.x, q.y - s.last_posit.y, q.z - s.last_posit.z),
        ground);
  }
  s.last_posit = q;
  g_player_contact_max = q;

  const bool fell = g_contact_force_mission_failed >= 2;
  if (!fell) {
    const float jump = Action(ACTION_JUMP);
    if (jump > 0.0f && !s.kjump) {
      s.kjump = true;
      if (m_dynamicsWorld &&
          TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(p.posit.x, p.posit.y, p.posit.z),
                               btVector3(p.posit.x, p.posit.y - 1.1f, p.posit.z))) {
        btVector3 v = body->getLinearVelocity();
        v.setY(v.y() + 5.0f);
        body->setLinearVelocity(v);
      }
    } else if (jump == 0.0f) {
      s.kjump = false;
    }
  }

  // He floats at the sea surface and never sinks into the ground.
  {
    const dMatrix m = TAV_PhysicBodyGetMatrix(body);
    const float y = m.posit.y;
    if (y - 0.3f < 0.1f) {
      g_player_underwater = true;
      PlaceAtHeight(body, 0.3f);
    } else {
      g_player_underwater = false;
      const float g = GetLandHeight(m.posit.x, m.posit.z);
      if (y < g + 0.2f) PlaceAtHeight(body, g + 0.3f);
    }
  }

  float speed = 1.0f, b = 0.0f;
  if (!fell) {
    const float run = Action(ACTION_RUN);
    speed = run > 0.0f ? 2.0f * run : 1.0f;
    if (g_player_underwater) speed *= 0.75f;
    const float push = speed * k;
    float v;
    if ((v = Action(ACTION_WALK_FORWARD)) > 0.0f) {
      g_control_player->SetLinearFront(-push * v);
      b = v;
    }
    if ((v = Action(ACTION_WALK_BACK)) > 0.0f) {
      g_control_player->SetLinearFront(push * v);
      b = v;
    }
    if ((v = Action(ACTION_WALK_LEFT)) > 0.0f) {
      g_control_player->SetLinearRight(push * v);
      b = 0.75f * v;
    }
    if ((v = Action(ACTION_WALK_RIGHT)) > 0.0f) {
      g_control_player->SetLinearRight(-push * v);
      b = 0.75f * v;
    }
  }

  if (b > 0.0f && !g_player_underwater) StepUp(body);

  // Free-flight tutorial: the pilot has walked up to the helicopter.
  if (czyfreefly && tutorialtext == 1 && !g_heli_dlc.active && g_helicopter.body &&
      g_helicopter.body->body) {
    const dMatrix pm = TAV_PhysicBodyGetMatrix(body);
    const dMatrix hm = TAV_PhysicBodyGetMatrix(g_helicopter.body->body);
    if (Radius3dCollisionRadius3d(pm.posit.x, pm.posit.y, pm.posit.z, 0.6f, hm.posit.x,
                                  hm.posit.y, hm.posit.z, 0.25f * vehicle[0].camera_dist))
      tutorialtext = 2;
  }

  // Walking without friction: the capsule would otherwise stick to the ground.
  if (b > 0.0f && !s.changezero) {
    TAV_PhysicBodySetZeroFriction(body, false);
    s.changezero = true;
  } else if (b == 0.0f && s.changezero) {
    TAV_PhysicBodySetZeroFriction(body, true);
    s.changezero = false;
  }

  if (b != 0.0f) {
    const float f = speed * k * g_rt;
    s.aangle = Wrap360(s.aangle + 0.1f * b * f);
    s.apos = Wrap360(s.apos + 0.2f * b * f);
    s.ypos = Wrap360(s.ypos + 0.15f * b * f);
    g_rot_z = sinf(s.aangle) * b;
    if (g_player_underwater)
      g_trs_y = -(0.25f * cosf(s.ypos) * b + 1.75f);
    else
      g_trs_y = 0.05f * cosf(s.apos) * b;
  }
}

// Upright, facing yaw, falling no faster than 30 units per second.
void Upright(btRigidBody* body, float yaw) {
  btVector3 v = body->getLinearVelocity();
  const float vy = v.y() < -30.0f ? -30.0f : v.y();
  g_control_player->Update();
  const dMatrix cur = TAV_PhysicBodyGetMatrix(body);
  dMatrix m = dYawMatrix(yaw * 0.017453292f);
  m.posit = cur.posit;
  TAV_PhysicBodySetMatrix(body, m);
  body->setLinearVelocity(btVector3(v.x(), vy, v.z()));
  body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
}

bool DoorZone(btRigidBody* craft, int joint, float radius, const dVector& p) {
  dVector d;
  if (!craft || joint < 0 || !TAV_PhysicBodyGetJointPosition(craft, joint, d)) return false;
  return Radius3dCollisionRadius3d(p.x, p.y, p.z, 0.6f, d.x, d.y, d.z, radius);
}

void RequestLeave() {
  if (czyfreefly && tutorialtext == 14) tutorialtext = 15;
  GameFadeRequest(GAME_FADE_ACTION_PLAYER_LEAVE, 0.05f);
  helisoundin = false;
}

void RequestBoard() {
  if (czyfreefly && tutorialtext == 2) tutorialtext = 3;
  GameFadeRequest(GAME_FADE_ACTION_PLAYER_ENTER, 0.05f);
  if (g_camera_mode == 2) helisoundin = true;
}

void Use() {
  const bool on_foot = g_player_active && g_physic_player && g_physic_player->body;
  dVector p(0, 0, 0, 1);
  if (on_foot) p = TAV_PhysicBodyGetMatrix(g_physic_player->body).posit;
  if (!g_heli_dlc.active) {
    const bool rotor = g_helicopter.up_rotor_joint != nullptr;
    if (!g_player_active) {
      if (!player.engine_on && rotor) RequestLeave();
      return;
    }
    if (!on_foot || !rotor || !g_helicopter.body) return;
    btRigidBody* craft = g_helicopter.body->body;
    if (DoorZone(craft, g_helicopter.door0_joint, g_helicopter.door_radius, p) ||
        DoorZone(craft, g_helicopter.door1_joint, g_helicopter.door_radius, p))
      RequestBoard();
    return;
  }
  if (!g_player_active) {
    if (!g_plane_object.engine_on && g_plane_object.body && g_plane_object.body->body)
      RequestLeave();
    return;
  }
  if (!on_foot || g_plane_object.crash || !g_plane_object.body) return;
  btRigidBody* craft = g_plane_object.body->body;
  if (DoorZone(craft, g_plane_object.door0_joint, g_plane_object.door_radius, p) ||
      DoorZone(craft, g_plane_object.door1_joint, g_plane_object.door_radius, p))
    RequestBoard();
}

}  // namespace

void PlayerUpdateClearState() { s = PilotState(); }

void PlayerUpdate(float yaw) {
  btRigidBody* body = g_physic_player ? g_physic_player->body : nullptr;
  const bool on_foot = g_player_active && body && g_control_player;
  if (on_foot && !editmode) Walk(body);
  if (on_foot) Upright(body, yaw);

  if (editmode || g_contact_force_mission_failed > 1) return;
  const bool key = TAV_GetKeyboardState(13) || TAV_GetKeyboardPress(13);  // Enter, also a quick tap
  const float use = Action(ACTION_USE);
  if ((key || use > 0.0f) && !s.ken) {
    s.ken = true;
    Use();
  } else if (!key && use == 0.0f) {
    s.ken = false;
  }
}
