// The helicopter's rope: where it hangs from and how long it is, hook and release requests, the
// rope box and the load's joint built at the dark point of a screen fade, the hook-zone test, the
// per-frame damping of the hanging load, and the drawing of the rope, slings, hanging figures,
// hook-up markers and the cockpit guidance display. Leans on the engine's physics layer
// (TAV_Physic, TAV_PhysicRagdoll), the helicopter record and the mission and building tables.
#pragma once

#include <cstdint>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"

class TAV_PhysicRigid;
class TAV_PhysicRagDoll;
class TAV_PhysicRagDollBoneDefinition;
class btGeneric6DofConstraint;

enum { ROPE_ATTACH_HOIST = 0, ROPE_ATTACH_CARGO = 1 };
enum { ROPE_TYPE_CARGO = 3 };

struct TAV_Rope {
  TAV_Ms3d_model model;                                   // models/rope2/rope.ms3d
  TAV_PhysicRagDoll* ragdoll = nullptr;                   // a chained rope (unused in play)
  TAV_PhysicRagDollBoneDefinition* definition = nullptr;  // models/rope2/rope_ragdoll.ini
  btGeneric6DofConstraint* ragdoll_joint = nullptr;
};

extern TAV_Rope g_rope;
extern int16_t g_rope_type;
extern float g_rope_len;
extern dVector g_joint_position_a;  // upper pivot of the rope box in its own frame
extern dVector g_joint_position_b;  // lower pivot: the hook end
extern float g_rope_zone_size;
extern float g_transport_weight;
extern int g_heli_rope_connect_zone;
extern TAV_PhysicRigid* g_physic_rope_alt;
extern btGeneric6DofConstraint* g_joint_rope_alt;
extern btGeneric6DofConstraint* g_physic_target_rope_joint;
// The mission target whose load hangs on the rope.
extern int g_mission_target_index;

// Rope drawing state: the marker last due in the cockpit view.
extern dVector memposit;
extern dVector memjposit;
extern int g_cocpit_rope_connect_type;
extern bool g_cockpit_rope_connect;

void SetRope(int kind);
void SetRopeLen(float length);
void RopeInit();
void RopeFree();
void RopeDelete();
void CheckRope();
void RopeUpdate();
void RopeCreate(int frame, dMatrix placement);
// Recomputes g_heli_rope_connect_zone (run by RopeRender once a frame).
void RopeConnectZoneTest();
// The rope operations of the fade machine: actions 3 (connect), 4 (release), 5 (rescuer down),
// 6 (rescuer up), run at the dark point of a fade.
void RopeFadeAction(int action);

void RopeRender();
void RopeConnectionHUD();
void RenderBuildingRope(int building, float thickness, float repeat);
