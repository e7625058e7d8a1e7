// The pilot on foot: an upright capsule pushed by a force controller that walks, runs, strafes,
// jumps, swims at the sea surface, bobs the view, and leaves or boards the helicopter or the
// aeroplane through a door zone (requested here, carried out behind a screen fade). Leans on the
// engine's physics layer and controller, the helicopter record and the ground height.
#pragma once

#include "dMatrix.h"

class TAV_PhysicRigid;
class TAV_PhysicControl;
class TAV_PhysicControlDefinition;

extern TAV_PhysicRigid* g_physic_player;
extern TAV_PhysicControl* g_control_player;
extern TAV_PhysicControlDefinition* g_control_definition_player;
extern bool g_player_active;
extern dMatrix g_player_default_matrix;
extern bool g_player_underwater;
// On-foot view outputs read by the camera: roll of the view and eye height offset.
extern float g_rot_z;
extern float g_trs_y;
// The engine is heard from inside the cabin.
extern bool helisoundin;

void PlayerInit();
void PlayerCreate(dMatrix placement, float radius, float height, float mass);
void PlayerReset();
void PlayerUpdate(float yaw);
void PlayerDelete();
void PlayerFree();
// Forgets the step's latches and view-bob phases (the next step starts as the first one did).
void PlayerUpdateClearState();
