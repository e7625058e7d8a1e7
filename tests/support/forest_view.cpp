// The helicopter held over map 01's forest and coast with the chase camera behind it, for the
// frame benchmark and the picture test.
#include "forest_view.h"

#include "TAV_Physic.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "vehicles.h"

namespace tavtest {

namespace {

// The eye about 100 units over the ground, looking 45 degrees down: the forest under it, with the
// nearest trees close enough to be drawn as models, and the sea beyond the island's northern
// coast in the upper part of the picture.
const ForestView kView = {4800.0f, 8850.0f, 90.0f, 180.0f, 45.0f, 20.0f};

struct Saved {
  bool kept = false;
  dVector posit;
  float rot_x = 0, rot_y = 0, distance = 0;
  int camera_mode = 1;
} s_saved;

// Moves the helicopter's bodies by the same offset, so its hinges and the hoist stay as they are,
// and stops them.
void MoveHelicopter(const dVector& to) {
  if (!g_helicopter.body || !g_helicopter.body->body) return;
  const dVector at = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
  const dVector by(to.x - at.x, to.y - at.y, to.z - at.z, 0.0f);
  for (TAV_PhysicRigid* r : {g_helicopter.body, g_helicopter.up_rotor, g_helicopter.back_rotor, g_physic_rope_alt}) {
    if (!r || !r->body) continue;
    dMatrix m = TAV_PhysicBodyGetMatrix(r->body);
    m.posit = dVector(m.posit.x + by.x, m.posit.y + by.y, m.posit.z + by.z, 1.0f);
    TAV_PhysicBodySetMatrix(r->body, m);
    TAV_PhysicBodySetLinearVelocity(r->body, dVector(0, 0, 0, 0));
    TAV_PhysicBodySetAngularVelocity(r->body, dVector(0, 0, 0, 0));
  }
  vehicle[0].posit[0] = to.x;
  vehicle[0].posit[1] = to.y;
  vehicle[0].posit[2] = to.z;
}

}  // namespace

const ForestView& MapOneForestView() { return kView; }

void PlaceForestView() {
  if (!g_helicopter.body || !g_helicopter.body->body) return;
  if (!s_saved.kept) {
    s_saved.kept = true;
    s_saved.posit = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
    s_saved.rot_x = g_rot_x;
    s_saved.rot_y = g_rot_y;
    s_saved.distance = g_chase_distance;
    s_saved.camera_mode = g_camera_mode;
  }
  MoveHelicopter(dVector(kView.x, GetLandHeight(kView.x, kView.z) + kView.altitude, kView.z, 1.0f));
  // The chase orbit: the eye lies at the heading g_rot_x and the elevation g_rot_y from the
  // helicopter, looking back at it.
  g_camera_mode = 1;
  g_rot_x = -kView.yaw;
  g_rot_y = -kView.pitch;
  g_chase_distance = kView.distance;
}

void LeaveForestView() {
  if (!s_saved.kept) return;
  s_saved.kept = false;
  MoveHelicopter(s_saved.posit);
  g_rot_x = s_saved.rot_x;
  g_rot_y = s_saved.rot_y;
  g_chase_distance = s_saved.distance;
  g_camera_mode = s_saved.camera_mode;
}

}  // namespace tavtest
