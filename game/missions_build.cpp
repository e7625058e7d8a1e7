// Puts a loaded mission into the world and takes it out again: the weather, the first part's
// fires, the people of every target, the mission's buildings and ships, the forced fires and the
// building-type replacements; the hangar's mission load with its map pictures. Leans on the
// building and actor tables, the ships, the fire grid, the rope, the physics world, the texture
// cache and the map module.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TAV_Physic.h"
#include "buildings.h"
#include "clouds.h"
#include "font.h"
#include "init.h"
#include "loading.h"
#include "map.h"
#include "missions_internal.h"
#include "physic.h"
#include "physic_rope.h"
#include "profiles.h"
#include "render.h"
#include "render_stages.h"
#include "startup.h"
#include "tav_gl.h"
#include "tav_sys.h"
#include "terrain.h"
#include "trees.h"

bool g_mission_in_progress_zone = false;

namespace {

constexpr float kDegToRad = 0.017453292f;

void CopyScreenToTexture(GLuint texture) {
  if (!texture) return;
  glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, texture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, scwidth, scheight);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The loaded mission was built: its targets' object indices are building indices.
bool s_built = false;

bool BuildingIndexValid(int b) { return b >= 0 && b < MAXBUILDINGS && b < MAX_BUILDINGS; }
bool BuildingTypeValid(int t) { return t >= 0 && t < MAX_BUILDING_MODELS; }

// One "#b_model" object as a building appended after the others.
void AddMissionBuilding(const game_missions_object_t& o) {
  if (!BuildingTypeValid(o.model) || MAXBUILDINGS >= MAX_BUILDINGS) {
    AddToLog("mission: no room for the mission building", o.model);
    return;
  }
  dMatrix m = GetIdentityMatrix();
  m.posit = dVector(o.posit[0], o.posit[1], o.posit[2], 1.0f);
  m = dYawMatrix(o.rotation[0] * kDegToRad) * m;
  m = dPitchMatrix(o.rotation[1] * kDegToRad) * m;
  m = dRollMatrix(o.rotation[2] * kDegToRad) * m;
  const int b = MAXBUILDINGS;
  building[b].used = 1;
  building[b].mission = 1;  // the free and a part's removal take exactly these away
  building[b].type = o.model;
  building[b].map_type = o.model;
  building[b].matrix = m;
  g_physic_building[b].matrix = m;
  g_physic_building[b].mass = 0.0f;
  g_physic_building[b].collision = -1;
  g_physic_building[b].body = nullptr;
  SetBuildingPlace(b);
  CreateBuildingBody(b, o.model);
  MAXBUILDINGS++;
}

}  // namespace

void MissionFreeTargetLists(game_missions_part_t* part) {
  for (auto& t : part->target) {
    free(t.target_actor_assign);
    t.target_actor_assign = nullptr;
    t.target_actor_max = 0;
  }
}

void MissionPartCopyTargets(game_missions_part_t* to, const game_missions_part_t* from) {
  if (!to || !from || to == from) return;
  MissionFreeTargetLists(to);
  to->target_max = from->target_max;
  for (int t = 0; t < MISSION_MAX_TARGETS; t++) {
    game_missions_target_t& dst = to->target[t];
    // The copying part keeps its own explosion: the copied one has gone off or belongs there.
    float explosion[4];
    memcpy(explosion, dst.event_explosion, sizeof explosion);
    const uint8_t armed = dst.event_explosion_armed;
    dst = from->target[t];
    memcpy(dst.event_explosion, explosion, sizeof explosion);
    dst.event_explosion_armed = armed;
    dst.target_actor_assign = nullptr;
    dst.target_actor_max = 0;
    const game_missions_target_t& src = from->target[t];
    if (!src.target_actor_assign || src.target_actor_max <= 0) continue;
    const size_t bytes = sizeof(game_missions_actor_t) * (size_t)src.target_actor_max;
    dst.target_actor_assign = (game_missions_actor_t*)malloc(bytes);
    if (!dst.target_actor_assign) continue;
    memcpy(dst.target_actor_assign, src.target_actor_assign, bytes);
    dst.target_actor_max = src.target_actor_max;
  }
}

void MissionFreePartArray() {
  game_missions_t& m = g_mission;
  if (m.part) {
    for (int p = 0; p < m.part_max; p++) {
      game_missions_part_t& part = m.part[p];
      free(part.text);
      free(part.text_monitor);
      free(part.text_console);
      free(part.text_fail);
      part.text = part.text_monitor = part.text_console = part.text_fail = nullptr;
      free(part.pole_fire);
      part.pole_fire = nullptr;
      part.pole_fire_max = 0;
      MissionFreeTargetLists(&part);
      part.target_max = 0;
    }
    delete[] m.part;
    m.part = nullptr;
  }
  m.part_max = 0;
}

void MissionApplyWeather() {
  const game_missions_t& m = g_mission;
  raindensity = m.rain > -1.0f ? m.rain : m.random_rain;
  skyboxchange = m.clouds > -1.0f ? m.clouds : m.random_clouds;
  possx = m.timeofday > -1.0f ? m.timeofday : m.random_timeofday;
  wind.speed = m.wind_speed > -1.0f ? m.wind_speed : m.random_wind_speed;
}

void MissionLightPartFire(const game_missions_part_t* part) {
  if (!part || !part->pole_fire || !pole) return;
  for (int i = 0; i < part->pole_fire_max; i++) {
    const game_missions_pole_fire_t& c = part->pole_fire[i];
    if (c.x < 0 || c.x >= POLE_SIZE || c.z < 0 || c.z >= POLE_SIZE) continue;
    pole_cell_t& cell = pole[c.x][c.z];
    if (cell.tree && !cell.burning) {
      cell.burning = 1;
      g_terrain_fire = true;
    }
  }
}

void MissionPlaceActor(const game_missions_actor_t& r, bool clone) {
  if (r.actor_index < 0 || r.actor_index >= MISSION_MAX_ACTORS) return;
  TAV_Actor& a = g_actor[r.actor_index];
  if (clone) {
    if (r.source < 0 || r.source >= MAX_ACTOR_SOURCES) return;
    if (a.in_world) a.model.Unload(1);
    ActorClone(&a, &g_actor_source[r.source]);
  }
  // Everything the record gives, and nothing left of the slot's last use (a hit, a set-down, a
  // walk or a flare of an earlier run or mission); the heading stays.
  a.in_world = 1;
  a.visible = 1;
  a.hit = 0;
  a.released = 0;
  a.rope_connect = 0;
  a.move = 0;
  a.anim_base = r.animation;
  a.stop_move = r.stop_move ? 1 : 0;
  a.zombie = r.zombie ? 1 : 0;
  a.flare_help = r.flare_help ? 1 : 0;
  a.posit = dVector(r.posit[0], r.posit[1], r.posit[2], r.posit[3]);
  a.flare_delay = TAV_Rndi(2500, 7500);
  a.flare_active = 0;
  a.flare_time = g_timer;
  if (r.posit[1] == -1.0f) a.posit.y = GetLandHeight(a.posit.x, a.posit.z);
  a.look = r.look ? 1.0f : 0.0f;
  a.hoist = r.hoist;
  ActorSetAnimation(&a, r.animation);
}

namespace {

// Mission trees follow the level's own at the end of the tree table: whether one stands in the cell.
bool MissionTreeInCell(int x, int z) {
  if (!tree) return false;
  for (int i = MAXTREES - 1; i >= 0 && !tree[i].generated; i--)
    if (tree[i].present && tree[i].cell_x == x && tree[i].cell_z == z) return true;
  return false;
}

}  // namespace

void MissionForceFires() {
  const game_missions_t& m = g_mission;
  if (m.force_pole_fire_max == 0) return;
  if (m_dynamicsWorld) m_dynamicsWorld->stepSimulation(0.1f, 1, 1.0f / 60.0f);
  for (int i = 0; i < m.force_pole_fire_max && i < MISSION_MAX_FORCE_FIRE; i++) {
    const int x = m.force_pole_fire[i].x, z = m.force_pole_fire[i].z;
    // The level start builds after the level reset's restart, and every crash restarts: a cell
    // keeps the one mission tree it got and is set alight again.
    if (pole && MissionTreeInCell(x, z)) {
      pole[x][z].burning = 1;
      g_terrain_fire = true;
    } else {
      TAV_AddUnrealTree(x, z, true);
    }
    g_terrain_fire_time = g_timer;
  }
}

void MissionSetBuildingType(int b, int type) {
  if (!BuildingIndexValid(b) || !BuildingTypeValid(type)) return;
  building[b].type = type;
  CreateBuildingBody(b, type);
}

void MissionBuildingRemoved(int b) {
  game_missions_t& m = g_mission;
  auto follow = [b](int32_t& index) {
    if (index == b) index = -1;
    else if (index > b) index--;
  };
  for (int p = 0; s_built && p < m.part_max && m.part; p++)
    for (game_missions_target_t& t : m.part[p].target)
      if (t.target_object_index >= 0) follow(t.target_object_index);
  for (game_missions_object_replace_t& r : m.object_replace) {
    if (r.building < 0) continue;
    if (r.building == b) r.replaced = 0;
    follow(r.building);
  }
}

void ObjectReplace(game_missions_object_replace_t* r) {
  if (!r || !BuildingIndexValid(r->building) || !BuildingTypeValid(r->type)) return;
  building_t& b = building[r->building];
  if (b.type == r->type) return;
  r->replaced = 1;
  r->saved_type = b.type;
  MissionSetBuildingType(r->building, r->type);
}

void TAV_MissionBuild() {
  game_missions_t& m = g_mission;
  MissionApplyWeather();
  game_missions_part_t* current = MissionPart(m.part_index);
  MissionLightPartFire(current);
  if (current) SetRopeLen(current->rope_len);

  const int mapBuildings = MAXBUILDINGS;
  for (int p = 0; p < m.part_max && m.part; p++) {
    game_missions_part_t& part = m.part[p];
    for (int t = 0; t < part.target_max && t < MISSION_MAX_TARGETS; t++) {
      game_missions_target_t& target = part.target[t];
      if (target.target_object_index >= 0) target.target_object_index += mapBuildings;
      if (target.target_point[1] == -1.0f)
        target.target_point[1] = GetLandHeight(target.target_point[0], target.target_point[2]);
      for (int k = 0; k < target.target_actor_max && target.target_actor_assign; k++)
        MissionPlaceActor(target.target_actor_assign[k], true);
    }
  }

  for (int i = 0; i < m.object_max && i < MISSION_MAX_OBJECTS; i++)
    if (m.object[i].kind == 1) AddMissionBuilding(m.object[i]);

  g_ships_num = 0;
  for (const game_missions_ship_t& s : m.ship) {
    if (s.ship < 0 || s.ship >= 20) continue;
    TAV_Ship& ship = g_ship[s.ship];
    ShipCreate(&ship, s.posit[0], s.posit[1], s.posit[2], s.yaw, s.mass, s.collision,
               dVector(s.attitude[0], s.attitude[1], s.attitude[2], s.attitude[3]));
    ship.sink_rate = s.sink;
    g_ships_num++;
  }

  MissionForceFires();
  for (int i = 0; i < m.object_replace_max && i < MISSION_MAX_OBJECT_REPLACE; i++)
    ObjectReplace(&m.object_replace[i]);
  if (m.fire_time_step != 0) g_terrain_fire_time_step = m.fire_time_step;
  if (current) SetRope(current->rope_kind);
  g_mission_in_progress = true;
  s_built = true;
}

void TAV_MissionPartFree() {
  game_missions_t& m = g_mission;
  MissionFreePartArray();

  // Only what the build appended goes: a mission only loaded (the hangar's briefing) or one whose
  // part already removed its buildings takes no map building away.
  RemoveMissionBuildings();
  s_built = false;
  m.object_max = 0;

  for (int i = 0; i < m.object_replace_max && i < MISSION_MAX_OBJECT_REPLACE; i++)
    if (m.object_replace[i].replaced) ObjectUnReplace(&m.object_replace[i]);
  m.object_replace_max = 0;

  ShipDelete();
  g_ships_num = 0;
  for (auto& s : m.ship) s.ship = -1;

  g_mission_in_progress = false;
  g_mission_in_progress_zone = false;
  // The people leave the world, standing and no zombies; their models stay for the next build.
  for (TAV_Actor& a : g_actor) {
    a.in_world = 0;
    a.visible = 0;
    a.move = 0;
    a.zombie = 0;
  }
}

namespace {

// Whether any mission file of the map's numbers exists.
bool MapHasMissions(int map) {
  for (int n = 1; n <= PROFILE_MISSIONS_PER_MAP; n++)
    if (ExistMissionFile(map, n)) return true;
  return false;
}

// Makes map (from 1) current with its height picture, paints the hangar map (with the loaded
// mission's markers, or none) through the screen and puts the screen back.
void PaintHangarMap(int map, bool markers) {
  // The map is painted through the screen: keep the frame to put it back afterwards.
  CopyScreenToTexture(mblur);
  if (map >= 1) {
    level = map;
    if (gt_heightmap) TAV_RemoveTexture(gt_heightmap);
    char picture[64];
    snprintf(picture, sizeof(picture), "gfx/maps/map%02d/heightmap.png", map);
    gt_heightmap = C_LoadTexture(picture);
  }
  LoadMapData(level);
  RenderMapToTexture(markers);
  UseFont(font_script, 1);
  if (mblur) {
    DrawBQuad(static_cast<int>(mblur), 0, 1, 1, 0, 0, static_cast<float>(scwidth),
              static_cast<float>(scheight), 0);
  }
}

}  // namespace

bool SetupHangarMissionData(int map, int n) {
  const int shown = map >= 1 ? map : level;
  char path[300];
  snprintf(path, sizeof(path), "localization/%s/data/map%02d/mission%d.txt", LocalizationCode(),
           shown, n);
  if (!TAV_ExistFile(path)) {
    // A missing mission changes nothing; but a map without any mission is shown as itself, not
    // with the last map's picture and the loaded mission's markers.
    if (map >= 1 && !MapHasMissions(map)) PaintHangarMap(map, false);
    return false;
  }
  g_mission.mission_number = n;
  TAV_MissionPrepare(path);
  g_mission.callback = Mission;
  g_mission.message_timer = 150;
  PaintHangarMap(map, true);
  return true;
}
