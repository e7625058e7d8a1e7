// Shared helpers of the rope's modules (state, requests and drawing): the mission part and load
// a target names, the rope's attach point in the world and the hook-zone scan that the drawing
// runs with a marker callback. Leans on the mission, building and helicopter tables.
#pragma once

#include "dMatrix.h"
#include "missions.h"

class btRigidBody;

// The current part of a mission that has parts, else null.
game_missions_part_t* RopeMissionPart();
// Building index of target t of part p when it lies in the building table, else -1.
int RopeTargetBuilding(const game_missions_part_t* p, int t);
// The body of building b, or null.
btRigidBody* RopeBuildingBody(int b);
// A building that can hang on the rope: a type with mass above 0 and a model with joints.
bool RopeLoadUsable(int b);
// The attach point in the world: the fuselage matrix applied to the attach joint's rest position.
bool RopeAttachPoint(dVector& out);
// Hook-zone scan: clears g_heli_rope_connect_zone, then tests each usable target of the current
// part; marker (when given) runs for each of them right after its own test with A = the attach
// point and H = the load's joint 0 in the world.
void RopeConnectZoneScan(void (*marker)(int target, const dVector& a, const dVector& h));
// Drops a rope joint whose body was deleted under it (the body's owner took it out of the world):
// the joint object is freed without touching either body.
void RopeForgetLostJoints();
