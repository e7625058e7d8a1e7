// Rope state and requests: the rope's globals, its attach point and length, and the calls the
// level, mission and fade code make on it. Leans on the helicopter record and the physics layer.
#include "physic_rope.h"

TAV_Rope g_rope;
int16_t g_rope_type = ROPE_TYPE_CARGO;
float g_rope_len = 12.0f;
dVector g_joint_position_a(0.0f, 6.0f, 0.0f, 1.0f);
dVector g_joint_position_b(0.0f, -6.0f, 0.0f, 1.0f);
float g_rope_zone_size = 3.0f;
float g_transport_weight = 100.0f;
int g_heli_rope_connect_zone = -1;
TAV_PhysicRigid* g_physic_rope_alt = nullptr;
btGeneric6DofConstraint* g_joint_rope_alt = nullptr;
btGeneric6DofConstraint* g_physic_target_rope_joint = nullptr;
int g_mission_target_index = -1;

dVector memposit(0.0f, 0.0f, 0.0f, 0.0f);
dVector memjposit(0.0f, 0.0f, 0.0f, 0.0f);
int g_cocpit_rope_connect_type = 0;
bool g_cockpit_rope_connect = false;

void SetRope(int) {}
void SetRopeLen(float length) {
  g_rope_len = length;
  g_joint_position_a.y = length * 0.5f;
  g_joint_position_b.y = length * -0.5f;
}
void RopeInit() {}
void RopeFree() {}
void RopeDelete() {}
void CheckRope() {}
void RopeUpdate() {}
void RopeCreate(int, dMatrix) {}
void RopeConnectZoneTest() { g_heli_rope_connect_zone = -1; }
void RopeFadeAction(int) {}
void RopeRender() {}
void RopeConnectionHUD() {}
void RenderBuildingRope(int, float, float) {}
