// The generated maps as the level start makes them: each map's level generated once through the
// game's own loaders (model lists, helicopter, map files, GenerateLevel) with sane numbers of trees,
// buildings and walkers and the start pad dry and clear; then every mission of the map loaded and
// built on that level with nothing logged as wrong, each goal where its kind needs it (landings,
// loads and markers on open dry land away from trees, water to fill from and to drop into at
// sea), and the helicopter types the hangar allows named in the briefing and able to lift the
// loads; a pickup and a zone-hold mission of map 1 run to success on their level. Runs from the
// source folder, where the build writes the content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "achievement.h"
#include "buildings.h"
#include "content_level_fixture.h"
#include "generate.h"
#include "gl_env.h"
#include "hangar.h"
#include "init.h"
#include "loading.h"
#include "missions.h"
#include "missions_actors.h"
#include "missions_run.h"
#include "physic_rope_internal.h"
#include "physic_update_links.h"
#include "physic.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "tav_gl.h"
#include "terrain.h"
#include "terrain_fixture.h"
#include "test_flight_fixture.h"
#include "test_util.h"
#include "trees.h"
#include "vehicles.h"

namespace {

using contenttest::BadLines;
using contenttest::ContentLevelBase;

// Nearest generated tree to a point on the ground, in world units.
float NearestTree(float x, float z) {
  float best = 1e9f;
  for (int i = 0; i < MAXTREES; i++)
    if (tree[i].present) best = std::min(best, std::hypot(tree[i].x - x, tree[i].z - z));
  return best;
}

// Nearest of the first n buildings (the map's own), skipping the start pad when asked.
float NearestBuilding(float x, float z, int n) {
  float best = 1e9f;
  for (int i = 0; i < n; i++)
    if (building[i].used) best = std::min(best, std::hypot(building[i].matrix.posit.x - x, building[i].matrix.posit.z - z));
  return best;
}

// Highest minus lowest ground within r units of a point (on a 5 x 5 sample).
float Roughness(float x, float z, float r) {
  float lo = 1e9f, hi = -1e9f;
  for (int a = -2; a <= 2; a++)
    for (int b = -2; b <= 2; b++) {
      const float h = GetLandHeight(x + a * r / 2, z + b * r / 2);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  return hi - lo;
}

std::string FirstLine(const std::string& path) {
  const std::string t = tavtest::ReadText(path);
  return t.substr(0, t.find_first_of("\r\n"));
}

class ContentLevel : public ContentLevelBase, public ::testing::WithParamInterface<int> {};

TEST_P(ContentLevel, GeneratesAndBuildsEveryMission) {
  const int map = GetParam();
  Generate(map, 1);
  ASSERT_NE(g_physic_terrain, nullptr);
  EXPECT_NE(Log().find("generate completed"), std::string::npos);
  EXPECT_EQ(BadLines(Log()), "");

  // Trees, buildings and walkers: a real island's worth, within the tables.
  int trees = 0;
  for (int i = 0; i < MAXTREES; i++) trees += tree[i].present;
  EXPECT_GT(trees, 10000) << "trees";
  EXPECT_LT(trees, 200000) << "trees";
  EXPECT_GT(MAXBUILDINGS, 40);
  EXPECT_LT(MAXBUILDINGS, 300);
  EXPECT_GE(g_walker_max, 8);
  EXPECT_LE(g_walker_max, 100);
  int bodies = 0;
  for (int i = 0; i < MAXBUILDINGS; i++) bodies += g_physic_building[i].body != nullptr;
  EXPECT_GT(bodies, MAXBUILDINGS / 2);

  // The start pad: dry, level, no tree on it and nothing but the pad under the helicopter.
  EXPECT_GT(GetLandHeight(mapstartx, mapstartz), 3.0f);
  EXPECT_LT(Roughness(mapstartx, mapstartz, 20.0f), 1.0f);
  EXPECT_GT(NearestTree(mapstartx, mapstartz), 60.0f);
  int on_pad = 0;
  for (int i = 0; i < MAXBUILDINGS; i++)
    on_pad += std::hypot(building[i].matrix.posit.x - mapstartx, building[i].matrix.posit.z - mapstartz) < 12.0f;
  EXPECT_EQ(on_pad, 1);
  ASSERT_NE(g_helicopter.body, nullptr);
  const dVector heli = TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit;
  EXPECT_GT(heli.y, GetLandHeight(heli.x, heli.z) - 0.5f);
  EXPECT_LT(heli.y, GetLandHeight(heli.x, heli.z) + 6.0f);
  // The pilot starts beside the helicopter, not inside it (that tipped it over at the start).
  EXPECT_GT(std::hypot(g_player_default_matrix.posit.x - heli.x, g_player_default_matrix.posit.z - heli.z), 5.0f);
  if (map == 6) return;  // the extra aircraft's map has no missions

  const int map_buildings = MAXBUILDINGS;
  for (int m = 1; m <= 9; m++) {
    char path[96];
    snprintf(path, sizeof path, "localization/en/data/map%02d/mission%d.txt", map, m);
    SCOPED_TRACE(path);
    remove(log_.c_str());
    ASSERT_TRUE(TAV_MissionPrepare(path));
    TAV_MissionBuild();
    EXPECT_EQ(BadLines(Log()), "");
    EXPECT_EQ(MAXBUILDINGS, map_buildings + g_mission.object_max);

    // The briefing names exactly the types the hangar lets fly the mission, and each of them
    // lifts every load several times over.
    ASSERT_GT(g_mission.part_max, 0);
    const std::string brief = g_mission.part[0].text_monitor ? g_mission.part[0].text_monitor : "";
    for (int t = 0; t < 9; t++) {
      char ini[64];
      snprintf(ini, sizeof ini, "models/vehicles/vehicle%02d/vehicle.ini", t);
      const std::string name = FirstLine(ini);
      ASSERT_FALSE(name.empty()) << ini;
      EXPECT_EQ(brief.find(name) != std::string::npos, HeliAvailable(map, m, t)) << name << " in " << brief;
      if (!HeliAvailable(map, m, t)) continue;
      for (int o = 0; o < g_mission.object_max; o++) {
        EXPECT_EQ(g_mission.object[o].kind, 1);
        const float mass = g_building_data[g_mission.object[o].model].mass;
        EXPECT_GT(mass, 0.0f) << "object " << o << " is not movable";
        EXPECT_LT(mass * 10.0f, 650.0f) << "object " << o;  // a tenth of the lightest type
      }
    }
    // Mission loads sit on open land, on the ground, clear of trees and of the map's buildings.
    for (int o = 0; o < g_mission.object_max; o++) {
      const int b = map_buildings + o;
      const float x = building[b].matrix.posit.x, z = building[b].matrix.posit.z;
      EXPECT_GT(GetLandHeight(x, z), 2.0f) << "object " << o;
      EXPECT_NEAR(building[b].matrix.posit.y, GetLandHeight(x, z), 1.0f) << "object " << o;
      EXPECT_GT(NearestTree(x, z), 40.0f) << "object " << o;
      EXPECT_GT(NearestBuilding(x, z, map_buildings), 20.0f) << "object " << o;
      EXPECT_TRUE(RopeLoadUsable(b)) << "object " << o << " has no hook point";
    }
    if (g_mission.force_pole_fire_max > 0) {
      EXPECT_TRUE(g_terrain_fire);
    }
    for (int p = 0; p < g_mission.part_max; p++) {
      const game_missions_part_t& part = g_mission.part[p];
      for (int t = 0; t < part.target_max; t++) {
        const game_missions_target_t& tg = part.target[t];
        const float x = tg.target_point[0], z = tg.target_point[2], ground = GetLandHeight(x, z);
        SCOPED_TRACE("part " + std::to_string(p) + " type " + std::to_string(part.type));
        EXPECT_NE(tg.target_point[1], -1.0f);  // the build put it on the ground
        const bool sea = part.type == MISSION_PART_WATER_FILL || part.type == MISSION_PART_DROP_WATER ||
                         (part.type == MISSION_PART_ZONE && tg.target_point[1] == 0.0f && ground < 0.0f);
        if (sea) {
          EXPECT_LT(ground, -3.0f);
          EXPECT_FLOAT_EQ(tg.target_point[1], 0.0f);
          if (part.type == MISSION_PART_DROP_WATER) {
            EXPECT_LT(GetLandHeight(x + 100, z + 100), -3.0f);
          }
          continue;
        }
        EXPECT_GT(ground, 1.0f);
        EXPECT_FLOAT_EQ(tg.target_point[1], ground);
        if (part.type == MISSION_PART_HOOK) continue;  // the load's own place, checked above
        if (part.type == MISSION_PART_EXTINGUISH) continue;  // the fire's goal marks the burning woods
        // Landing and hold zones at a landmark may stand among its buildings; open ones may not.
        EXPECT_GT(NearestTree(x, z), 40.0f);
        if (part.type == MISSION_PART_PICKUP) {
          EXPECT_LT(Roughness(x, z, 40.0f), 4.0f);
        }
        for (int a = 0; a < tg.target_actor_max; a++) {
          const game_missions_actor_t& r = tg.target_actor_assign[a];
          const TAV_Actor& actor = g_actor[r.actor_index];
          EXPECT_TRUE(actor.in_world);
          EXPECT_GT(GetLandHeight(actor.posit.x, actor.posit.z), 2.0f) << "person " << a;
          EXPECT_NEAR(actor.posit.y, GetLandHeight(actor.posit.x, actor.posit.z), 0.5f) << "person " << a;
          EXPECT_GT(NearestTree(actor.posit.x, actor.posit.z), 30.0f) << "person " << a;
          EXPECT_LE(r.source, 19) << "a person, not a vehicle";
        }
      }
    }
    for (int s = 0; s < 20; s++) {
      const game_missions_ship_t& ship = g_mission.ship[s];
      if (ship.ship < 0) continue;
      EXPECT_GT(g_ship[ship.ship].model.GetNumTriangles(), 0u) << "ship slot " << ship.ship;
      EXPECT_LT(GetLandHeight(ship.posit[0], ship.posit[2]), -8.0f) << "ship " << s;
    }
    for (int r = 0; r < g_mission.object_replace_max; r++) {
      const game_missions_object_replace_t& rep = g_mission.object_replace[r];
      ASSERT_GE(rep.building, 0);
      ASSERT_LT(rep.building, map_buildings);
      EXPECT_TRUE(rep.replaced);
      EXPECT_GT(b_model[rep.type].GetNumTriangles(), 0u);
    }
    TAV_MissionPartFree();
    EXPECT_EQ(MAXBUILDINGS, map_buildings);
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, ContentLevel, ::testing::Range(1, 7));

// Every mission of a map that carries people, run through the game's update on the map's level:
// for a pickup the helicopter lands in the zone's middle with the engine off and the people walk
// up to it and board at its door before the part ends; a hoist rescue is completed as its goal
// would (the person boards on the rope); at the drop-off the helicopter stands at the goal and
// its passengers get out around it and walk away to their go-to point, vanishing there. Every
// other part is completed as its goal would.
class ContentPeople : public ContentLevelBase, public ::testing::WithParamInterface<int> {
 protected:
  // Set down at the goal with the camera beside it (people animate and turn only near the camera).
  void SetDownAtGoal() {
    ContentLevelBase::SetDownAtGoal();
    const game_missions_target_t& t = g_mission.part[g_mission.part_index].target[0];
    const float x = t.target_point[0], z = t.target_point[2];
    cam.x = x + 10.0f;
    cam.y = GetLandHeight(x, z) + 6.0f;
    cam.z = z;
  }
  dVector Helicopter() { return TAV_PhysicBodyGetMatrix(g_helicopter.body->body).posit; }
  static float Ground(const dVector& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }
  // Frames until the part moves on or the mission ends; false when it did neither.
  bool UntilPartEnds(int max_frames) {
    const int part = g_mission.part_index;
    for (int i = 0; i < max_frames; i++) {
      if (!g_mission.part_max) return false;
      if (g_mission_failed) return false;
      Frame();
      if (player.engine_on == 0) g_helicopter.touching = 1;  // at rest on the ground
      if (g_mission.part_index != part || !g_mission_in_progress) return true;
    }
    return false;
  }
  void Pickup() {
    const game_missions_part_t& part = g_mission.part[g_mission.part_index];
    const game_missions_target_t& t = part.target[0];
    SetDownAtGoal();
    player.engine_on = 0;
    g_helicopter.touching = 1;
    std::vector<dVector> last(t.target_actor_max);
    const int part_index = g_mission.part_index;
    for (int i = 0; i < 60 * 40 && g_mission.part_index == part_index && !g_mission_failed; i++) {
      for (int k = 0; k < t.target_actor_max; k++) {
        const TAV_Actor& a = g_actor[t.target_actor_assign[k].actor_index];
        if (a.visible) last[k] = a.posit;
      }
      Frame();
      g_helicopter.touching = 1;
    }
    ASSERT_NE(g_mission.part_index, part_index) << "the pickup never ended";
    const game_missions_part_t& done = g_mission.part[part_index];
    ASSERT_EQ(done.passenger_max, t.target_actor_max) << "not everybody boarded";
    const dVector h = Helicopter();
    const float door = 0.25f * vehicle[0].camera_dist;
    for (int k = 0; k < t.target_actor_max; k++) {
      EXPECT_FALSE(g_actor[t.target_actor_assign[k].actor_index].visible) << "person " << k;
      EXPECT_LT(Ground(last[k], h.x, h.z), door + 0.1f) << "person " << k << " boarded from afar";
    }
  }
  // Completes the current part as its goal would, behind the fade.
  void Complete() {
    g_mission.target_index = 0;
    g_mission.part[g_mission.part_index].target[0].done = 1;
    GameFadeRunAction(GAME_FADE_ACTION_PASSENGER_TAKE, 0.0f);
  }
  void DropOff() {
    const game_missions_part_t& part = g_mission.part[g_mission.part_index];
    const int from = part.actor_out_part_index;
    ASSERT_GE(from, 0) << "a drop-off that lets nobody out";
    ASSERT_LT(from, g_mission.part_index);
    std::vector<int> passengers;
    const game_missions_part_t& aboard = g_mission.part[from];
    for (int c = 0; c < aboard.passenger_max; c++) passengers.push_back(aboard.passenger[c].actor_index);
    ASSERT_FALSE(passengers.empty()) << "nobody aboard from part " << from;
    const float* go_to = part.target[0].actor_target_point;
    ASSERT_GT(go_to[3], 0.0f);
    const float px = go_to[0], pz = go_to[2], reach = go_to[3];
    SetDownAtGoal();
    player.engine_on = 1;
    const float zone = part.target[0].target_point[3];
    ASSERT_TRUE(UntilPartEnds(60 * 10)) << "the drop-off never ended";
    const dVector h = Helicopter();
    for (int slot : passengers) {
      const TAV_Actor& a = g_actor[slot];
      EXPECT_TRUE(a.in_world && a.visible && a.released) << "person " << slot << " stayed aboard";
      EXPECT_NEAR(Ground(a.posit, h.x, h.z), zone, 0.5f) << "person " << slot;
    }
    // They walk to the go-to point and leave the world there.
    std::vector<dVector> last(ACTOR_MAX);
    bool walking = true;
    for (int i = 0; i < 60 * 45 && walking; i++) {
      walking = false;
      for (int slot : passengers)
        if (g_actor[slot].in_world) {
          last[slot] = g_actor[slot].posit;
          walking = true;
        }
      Frame();
    }
    for (int slot : passengers) {
      EXPECT_FALSE(g_actor[slot].in_world) << "person " << slot << " never reached the go-to point";
      EXPECT_LT(Ground(last[slot], px, pz), reach + 0.2f) << "person " << slot;
    }
  }
};

TEST_P(ContentPeople, BoardAtTheDoorAndLeaveAtTheDropOff) {
  const int map = GetParam();
  Generate(map, 1);
  flighttest::ScriptedInput input;
  StartMissionClocks();
  int runs = 0;
  for (int m = 1; m <= 9; m++) {
    char path[96];
    snprintf(path, sizeof path, "localization/en/data/map%02d/mission%d.txt", map, m);
    SCOPED_TRACE(path);
    g_mission.mission_number = m;
    ASSERT_TRUE(TAV_MissionPrepare(path));
    bool people = false;
    for (int p = 0; p < g_mission.part_max; p++)
      people = people || g_mission.part[p].target_actor_action != 0;
    if (!people) continue;
    ++runs;
    g_mission.callback = Mission;
    g_mission.message_timer = 150;
    // As the level start does: the level reset (which also ends the last mission's walks to a
    // go-to point), then the build; the pilot is aboard.
    ResetLevel();
    FlightPilotSetOnFoot(false);
    FlightPilotDelete();
    TAV_MissionBuild();
    g_mission.last_tick = g_timer;
    g_mission_success_booked = false;
    czywmisji = true;
    while (g_mission_in_progress && !g_mission_failed && g_mission.part_index < g_mission.part_max) {
      const game_missions_part_t& part = g_mission.part[g_mission.part_index];
      SCOPED_TRACE("part " + std::to_string(g_mission.part_index) + " type " + std::to_string(part.type));
      if (part.type == MISSION_PART_PICKUP) {
        Pickup();
      } else if (part.target_actor_action == 2) {
        DropOff();
      } else {
        Complete();
      }
      if (HasFatalFailure()) return;
    }
    EXPECT_FALSE(g_mission_failed);
    for (int i = 0; i < 120; i++) Frame();  // the last fade books the success
    TAV_MissionPartFree();
  }
  EXPECT_GE(runs, 4);
  EXPECT_EQ(BadLines(Log()), "");
}

INSTANTIATE_TEST_SUITE_P(Maps, ContentPeople, ::testing::Range(1, 6));

// Missions of map 1 run through the game's update, the mission logic after each frame as the
// last render stage runs it: the helicopter is set down in each goal in turn (for a pickup with
// the engine off), the people walk in and leave, the fades complete the parts and the success
// is booked.
class ContentMissionRun : public ContentLevelBase {
 protected:
  // Runs mission m of map 1 to its end; the frames it took, or -1 when it never ended.
  int Run(int m) {
    char path[96];
    snprintf(path, sizeof path, "localization/en/data/map01/mission%d.txt", m);
    g_mission.mission_number = m;
    if (!TAV_MissionPrepare(path)) return -1;
    g_mission.callback = Mission;
    g_mission.message_timer = 150;
    TAV_MissionBuild();
    g_mission.last_tick = g_timer;
    g_mission_success_booked = false;
    czywmisji = true;
    int placed = -1;
    for (int frame = 0; frame < 60 * 90; frame++) {
      if (!g_mission_in_progress || g_mission_failed) return g_mission_failed ? -1 : frame;
      if (g_mission.part_index != placed && g_mission.part_index < g_mission.part_max) {
        placed = g_mission.part_index;
        SetDownAtGoal();
        player.engine_on = g_mission.part[placed].type == MISSION_PART_PICKUP ? 0 : 1;
      }
      if (player.engine_on == 0) g_helicopter.touching = 1;  // at rest on the ground
      Frame();
    }
    return -1;
  }
};

TEST_F(ContentMissionRun, PickupAndZoneHoldMissionsSucceed) {
  Generate(1, 1);
  ResetLevel();
  FlightPilotSetOnFoot(false);  // the pilot is aboard
  FlightPilotDelete();
  flighttest::ScriptedInput input;
  StartMissionClocks();
  const struct {
    int mission;
    int kind;  // the part kind the mission teaches
  } kRuns[] = {{1, MISSION_PART_PICKUP}, {2, MISSION_PART_ZONE_HOLD}};
  int done = 0;
  for (const auto& r : kRuns) {
    SCOPED_TRACE("mission " + std::to_string(r.mission));
    const int set_down = g_achievement.transporter_count;
    const int frames = Run(r.mission);
    EXPECT_GE(frames, 0);
    EXPECT_FALSE(g_mission_failed);
    bool taught = false;
    for (int p = 0; p < g_mission.part_max; p++) taught = taught || g_mission.part[p].type == r.kind;
    EXPECT_TRUE(taught);
    if (r.kind == MISSION_PART_PICKUP) {
      // All boarded, and all got out at the base.
      EXPECT_EQ(g_achievement.transporter_count - set_down, g_mission.part[0].target[0].target_actor_max);
    }
    for (int i = 0; i < 120; i++) Frame();  // the last fade books the success
    EXPECT_EQ(stats[1], ++done);
  }
  EXPECT_EQ(BadLines(Log()), "");
}

}  // namespace
