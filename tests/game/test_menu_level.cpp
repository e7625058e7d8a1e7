// The level start's order through its table of calls, and what it hands to the flight: the
// helicopter type, the map models only on a new map, the mission build only for a mission, the
// fade-in and the free-flight weather.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu.h"
#include "missions.h"
#include "physic_update.h"
#include "render_stages.h"
#include "startup.h"

namespace {

// Every stub appends to this list in call order, so a test compares the whole sequence LevelStart
// made; SetUp clears it before each test.
std::vector<std::string> g_calls;

void Rec(const std::string& s) { g_calls.push_back(s); }

// Swaps each entry of the g_level_start table for a recorder and saves the previous table, which
// TearDown restores so later tests get the real operations back.
struct LevelStartOrder : ::testing::Test {
  LevelStartOps saved;
  void SetUp() override {
    saved = g_level_start;
    g_calls.clear();
    g_level_start.frame = [] { Rec("frame"); };
    g_level_start.screen = [] { Rec("screen"); };
    // Recorders that take an argument keep the interesting one, so the test sees which map, model
    // path and vehicle type were passed.
    g_level_start.map_data = [](int m) { Rec("map_data " + std::to_string(m)); };
    g_level_start.terrain_textures = [](int) { Rec("terrain_textures"); };
    g_level_start.model_list = [](const char* p, bool) { Rec(std::string("model_list ") + p); };
    g_level_start.vehicle_data = [](int, int t, bool) { Rec("vehicle_data " + std::to_string(t)); };
    g_level_start.vehicle_model = [](int t, bool, int) { Rec("vehicle_model " + std::to_string(t)); };
    g_level_start.sight_file = [] { Rec("sight_file"); };
    g_level_start.sight_profile = [](int) { Rec("sight_profile"); };
    g_level_start.editor_model = [] { Rec("editor_model"); };
    g_level_start.free_level = [] { Rec("free_level"); };
    g_level_start.generate = [](int) { Rec("generate"); };
    g_level_start.reset = [] { Rec("reset"); };
    g_level_start.fade_picture = [] { Rec("fade_picture"); };
    g_level_start.sounds = [] { Rec("sounds"); };
    g_level_start.mission_build = [] { Rec("mission_build"); };
    g_level_start.fly_by = [] { Rec("fly_by"); };
    g_level_start.lector = [](int, int) { Rec("lector"); };
    g_level_start.music = [] { Rec("music"); };
    g_level_start.log = [](const char* l) { Rec(std::string("log ") + l); };
  }
  void TearDown() override { g_level_start = saved; }
};

// Here first_load is set and level equals menu_open_level, so the first start loads everything,
// including the map buildings, sightseeing points and editor model.
TEST_F(LevelStartOrder, FreeFlightOnANewMapThenASecondOnTheSameMap) {
  first_load = true;
  level = 2;
  menu_open_level = 2;
  numheli = 3;
  // Weather code 5 is expected to give overcast 0.5 and rain 0.3, checked below as skyboxchange
  // and raindensity.
  pogodapos = 5;
  // Expected to reach possx unchanged after LevelStart.
  possxhack = 180.5f;
  LevelStart(3);
  const std::vector<std::string> want = {
      "screen", "frame", "map_data 2", "log map data loaded", "terrain_textures", "log terrain textures loaded",
      "frame", "log terain stuff done", "log loading map buildings", "model_list gfx/maps/map02/model.txt",
      "vehicle_data 8", "log vehicle data loaded", "vehicle_model 8", "log vehicle model loaded", "sight_file",
      "sight_profile", "editor_model", "log editor stuff generated", "free_level", "log free level done", "frame",
      "generate", "log generated", "reset", "log reset level", "frame", "fade_picture", "sounds", "music",
      "log go to game"};
  EXPECT_EQ(g_calls, want);
  EXPECT_EQ(numheli, 3) << "free flight keeps the chosen type";
  EXPECT_FLOAT_EQ(skyboxchange, 0.5f);
  EXPECT_FLOAT_EQ(raindensity, 0.3f);
  EXPECT_FLOAT_EQ(static_cast<float>(possx), 180.5f);
  EXPECT_EQ(g_game_fade_action, GAME_FADE_ACTION_PREPARE_LEVEL);
  EXPECT_FLOAT_EQ(g_game_fade, 1.0f);
  // The fade is expected to begin fully covered, at 1.0, in status 2, preparing the level.
  EXPECT_EQ(g_game_fade_status, 2);
  EXPECT_TRUE(czywmisji);
  EXPECT_FALSE(first_load);

  // On the second start the first call has cleared first_load and the map is the same, so the
  // building, editor and sightseeing steps must not run.
  g_calls.clear();
  LevelStart(3);
  for (const auto& c : g_calls) {
    EXPECT_NE(c, "log loading map buildings");
    EXPECT_NE(c, "log editor stuff generated");
    EXPECT_NE(c, "sight_file");
  }
}

TEST_F(LevelStartOrder, MissionFliesTheChosenTypeAndBuildsTheMission) {
  first_load = false;
  level = 1;
  menu_open_level = 3;  // the campaign moved to another map: models reload
  numheli = 4;
  // A nonzero mission number sends LevelStart down the mission path, which adds mission_build,
  // fly_by and lector after reset.
  g_mission.mission_number = 2;
  LevelStart(1);
  // Returns the index of the first matching call, or -1. A missing call therefore makes the
  // EXPECT_LT order checks fail instead of passing silently.
  auto at = [](const std::string& s) {
    for (size_t i = 0; i < g_calls.size(); i++)
      if (g_calls[i] == s) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(at("log loading map buildings"), 0);
  EXPECT_GE(at("vehicle_data 4"), 0);
  EXPECT_EQ(at("sight_file"), -1) << "a mission reads no sightseeing points";
  EXPECT_LT(at("reset"), at("mission_build"));
  EXPECT_LT(at("mission_build"), at("fly_by"));
  EXPECT_LT(at("fly_by"), at("lector"));
  EXPECT_LT(at("lector"), at("music"));
  EXPECT_TRUE(cinematicmode);
  EXPECT_FALSE(lektorsound);
  // The flown type 4 is expected to be kept in remlastheli.
  EXPECT_EQ(remlastheli, 4);
}

// Whether the map changed or the flag was set, the flag ends clear.
TEST(LevelStartFlags, LoadTextureStartLeavesTheFirstLoadFlagClear) {
  // A plain TEST has no TearDown, so the globals it changes are saved here and restored at the
  // end.
  const int saved_level = level, saved_rem = remlevel;
  const bool saved_first = first_load;
  const struct {
    int rem, level;
    bool first;
  } cases[] = {{1, 1, true}, {1, 2, false}, {2, 2, false}, {3, 1, true}};
  for (const auto& c : cases) {
    remlevel = c.rem, level = c.level, first_load = c.first;
    LevelLoadTextureStart();
    EXPECT_FALSE(first_load) << c.rem << " " << c.level;
  }
  level = saved_level, remlevel = saved_rem, first_load = saved_first;
}

TEST(LevelStartWeather, CodesGiveOvercastAndRain) {
  const struct {
    int code;
    float overcast, rain;
  } cases[] = {{0, 0, 0},       {1, 0.5f, 0}, {2, 1, 0},       {3, 0.5f, 0.3f}, {4, 1, 0.8f},
               {5, 0.5f, 0.3f}, {6, 1, 0.8f}, {7, 0, 0},       {8, 0, 0},       {-1, 0, 0}};
  for (const auto& c : cases) {
    // Both outputs start at -1, so a code that left either one unwritten would fail the checks
    // below.
    float o = -1, r = -1;
    FreeFlightWeather(c.code, o, r);
    EXPECT_FLOAT_EQ(o, c.overcast) << c.code;
    EXPECT_FLOAT_EQ(r, c.rain) << c.code;
  }
}

}  // namespace
