// The terrain fire: burning cells of the grid spread to their flammable neighbours at a fixed
// interval, the helicopter's bucket releases water particles that put out the cells they reach,
// mission trees bring fire to cells the map left bare, and the explosion effect of mission events.
// Leans on the terrain grid and tree table, the particle pool, the physics world's rays, the
// rope's hooked load, the action map and the sound slots.
#include "PlayerInput.h"
#include "TAV_Physic.h"
#include "buildings.h"
#include "flares.h"
#include "init.h"
#include "loading.h"
#include "missions.h"
#include "physic.h"
#include "physic_rope.h"
#include "startup.h"
#include "tav_sound_openal.h"
#include "tav_sys.h"
#include "terrain.h"
#include "trees.h"
#include "vehicles.h"

bool g_terrain_fire = false;
uint32_t g_terrain_fire_time = 0;
const uint32_t g_terrain_fire_default_time_step = 120000;
uint32_t g_terrain_fire_time_step = g_terrain_fire_default_time_step;
bool g_update_fire = false;
bool g_heli_water_full = false;
bool g_heli_water = false;
uint32_t g_heli_water_time = 0;

namespace {

// The scanned part of the grid: rows and cells 0..497.
constexpr int kFireScan = 498;
constexpr int kWaterKind = 7;

int Below(int v) { return v > 0 ? v - 1 : 0; }

// Sets alight the flammable, not burning neighbours of (x, z); true when one caught fire.
bool SpreadFrom(int x, int z) {
  const int xm = Below(x), zm = Below(z);
  const int cells[8][2] = {{xm, z},     {x + 1, z},  {x, zm},     {x, z + 1},
                           {xm, zm},    {x + 1, z + 1}, {xm, z + 1}, {x + 1, zm}};
  bool lit = false;
  for (const auto& c : cells) {
    pole_cell_t& cell = pole[c[0]][c[1]];
    if (cell.tree && !cell.burning) {
      cell.burning = 1;
      lit = true;
    }
  }
  return lit;
}

// Puts out the 3 x 3 block around (x, z); true when a cell was burning.
bool PutOut(int x, int z) {
  const int xm = Below(x), zm = Below(z);
  const int cells[9][2] = {{x, z},      {xm, z},        {x + 1, z},  {x, zm},    {x, z + 1},
                           {xm, zm},    {x + 1, z + 1}, {xm, z + 1}, {x + 1, zm}};
  bool out = false;
  for (const auto& c : cells) {
    pole_cell_t& cell = pole[c[0]][c[1]];
    if (cell.burning) out = true;
    cell.burning = 0;
  }
  return out;
}

float Rnd(int mod) { return (float)(TAV_Rand() % mod); }

// The hooked bucket's building, or -1.
int BucketBuilding() {
  if (g_helicopter.rope_joint_index < 0 || !g_physic_target_rope_joint) return -1;
  const game_missions_part_t* p = MissionPart(g_mission.part_index);
  if (!p || g_mission_target_index < 0 || g_mission_target_index >= MISSION_MAX_TARGETS)
    return -1;
  const int b = p->target[g_mission_target_index].target_object_index;
  return b >= 0 && b < MAXBUILDINGS ? b : -1;
}

}  // namespace

void PoleFireClear() {
  if (pole)
    for (int x = 0; x < kFireScan; x++)
      for (int z = 0; z < kFireScan; z++) pole[x][z].burning = 0;
  g_terrain_fire = false;
}

int GetPoleFireMax() {
  if (!pole) return 0;
  int n = 0;
  for (int x = 0; x < kFireScan; x++)
    for (int z = 0; z < kFireScan; z++)
      if (pole[x][z].burning) n++;
  return n;
}

bool CheckFire() {
  if (!pole) return false;
  for (int x = 0; x < kFireScan; x++)
    for (int z = 0; z < kFireScan; z++)
      if (pole[x][z].burning) return true;
  return false;
}

void UpdateFire() {
  if (!g_terrain_fire || !pole || g_terrain_fire_time_step == 0 ||
      g_timer - g_terrain_fire_time <= g_terrain_fire_time_step)
    return;
  g_terrain_fire_time = g_timer;
  // One cell spreads per step: the first in scan order that has a flammable neighbour.
  for (int x = 0; x < kFireScan; x++)
    for (int z = 0; z < kFireScan; z++)
      if (pole[x][z].burning && SpreadFrom(x, z)) return;
}

void UpdateParticleWater() {
  static uint32_t water_particle_time = 0;
  static bool bm4 = false;
  if (g_heli_water_full && !g_heli_water && !editmode) {
    const float use = g_player_input ? g_player_input->GetState(ACTION_USE) : 0.0f;
    if (use > 0.0f && !bm4) {
      bm4 = true;
      g_heli_water = true;
      g_heli_water_time = g_timer;
    }
    if (use == 0.0f) bm4 = false;
  }
  if ((float)(g_timer - g_heli_water_time) > vehicle[0].water_time) {
    if (g_heli_water) {
      g_heli_water = false;
      g_heli_water_full = false;
    }
    return;
  }
  if (!g_heli_water || g_timer - water_particle_time <= 50) return;
  water_particle_time = g_timer;
  const int b = BucketBuilding();
  if (b < 0 || !g_physic_building[b].body || !g_physic_building[b].body->body) return;
  const dMatrix m = TAV_PhysicBodyGetMatrix(g_physic_building[b].body->body);
  AddFlare(kWaterKind, m.posit.x, m.posit.y, m.posit.z, 0.5f + 0.045f * Rnd(100),
           150.0f + Rnd(100), Rnd(360), 70.0f + Rnd(40), 0.1f + 0.025f * Rnd(10), 0.5f, 0.1f);
}

bool UpdateWaterFire() {
  static uint32_t water_fire_particle_time = 0;
  if (!g_terrain_fire || !pole) return false;
  if (g_timer - water_fire_particle_time > 100) {
    water_fire_particle_time = g_timer;
    g_update_fire = true;
  } else if (!g_update_fire) {
    return true;
  }
  bool out = false;
  // The frame's particle list: drops added since it was made wait for the next one.
  for (int i = 0; i < ileflar; i++) {
    const flara_t& f = flara[drawmaxflares[i]];
    if (!f.active || f.type != kWaterKind) continue;
    float ground = GetLandHeight(f.x, f.z);
    if (ground < 0.0f) ground = 0.0f;
    if (!(f.y < ground + 5.0f)) continue;
    // Truncation toward zero: x in (-25, 0) still lies in cell 0. Far-off particles are skipped
    // before the conversion, which would not fit an int.
    if (!(f.x > -25.0f && f.x < 12525.0f && f.z > -25.0f && f.z < 12525.0f)) continue;
    const int cx = (int)f.x / 25, cz = (int)f.z / 25;
    if (cx < 0 || cx > 499 || cz < 0 || cz > 499) continue;
    if (PutOut(cx, cz)) out = true;
  }
  if (out) {
    g_terrain_fire_time = g_timer;
    if (!CheckFire()) g_terrain_fire = false;
  }
  return g_terrain_fire;
}

void TAV_AddUnrealTree(int x, int z, bool burning) {
  if (!pole || !tree || x < 0 || x >= POLE_SIZE || z < 0 || z >= POLE_SIZE) return;
  if (MAXTREES >= MAX_TREES) {
    AddToLog("tree table full: no mission tree", MAXTREES);
    return;
  }
  tree_t& t = tree[MAXTREES];
  t.x = ((float)x + 0.0025f * Rnd(100)) * 25.0f;
  t.z = ((float)z + 0.0025f * Rnd(100)) * 25.0f;
  const float h = GetLandHeight(t.x, t.z) - 0.2f;
  btVector3 point, normal;
  if (m_dynamicsWorld && TAV_PhysicGetRayBody(m_dynamicsWorld, btVector3(t.x, h + 1000.0f, t.z),
                                              btVector3(t.x, h, t.z), point, normal))
    t.y = point.y();
  else
    t.y = h;
  t.present = 1;
  t.generated = 0;
  t.cell_x = x;
  t.cell_z = z;
  pole[x][z].tree = 1;
  pole[x][z].burning = burning ? 1 : 0;
  if (burning) g_terrain_fire = true;
  MAXTREES++;
}

void AddSimpleExplosion(dVector p) {
  float at[3] = {p.x, p.y, p.z};
  TAV_PlaySound(sfx[5 + TAV_Rndi(0, 2)], at);
  auto up = [] { return -Rnd(120) - 30.0f; };
  auto shift = [](float v) { return v + Rnd(20) - 10.0f; };
  for (int i = 0; i < 50; i++)
    AddFlare(0, p.x, p.y, p.z, 1.25f + 0.025f * Rnd(150), 20.0f + Rnd(50), Rnd(360), up(),
             0.125f + 0.0125f * Rnd(20), 1.0f, 1.0f);
  for (int i = 0; i < 20; i++)
    AddFlare(0, p.x, p.y, p.z, 1.0f + 0.015f * Rnd(100), 10.0f + Rnd(30), Rnd(360), up(),
             0.15f + 0.015f * Rnd(20), 1.0f, 1.0f);
  for (int i = 0; i < 10; i++)
    AddFlare(0, shift(p.x), p.y, shift(p.z), 4.0f + 0.07f * Rnd(100), 20.0f + Rnd(50), Rnd(360),
             up(), 0.05f + 0.005f * Rnd(10), 1.0f, 1.0f);
  for (int i = 0; i < 10; i++)
    AddFlare(2 + (int)Rnd(3), p.x, p.y, p.z, 4.0f + 0.07f * Rnd(100), 100.0f + Rnd(50), Rnd(360),
             up(), 0.05f + 0.005f * Rnd(10), 1.0f, 1.0f);
  for (int i = 0; i < 10; i++)
    AddFlare(5, shift(p.x), p.y, shift(p.z), 1.4f + 0.015f * Rnd(100), 20.0f + Rnd(30), Rnd(360),
             up(), 0.05f + 0.005f * Rnd(10), 8.0f, 1.0f);
}
