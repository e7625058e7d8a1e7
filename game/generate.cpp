// Level generation: the terrain grid from the map's files (heights, smoothing, cell normals, the
// forest, road and normal images), then the level populated in a fixed order: the map buildings
// with their bodies, the terrain collision body, trees and grass, clouds and rain, the camera at
// the start, the terrain meshes and birds, the flown aircraft, the rope and the pilot beside it,
// the world settled, the ships cleared, the cockpit panel texture, the walkers, and two frames of
// forced vegetation refresh. Leans on the terrain, building, cloud, bird, ship and walker
// modules, the physics world, the helicopter and aeroplane records, the HUD and the loading screen.
#include "generate.h"

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstring>

#include "TAV_Physic.h"
#include "TAV_PhysicControl.h"
#include "airplane.h"
#include "birds.h"
#include "buildings.h"
#include "clouds.h"
#include "dlc.h"
#include "flares.h"
#include "generate_terrain.h"
#include "gui_pick.h"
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
#include "render_stages.h"
#include "startup.h"
#include "terrain.h"
#include "tav_sys.h"
#include "trees.h"
#include "vehicles.h"

char gendesc[100] = "";

namespace {

// The caption of a step: logged, and shown by the loading screen in developer mode. The screen
// is redrawn after each step's work.
void Caption(const char* caption) {
  AddToLog(caption);
  if (devmode) GenDesc(caption);
}

// Steps 1 to 9: the terrain grid and the temporary map tables.
void BuildTerrainGrid(int map) {
  Caption("adding gendata");
  for (float& f : badan_fps) f = 30.0f;
  suma_fps = 600.0f;
  granica_fps = 30.0f;
  renum_fps = 2.0f;
  g_rt = 2.0f;
  AllocSurfaceTable();
  loadingtab();
  Caption("building map");
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  wind.speed = TAV_Rndi(0, 60) * 0.0001f;
  loadingtab();
  Caption("building height");
  ReadHeightMap(map);
  loadingtab();
  SmoothTerrainHeights();
  loadingtab();
  GenerateTerrainNormals();
  loadingtab();
  LoadForestMap(map);
  loadingtab();
  AllocRoadTable(graphicsisintel ? 2048 : 4096);
  LoadRoadMap(map);
  loadingtab();
  LoadNormalMap(map);
  loadingtab();
  ComputeSlopeFactors();
  loadingtab();
}

}  // namespace

void GenDesc(const char* caption) {
  if (!caption || strlen(caption) < 2) return;
  snprintf(gendesc, sizeof(gendesc), "%s", caption);
}

namespace {

// Step 13: the rain sheets scattered over and around the map.
void PlaceRain() {
  for (rain_t& r : rain) {
    const int r1 = TAV_Rand(), r2 = TAV_Rand(), r3 = TAV_Rand(), r4 = TAV_Rand();
    r.x = ((r1 % 800 - 150) + (r3 % 3000) * 0.02f - 30.0f) * 25.0f;
    r.z = ((r2 % 800 - 150) + (r4 % 3000) * 0.02f - 30.0f) * 25.0f;
    r.spare = (TAV_Rand() % 100) * 0.01f;
  }
}

// Step 14: camera, aircraft record and controls at the map start.
void StartPlacement() {
  cam.x = mapstartgx;
  cam.z = mapstartgz;
  cam.y = GetLandHeight(cam.x, cam.z) + 50.0f;
  cam.yaw = mapstartgr;
  cam.pitch = 10.0f;
  vehicle[0].heading = mapstartr;
  vehicle[0].pitch = 0.0f;
  vehicle[0].yaw = 0.0f;
  vehicle[0].intact = true;
  if (vehicle[0].posit[0] == 0.0f && vehicle[0].posit[2] == 0.0f) {
    vehicle[0].posit[0] = mapstartx;
    vehicle[0].posit[2] = mapstartz;
  }
  vehicle[0].posit[1] = GetLandHeight(vehicle[0].posit[0], vehicle[0].posit[2]) + 6.0f;
  player = t_player{};
  player.collective = -100.0f;
  player.control_scale = 1.0f;
}

// Step 16: the flown aircraft's bodies.
void MakeAircraft() {
  HelicopterDelete();
  TAV_FreePlaneObject(&g_plane_object);
  if (g_heli_dlc.active) {
    AddToLog("airplane");
    TAV_ResetPlaneObject(&g_plane_object);
    AddToLog("created");
    return;
  }
  AddToLog("helicopter");
  const float x = vehicle[0].posit[0], z = vehicle[0].posit[2];
  const float bottom = m_model[0].box_min[1] < 0.0f ? -m_model[0].box_min[1] : m_model[0].box_min[1];
  HelicopterCreate(&m_model[0], x, GetLandHeight(x, z) + bottom + 0.4f, z, vehicle[0].heading,
                   vehicle[0].mass);
  AddToLog("created");
  HelicopterDifficult(true);
  if (g_helicopter.control) {
    g_helicopter.control->EnableAngularLimitRight(true);
    g_helicopter.control->SetAngularLimitRight(-45.0f, 45.0f);
  }
  AssignJointFlare(&g_helicopter.joint_flare, g_helicopter.source_model);
  AddToLog("set flares done");
}

void LookAtStart() {
  cam.yaw = mapstartgr;
  cam.pitch = 10.0f;
  g_rot_x = mapstartgr;
  g_rot_y = 10.0f;
}

// Steps 17 and 18: the rope and the pilot beside the aircraft.
void MakePilot() {
  RopeFree();
  RopeInit();
  AddToLog("rope created");
  loadingtab();
  PlayerFree();
  PlayerInit();
  g_player_default_matrix = GetIdentityMatrix();
  g_player_default_matrix.posit =
      dVector(mapstartgx, GetLandHeight(mapstartgx, mapstartgz) + 0.3f, mapstartgz, 1.0f);
  xlotu = vehicle[0].posit[0];
  zlotu = vehicle[0].posit[2];
  LookAtStart();
  PlayerCreate(g_player_default_matrix, 0.8f, 0.3f, 50.0f);
  AddToLog("player created");
}

// One settling step of the world: 0.1 s in one sub-step.
void SettleWorld() { m_dynamicsWorld->stepSimulation(0.1f, 1, 1.0f / 60.0f); }

// Step 21: the cockpit instrument panel drawn once into its texture at the level's time of day.
void DrawPanelTexture() {
  int hours = 0, minutes = 0, seconds = 0;
  SunToClock(possx, hours, minutes, seconds);
  glEnable(GL_BLEND);
  glEnable(GL_ALPHA_TEST);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sFBO);
  DrawCockpitCircles(true, hours, minutes, seconds);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDisable(GL_BLEND);
}

}  // namespace

void GenerateLevel(int map) {
  if (!m_dynamicsWorld) {
    AddToLog("level not generated: no physics world, map", map);
    return;
  }
  BuildTerrainGrid(map);
  Caption("adding buildings");
  EditorForgetPick();  // the old level's building bodies go now
  PlaceMapBuildings(map);
  SettleWorld();
  loadingtab();
  Caption("building collision");
  BuildTerrainCollision();
  loadingtab();
  Caption("adding trees");
  PlaceTrees();
  AddToLog("adding trees = ", MAXTREES);
  ResetFlares();
  PlaceGrass();
  FreeMapTables();
  loadingtab();
  Caption("adding clouds");
  GenerateClouds();
  PlaceRain();
  loadingtab();
  Caption("thinking");
  StartPlacement();
  loadingtab();
  Caption("update");
  UpdateLowTerrain();
  UpdateTerrain();
  AddBirds();
  UpdateFoam();
  loadingtab();
  Caption("building physics");
  MakeAircraft();
  loadingtab();
  MakePilot();
  loadingtab();
  if (devmode) GenDesc("trees collisions");
  ClearTreesAtStart();
  loadingtab();
  SettleWorld();
  // With the extra aircraft (no helicopter body) the reset only clears the flight state.
  HelicopterReset();
  ShipDelete();
  g_ships_num = 0;
  ingame_help = false;
  timerlotu = 0;
  g_map = false;
  for (t_console_line& line : console) line.text[0] = 0;
  console[0].value = 0.0f;
  LookAtStart();
  loadingtab();
  DrawPanelTexture();
  loadingtab();
  WalkerLevelInit();
  WalkerLevelBuildingsInit();
  g_walker_level_max = g_walker_max;
  firstrenderforcedupdate = 2;
  gendesc[0] = '\0';
  loadingtab();
  AddToLog("generate completed");
}
