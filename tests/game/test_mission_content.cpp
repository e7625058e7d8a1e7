// The campaign the content generator writes: every English mission file of maps 1-5 read through
// the game's mission reader with no line logged or passed over, every part with its texts and a
// goal on the map, and a voice-over for every part and for the success. Runs from the source
// folder, where the build writes the content.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "init.h"
#include "mission_kit.h"
#include "missions.h"
#include "missions_internal.h"
#include "profiles.h"
#include "tav_sys.h"
#include "terrain.h"
#include "test_util.h"

namespace {

// Every keyword the mission reader knows; a line with another first word would be passed over.
const char* const kKeywords[] = {
    "#mission_time", "#reputation", "#fire_time_step", "#object_max", "#object_replace_max", "#object_replace",
    "#force_pole_fire_max", "#force_pole_fire", "#ship_create", "#mission_text_end", "#object_create", "#part_max",
    "#set_part", "#rain", "#clouds", "#timeofday", "#wind_speed", "#pole_fire_max", "#pole_fire_add", "#remove_rope",
    "#remove_object", "#object_unreplace", "#target_actor_action", "#actor_out_part_index", "#search_point", "#actor",
    "#actor_hero_index", "#type", "#time", "#point_time", "#rope_len", "#target_once", "#target_copy", "#target_max",
    "#set_target", "#text", "#text_monitor", "#text_console", "#text_fail", "#target_actor_max",
    "#target_actor_assign", "#target_actor_zombie", "#target_actor_stop_move", "#target_actor_flare_help",
    "#target_point_type", "#target_object_index", "#event_explosion", "#target_point", "#actor_target_point"};

constexpr int kMaps = 5;
constexpr int kMissions = 9;
constexpr float kWorld = POLE_SIZE * POLE_CELL;

std::string MissionFile(int map, int mission) {
  char path[96];
  snprintf(path, sizeof path, "localization/en/data/map%02d/mission%d.txt", map, mission);
  return path;
}

bool IsOgg(const std::string& path) {
  std::string bytes = tavtest::ReadText(path);
  return bytes.size() > 64 && bytes.compare(0, 4, "OggS") == 0;
}

class MissionContent : public ::testing::Test {
 protected:
  void SetUp() override {
    tavtest::MissionClear();
    snprintf(szPathfolder, sizeof(szPathfolder), "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    log_ = tavtest::TempDir() + "/TUVO/debug.txt";
  }
  void TearDown() override {
    TAV_MissionPartFree();
    tavtest::MissionClear();
  }
  std::string log_;
};

TEST_F(MissionContent, EveryLineIsAKeywordTheReaderKnows) {
  std::set<std::string> known;
  for (const char* k : kKeywords) known.insert(k);
  for (int map = 1; map <= kMaps; ++map)
    for (int m = 1; m <= kMissions; ++m) {
      const std::string path = MissionFile(map, m);
      std::istringstream in(tavtest::ReadText(path));
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        std::string word = line.substr(0, line.find(' '));
        EXPECT_TRUE(known.count(word)) << path << ":" << number << ": " << line;
      }
      EXPECT_GT(number, 10) << path;
    }
}

TEST_F(MissionContent, EveryMissionLoadsWithNoLoggedLineAndEveryPartHasAGoal) {
  for (int map = 1; map <= kMaps; ++map)
    for (int m = 1; m <= kMissions; ++m) {
      std::string path = MissionFile(map, m);
      SCOPED_TRACE(path);
      remove(log_.c_str());
      ASSERT_TRUE(TAV_MissionPrepare(&path[0]));
      EXPECT_EQ(tavtest::ReadText(log_), "");
      ASSERT_GT(g_mission.part_max, 0);
      EXPECT_GT(g_mission.reputation, 0);
      for (int i = 0; i < g_mission.part_max; ++i) {
        const game_missions_part_t& p = g_mission.part[i];
        ASSERT_NE(p.text, nullptr);
        ASSERT_NE(p.text_monitor, nullptr);
        EXPECT_GT(strlen(p.text), 10u);
        if (p.type == MISSION_PART_EXTINGUISH) {
          EXPECT_GT(g_mission.force_pole_fire_max, 0);
        }
        ASSERT_GE(p.target_max, 1);
        const game_missions_target_t& t = p.target[0];
        EXPECT_GT(t.target_point[0], 0.0f);
        EXPECT_LT(t.target_point[0], kWorld);
        EXPECT_GT(t.target_point[2], 0.0f);
        EXPECT_LT(t.target_point[2], kWorld);
        EXPECT_GT(t.target_point[3], 0.0f);
        // A hooked load, its delivery and the bucket name a mission object (the fire's goal names
        // the bucket the water pours from).
        if (p.type >= MISSION_PART_HOOK) {
          EXPECT_GE(t.target_object_index, 0);
          EXPECT_LT(t.target_object_index, g_mission.object_max);
          EXPECT_EQ(p.rope_kind, 1);
        }
        if (p.type == MISSION_PART_ZONE) {
          ASSERT_GE(t.target_actor_max, 1);
          EXPECT_EQ(t.target_actor_assign[0].hoist, 1);
          EXPECT_EQ(p.rope_kind, 0);
        }
        if (p.type == MISSION_PART_PICKUP) {
          ASSERT_GE(t.target_actor_max, 1);
          EXPECT_EQ(p.target_actor_action, 1);
        }
        for (int a = 0; a < t.target_actor_max; ++a) {
          EXPECT_GE(t.target_actor_assign[a].actor_index, 0);
          EXPECT_LE(t.target_actor_assign[a].source, 26);
        }
      }
    }
}

TEST_F(MissionContent, MapOneTeachesEachPartKindInTurn) {
  const int firstNew[] = {MISSION_PART_PICKUP, MISSION_PART_ZONE_HOLD, MISSION_PART_ZONE,
                          MISSION_PART_DELIVER, MISSION_PART_CARRY,    MISSION_PART_WATER_FILL,
                          MISSION_PART_DROP_WATER};
  for (int m = 1; m <= 7; ++m) {
    std::string path = MissionFile(1, m);
    ASSERT_TRUE(TAV_MissionPrepare(&path[0]));
    bool has = false;
    for (int i = 0; i < g_mission.part_max; ++i) has = has || g_mission.part[i].type == firstNew[m - 1];
    EXPECT_TRUE(has) << path;
  }
}

// Every part, the success and the level start's fly-by have a spoken voice-over.
TEST_F(MissionContent, EveryPartAndSuccessHasAVoiceOver) {
  for (int map = 1; map <= kMaps; ++map)
    for (int m = 1; m <= kMissions; ++m) {
      std::string path = MissionFile(map, m);
      ASSERT_TRUE(TAV_MissionPrepare(&path[0]));
      char voice[96];
      for (int i = 0; i < g_mission.part_max; ++i) {
        snprintf(voice, sizeof voice, "sfx/voices/missions/map0%d/mission0%d/%d.ogg", map, m, i);
        EXPECT_TRUE(IsOgg(voice)) << voice;
      }
      snprintf(voice, sizeof voice, "sfx/voices/missions/map0%d/mission0%d/success.ogg", map, m);
      EXPECT_TRUE(IsOgg(voice)) << voice;
      // The briefing over the fly-by, at the path the level start loads.
      snprintf(voice, sizeof voice, "sfx/voices/map0%d/0%d.ogg", map, m);
      EXPECT_TRUE(IsOgg(voice)) << voice;
    }
}

// The drop-offs let out the people of the part before them (a pickup or a hoist rescue), who
// walk to a go-to point; the people of a pickup have a hold long enough to walk to the door.
TEST_F(MissionContent, DropOffsLetThePassengersOutAndPickupsWaitForThePeople) {
  int drop_offs = 0;
  for (int map = 1; map <= kMaps; ++map)
    for (int m = 1; m <= kMissions; ++m) {
      std::string path = MissionFile(map, m);
      SCOPED_TRACE(path);
      ASSERT_TRUE(TAV_MissionPrepare(&path[0]));
      for (int i = 0; i < g_mission.part_max; ++i) {
        const game_missions_part_t& p = g_mission.part[i];
        if (p.type == MISSION_PART_PICKUP) {
          const game_missions_target_t& t = p.target[0];
          float far = 0;
          for (int a = 0; a < t.target_actor_max; ++a)
            far = std::max(far, std::hypot(t.target_actor_assign[a].posit[0] - t.target_point[0],
                                           t.target_actor_assign[a].posit[2] - t.target_point[2]));
          EXPECT_GT(p.point_time, static_cast<uint32_t>(far / 3.0f * 1000.0f)) << "part " << i;  // 3 units a second
        }
        if (p.target_actor_action != 2) continue;
        ++drop_offs;
        ASSERT_GE(p.actor_out_part_index, 0) << "part " << i;
        ASSERT_LT(p.actor_out_part_index, i);
        EXPECT_EQ(g_mission.part[p.actor_out_part_index].target_actor_action, 1);
        EXPECT_GT(p.target[0].actor_target_point[3], 0.0f);
      }
    }
  EXPECT_GT(drop_offs, 0);
}

}  // namespace
