// The flight update's calls into the pilot on foot, the rope, the extra aircraft and the developer
// save slots, gathered in one place. Each call site is used only when its module's header is in
// the tree; without it the call does what a level without that module would see (no pilot body,
// no rope, no aircraft), so the flight runs on its own. Internal to the flight update.
#pragma once

#include "dMatrix.h"

class TAV_PhysicRigid;
class btRigidBody;

#if __has_include("physic_pilot.h")
#include "physic_pilot.h"
#define FLIGHT_HAVE_PILOT 1
#else
#define FLIGHT_HAVE_PILOT 0
#endif

#if __has_include("physic_rope.h")
#include "physic_rope.h"
#define FLIGHT_HAVE_ROPE 1
#else
#define FLIGHT_HAVE_ROPE 0
#endif

#if __has_include("airplane.h")
#include "airplane.h"
#define FLIGHT_HAVE_PLANE 1
#else
#define FLIGHT_HAVE_PLANE 0
#endif

#if __has_include("physic_save.h")
#include "physic_save.h"
#define FLIGHT_HAVE_SAVESTATE 1
#else
#define FLIGHT_HAVE_SAVESTATE 0
#endif

// ---- pilot on foot
// Stand-in state while the pilot module is absent: the pilot is always aboard.
#if !FLIGHT_HAVE_PILOT
extern bool g_flight_pilot_on_foot;
#endif

bool FlightPilotOnFoot();                // g_player_active
btRigidBody* FlightPilotBody();          // the pilot's body, null when none
void FlightPilotSetOnFoot(bool on_foot);
void FlightPilotUpdate(float heading);   // PlayerUpdate
void FlightPilotCreate(const dMatrix& m);  // PlayerCreate(m, 0.8, 0.3, 50)
void FlightPilotDelete();                // PlayerDelete
bool FlightPilotHearsInside();           // helisoundin
void FlightPilotControlReset();          // g_control_player->Reset()

// ---- rope
void FlightRopeUpdate();          // RopeUpdate
void FlightRopeCheck();           // CheckRope
void FlightRopeDelete();          // RopeDelete
void FlightRopeSet(int kind);     // SetRope
void FlightRopeFadeAction(int action);  // the rope actions 3..6 at the dark point
bool FlightRopeHoistOut();        // the hoist rope hangs out: a rope box without a load

// ---- extra aircraft
bool FlightPlaneFlown();          // g_heli_dlc.active
void FlightPlaneReset();          // TAV_ResetPlaneObject(&g_plane_object)
void FlightPlaneUpdate();         // TAV_UpdatePlaneObject(&g_plane_object)
void FlightPlaneCamera();         // GetCameraData()
bool FlightPlaneCrashed();        // g_plane_object.crash
btRigidBody* FlightPlaneBody();   // the aircraft's body, null when none
int FlightPlaneDoorJoint();       // its door0_joint, -1 none
float FlightPlaneRadius();        // its model's radius_origin

// ---- developer save slots
bool FlightMemLoadSave();         // MemLoadSave(): true when a save was loaded
