// Level generation for now: a static ground body under the flat terrain, the camera at the start,
// the flown aircraft built and settled there, the rope and the pilot beside it, an empty console
// and two frames of forced vegetation refresh. Leans on the physics world, the helicopter and
// aeroplane records, the rope, pilot, HUD and map modules, and the loading screen.
#include "generate.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "dlc.h"
#include "flares.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "vehicles.h"

char gendesc[100] = "";

namespace {

void Step(const char* caption) {
  snprintf(gendesc, sizeof(gendesc), "%s", caption);
  loadingtab();
}

void MakeGround() {
  if (g_physic_terrain) return;
  const float half = MAP_SIZE * 0.5f, depth = 50.0f;
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(half, TERRAIN_FLAT_HEIGHT - depth, half, 1.0f);
  g_physic_terrain =
      new TAV_PhysicRigid(m_dynamicsWorld, new btBoxShape(btVector3(half, depth, half)), 0.0f, m);
}

void MakeAircraft() {
  vehicle[0].heading = mapstartgr;
  vehicle[0].pitch = 0.0f;
  vehicle[0].yaw = 0.0f;
  vehicle[0].intact = true;
  if (vehicle[0].posit[0] == 0.0f && vehicle[0].posit[2] == 0.0f) {
    vehicle[0].posit[0] = mapstartgx;
    vehicle[0].posit[2] = mapstartgz;
  }
  const float x = vehicle[0].posit[0], z = vehicle[0].posit[2];
  vehicle[0].posit[1] = GetLandHeight(x, z) + 6.0f;
  player = t_player{};
  player.collective = -100.0f;
  player.control_scale = 1.0f;
  HelicopterDelete();
  TAV_FreePlaneObject(&g_plane_object);
  if (g_heli_dlc.active) {
    TAV_ResetPlaneObject(&g_plane_object);
    return;
  }
  const float bottom = m_model[0].box_min[1] < 0.0f ? -m_model[0].box_min[1] : m_model[0].box_min[1];
  HelicopterCreate(&m_model[0], x, GetLandHeight(x, z) + bottom + 0.4f, z, vehicle[0].heading,
                   vehicle[0].mass);
  HelicopterDifficult(true);
  if (g_helicopter.control) {
    g_helicopter.control->EnableAngularLimitRight(true);
    g_helicopter.control->SetAngularLimitRight(-45.0f, 45.0f);
  }
  AssignJointFlare(&g_helicopter.joint_flare, g_helicopter.source_model);
}

void MakePilot() {
  RopeFree();
  RopeInit();
  PlayerFree();
  PlayerInit();
  g_player_default_matrix = GetIdentityMatrix();
  g_player_default_matrix.posit =
      dVector(mapstartgx, GetLandHeight(mapstartgx, mapstartgz) + 0.3f, mapstartgz, 1.0f);
  g_rot_x = mapstartgr;
  g_rot_y = 10.0f;
  PlayerCreate(g_player_default_matrix, 0.8f, 0.3f, 50.0f);
}

}  // namespace

void GenerateLevel(int map) {
  if (!m_dynamicsWorld) {
    AddToLog("level not generated: no physics world, map", map);
    return;
  }
  ResetFlares();
  Step("ground");
  GenTerrainData();
  MakeGround();
  cam.x = mapstartgx;
  cam.z = mapstartgz;
  cam.y = GetLandHeight(cam.x, cam.z) + 50.0f;
  cam.yaw = mapstartgr;
  cam.pitch = 10.0f;
  Step("aircraft");
  MakeAircraft();
  Step("rope and pilot");
  MakePilot();
  // One settling step, then the aircraft back at its start at rest.
  m_dynamicsWorld->stepSimulation(0.1f, 0, 1.0f / 60.0f);
  if (!g_heli_dlc.active) HelicopterReset();
  ingame_help = false;
  g_map = false;
  for (t_console_line& line : console) line.text[0] = 0;
  console[0].value = 0.0f;
  cam.yaw = mapstartgr;
  cam.pitch = 10.0f;
  WalkerLevelInit();
  WalkerLevelBuildingsInit();
  g_walker_level_max = g_walker_max;
  firstrenderforcedupdate = 2;
  gendesc[0] = '\0';
  AddToLog("generate completed");
}
