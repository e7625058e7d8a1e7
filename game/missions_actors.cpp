// Actors: the 50 mission actors with their person and animation sources, cloning and freeing,
// animation switches on the shared animation sets, the per-actor update (distance, heading,
// skeleton), crouching under a turning rotor, the rotor test and the three draw passes, and the
// frame driver that moves the actors and the walkers. Leans on the model record, the helicopter
// and pilot bodies, the camera, the frustum and the people's GLSL binders.
#include <GL/glew.h>

#include <cmath>

#include "TAV_Matrix.h"
#include "TAV_Physic.h"
#include "collision.h"
#include "loading.h"
#include "missions.h"
#include "missions_run.h"
#include "missions_actors_part.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_update.h"
#include "render.h"
#include "shaders.h"
#include "startup.h"
#include "tav.h"
#include "tav_frustum.h"
#include "tav_sys.h"
#include "vehicles.h"

// Slots that the frame driver and every draw pass walk in full; a slot counts only while its
// in_world flag is set.
TAV_Actor g_actor[ACTOR_MAX];
TAV_ActorSource g_actor_source[ACTOR_SOURCE_MAX];
// Animation sets shared by all actors; PlaySet writes its loop flag onto the shared set each time
// it is played.
TAV_Ms3d_model g_actor_animation_source[ACTOR_ANIMATION_MAX];

namespace {

bool ValidAnimation(int anim) { return anim >= 0 && anim < ACTOR_ANIMATION_MAX; }

// Walk ids 2, 16, 17, 18, 19 and run ids 3, 20, 21 are what ActorUpdateMove turns into move 1 and
// 2, and what the rotor swap acts on.
bool IsWalkAnimation(int a) { return a == 2 || a == 16 || a == 17 || a == 18 || a == 19; }
bool IsRunAnimation(int a) { return a == 3 || a == 20 || a == 21; }

dVector CameraPosition() { return dVector(cam.x, cam.y, cam.z, 1.0f); }

// Leaves out untouched and returns false when the rigid or its body is null.
bool BodyPosition(TAV_PhysicRigid* rigid, dVector& out) {
  if (!rigid || !rigid->body) return false;
  out = TAV_PhysicBodyGetMatrix(rigid->body).posit;
  return true;
}

// Sets the animation set on the model with the set's loop flag; start -1 is the first frame.
void PlaySet(TAV_Actor* a, int anim, bool loop, float start) {
  // The loop flag is stored on the shared set, not on the actor, so the last PlaySet on a set
  // decides it for every actor using it.
  TAV_Ms3d_model& set = g_actor_animation_source[anim];
  set.loop_animation = loop ? 1 : 0;
  a->model.SetJointAnimation(&set, false, start, -1, -1);
  a->anim = anim;
}

bool CurrentPartActorFlag() {
  if (!g_mission_in_progress) return false;
  const int i = g_mission.part_index;
  // Both bounds are checked so an index past the fixed limit or past the loaded parts reads no
  // part.
  if (i < 0 || i >= MISSION_MAX_PARTS || i >= g_mission.part_max) return false;
  return MissionPartActorFlag(g_mission.part[i]);
}

}  // namespace

// ---- cloning and animation

void ActorClone(TAV_Actor* a, TAV_ActorSource* src) {
  if (!a || !src) return;
  // Resetting anim makes the next ActorSetAnimation apply whatever id it gets, since only a
  // differing id is played.
  a->anim = -1;
  // Clone releases what the model held before copying.
  a->model.Clone(src);
}

void ActorFree(TAV_Actor* a) {
  if (!a) return;
  a->model.Unload(0);
  a->anim = -1;
  a->in_world = 0;
  a->visible = 0;
}

void ActorCopy(TAV_Actor* dst, TAV_Actor* src) {
  // Copying an actor onto itself would clone a model into itself, so it is skipped.
  if (!dst || !src || dst == src) return;
  dst->in_world = src->in_world;
  dst->hit = src->hit;
  dst->visible = src->visible;
  dst->released = src->released;
  dst->rope_connect = src->rope_connect;
  dst->stop_move = src->stop_move;
  dst->flare_help = src->flare_help;
  dst->zombie = src->zombie;
  dst->move = src->move;
  dst->look = src->look;
  dst->hoist = src->hoist;
  dst->actor_run = src->actor_run;
  dst->actor_walk = src->actor_walk;
  dst->anim_base = src->anim_base;
  dst->posit = src->posit;
  dst->yaw = src->yaw;
  for (int k = 0; k < 3; k++) dst->flare_posit[k] = src->flare_posit[k];
  dst->flare_speed = src->flare_speed;
  dst->flare_time = src->flare_time;
  dst->flare_delay = src->flare_delay;
  dst->flare_active = src->flare_active;
  // A source with neither vertices nor joints leaves the destination with an unloaded model
  // instead of a clone.
  if (src->model.num_vertices || src->model.num_joints)
    dst->model.Clone(&src->model);
  else
    dst->model.Unload(0);
  dst->anim = src->anim;
}

void ActorSetAnimation(TAV_Actor* a, int anim) {
  // An id equal to the current one is ignored, so a running loop is not restarted each frame.
  if (!a || !ValidAnimation(anim) || anim == a->anim) return;
  float start = -1;
  // Sets 1, 10 and 11 start on a random frame: a set of 30 frames starts anywhere in 0..29; a set
  // reporting 0 frames starts at 0.
  if (anim == 1 || anim == 10 || anim == 11) {
    const int frames = g_actor_animation_source[anim].GetTotalFrames();
    start = static_cast<float>(TAV_Rndi(0, frames > 0 ? frames - 1 : 0));
  }
  PlaySet(a, anim, true, start);
}

void ActorSetAnimation(TAV_Actor* a, int anim, bool loop) {
  if (!a) return;
  // Unlike the one-argument form, a negative or unchanged id restarts the current animation from
  // time 0.
  if (anim < 0 || anim == a->anim) {
    a->model.StartAnimation(0.0f);
    return;
  }
  if (!ValidAnimation(anim)) return;
  float start = -1;
  if (anim == 1 || anim == 10 || anim == 11) {
    const int frames = g_actor_animation_source[anim].GetTotalFrames();
    start = static_cast<float>(TAV_Rndi(0, frames > 0 ? frames - 1 : 0));
  }
  PlaySet(a, anim, loop, start);
}

void ActorUpdateMove(TAV_Actor* a, int anim) {
  if (!a) return;
  a->move = IsWalkAnimation(anim) ? 1 : (IsRunAnimation(anim) ? 2 : 0);
}

dMatrix ActorMatrix(const TAV_Actor* a) {
  // Yaw is stored in degrees; 0.017453292 is pi/180, so a yaw of 90 gives about 1.5708 radians.
  dMatrix m = dYawMatrix(a->yaw * 0.017453292f);
  m.posit = dVector(a->posit.x, a->posit.y, a->posit.z, 1.0f);
  return m;
}

// ---- the rotor

bool ActorHeliUpRotorCollision(dVector posit, float radius) {
  // Holding key 72 in developer mode reports a hit whether or not a rotor is near.
  bool result = devmode && TAV_GetKeyboardState(72);
  // With no added rotor acceleration the rotors are not tested at all.
  if (g_heli_add_rot_accelerate == 0.0f) return result;
  dVector at;
  // Each rotor is a sphere of twice its model's radius_origin around the rotor body; either one
  // touching the person's sphere gives true.
  if (g_helicopter.up_rotor_joint && BodyPosition(g_helicopter.up_rotor, at) &&
      Radius3dCollisionRadius3d(posit.x, posit.y, posit.z, radius, at.x, at.y, at.z,
                                2.0f * m_model[1].radius_origin))
    result = true;
  if (g_helicopter.back_rotor_joint && BodyPosition(g_helicopter.back_rotor, at) &&
      Radius3dCollisionRadius3d(posit.x, posit.y, posit.z, radius, at.x, at.y, at.z,
                                2.0f * m_model[2].radius_origin))
    result = true;
  return result;
}

bool ActorHeliUpRotorCollision(dVector posit) { return ActorHeliUpRotorCollision(posit, 0.6f); }

void ActorUpdateAnimUpRotor(TAV_Actor* a, bool under_rotor) {
  if (!a) return;
  const int anim = a->anim;
  // Under the rotor walks 2 and 16 become 17, runs 3 and 20 become 21, and 18 becomes 19; set 17
  // goes through PlaySet, skipping the same-id check.
  if (under_rotor) {
    if (anim == 2 || anim == 16)
      PlaySet(a, 17, true, -1);
    else if (anim == 3 || anim == 20)
      ActorSetAnimation(a, 21, true);
    else if (anim == 18)
      ActorSetAnimation(a, 19, true);
    return;
  }
  // Out from under the rotor, 17 and 21 go back to the actor's own walk and run sets, and 19 back
  // to 18.
  if (anim == 17)
    ActorSetAnimation(a, a->actor_walk, true);
  else if (anim == 21)
    ActorSetAnimation(a, a->actor_run, true);
  else if (anim == 19)
    ActorSetAnimation(a, 18, true);
}

// ---- the per-actor update

void ActorUpdate(TAV_Actor* a) {
  if (!a || !a->in_world || !a->visible) return;
  const float d = TAV_GetDist(a->posit, CameraPosition());
  // A released actor beyond 250 leaves the world; from 125 up an actor stays but its animation and
  // heading are frozen.
  if (d > 250.0f && a->released) {
    a->in_world = 0;
    a->visible = 0;
    return;
  }
  if (d >= 125.0f) return;
  if (a->look != 0) {
    dVector target;
    const bool found = CurrentPartActorFlag() ? BodyPosition(g_helicopter.body, target)
                                              : BodyPosition(g_physic_player, target);
    // The model faces away from its yaw, so 180 is added to the look-at angle to face the
    // helicopter or the pilot's body.
    if (found) a->yaw = TAV_LookAtX(target.x, target.z, a->posit.x, a->posit.z) + 180.0f;
  }
  a->model.UpdateAnimation(1.0f, g_rt);
  a->model.UpdateAnimationData();
}

// The frame driver: the people of the mission parts and the walkers. The boarding and hoist
// behaviour of mission actors and the hoist figures join it with the mission run-time.
void ActorUpdate() {
  // The mission behaviour moves actors first, so the rotor test and animation below see this
  // frame's positions.
  MissionActorUpdate();
  MissionActorGoToTarget();
  for (TAV_Actor& a : g_actor) {
    if (!a.in_world) continue;
    const bool under = ActorHeliUpRotorCollision(a.posit);
    if (a.move > 0) {
      ActorUpdateAnimUpRotor(&a, under);
    } else if (under) {
      const int n = a.anim;
      // A standing actor under the rotor switches to set 22 unless it already plays 4, 5, 6, 13,
      // 15 or 22; once clear, anim_base restores it when it is a valid set other than 22.
      if (n != 4 && n != 5 && n != 6 && n != 13 && n != 15 && n != 22) PlaySet(&a, 22, true, -1);
    } else if (a.anim == 22 && a.anim_base >= 0 && a.anim_base != 22) {
      ActorSetAnimation(&a, a.anim_base);
    }
    ActorUpdate(&a);
  }
  HoistFiguresUpdate();
  WalkerUpdate();
}

// ---- drawing

namespace {

bool ActorDrawn(TAV_Actor* a, float range) {
  if (!a->in_world || !a->visible || !a->model.num_vertices) return false;
  // Needs vertices, a camera distance under range and a frustum hit at the actor's own matrix.
  return TAV_GetDist(a->posit, CameraPosition()) < range && isFrustum(&a->model, ActorMatrix(a));
}

void DrawActorModel(TAV_Actor* a, bool geometry) {
  const dMatrix m = ActorMatrix(a);
  glPushMatrix();
  glMultMatrixf(&m[0][0]);
  // The shadow pass passes true to draw geometry only.
  if (geometry)
    a->model.RenderGeometry();
  else
    a->model.Render();
  glPopMatrix();
}

}  // namespace

void ActorRender(TAV_Actor* a, float reflection, float refraction) {
  if (!a || !ActorDrawn(a, 250.0f)) return;
  // Textures go on units 2 and 1 before unit 0 is made active again, so useMan starts with unit 0
  // current; blending and alpha test are switched on only around this one model.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, gTexture[35]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  useMan(reflection, a->posit.y, 0, refraction);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  DrawActorModel(a, false);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glUseProgram(0);
}

void ActorRender(float reflection, float refraction) {
  for (TAV_Actor& a : g_actor) ActorRender(&a, reflection, refraction);
  WalkerRender(reflection, refraction);
}

void ActorRenderNormal(TAV_Actor* a) {
  // The normal buffer takes actors only within 50, against 250 in the colour pass.
  if (!a || !ActorDrawn(a, 50.0f)) return;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gTexture[74]);
  glActiveTexture(GL_TEXTURE0);
  useNormal();
  DrawActorModel(a, false);
  glUseProgram(0);
}

void ActorRenderNormal() {
  for (TAV_Actor& a : g_actor) ActorRenderNormal(&a);
  WalkerRenderNormal();
}

void ActorRenderShadow() {
  for (TAV_Actor& a : g_actor)
    if (ActorDrawn(&a, 50.0f)) DrawActorModel(&a, true);
  WalkerRenderShadow();
}
