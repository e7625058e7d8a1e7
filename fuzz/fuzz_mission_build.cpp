// libFuzzer target of a mission put into the world: arbitrary bytes as a mission file, built on a
// small world (a flat terrain grid, the tree table, a physics world with a few map buildings, and
// box models for buildings, ships and people), run for a few seconds of its goal test and its
// people, restarted as after a crash, run again and freed. What the flight, the physics and the
// clocks take from it is checked against what they can use: the wind, the rope length, the time
// of day, finite bodies, one mission tree a forced cell, the map's buildings given back.
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "buildings.h"
#include "fuzz_common.h"
#include "hud.h"
#include "missions.h"
#include "missions_run.h"
#include "ms3d_builder.h"
#include "physic.h"
#include "physic_rope.h"
#include "profiles.h"
#include "render_stages.h"
#include "startup.h"
#include "terrain.h"
#include "trees.h"

namespace {

constexpr int kMapBuildings = 3;
// Building models 0..3 (type 2 movable), ship slots 0..2 and person kinds 0..3 are boxes.
constexpr int kBoxModels = 4;

struct World {
  std::vector<pole_cell_t> cells = std::vector<pole_cell_t>(POLE_SIZE * POLE_SIZE);
  std::vector<pole_cell_t*> rows = std::vector<pole_cell_t*>(POLE_SIZE);
  std::vector<tree_t> trees = std::vector<tree_t>(MAX_TREES);
  btDefaultCollisionConfiguration* config = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btDbvtBroadphase* broadphase = nullptr;
  btSequentialImpulseConstraintSolver* solver = nullptr;

  World() {
    for (int i = 0; i < POLE_SIZE; i++) rows[i] = &cells[size_t(i) * POLE_SIZE];
    for (size_t i = 0; i < cells.size(); i++) {
      cells[i].height = TERRAIN_FLAT_HEIGHT;
      cells[i].tree = (i % 3) == 0;
    }
    pole = rows.data();
    tree = trees.data();
    MAXTREES = 0;
    btDefaultCollisionConstructionInfo info;
    config = new btSoftBodyRigidBodyCollisionConfiguration(info);
    dispatcher = new btCollisionDispatcher(config);
    broadphase = new btDbvtBroadphase();
    solver = new btSequentialImpulseConstraintSolver();
    m_dynamicsWorld = new btSoftRigidDynamicsWorld(dispatcher, broadphase, solver, config);
    m_dynamicsWorld->setGravity(btVector3(0, -10, 0));
    TAV_PhysicWorldPrepare(m_dynamicsWorld);
    const std::string path = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/tav_fuzz_box_" +
                             std::to_string(getpid()) + ".ms3d";
    if (!ms3dtest::Write(path, ms3dtest::Cube())) abort();
    for (int i = 0; i < kBoxModels; i++) {
      if (!b_model[i].Load(path.c_str(), false) || !g_actor_source[i].Load(path.c_str(), false)) abort();
      // Type 2 a movable box (the hooked loads), the others static, one of them a triangle mesh.
      g_building_data[i].mass = i == 2 ? 50.0f : 0.0f;
      g_building_data[i].collision = i == 3 ? -1 : 0;
    }
    for (int i = 0; i < 3; i++)
      if (!g_ship[i].model.Load(path.c_str(), false)) abort();
    remove(path.c_str());
    MAXBUILDINGS = kMapBuildings;
    for (int b = 0; b < kMapBuildings; b++) {
      building[b].used = 1;
      building[b].type = b;
      dMatrix m = GetIdentityMatrix();
      m.posit = dVector(100.0f * b, TERRAIN_FLAT_HEIGHT, 100.0f, 1.0f);
      building[b].matrix = m;
      g_physic_building[b].matrix = m;
      g_physic_building[b].body = nullptr;
    }
    g_rt = 1.0f;
    g_timer = 100000;
  }
};

void Finite(btRigidBody* body) {
  if (!body) return;
  const btVector3& p = body->getWorldTransform().getOrigin();
  if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) abort();
  if (body->getInvMass() < 0) abort();
}

// What the flight, the physics and the clocks read of the built mission.
void CheckWorld() {
  const game_missions_t& m = g_mission;
  if (!(wind.speed >= 0.0f && wind.speed <= 5.0f)) abort();
  if (!(g_rope_len >= 1.0f && g_rope_len <= 100.0f)) abort();
  if (m.reputation < -PROFILE_COUNTER_MAX || m.reputation > PROFILE_COUNTER_MAX) abort();
  int hours = -1, minutes = -1, seconds = -1;
  SunToClock(possx, hours, minutes, seconds);
  if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) abort();
  if (MAXBUILDINGS < kMapBuildings || MAXBUILDINGS > kMapBuildings + MISSION_MAX_OBJECTS) abort();
  for (int b = 0; b < MAXBUILDINGS; b++)
    if (g_physic_building[b].body) Finite(g_physic_building[b].body->body);
  for (const TAV_Ship& s : g_ship)
    if (s.body) Finite(s.body->body);
  // A forced cell holds one mission tree however often the mission starts.
  if (MAXTREES > m.force_pole_fire_max) abort();
  for (const TAV_Actor& a : g_actor)
    if (a.in_world && !(std::isfinite(a.posit.x) && std::isfinite(a.posit.y) && std::isfinite(a.posit.z))) abort();
}

// A few seconds of the running mission: the once-a-second goal test, the people and the physics.
void Run() {
  for (int frame = 0; frame < 90; frame++) {
    g_timer += 34;
    UpdateMission();
    ActorUpdate();
    m_dynamicsWorld->stepSimulation(1.0f / 30.0f, 1, 1.0f / 60.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  fuzz::WithFile(data, size, ".txt", [](const char* path) {
    char copy[512];
    snprintf(copy, sizeof(copy), "%s", path);
    if (!TAV_MissionPrepare(copy)) return;
    TAV_MissionBuild();
    CheckWorld();
    Run();
    CheckWorld();
    // A crash: the level reset puts the fire out and restarts the mission, twice.
    for (int crash = 0; crash < 2; crash++) {
      PoleFireClear();
      RestartMission();
      CheckWorld();
      Run();
    }
    TAV_MissionPartFree();
    if (MAXBUILDINGS != kMapBuildings) abort();
    for (int b = 0; b < kMapBuildings; b++)
      if (building[b].type != b) abort();  // every replacement given back
    // The next input is a new level: no mission trees, nothing burning.
    MAXTREES = 0;
    PoleFireClear();
    for (int b = 0; b < kMapBuildings; b++) {
      delete g_physic_building[b].body;
      g_physic_building[b].body = nullptr;
    }
  });
  return 0;
}
