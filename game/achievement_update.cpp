// The per-frame achievement update: measures the flown helicopter, the pilot and the map, asks the
// bridges, and hands the values to the evaluation. Leans on the helicopter, pilot, flight-control,
// mission and building state, the terrain height and the physics layer's body accessors.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "TAV_Physic.h"
#include "TAV_Steam.h"
#include "achievement.h"
#include "buildings.h"
#include "collision.h"
#include "menu.h"
#include "missions.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "startup.h"
#include "terrain.h"
#include "vehicles.h"

namespace {

// Visited sightseeing points over the unlocked maps 1..stats[8] (bounded by the table).
int SightseenPoints() {
  int maps = stats[8];
  // A map count of zero or less adds nothing, and a count above 9 is cut to 9, so stats[8] = 12
  // still reads only rows 1 to 9.
  if (maps <= 0) return 0;
  if (maps > 9) maps = 9;
  int sum = 0;
  for (int m = 1; m <= maps; m++) {
    int n = sightpoints[m][0].visited_count;
    // A count outside 1..100 is skipped, not clamped: a row reading 150 adds nothing to the sum.
    if (n > 0 && n <= 100) sum += n;
  }
  return sum;
}

}  // namespace

void TAV_AchievementUpdate(TAV_Achievement* a) {
  if (g_steam) TAV_SteamUpdate();
  if (!a) return;

  t_achievement_frame f{};
  dMatrix m = GetIdentityMatrix();
  // Without a helicopter body, m stays the identity matrix, the height is forced huge and no
  // bridge is queried below.
  btRigidBody* body = g_helicopter.body ? g_helicopter.body->body : nullptr;
  if (body) {
    m = TAV_PhysicBodyGetMatrix(body);
    float ground = GetLandHeight(m.posit.x, m.posit.z);
    // Terrain below 0 is raised to 0, so the height is then measured from level 0.
    if (ground < 0.0f) ground = 0.0f;
    f.height = m.posit.y - ground;
    btVector3 v = body->getLinearVelocity();
    // Speed is the velocity projected on the body's right axis, scaled by 0.00065 * 3250 = 2.1125:
    // 10 units along right read 21.125, and motion the other way reads negative.
    f.speed = (v.x() * m.right.x + v.y() * m.right.y + v.z() * m.right.z) * 0.00065f * 3250.0f;
  } else {
    f.height = 1.0e9f;  // no helicopter: no low-flying window
  }
  f.autohover = g_helicopter.autohover != 0;
  f.touching = g_helicopter.touching != 0;
  f.pilot_on_foot = g_player_active;
  f.engine_on = player.engine_on;
  f.free_flight = czyfreefly;
  f.heli_type = numheli;
  f.stats_map = stats[8];
  f.stats_mission = stats[9];
  f.sightseen = SightseenPoints();
  f.map = level;
  int bridge[3];
  float limit[3];
  f.bridges = body ? TAV_AchievementBridges(level, bridge, limit) : 0;
  // Only as many entries as the bridge query returns are read from bridge and limit.
  for (int b = 0; b < f.bridges; b++) f.under_bridge[b] = UnderTheBridge(m, bridge[b], limit[b]);
  TAV_AchievementEvaluate(a, f, g_rt);
}

bool UnderTheBridge(dMatrix heli, int index, float height) {
  // Written as a negation so that a NaN limit also counts as not under the bridge.
  if (!(height > heli.posit.y)) return false;
  if (index < 0 || index >= MAXBUILDINGS || index >= MAX_BUILDINGS) return false;
  TAV_PhysicRigid* rigid = g_physic_building[index].body;
  if (!rigid || !rigid->body) return false;
  int type = building[index].type;
  if (type < 0 || type >= MAX_BUILDING_MODELS) return false;
  const TAV_Ms3d_model& model = b_model[type];
  dMatrix b = TAV_PhysicBodyGetMatrix(rigid->body);
  dVector centre(0.5f * (model.box_min[0] + model.box_max[0]), 0.5f * (model.box_min[1] + model.box_max[1]),
                 0.5f * (model.box_min[2] + model.box_max[2]), 1.0f);
  dVector p = b.TransformVector(centre);
  // The helicopter's test sphere has a quarter of the camera distance as its radius, e.g. 5 for a
  // distance of 20. The finer footprint test runs only when this sphere meets the model's bounding
  // sphere.
  float reach = 0.25f * vehicle[0].camera_dist;
  if (!Radius3dCollisionRadius3d(heli.posit.x, heli.posit.y, heli.posit.z, reach, p.x, p.y, p.z, model.radius))
    return false;
  // Half extents add the magnitudes of both box bounds: box_min -3 and box_max 5 give 4.
  float half_x = 0.5f * (std::fabs(model.box_min[0]) + std::fabs(model.box_max[0]));
  float half_z = 0.5f * (std::fabs(model.box_min[2]) + std::fabs(model.box_max[2]));
  dVector angles = TAV_PhysicMatrixGetAngleXYZ(&b.front.x);
  return PointCollisionQuad2dv(heli.posit.x, heli.posit.z, p.x, p.z, half_x, half_z, -angles.x);
}
