// The pilot on foot: body, controller and per-frame walking. Leans on the physics layer, the
// controller and the helicopter record.
#include "physic_pilot.h"

TAV_PhysicRigid* g_physic_player = nullptr;
TAV_PhysicControl* g_control_player = nullptr;
TAV_PhysicControlDefinition* g_control_definition_player = nullptr;
bool g_player_active = false;
dMatrix g_player_default_matrix = GetIdentityMatrix();
bool g_player_underwater = false;
float g_rot_z = 0.0f;
float g_trs_y = 0.0f;
bool helisoundin = false;

void PlayerInit() {}
void PlayerCreate(dMatrix, float, float, float) {}
void PlayerReset() {}
void PlayerUpdate(float) {}
void PlayerDelete() {}
void PlayerFree() {}
