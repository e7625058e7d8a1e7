// The physics step and the fade-and-act machine: two half steps a frame (cut into sub-steps of
// at most 1/60 s on slow frames), the mission's collision test, the screen fade that runs a
// requested action at full darkness (pilot boards or leaves, rope work, passengers, back into the
// map), the fade quad and the camera shake. A request that would overwrite a pending mission step
// is queued so no mission step is lost. Leans on the physics world, the helicopter record, the
// mission record, the pilot and rope modules.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <GL/glew.h>

#include "TAV_Physic.h"
#include "calculates.h"
#include "buildings.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_update.h"
#include "physic_update_links.h"
#include "render.h"
#include "startup.h"
#include "tav.h"
#include "tav_sys.h"
#include "vehicles.h"

namespace {

// Requests waiting for their own fade because a mission step was pending when they came.
struct FadeRequest {
  int action;
  float speed;
  unsigned int texture;
};
constexpr int kFadeQueue = 8;
FadeRequest s_queue[kFadeQueue];
int s_queue_count = 0;

// The action of the fade-out in progress as the machine saw it last frame (-1 none), to notice a
// request written straight into the globals over a pending mission step.
int s_pending_action = -1;

// A frame's world time is cut into sub-steps no longer than the solver's own step, so a slow
// frame moves the hinged rotor and the controllers as a fast one does; a frame longer than the
// cap simulates only the cap: one second, the longest frame the frame-time factor describes
// (g_rt at most 60).
constexpr float kMaxSubStep = 1.0f / 60.0f;
constexpr float kMaxFrameStep = 1.0f;

struct PendingPush {
  btRigidBody* body;
  btVector3 force, torque;
};
std::vector<PendingPush> s_pushes;

// The force as given to applyCentralForce / applyTorque, before the body's axis factors.
btVector3 Unfactor(const btVector3& v, const btVector3& factor) {
  btVector3 r(0, 0, 0);
  for (int k = 0; k < 3; k++)
    if (factor[k] != 0.0f) r[k] = v[k] / factor[k];
  return r;
}

bool IsMissionStep(int action) {
  return action == GAME_FADE_ACTION_RESCUER_DOWN || action == GAME_FADE_ACTION_RESCUER_UP ||
         action == GAME_FADE_ACTION_PASSENGER_TAKE || action == GAME_FADE_ACTION_PASSENGER_DROP;
}

void Enqueue(int action, float speed, unsigned int texture) {
  if (s_queue_count >= kFadeQueue) {
    AddToLog("fade queue full, request dropped: action", action);
    return;
  }
  s_queue[s_queue_count++] = {action, speed, texture};
}

void StartFade(int action, float speed, unsigned int texture) {
  g_game_fade_status = 1;
  g_game_fade_speed = speed;
  g_game_fade_action = action;
  g_game_fade_texture = texture;
}

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

// The passenger becomes a clone of the rescued person (actions 8 and 10).
void ClonePassenger(bool clear_rope) {
  const int index = g_helicopter.rescue_actor_index;
  if (index < 0 || index > 26) return;
  // The person hangs beside the rescuer until the hoist has reeled them in. When the rescuer
  // already went up (the hoist was reeled in, or the rope taken away, before this dark point)
  // there is no rope to hang from: the person comes aboard with him at once. A figure left in the
  // world without its rope would never be reeled in, and the next part's goals wait for it.
  if (FlightRopeHoistOut() && g_helicopter.rescuer.in_world) {
    TAV_Actor& passenger = g_helicopter.passenger;
    if (passenger.in_world) passenger.model.Unload(0);
    ActorClone(&passenger, &g_actor_source[index]);
    passenger.in_world = 1;
    passenger.visible = 1;
    passenger.released = 0;
    ActorSetAnimation(&passenger, 4);
  }
  g_helicopter.rescue_actor_index = -1;
  if (clear_rope && MissionPart(g_mission.part_index)) {
    MissionPart(g_mission.part_index)->rope_kind = 0;
    FlightRopeSet(0);
  }
}

game_missions_part_t* CurrentPart() { return MissionPart(g_mission.part_index); }

void ActionPlayerEnter() {
  const int source = TAV_PlaySound(sfx[29]);
  if (source >= 0) {
    // The radio loop starts at a random point.
    const double at = TAV_Rndi(0, 100000) * 0.00001 * TAV_GetSoundSourceEndOffset(source);
    TAV_SetSoundSourceOffset(source, static_cast<int>(at));
  }
  if (FlightPilotOnFoot() && FlightPilotBody()) {
    FlightPilotSetOnFoot(false);
    FlightPilotDelete();
    g_map = true;
  }
}

void ActionPlayerLeave() {
  TAV_StopSound(sfx[29]);
  const bool plane = FlightPlaneFlown();
  btRigidBody* craft = plane ? FlightPlaneBody() : Fuselage();
  if (!FlightPilotOnFoot() && !FlightPilotBody()) {
    FlightPilotSetOnFoot(true);
    if (craft) {
      dMatrix m = TAV_PhysicBodyGetMatrix(craft);
      const dVector exit_point = GameFadeExitPoint();
      m.posit = dVector(exit_point.x, exit_point.y, exit_point.z, 1.0f);
      FlightPilotCreate(m);
      // A pilot who jumps from high up with nothing under the door fails the mission when he lands.
      if (m_dynamicsWorld) {
        btVector3 point, normal;
        btRigidBody* below = TAV_PhysicGetRayBody(
            m_dynamicsWorld, btVector3(exit_point.x, exit_point.y, exit_point.z),
            btVector3(exit_point.x, exit_point.y - 10.0f, exit_point.z),
            COLLISION_MASK_RAY_IGNORE_NO_RESPONSE, FlightPilotBody(), point, normal);
        if (!below && vehicle[0].posit[1] - fmaxf(vehicle[0].land_height, 0.0f) > 10.0f)
          g_contact_force_mission_failed = 1;
      }
    }
  } else if (btRigidBody* pilot = FlightPilotBody()) {
    FlightPilotSetOnFoot(true);
    if (craft) {
      dMatrix m = TAV_PhysicBodyGetMatrix(craft);
      const float d = 0.25f * vehicle[0].camera_dist;
      m.posit = dVector(m.posit.x + d * m.front.x + 0.25f * m.up.x,
                        m.posit.y + d * m.front.y + 0.25f * m.up.y,
                        m.posit.z + d * m.front.z + 0.25f * m.up.z, 1.0f);
      TAV_PhysicBodySetMatrix(pilot, m);
    }
  }
  if (g_perspective != 60.0f) g_perspective = g_perspective_target = 60.0f;
  g_map = false;
}

void ActionPassengerTake() {
  game_missions_part_t* p = CurrentPart();
  if (!p) {
    // A last part that moved on by itself (water fill, drop into water) has nothing left to
    // apply: the mission's success steps alone.
    if (g_mission.part_max > 0 && g_mission.part_index >= g_mission.part_max) MissionPartComplette();
    return;
  }
  if (p->remove_rope) FlightRopeDelete();
  if (p->remove_object && g_mission.object_max != 0) {
    // Exactly the buildings the build appended: objects that made no building count in
    // object_max, and the map's own buildings stay.
    RemoveMissionBuildings();
    g_mission.object_max = 0;
  }
  if (p->object_unreplace >= 0 && p->object_unreplace < MISSION_MAX_OBJECT_REPLACE)
    ObjectUnReplace(&g_mission.object_replace[p->object_unreplace]);
  MissionPartComplette();
  ClonePassenger(true);
}

void ActionPassengerDrop() {
  game_missions_part_t* p = CurrentPart();
  if (p && p->remove_rope) FlightRopeDelete();
  MissionPartStep();
  ClonePassenger(false);
}

void ActionReturnToLevel(float dt) {
  btRigidBody* body = Fuselage();
  if (!body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(body);
  const float a = fast_atan2f(m.posit.x - 6250.0f, m.posit.z - 6250.0f);
  dMatrix turned = dYawMatrix((a / 0.017453292f + 180.0f) * 0.017453292f);
  turned.posit = dVector(m.posit.x, m.posit.y, m.posit.z, 1.0f);
  if (dt != 0.0f) {
    turned.posit.x += dt * turned.right.x;
    turned.posit.y += dt * turned.right.y;
    turned.posit.z += dt * turned.right.z;
  }
  TAV_PhysicBodySetMatrix(body, turned);
}

float s_last_dt = 0.0f;

void FadeMachine() {
  if (g_game_fade_status > 2) {
    AddToLog("fade status out of range, fade stopped:", static_cast<int>(g_game_fade_status));
    g_game_fade_status = 0;
    return;
  }
  // A request written over a pending mission step: the step runs first, the request after it.
  if (g_game_fade_status == 1 && s_pending_action >= 0 &&
      s_pending_action != g_game_fade_action && IsMissionStep(s_pending_action)) {
    AddToLog("fade request queued behind a pending mission step: action", g_game_fade_action);
    Enqueue(g_game_fade_action, g_game_fade_speed, g_game_fade_texture);
    g_game_fade_action = s_pending_action;
  }
  if (!(g_game_fade_speed > 0.0f) || !std::isfinite(g_game_fade_speed)) g_game_fade_speed = 0.05f;

  if (!g_game_fade_done) {
    if (g_game_fade_status == 1) {
      g_game_fade += g_game_fade_speed * g_rt;
      if (g_game_fade > 1.0f) {
        g_game_fade = 1.0f;
        g_game_fade_done = true;
      }
    } else if (g_game_fade_status == 2) {
      g_game_fade -= g_game_fade_speed * g_rt;
      if (g_game_fade < 0.0f) {
        g_game_fade = 0.0f;
        g_game_fade_done = true;
      }
    }
  } else {
    if (g_game_fade_status == 1) {
      g_game_fade_status = 2;  // the fade-in starts from 1.0 next frame
      GameFadeRunAction(g_game_fade_action, s_last_dt);
    } else if (g_game_fade_status == 2) {
      g_game_fade_status = 0;
    }
    g_game_fade_done = false;
    g_game_fade_texture = 0;
  }
  if (g_game_fade_action == GAME_FADE_ACTION_PREPARE_LEVEL) {
    g_game_fade_action = GAME_FADE_ACTION_NONE;
    PrepareLevel();
  }
}

}  // namespace

dVector GameFadeExitPoint() {
  const bool plane = FlightPlaneFlown();
  btRigidBody* craft = plane ? FlightPlaneBody() : Fuselage();
  if (!craft) return dVector(vehicle[0].posit[0], vehicle[0].posit[1], vehicle[0].posit[2], 1.0f);
  const dMatrix m = TAV_PhysicBodyGetMatrix(craft);
  const int door = plane ? FlightPlaneDoorJoint() : g_helicopter.door0_joint;
  dVector p;
  if (door >= 0 && TAV_PhysicBodyGetJointPosition(craft, door, p))
    return dVector(p.x, p.y, p.z, 1.0f);
  if (plane) {
    const float r = FlightPlaneRadius();
    return dVector(m.posit.x - 0.25f * r * m.right.x + 0.25f * m.up.x,
                   m.posit.y - 0.25f * r * m.right.y + 0.25f * m.up.y,
                   m.posit.z - 0.25f * r * m.right.z + 0.25f * m.up.z, 1.0f);
  }
  const float d = 0.25f * vehicle[0].camera_dist;
  return dVector(m.posit.x + d * m.front.x + 0.25f * m.up.x,
                 m.posit.y + d * m.front.y + 0.25f * m.up.y,
                 m.posit.z + d * m.front.z + 0.25f * m.up.z, 1.0f);
}

void GameFadeRunAction(int action, float dt) {
  switch (action) {
    case GAME_FADE_ACTION_PLAYER_ENTER:
      ActionPlayerEnter();
      break;
    case GAME_FADE_ACTION_PLAYER_LEAVE:
      ActionPlayerLeave();
      break;
    case GAME_FADE_ACTION_ROPE_CONNECT:
    case GAME_FADE_ACTION_ROPE_RELEASE:
    case GAME_FADE_ACTION_RESCUER_DOWN:
    case GAME_FADE_ACTION_RESCUER_UP:
      FlightRopeFadeAction(action);
      break;
    case GAME_FADE_ACTION_PASSENGER_TAKE:
      ActionPassengerTake();
      break;
    case GAME_FADE_ACTION_PASSENGER_DROP:
      ActionPassengerDrop();
      break;
    case GAME_FADE_ACTION_RETURN_TO_LEVEL:
      ActionReturnToLevel(dt);
      break;
    default:
      break;
  }
}

void GameFadeRequest(int action, float speed, unsigned int texture) {
  if (g_game_fade_status == 1 && g_game_fade_action != action &&
      IsMissionStep(g_game_fade_action)) {
    AddToLog("fade request queued behind a pending mission step: action", action);
    Enqueue(action, speed, texture);
    return;
  }
  StartFade(action, speed, texture);
}

void GameFadeClear() {
  s_queue_count = 0;
  s_pending_action = -1;
  g_game_fade_status = 0;
  g_game_fade_done = false;
  g_game_fade = 0.0f;
  g_game_fade_texture = 0;
}

float PhysicFrameStep(float dt) {
  if (!std::isfinite(dt) || dt <= 0.0f) return 0.0f;
  return fminf(dt, kMaxFrameStep);
}

void PhysicStepFrame(btDynamicsWorld* world, float dt) {
  dt = PhysicFrameStep(dt);
  if (!world || dt <= 0.0f) return;
  const float half = dt / 2.0f;
  const int n = std::max(1, static_cast<int>(ceilf(half / kMaxSubStep - 1e-4f)));
  const float sub = half / static_cast<float>(n);
  // Bullet clears every body's force and torque at the end of each step call: the controllers'
  // push of this frame is saved and given again to each sub-step of the first half.
  std::vector<PendingPush>& pushes = s_pushes;
  pushes.clear();
  if (n > 1) {
    const btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); i++) {
      btRigidBody* b = btRigidBody::upcast(objects[i]);
      if (!b || b->getInvMass() == 0.0f) continue;
      const btVector3 f = b->getTotalForce(), t = b->getTotalTorque();
      if (f.isZero() && t.isZero()) continue;
      pushes.push_back({b, Unfactor(f, b->getLinearFactor()), Unfactor(t, b->getAngularFactor())});
    }
  }
  for (int i = 0; i < n; i++) {
    if (i > 0)
      for (const PendingPush& p : pushes) {
        p.body->applyCentralForce(p.force);
        p.body->applyTorque(p.torque);
      }
    world->stepSimulation(sub, 0, kMaxSubStep);
  }
  for (int i = 0; i < n; i++) world->stepSimulation(sub, 0, kMaxSubStep);
}

float UpdatePhysicStep(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  // A step without time steps nothing (a zero step would only put back the motion states of
  // bodies moved since the last step).
  if (!m_dynamicsWorld || dt <= 0.0f) return 0.0f;
  const double t0 = GetGameTime();
  if (FlightPlaneFlown()) FlightPlaneUpdate();
  PhysicStepFrame(m_dynamicsWorld, dt);
  return static_cast<float>(GetGameTime() - t0);
}

void UpdatePhysicActions(float dt) {
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  s_last_dt = dt;
  MissionIsActorHeliCollision();
  if (!editmode && g_game_fade_status != 0) FadeMachine();
  // A queued request gets its own fade once the machine is idle.
  if (!editmode && g_game_fade_status == 0 && s_queue_count > 0) {
    const FadeRequest r = s_queue[0];
    for (int i = 1; i < s_queue_count; i++) s_queue[i - 1] = s_queue[i];
    s_queue_count--;
    StartFade(r.action, r.speed, r.texture);
  }
  s_pending_action = g_game_fade_status == 1 ? g_game_fade_action : -1;
  FlightRopeCheck();
}

void UpdatePhysic(float dt) {
  if (m_dynamicsWorld && std::isfinite(dt) && dt > 0.0f) g_physic_time = UpdatePhysicStep(dt);
  UpdatePhysicActions(dt);
}

void RenderFade() {
  if (editmode) {
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    if (!g_pause) {
      const float w = TAV_WIN_W / 2.0f, h = TAV_WIN_H / 2.0f;
      DrawBQuad(static_cast<int>(gt_map_target), 0, 1, 1, 0, w - 5, w + 5, h + 5, h - 5);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return;
  }
  if (g_game_fade <= 0.0f) return;
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  if (g_game_fade_texture) {
    glColor4f(1, 1, 1, g_game_fade);
    DrawBQuad(static_cast<int>(g_game_fade_texture), 0, 1, 1, 0, 0, static_cast<float>(scwidth),
              static_cast<float>(scheight), 0);
  } else {
    glColor4f(0, 0, 0, g_game_fade);
    DrawBQuad(0, 0, 1, 1, 0, 0, static_cast<float>(scwidth), static_cast<float>(scheight), 0);
  }
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

static float CamMovement(float& s, float& target) {
  if (target > s)
    s += 0.1f * g_rt * (target - s);
  else if (target < s)
    s -= 0.1f * g_rt * (s - target);
  int k = static_cast<int>(0.2f * fps);
  if (k < 2) k = 2;
  if (rand() % k == 0) target = (rand() % 600 * 0.01f - 3.0f) / 25.0f;
  return s;
}

float CamMovementX() { return CamMovement(cammove[0], cammove[2]); }
float CamMovementY() { return CamMovement(cammove[1], cammove[3]) * 0.5f; }
