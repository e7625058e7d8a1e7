// Walker motion, once a frame per walker: obstacles (pilot, aircraft, mission target buildings)
// stop it, it turns toward a spot near its target point, walks or drives there, picks the next
// point, stops and plays animation steps, crouches under a turning rotor, stands as a static
// obstacle while stopped, follows the ground by a ray and advances its skeleton only when seen.
// Leans on the actor module, the walker set-up, the physics layer, the helicopter, pilot and
// aeroplane bodies, the building table and the real-time clock.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "TAV_Physic.h"
#include "airplane.h"
#include "buildings.h"
#include "collision.h"
#include "dlc.h"
#include "gui_pick.h"
#include "missions.h"
#include "missions_walkers_internal.h"
#include "physic.h"
#include "physic_pilot.h"
#include "render.h"
#include "startup.h"
#include "tav_frustum.h"
#include "tav_sys.h"
#include "vehicles.h"

namespace {

// Half extents of the box a standing person becomes for the others.
const btVector3 kPersonBox(0.2f, 0.9f, 0.2f);

int32_t Now() { return static_cast<int32_t>(g_time_real); }

bool BodyAt(TAV_PhysicRigid* rigid, dVector& out) {
  if (!rigid || !rigid->body) return false;
  out = TAV_PhysicBodyGetMatrix(rigid->body).posit;
  return true;
}

bool Touches(const dVector& a, float ra, const dVector& b, float rb) {
  return Radius3dCollisionRadius3d(a.x, a.y, a.z, ra, b.x, b.y, b.z, rb);
}

// Step 1: something the walker must stop for; its position in near_at.
bool FindObstacle(t_actor_walker* w, dVector& near_at) {
  const dVector& p = w->actor.posit;
  const float r = 2.0f * w->actor.model.radius_origin;
  dVector at;
  if (g_player_active && BodyAt(g_physic_player, at) && Touches(p, r, at, 1.0f)) {
    near_at = at;
    return true;
  }
  if (g_heli_dlc.active) {
    if (BodyAt(g_plane_object.body, at) &&
        Touches(p, r, at, 0.75f * g_plane_object.model.radius_origin)) {
      near_at = at;
      return true;
    }
  } else if (BodyAt(g_helicopter.body, at) &&
             Touches(p, r, at, 0.75f * m_model[0].radius_origin)) {
    near_at = at;
    return true;
  }
  const int parts = g_mission.part_max < MISSION_MAX_PARTS ? g_mission.part_max : MISSION_MAX_PARTS;
  for (int i = 0; i < parts; i++) {
    const game_missions_part_t& part = g_mission.part[i];
    const int targets = part.target_max < MISSION_MAX_TARGETS ? part.target_max : MISSION_MAX_TARGETS;
    for (int t = 0; t < targets; t++) {
      const game_missions_target_t& target = part.target[t];
      const int b = target.target_object_index;
      if (target.done || b < 0 || b >= MAXBUILDINGS || b >= MAX_BUILDINGS) continue;
      const int type = building[b].type;
      if (type < 0 || type >= MAX_BUILDING_MODELS) continue;
      if (BodyAt(g_physic_building[b].body, at) &&
          Touches(p, r, at, 0.75f * b_model[type].radius_origin)) {
        near_at = at;
        return true;
      }
    }
  }
  return false;
}

// Step 4: turns the actor toward target_yaw; returns the turn's size (0 without a heading).
float Turn(t_actor_walker* w, bool heading) {
  if (!heading) return 0;
  float& yaw = w->actor.yaw;
  while (yaw - w->target_yaw > 180.0f) yaw -= 360.0f;
  while (w->target_yaw - yaw > 180.0f) yaw += 360.0f;
  float diff = std::fabs(yaw - w->target_yaw);
  if (diff > 45.0f) diff = 45.0f;
  const float step = 0.075f * diff * g_rt;
  yaw += yaw < w->target_yaw ? step : -step;
  if (yaw > 360.0f) yaw -= 360.0f;
  if (yaw < 0.0f) yaw += 360.0f;
  return diff;
}

void HeadFor(t_actor_walker* w, float x, float z) {
  w->target_yaw = TAV_LookAtX(w->actor.posit.x, w->actor.posit.z, x, z);
}

void Advance(t_actor_walker* w, float step) {
  const float yaw = w->actor.yaw * 0.017453292f;
  w->actor.posit.x += std::sin(yaw) * step * g_rt;
  w->actor.posit.z += std::cos(yaw) * step * g_rt;
}

bool Arrived(const t_actor_walker* w) {
  const float dx = w->target_posit[0] - w->actor.posit.x;
  const float dz = w->target_posit[2] - w->actor.posit.z;
  return std::sqrt(dx * dx + dz * dz) < 1.0f;
}

// Speed and animation rate while turning: slower the sharper the turn.
float TurnFactor(float diff) { return 1.0f - (diff < 180.0f ? diff : 180.0f) / 180.0f; }

// The target point is reached and becomes the current one; true when the walker stops there
// (the point has steps and the draw falls below its idle chance).
bool ReachTarget(t_actor_walker* w) {
  w->point_index = WalkerPointIndex(w, w->target_index);
  const t_program_point& pt = w->point[w->point_index];
  if (pt.point_anim_max <= 0 || TAV_Rndi(0, 100) >= pt.idle) return false;
  w->idle = 1;
  w->walking = 0;
  return true;
}

TAV_PhysicRigid* StaticBox(const dMatrix& matrix) {
  if (!m_dynamicsWorld) return nullptr;
  dMatrix m = matrix;
  m.posit.y += 0.6f;
  return new TAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(kPersonBox), 0.0f, m);
}

// Step 5.2.1: whether the step being played (or the stop) is over.
bool StepEnded(t_actor_walker* w) {
  if (!w->step_loop) return w->actor.model.GetDoneAnimation(true);
  if (w->step_delay < 0) return false;
  const int32_t limit = w->step_delay == 0 ? w->stop_delay : w->step_delay;
  return Now() - w->step_time > limit;
}

// Step 5: a person.
void UpdatePerson(t_actor_walker* w, bool near, bool under, float diff, float& anim_speed) {
  TAV_Actor* a = &w->actor;
  if (w->walking && !near) {
    const bool walk_b = a->anim == 18 || a->anim == 19;
    Advance(w, w->speed * (walk_b ? 0.75f : 1.0f));
    anim_speed = TurnFactor(diff);
    if (Arrived(w)) {
      ReachTarget(w);
      WalkerChooseTarget(w, w->point_index);
    }
  } else if (!w->walking) {
    const t_program_point& pt = w->point[WalkerPointIndex(w, w->point_index)];
    bool due = w->idle != 0;
    bool wait = false;
    if (!w->idle) {
      if (StepEnded(w))
        due = pt.repeat && TAV_Rndi(0, 99) < pt.idle;
      else
        wait = true;
    }
    bool stopped_here = false;
    if (!wait) {
      const int steps = pt.point_anim_max < WALKER_STEP_MAX ? pt.point_anim_max : WALKER_STEP_MAX;
      if (due && !under && steps > 0) {
        const int k = steps == 1 ? 0 : TAV_Rndi(0, steps - 1);
        const t_point_anim_data& s = pt.point_anim_data[k];
        w->step_loop = s.loop;
        w->step_delay = s.delay;
        w->step_anim = s.index;
        ActorSetAnimation(a, s.index, s.loop != 0);
        w->walking = s.index == a->actor_walk || s.index == 2;
        if (w->step_delay > 0) {
          w->step_delay = TAV_Rndi(1000, w->step_delay);
          w->step_time = Now();
        }
        w->idle = 0;
        stopped_here = near;
      } else if (w->point_max < 2) {
        w->idle = 0;
      } else if (near) {
        // Restarting the idle set every frame would freeze the pose; under a turning rotor the
        // crouch stays (switching to idle would flicker with it every frame).
        if (!under && a->anim != 0) ActorSetAnimation(a, 0, true);
        w->idle = 0;
      } else {
        ActorSetAnimation(a, a->actor_walk, true);
        w->walking = 1;
        w->idle = 0;
      }
    }
    if (!stopped_here) HeadFor(w, w->target_posit[0], w->target_posit[2]);
    anim_speed = 1.0f;
  }
  // Step 5.3: a person standing near something is an obstacle for it.
  if (!w->walking && near) {
    if (!w->body) w->body = StaticBox(w->matrix);
  } else {
    WalkerDeleteBody(w);
  }
}

// Step 6: a vehicle.
void UpdateVehicle(t_actor_walker* w, bool near, float diff) {
  const bool moving = w->drive >= 1;
  if (w->drive == 2) {
    w->vehicle_speed += 0.001f;
    if (w->vehicle_speed > w->speed) w->vehicle_speed = w->speed;
  } else if (w->drive == 1) {
    w->vehicle_speed -= 0.01f;
    if (w->vehicle_speed < 0) {
      w->vehicle_speed = 0;
      w->drive = 0;
      WalkerDeleteBody(w);
      if (m_dynamicsWorld && w->actor.model.num_vertices)
        w->body = new TAV_PhysicRigid(m_dynamicsWorld, &w->actor.model, 0.0f, 6, w->matrix);
    }
  }
  if (moving) {
    Advance(w, w->vehicle_speed * TurnFactor(diff));
    if (Arrived(w)) {
      if (ReachTarget(w)) w->drive = 1;  // brakes to a stop
      // A vehicle keeps its direction: no new draw.
      const t_program_point& pt = w->point[w->point_index];
      WalkerSetTarget(w, w->reverse_dir ? pt.prev : pt.next);
    }
  }
  if (w->drive != 0) return;
  if ((!w->idle && Now() - w->step_time <= w->stop_delay) || near) return;
  if (!w->idle) {
    HeadFor(w, w->target_posit[0], w->target_posit[2]);
    w->drive = 2;
    w->walking = 1;
    WalkerDeleteBody(w);
    return;
  }
  const t_program_point& pt = w->point[WalkerPointIndex(w, w->point_index)];
  if (pt.point_anim_max <= 0 || pt.point_anim_data[0].delay < 1) return;
  w->stop_delay = TAV_Rndi(1000, pt.point_anim_data[0].delay);
  w->step_time = Now();
  w->idle = 0;
  w->walking = 0;
}

// Step 7: height and placement.
void Place(t_actor_walker* w) {
  TAV_Actor& a = w->actor;
  if (!w->actor_raycast) a.posit.y = w->actor_y;
  w->matrix = ActorMatrix(&a);
  if (!w->actor_collision || !w->actor_raycast || !m_dynamicsWorld) return;
  btVector3 hit, normal;
  const btVector3 from(a.posit.x, a.posit.y + 0.5f, a.posit.z);
  const btVector3 to(a.posit.x, a.posit.y - 1000.0f, a.posit.z);
  btRigidBody* own = w->body ? w->body->body : nullptr;
  if (!TAV_PhysicGetRayBody(m_dynamicsWorld, from, to, 0, own, hit, normal)) return;
  a.posit.y = hit.y();
  if (!w->vehicle) {
    w->matrix = ActorMatrix(&a);
    return;
  }
  if (normal.length() <= 0.2f) return;
  const dMatrix ground = dgGrammSchmidt(dVector(normal.x(), normal.y(), normal.z(), 0.0f));
  w->matrix = dRollMatrix(-90.0f * 0.017453292f) * dYawMatrix(a.yaw * 0.017453292f) * ground;
  w->matrix.posit = dVector(hit.x(), hit.y(), hit.z(), 1.0f);
}

// Step 8.1: whether the camera sees the walker (a ray to it meets its own box first).
bool SeenFromCamera(t_actor_walker* w) {
  if (!m_dynamicsWorld) return true;
  TAV_PhysicRigid* box = StaticBox(w->matrix);
  m_dynamicsWorld->performDiscreteCollisionDetection();
  btVector3 hit, normal;
  const btVector3 eye(cam.x, cam.y, cam.z);
  const btVector3 at(w->actor.posit.x, w->actor.posit.y + 0.3f, w->actor.posit.z);
  btRigidBody* first = TAV_PhysicGetRayBody(m_dynamicsWorld, eye, at, 0, nullptr, hit, normal);
  const bool seen = first && box && first == box->body;
  delete box;
  return seen;
}

}  // namespace

void ActorWalkerUpdate(t_actor_walker* w, bool) {
  if (!w) return;
  TAV_Actor* a = &w->actor;
  dVector near_at(0, 0, 0, 1);
  const bool near = w->actor_collision && FindObstacle(w, near_at);
  if (near) {
    if (!w->vehicle && w->walking) {
      w->walking = 0;
      ActorSetAnimation(a, 0);
      w->step_loop = 1;
      w->step_time = Now();
      w->stop_delay = TAV_Rndi(5000, 10000);
    } else if (w->vehicle && w->drive == 2) {
      w->drive = 1;
      w->step_time = Now();
      w->stop_delay = TAV_Rndi(5000, 10000);
    }
  }
  bool under = false;
  if (!w->vehicle && w->actor_collision) {
    under = ActorHeliUpRotorCollision(a->posit);
    if (w->walking) {
      ActorUpdateAnimUpRotor(a, under);
    } else if (under) {
      if (a->anim != 22) ActorSetAnimation(a, 22, true);
    } else if (a->anim == 22) {
      ActorSetAnimation(a, 0, true);
    }
  }
  bool heading = false;
  if (!w->vehicle && w->walking) {
    HeadFor(w, w->target_posit[0], w->target_posit[2]);
    heading = true;
  } else if (!w->vehicle && near) {
    HeadFor(w, near_at.x, near_at.z);
    heading = true;
  } else if (w->vehicle && w->drive >= 1) {
    HeadFor(w, w->target_posit[0], w->target_posit[2]);
    heading = true;
  }
  const float diff = Turn(w, heading);
  float anim_speed = 1.0f;
  if (w->vehicle)
    UpdateVehicle(w, near, diff);
  else
    UpdatePerson(w, near, under, diff, anim_speed);
  Place(w);
  if (w->vehicle || !w->visible) return;
  if (w->actor_collision) {
    if (TAV_GetDist(a->posit, dVector(cam.x, cam.y, cam.z, 1.0f)) >= 125.0f) return;
    if (!w->body && !SeenFromCamera(w)) return;
  }
  a->model.UpdateAnimation(anim_speed, g_rt);
  a->model.UpdateAnimationData();
}

void WalkerUpdate() {
  if (devmode && editmode) WalkerEditKey();
  for (int i = 0; i < g_walker_max && i < WALKER_MAX; i++) ActorWalkerUpdate(&g_walker[i], true);
}
