// Rope state and requests: the rope's globals, its attach point and length, the hook and release
// requests, the rope box and the load's joint built at the dark point of a screen fade, the
// hook-zone test and the per-frame damping of the hanging load. Leans on the physics layer and
// rag doll, the physics world, the helicopter record, the mission and building tables, the
// action map, the fade machine and the console.
#include "physic_rope.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "TAV_PhysicRagdoll.h"
#include "buildings.h"
#include "collision.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "physic.h"
#include "physic_pilot.h"
#include "physic_rope_internal.h"
#include "physic_update.h"
#include "startup.h"
#include "tav_sound_openal.h"
#include "vehicles.h"

// Rope ragdoll state: its bone definition, the rope model, the ragdoll and its joint. RopeCreate
// builds it and RopeDelete frees it.
TAV_Rope g_rope;
// Connect only hooks a load while the type is ROPE_TYPE_CARGO.
int16_t g_rope_type = ROPE_TYPE_CARGO;
// SetRopeLen keeps this length and the two ends below it in step. The default of 12 matches ends
// at +6 and -6.
float g_rope_len = 12.0f;
dVector g_joint_position_a(0.0f, 6.0f, 0.0f, 1.0f);
dVector g_joint_position_b(0.0f, -6.0f, 0.0f, 1.0f);
// The radius of both spheres in the hook-zone test of RopeConnectZoneScan.
float g_rope_zone_size = 3.0f;
// The mass HookLoad gives a hooked load. RestoreLoadMass later puts back the building's own mass.
float g_transport_weight = 100.0f;
// Target index found in reach by the last zone scan, or -1 when there is none. CheckRope and
// Connect read it.
int g_heli_rope_connect_zone = -1;
// The rope box hung under the fuselage. It is freed only after the joints that point at it are
// dropped.
TAV_PhysicRigid* g_physic_rope_alt = nullptr;
// Joint from the rope box to the fuselage.
btGeneric6DofConstraint* g_joint_rope_alt = nullptr;
// Joint from the hooked load to the rope box. While it exists, the zone scan finds no zone.
btGeneric6DofConstraint* g_physic_target_rope_joint = nullptr;
// Mission target of the hooked load. Release and RopeUpdate map it back to a building.
int g_mission_target_index = -1;

namespace {

// Building slot the load joint was made for (the table may shift under it; the body decides).
int s_hooked_building = -1;

// Gives 0 when there is no action map.
float Action(int action) { return g_player_input ? g_player_input->GetState(action) : 0.0f; }

btRigidBody* Fuselage() { return g_helicopter.body ? g_helicopter.body->body : nullptr; }

// Linear scan over the world's constraints. It tells whether a joint is still registered, because
// a body's owner may already have removed it.
bool InWorld(btTypedConstraint* joint) {
  if (!joint || !m_dynamicsWorld) return false;
  for (int i = m_dynamicsWorld->getNumConstraints() - 1; i >= 0; i--)
    if (m_dynamicsWorld->getConstraint(i) == joint) return true;
  return false;
}

// Removes a joint from the world (when it is still there) and frees it.
template <class T>
void DropJoint(T*& joint) {
  // Null joints are ignored, so dropping a joint twice does nothing.
  if (!joint) return;
  if (InWorld(joint)) m_dynamicsWorld->removeConstraint(joint);
  delete joint;
  joint = nullptr;
}

void DropActor(TAV_Actor& actor) {
  // The in_world flag makes a repeated drop harmless.
  if (!actor.in_world) return;
  actor.in_world = 0;
  actor.model.Unload(1);
}

// The hooked load gets its own mass back (its building record keeps it).
void RestoreLoadMass() {
  // The load is read through the joint, so the joint must still be in the world. The remembered
  // slot is tried first, then every slot is scanned. If no slot owns the body, its mass stays as
  // it is.
  if (!g_physic_target_rope_joint || !InWorld(g_physic_target_rope_joint)) return;
  btRigidBody* load = &g_physic_target_rope_joint->getRigidBodyA();
  int b = -1;
  if (RopeBuildingBody(s_hooked_building) == load) {
    b = s_hooked_building;
  } else {
    for (int i = 0; i < MAXBUILDINGS && i < MAX_BUILDINGS; i++)
      if (RopeBuildingBody(i) == load) {
        b = i;
        break;
      }
  }
  if (b >= 0) TAV_PhysicBodySetMass(load, g_physic_building[b].mass);
}

void DropLoadJoint() {
  // The mass is restored first, because it reaches the load through the joint that is dropped
  // next.
  RestoreLoadMass();
  DropJoint(g_physic_target_rope_joint);
  s_hooked_building = -1;
}

// Identity rotation with origin p; w is ignored.
btTransform FrameAt(const dVector& p) {
  btTransform t;
  t.setIdentity();
  t.setOrigin(btVector3(p.x, p.y, p.z));
  return t;
}

// The rope box under the fuselage and its joint (hook and hoist): flags are added to the box's.
bool BuildRopeBox(int flags) {
  // Fails without a world, a fuselage, a source model or the attach joint's position, and then
  // leaves nothing allocated.
  btRigidBody* fuselage = Fuselage();
  if (!m_dynamicsWorld || !fuselage || !g_helicopter.source_model) return false;
  float ap[3];
  if (!g_helicopter.source_model->GetJointStaticPosition(g_helicopter.rope_joint_index, ap))
    return false;
  const dVector a(ap[0], ap[1], ap[2], 1.0f);
  const dMatrix m = TAV_PhysicBodyGetMatrix(fuselage);
  // With the default length of 12, the ends are at y 6 and -6, so len is 12.
  const float len = TAV_GetDist(g_joint_position_a, g_joint_position_b);

  dMatrix place = m;
  // The box centre lies at local y -(a.y + len). For example, a.y 1 and len 12 give -13 in
  // fuselage space. The box is len long and weighs 10.
  place.posit = m.TransformVector(dVector(a.x, -(a.y + len), a.z, 1.0f));
  place.posit.w = 1.0f;
  btBoxShape* shape = new btBoxShape(btVector3(0.05f, len * 0.5f, 0.05f));
  g_physic_rope_alt = new TAV_PhysicRigid(m_dynamicsWorld, shape, 10.0f, place);
  btRigidBody* box = g_physic_rope_alt->body;
  if (!box) {
    delete g_physic_rope_alt;
    g_physic_rope_alt = nullptr;
    return false;
  }
  box->setCollisionFlags(box->getCollisionFlags() | flags);
  if (auto* data = static_cast<tav_physic_user_data*>(box->getUserPointer())) data->debug_kind = 0;

  g_joint_rope_alt =
      new btGeneric6DofConstraint(*box, *fuselage, FrameAt(g_joint_position_a), FrameAt(a), true);
  m_dynamicsWorld->addConstraint(g_joint_rope_alt, true);
  return true;
}

// Hooks the load of the zone's target under the rope box just built.
void HookLoad() {
  // Needs the rope box and no load joint yet. The load's model joint 0 is hooked to the box's
  // lower end (g_joint_position_b).
  game_missions_part_t* p = RopeMissionPart();
  if (!p || !g_physic_rope_alt || !g_physic_rope_alt->body || g_physic_target_rope_joint) return;
  const int t = g_heli_rope_connect_zone;
  const int b = RopeTargetBuilding(p, t);
  if (b < 0 || !RopeLoadUsable(b)) return;
  btRigidBody* load = RopeBuildingBody(b);
  dVector hook;
  float p0[3];
  if (!load || !TAV_PhysicBodyGetJointPosition(load, 0, hook)) return;
  // The static position of joint 0 in the building model is the load's hook frame.
  if (!b_model[building[b].type].GetJointStaticPosition(0, p0)) return;

  g_physic_target_rope_joint =
      new btGeneric6DofConstraint(*load, *g_physic_rope_alt->body,
                                  FrameAt(dVector(p0[0], p0[1], p0[2], 1.0f)),
                                  FrameAt(g_joint_position_b), true);
  // The box may now swing plus or minus 1 radian about x and z but not turn about y.
  g_joint_rope_alt->setAngularLowerLimit(
      btVector3(btNormalizeAngle(-1.0f), btNormalizeAngle(0.0f), btNormalizeAngle(-1.0f)));
  g_joint_rope_alt->setAngularUpperLimit(
      btVector3(btNormalizeAngle(1.0f), btNormalizeAngle(0.0f), btNormalizeAngle(1.0f)));
  m_dynamicsWorld->addConstraint(g_physic_target_rope_joint, true);
  // The load then weighs g_transport_weight (100 by default).
  TAV_PhysicBodySetMass(load, g_transport_weight);
  s_hooked_building = b;
  g_mission_target_index = t;
  g_helicopter.hook_time = g_timer;
}

void Connect() {
  // Only from the cockpit, with a cargo rope, no box yet, a known attach joint and a zone found by
  // the last scan.
  if (g_player_active || g_rope_type != ROPE_TYPE_CARGO || g_joint_rope_alt ||
      g_helicopter.rope_joint_index < 0 || g_heli_rope_connect_zone < 0)
    return;
  // The cargo box is ignored by rays and pushes nothing.
  if (!BuildRopeBox(COLLISION_FLAG_RAY_IGNORE | btCollisionObject::CF_NO_CONTACT_RESPONSE)) return;
  HookLoad();
}

void Release() {
  game_missions_part_t* p = RopeMissionPart();
  // Needs a load joint and a valid building for the hooked target.
  if (!g_physic_target_rope_joint || !p || RopeTargetBuilding(p, g_mission_target_index) < 0)
    return;
  RopeDelete();  // gives the load its own mass back first
}

void RescuerDown() {
  // Skipped while a box already hangs. This box has no contact response but is still hit by rays.
  if (g_helicopter.rope_joint_index < 0 || g_physic_rope_alt) return;
  if (!BuildRopeBox(btCollisionObject::CF_NO_CONTACT_RESPONSE)) return;
  TAV_Actor& rescuer = g_helicopter.rescuer;
  if (rescuer.in_world) rescuer.model.Unload(1);
  rescuer.in_world = 0;
  const game_missions_part_t* p = RopeMissionPart();
  const int hero = p ? p->actor_hero_index : -1;
  // If the hero index is out of range, it is logged, and the box stays without a rescuer.
  if (hero < 0 || hero >= static_cast<int>(sizeof(g_actor_source) / sizeof(g_actor_source[0]))) {
    AddToLog("rope: no person to lower, hero index", hero);
    return;
  }
  ActorClone(&rescuer, &g_actor_source[hero]);
  rescuer.in_world = 1;
  rescuer.visible = 1;
  ActorSetAnimation(&rescuer, 4);
  // The hoist starts fully reeled in, at length 0.
  g_helicopter.hoist_len = 0.0f;
}

void RescuerUp() {
  // A load joint hangs on the box too: it goes with it, so nothing points at the freed box.
  DropLoadJoint();
  // The box's joint goes before the box is freed.
  DropJoint(g_joint_rope_alt);
  delete g_physic_rope_alt;
  g_physic_rope_alt = nullptr;
  DropActor(g_helicopter.rescuer);
  DropActor(g_helicopter.passenger);
}

}  // namespace

// ---- helpers shared with the drawing

game_missions_part_t* RopeMissionPart() { return MissionPart(g_mission.part_index); }

// Returns -1 unless both the target and its building slot are in range.
int RopeTargetBuilding(const game_missions_part_t* p, int t) {
  if (!p || t < 0 || t >= MISSION_MAX_TARGETS) return -1;
  const int b = p->target[t].target_object_index;
  if (b < 0 || b >= MAXBUILDINGS || b >= MAX_BUILDINGS) return -1;
  return b;
}

btRigidBody* RopeBuildingBody(int b) {
  if (b < 0 || b >= MAX_BUILDINGS || !g_physic_building[b].body) return nullptr;
  return g_physic_building[b].body->body;
}

// A load needs a positive type mass and at least one model joint, because joint 0 is its hook.
bool RopeLoadUsable(int b) {
  if (b < 0 || b >= MAX_BUILDINGS) return false;
  const int type = building[b].type;
  if (type < 0 || type >= MAX_BUILDING_MODELS) return false;
  return g_building_data[type].mass > 0.0f && b_model[type].GetNumJoints() > 0;
}

// World-space attach point: the fuselage's current matrix applied to the rope joint's static
// position.
bool RopeAttachPoint(dVector& out) {
  btRigidBody* fuselage = Fuselage();
  float a[3];
  if (g_helicopter.rope_joint_index < 0 || !fuselage || !g_helicopter.source_model ||
      !g_helicopter.source_model->GetJointStaticPosition(g_helicopter.rope_joint_index, a))
    return false;
  out = TAV_PhysicBodyGetMatrix(fuselage).TransformVector(dVector(a[0], a[1], a[2], 1.0f));
  out.w = 1.0f;
  return true;
}

void RopeConnectZoneScan(void (*marker)(int target, const dVector& a, const dVector& h)) {
  // The zone is cleared on each scan and stays -1 while a load hangs or no mission runs.
  g_heli_rope_connect_zone = -1;
  RopeForgetLostJoints();
  game_missions_part_t* p = RopeMissionPart();
  if (!g_mission_in_progress || !p || g_physic_target_rope_joint) return;
  const int n = p->target_max < MISSION_MAX_TARGETS ? p->target_max : MISSION_MAX_TARGETS;
  for (int t = 0; t < n; t++) {
    if (p->target[t].done) continue;
    const int b = RopeTargetBuilding(p, t);
    if (b < 0 || g_helicopter.rope_joint_index < 0 || !RopeLoadUsable(b)) continue;
    btRigidBody* load = RopeBuildingBody(b);
    dVector h, a;
    if (!load || !TAV_PhysicBodyGetJointPosition(load, 0, h) || !RopeAttachPoint(a)) continue;
    // Sphere at the attach point against a sphere raised rope length above the hook. A hook at y 2
    // with length 12 puts that centre at 14, so with radius 3 the attach point must be within 6.
    // Later targets overwrite earlier ones.
    if (Radius3dCollisionRadius3d(a.x, a.y, a.z, g_rope_zone_size, h.x, h.y + g_rope_len, h.z,
                                  g_rope_zone_size))
      g_heli_rope_connect_zone = t;
    // The marker sees every usable target, in reach or not.
    if (marker) marker(t, a, h);
  }
}

void RopeForgetLostJoints() {
  if (!m_dynamicsWorld) return;
  // A body's owner that deletes it takes its joints out of the world; what is left here would
  // point at freed memory, so it is freed without touching the bodies.
  auto forget = [](btGeneric6DofConstraint*& joint) {
    if (joint && !InWorld(joint)) {
      delete joint;
      joint = nullptr;
    }
  };
  // Logged before forget below nulls the joint.
  if (g_physic_target_rope_joint && !InWorld(g_physic_target_rope_joint)) {
    AddToLog("rope: the hooked load's body was removed; the load joint is dropped");
    s_hooked_building = -1;
  }
  forget(g_physic_target_rope_joint);
  forget(g_joint_rope_alt);
  forget(g_rope.ragdoll_joint);
  forget(g_helicopter.rope_constraint);
}

// ---- entry points

void SetRope(int kind) {
  const char* tag = nullptr;
  // Each kind sets the rope radius and the joint-comment tag. Any other kind leaves the radius and
  // clears the joint index.
  if (kind == ROPE_ATTACH_HOIST) {
    g_helicopter.rope_radius = 0.035f;
    tag = "#rope";
  } else if (kind == ROPE_ATTACH_CARGO) {
    g_helicopter.rope_radius = 0.055f;
    tag = "#stuff_rope";
  }
  g_helicopter.rope_joint_index = -1;
  if (!tag) return;
  TAV_Ms3d_model& model = m_model[0];
  // The first joint of m_model[0] whose comment contains the tag becomes the attach joint.
  for (int j = 0; j < model.GetNumJoints(); j++) {
    const char* comment = model.GetJointComment(j);
    if (comment && strstr(comment, tag)) {
      g_helicopter.rope_joint_index = j;
      return;
    }
  }
}

// For example, 20 places the ends at y 10 and -10.
void SetRopeLen(float length) {
  g_rope_len = length;
  g_joint_position_a.y = length * 0.5f;
  g_joint_position_b.y = length * -0.5f;
}

// Replaces any earlier definition, then loads the rope's ragdoll settings and model.
void RopeInit() {
  delete g_rope.definition;
  g_rope.definition = new TAV_PhysicRagDollBoneDefinition();
  char path[256];
  snprintf(path, sizeof(path), "models/%s_ragdoll.ini", "rope2/rope");
  g_rope.definition->Load(path);
  snprintf(path, sizeof(path), "models/%s.ms3d", "rope2/rope");
  g_rope.model.Load(path, false);
  g_rope.model.LoadTextures();
  g_rope.model.SetWeightAnimation(false);
}

void RopeFree() {
  // The ragdoll and the joints go before the definition they were built from.
  RopeDelete();
  delete g_rope.definition;
  g_rope.definition = nullptr;
  g_rope.model.Unload(1);
}

void RopeDelete() {
  // Lost joints are forgotten first, so DropJoint never touches freed ones.
  RopeForgetLostJoints();
  if (g_rope.ragdoll) {
    DropJoint(g_rope.ragdoll_joint);
    DropJoint(g_helicopter.rope_constraint);
    delete g_rope.ragdoll;
    g_rope.ragdoll = nullptr;
  }
  // The box joint and the load joint go before the box they point at.
  DropJoint(g_joint_rope_alt);
  // Whatever ends the hook (release, reset, a passenger step) gives the load its own mass back.
  DropLoadJoint();
  delete g_physic_rope_alt;
  g_physic_rope_alt = nullptr;
  DropActor(g_helicopter.rescuer);
  DropActor(g_helicopter.passenger);
}

void CheckRope() {
  // Rising-edge latch: one request per press. It clears on a frame whose value is 0.
  static bool kg = false;
  RopeForgetLostJoints();
  const float v = Action(ACTION_ROPE);
  if (v > 0.0f && !kg) {
    kg = true;
    // A zone in reach wins over a release. The fade machine carries out the request later, through
    // RopeFadeAction.
    if (g_heli_rope_connect_zone >= 0) {
      GameFadeRequest(GAME_FADE_ACTION_ROPE_CONNECT, 0.05f);
      TAV_PlaySound(sfx[26]);
    } else if (g_physic_target_rope_joint) {
      // Height above the ground, with the sea as the floor. At y 60 over land at 10 with length
      // 12, h is 50, which is at most 52, so the load is released.
      const float h = vehicle[0].posit[1] - fmaxf(vehicle[0].land_height, 0.0f);
      if (h <= g_rope_len + 40.0f) {
        GameFadeRequest(GAME_FADE_ACTION_ROPE_RELEASE, 0.05f);
        TAV_PlaySound(sfx[26]);
      } else {
        AddTextToConsole(text[12].ingame);
      }
    }
  } else if (v == 0.0f) {
    kg = false;
  }
}

void RopeUpdate() {
  // The last load height persists across hooks. The first reading only sets it.
  static bool lpy_set = false;
  static float lpy = 0.0f;
  RopeForgetLostJoints();
  if (g_rope.ragdoll) {
    g_rope.ragdoll->Update();
    g_rope.model.UpdateAnimationData();
  }
  if (g_physic_target_rope_joint) {
    const int b = RopeTargetBuilding(RopeMissionPart(), g_mission_target_index);
    if (btRigidBody* load = RopeBuildingBody(b)) {
      const float y = TAV_PhysicBodyGetMatrix(load).posit.y;
      // Below y 0 the damping is stronger. The factors become 0.78 for linear and 0.76 for angular
      // speed per frame.
      const float f = y >= 0.0f ? 1.0f : 0.8f;
      if (!lpy_set) {
        lpy = y;
        lpy_set = true;
      }
      dVector v = TAV_PhysicBodyGetLinearVelocity(load);
      const float k = 0.975f * f;
      v.x *= k;
      v.z *= k;
      // A falling load keeps its vertical speed.
      if (y >= lpy) v.y *= k;
      TAV_PhysicBodySetLinearVelocity(load, v);
      TAV_PhysicBodySetAngularVelocity(load,
                                       TAV_PhysicBodyGetAngularVelocity(load).Scale(0.95f * f));
      lpy = y;
    }
  }
  // While a rescuer hangs, the box's spin loses 15 percent per frame.
  if (g_physic_rope_alt && g_physic_rope_alt->body && g_helicopter.rescuer.in_world) {
    btRigidBody* box = g_physic_rope_alt->body;
    TAV_PhysicBodySetAngularVelocity(box, TAV_PhysicBodyGetAngularVelocity(box).Scale(0.85f));
  }
}

void RopeCreate(int frame, dMatrix placement) {
  if (!m_dynamicsWorld || !g_rope.definition) return;
  // A new rope replaces the old ragdoll and its two joints.
  if (g_rope.ragdoll) {
    DropJoint(g_rope.ragdoll_joint);
    DropJoint(g_helicopter.rope_constraint);
    delete g_rope.ragdoll;
  }
  g_rope.model.SetFrame(static_cast<float>(frame));
  g_rope.ragdoll =
      new TAV_PhysicRagDoll(m_dynamicsWorld, &g_rope.model, g_rope.definition, placement, false);
  // Syncs the rope model with the new bones once.
  RopeUpdate();
  btRigidBody* fuselage = Fuselage();
  // Without a fuselage or a first bone, the ragdoll stays loose.
  if (!fuselage || g_rope.ragdoll->GetBoneCount() <= 0 || !g_rope.ragdoll->GetBone(0)) return;
  btGeneric6DofConstraint* joint = new btGeneric6DofConstraint(
      *fuselage, *g_rope.ragdoll->GetBone(0), FrameAt(dVector(0.0f, -0.5f, 0.0f, 1.0f)),
      FrameAt(dVector(0.0f, 0.5f, 0.0f, 1.0f)), true);
  // A limit of 30 degrees, in radians, on each axis between the fuselage and the first bone.
  const float limit = 0.5235988f;
  joint->setAngularLowerLimit(btVector3(-limit, -limit, -limit));
  joint->setAngularUpperLimit(btVector3(limit, limit, limit));
  g_helicopter.rope_constraint = joint;
  m_dynamicsWorld->addConstraint(joint, true);
}

// Zone test with no marker.
void RopeConnectZoneTest() { RopeConnectZoneScan(nullptr); }

void RopeFadeAction(int action) {
  // Joints lost since the request are forgotten before acting. Unknown actions do nothing.
  RopeForgetLostJoints();
  switch (action) {
    case GAME_FADE_ACTION_ROPE_CONNECT: Connect(); break;
    case GAME_FADE_ACTION_ROPE_RELEASE: Release(); break;
    case GAME_FADE_ACTION_RESCUER_DOWN: RescuerDown(); break;
    case GAME_FADE_ACTION_RESCUER_UP: RescuerUp(); break;
    default: break;
  }
}
