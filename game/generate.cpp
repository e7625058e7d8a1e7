// Level generation: the terrain grid from the map's files (heights, smoothing, cell normals, the
// forest, road and normal images), the terrain collision body, trees and grass, the terrain
// meshes, the camera at the start, the flown aircraft built and settled there, the rope and the
// pilot beside it, an empty console and two frames of forced vegetation refresh. Leans on the
// terrain module, the physics world, the helicopter and aeroplane records, the rope, pilot, HUD
// and map modules, and the loading screen.
#include "generate.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstring>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "dlc.h"
#include "flares.h"
#include "generate_terrain.h"
#include "hud.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "menu.h"
#include "missions.h"
#include "physic.h"
#include "physic_controls.h"
#include "physic_pilot.h"
#include "physic_rope.h"
#include "physic_update.h"
#include "render.h"
#include "startup.h"
#include "terrain.h"
#include "tav_sys.h"
#include "trees.h"
#include "vehicles.h"

char gendesc[100] = "";

namespace {

void Step(const char* caption) {
  AddToLog(caption);
  if (devmode) GenDesc(caption);
  loadingtab();
}

// Steps 1 to 9: the terrain grid and the temporary map tables.
void BuildTerrainGrid(int map) {
  Step("adding gendata");
  for (float& f : badan_fps) f = 30.0f;
  suma_fps = 600.0f;
  granica_fps = 30.0f;
  renum_fps = 2.0f;
  g_rt = 2.0f;
  AllocSurfaceTable();
  Step("building map");
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  wind.speed = TAV_Rndi(0, 60) * 0.0001f;
  Step("building height");
  ReadHeightMap(map);
  SmoothTerrainHeights();
  GenerateTerrainNormals();
  loadingtab();
  LoadForestMap(map);
  loadingtab();
  AllocRoadTable(graphicsisintel ? 2048 : 4096);
  LoadRoadMap(map);
  loadingtab();
  LoadNormalMap(map);
  ComputeSlopeFactors();
  loadingtab();
}

}  // namespace

void GenDesc(const char* caption) {
  if (!caption || strlen(caption) < 2) return;
  snprintf(gendesc, sizeof(gendesc), "%s", caption);
}

namespace {

void MakeAircraft() {
  vehicle[0].heading = mapstartr;
  vehicle[0].pitch = 0.0f;
  vehicle[0].yaw = 0.0f;
  vehicle[0].intact = true;
  if (vehicle[0].posit[0] == 0.0f && vehicle[0].posit[2] == 0.0f) {
    vehicle[0].posit[0] = mapstartx;
    vehicle[0].posit[2] = mapstartz;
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
  BuildTerrainGrid(map);
  Step("building collision");
  BuildTerrainCollision();
  Step("adding trees");
  PlaceTrees();
  AddToLog("adding trees = ", MAXTREES);
  ResetFlares();
  PlaceGrass();
  FreeMapTables();
  Step("thinking");
  cam.x = mapstartgx;
  cam.z = mapstartgz;
  cam.y = GetLandHeight(cam.x, cam.z) + 50.0f;
  cam.yaw = mapstartgr;
  cam.pitch = 10.0f;
  Step("update");
  UpdateLowTerrain();
  UpdateTerrain();
  UpdateFoam();
  Step("building physics");
  MakeAircraft();
  MakePilot();
  AddToLog("player created");
  if (devmode) GenDesc("trees collisions");
  ClearTreesAtStart();
  // One settling step, then the aircraft back at its start at rest.
  m_dynamicsWorld->stepSimulation(0.1f, 1, 1.0f / 60.0f);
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
