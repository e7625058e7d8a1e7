// The flight update's links to the pilot on foot, the rope, the extra aircraft and the developer
// save slots. Each forwards to its module when that module's header is in the tree; otherwise it
// stands in with what a level without the module would show. Leans on those modules only.
#include "physic_update_links.h"

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "dlc.h"

#if !FLIGHT_HAVE_PILOT
bool g_flight_pilot_on_foot = false;
#endif

bool FlightPilotOnFoot() {
#if FLIGHT_HAVE_PILOT
  return g_player_active;
#else
  return g_flight_pilot_on_foot;
#endif
}

btRigidBody* FlightPilotBody() {
#if FLIGHT_HAVE_PILOT
  return g_physic_player ? g_physic_player->body : nullptr;
#else
  return nullptr;
#endif
}

void FlightPilotSetOnFoot(bool on_foot) {
#if FLIGHT_HAVE_PILOT
  g_player_active = on_foot;
#else
  g_flight_pilot_on_foot = on_foot;
#endif
}

void FlightPilotUpdate(float heading) {
#if FLIGHT_HAVE_PILOT
  PlayerUpdate(heading);
#else
  (void)heading;
#endif
}

void FlightPilotCreate(const dMatrix& m) {
#if FLIGHT_HAVE_PILOT
  PlayerCreate(m, 0.8f, 0.3f, 50.0f);
#else
  (void)m;
#endif
}

void FlightPilotDelete() {
#if FLIGHT_HAVE_PILOT
  PlayerDelete();
#endif
}

bool FlightPilotHearsInside() {
#if FLIGHT_HAVE_PILOT
  return helisoundin;
#else
  return false;
#endif
}

void FlightPilotControlReset() {
#if FLIGHT_HAVE_PILOT
  if (g_control_player) g_control_player->Reset();
#endif
}

void FlightRopeUpdate() {
#if FLIGHT_HAVE_ROPE
  RopeUpdate();
#endif
}

void FlightRopeCheck() {
#if FLIGHT_HAVE_ROPE
  CheckRope();
#endif
}

void FlightRopeDelete() {
#if FLIGHT_HAVE_ROPE
  RopeDelete();
#endif
}

void FlightRopeSet(int kind) {
#if FLIGHT_HAVE_ROPE
  SetRope(kind);
#else
  (void)kind;
#endif
}

void FlightRopeFadeAction(int action) {
#if FLIGHT_HAVE_ROPE
  RopeFadeAction(action);
#else
  (void)action;
#endif
}

bool FlightRopeHoistOut() {
#if FLIGHT_HAVE_ROPE
  return g_rope_type == ROPE_TYPE_CARGO && g_physic_rope_alt && !g_physic_target_rope_joint;
#else
  return false;
#endif
}

bool FlightPlaneFlown() {
#if FLIGHT_HAVE_PLANE
  return g_heli_dlc.active;
#else
  // Without the aircraft module nothing can be flown but the helicopter.
  return false;
#endif
}

void FlightPlaneReset() {
#if FLIGHT_HAVE_PLANE
  TAV_ResetPlaneObject(&g_plane_object);
#endif
}

void FlightPlaneUpdate() {
#if FLIGHT_HAVE_PLANE
  TAV_UpdatePlaneObject(&g_plane_object);
#endif
}

void FlightPlaneCamera() {
#if FLIGHT_HAVE_PLANE
  GetCameraData();
#endif
}

bool FlightPlaneCrashed() {
#if FLIGHT_HAVE_PLANE
  return g_plane_object.crash;
#else
  return false;
#endif
}

btRigidBody* FlightPlaneBody() {
#if FLIGHT_HAVE_PLANE
  return g_plane_object.body ? g_plane_object.body->body : nullptr;
#else
  return nullptr;
#endif
}

int FlightPlaneDoorJoint() {
#if FLIGHT_HAVE_PLANE
  return g_plane_object.door0_joint;
#else
  return -1;
#endif
}

float FlightPlaneRadius() {
#if FLIGHT_HAVE_PLANE
  return g_plane_object.model.radius_origin;
#else
  return 0.0f;
#endif
}

bool FlightMemLoadSave() {
#if FLIGHT_HAVE_SAVESTATE
  return MemLoadSave();
#else
  return false;
#endif
}
